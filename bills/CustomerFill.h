#pragma once
// The customer part of a bill's header filled from what is known of the
// customer: from the customer master (picuslink) or from the customer's
// newest bill, as the company's parameter CSINFOSOURCE chooses. Runs when
// the clerk leaves the customer's name box or code box. Names and codes are
// compared without letter case and always travel as bound values.
//
// The answer says which header columns to write (a value the source does
// not have is written empty) and which earlier delivery addresses to offer;
// a column not named is left as it is.

#include <QHash>
#include <QString>
#include <QStringList>

namespace bills {

struct CustomerFillOptions {
    QString source;         // "客户资料" or "最近单据"; anything else fills only the common part
    bool logistics = false; // AUTOSAVEWULIU: driver, plate, delivery address too
    bool memos[4] = {false, false, false, false}; // AUTOSAVEMEMO1..4: FMemo2..FMemo5

    static CustomerFillOptions fromSysParas();
};

struct CustomerFill {
    QHash<QString, QString> values; // header column ("fcsaddress") -> text
    QStringList addresses;          // the delivery-address list, each earlier address once

    bool has(const QString& column) const { return values.contains(column); }
    QString value(const QString& column) const { return values.value(column); }
};

inline const QString SourceMaster = QStringLiteral("客户资料");
inline const QString SourceLatestBill = QStringLiteral("最近单据");

// `billTable`: the bill table whose rows are the customer's earlier bills
// (cqsalebill for the delivery note); it must be a table of our schema.
// Leaving the name box: the salesman always comes from the master.
CustomerFill FillFromName(const QString& name, const CustomerFillOptions& o,
                          const QString& billTable = QStringLiteral("cqsalebill"));
// Leaving the code box: the salesman comes from the chosen source.
CustomerFill FillFromCode(const QString& code, const CustomerFillOptions& o,
                          const QString& billTable = QStringLiteral("cqsalebill"));

// The simpler fill of editors with only a name box (the order): the
// salesman always from the master ("fyewuyuan"), and phone, fax and address
// ("fcsphone", "fcsfax", "faddress") from the master or from the customer's
// newest bill of `billTable`, as `source` says; any other source fills the
// salesman only. A value the source lacks (unknown customer, no bill yet) is
// empty. No address list.
CustomerFill FillContactFromName(const QString& name, const QString& source, const QString& billTable);

} // namespace bills
