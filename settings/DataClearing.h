#pragma once
// Clearing a company's data group by group: master data as a whole,
// business bills up to a cut-off day (the day itself included), the
// delivery-note templates and the operation log. Each group is one
// transaction: all of its tables are cleared, or none.

#include <QDate>
#include <QList>
#include <QString>

namespace clearing {

enum class Group {
    Products,
    Partners,
    Staff,
    Stock,
    Payments,
    Sales,
    IncomeExpense,
    DeliveryTemplates,
    Purchases,
    OperationLog
};

struct GroupInfo {
    Group group;
    QString button;  // object name of its button
    QString caption; // the button's text
    QString word;    // the group word of the question; empty: its own question
    bool dated;      // takes the cut-off day
};

// The groups in the order of their buttons.
const QList<GroupInfo>& Groups();
const GroupInfo& Info(Group group);

// The two-line yes/no question asked before clearing.
QString Question(Group group);

// Clears the group; the dated ones keep what is dated after `cutOff`.
// Automatic stock rows of cleared sales and purchase bills go with them, as
// they do when a bill is deleted: left behind they would be taken over by a
// later bill that is given the same id. Throws DbError (nothing cleared).
void Clear(Group group, const QDate& cutOff);

} // namespace clearing
