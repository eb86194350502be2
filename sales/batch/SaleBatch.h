#pragma once
// The logic of the batch window of delivery notes, without widgets: the
// notes of a date range as one row each, and signing back the ticked ones.
// Printing goes through printing/ (BillPrinter, the print chooser).

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace salebatch {

enum class Mode { Print = 1, SignBack = 2 };

// "批量打印 - 送货单" / "批量签回 - 送货单"; also the module of the log rows.
QString Title(Mode mode);

// One delivery note of the list: its header and the sums of its lines.
struct BatchBill {
    qint64 interId = 0;
    QDate date;
    QString billNo;
    QString status;
    QString customer;
    double qty = 0;
    double amount = 0;
    QString memo;
};

// The non-void delivery notes of the days from..to (both inclusive), oldest
// first; in sign-back mode the signed-back ones are left out too. A customer
// text that is not blank keeps the notes of that customer only (the name
// without regard to letter case). A user who may not see every user's
// delivery notes (the delivery note's SeeAll right) lists only the notes he made.
QList<BatchBill> QueryBills(Mode mode, const QDate& from, const QDate& to, const QString& customer);

// Every customer name on a sales line, for the customer box.
QStringList CustomerNames();

// Signs back the notes of `ids` whose stored state is "未审核" or "已审核"
// (read again under the table's write lock); others are skipped without a
// word. One transaction; the number of notes signed back is returned.
int SignBack(const QList<qint64>& ids);

} // namespace salebatch
