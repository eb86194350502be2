/*
 * Works out which header values and earlier addresses to offer once a customer's name or code is
 * entered. FillFromName and FillFromCode trim the input, check the table, wrap the customer in a
 * Key and hand over to fillBySource, which reads either the master row or the bills.
 * FillContactFromName is a shorter path with its own small query. Table and column names are
 * spliced into the SQL while the customer's value is bound, so checkTable has to run before the
 * first query on a bill table.
 */
#include "CustomerFill.h"

#include "Lookups.h"
#include "Schema.h"
#include "Sql.h"
#include "SysParas.h"

#include <QSqlQuery>

namespace bills {

namespace {

// The columns the fill-in reads from a bill row; fixed names only.
const QStringList kContact{QStringLiteral("fcsaddress"), QStringLiteral("fcsphone"), QStringLiteral("fcsfax"),
                           QStringLiteral("fcslinker")};
const QStringList kLogistics{QStringLiteral("fchepai"), QStringLiteral("fsiji"), QStringLiteral("faddress")};
// Position matters: entry i belongs to CustomerFillOptions::memos[i], so memos[0] stands for
// FMemo2.
const QStringList kMemos{QStringLiteral("FMemo2"), QStringLiteral("FMemo3"), QStringLiteral("FMemo4"),
                         QStringLiteral("FMemo5")};
// Master columns behind the contact boxes, in kContact's order.
const QStringList kMasterContact{QStringLiteral("faddress"), QStringLiteral("fphone"), QStringLiteral("ffax"),
                                 QStringLiteral("flinker")};

// One customer seen from both sides: the same value is matched against billColumn in the bill
// table and masterColumn in picuslink.
struct Key {
    QString billColumn;   // fcs or fcsbianma
    QString masterColumn; // FName or FBianma
    QString value;
};

void checkTable(const QString& table)
{
    // A table name cannot be a bound value and goes into the statement as text, so an unknown one
    // is refused with a DbError.
    if (!schema::isKnownTable(table))
        throw DbError(QStringLiteral("未知的单据表：") + table, QString());
}

// The remembered columns of the options: logistics and the chosen memos.
QStringList remembered(const CustomerFillOptions& o)
{
    QStringList cols;
    if (o.logistics)
        cols << kLogistics;
    for (int i = 0; i < 4; ++i)
        if (o.memos[i])
            cols << kMemos[i];
    return cols;
}

QStringList addressesOf(const QString& table, const Key& k)
{
    QStringList out;
    // The condition faddress <> '' also drops NULL addresses, because a comparison with NULL is
    // not true.
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT DISTINCT faddress FROM %1 WHERE %2 AND faddress <> '' ORDER BY faddress")
            .arg(table, sql::ciEq(k.billColumn, QStringLiteral("k"))),
        {{QStringLiteral("k"), k.value}});
    while (q.next())
        out << FieldText(q.value(0));
    return out;
}

// The first master row of the key (customer rows, not their classes).
QHash<QString, QString> masterRow(const Key& k)
{
    QHash<QString, QString> row;
    // When several customers share the name or code, the one with the lowest FItemID is taken.
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT FName, fbianma, faddress, fphone, ffax, flinker, FYEWUYUAN FROM picuslink "
                       "WHERE FParentID <> 0 AND %1 ORDER BY FItemID LIMIT 1")
            .arg(sql::ciEq(k.masterColumn, QStringLiteral("k"))),
        {{QStringLiteral("k"), k.value}});
    // An empty hash means no such customer; fillBySource relies on that to tell it from a customer
    // whose columns are blank.
    if (!q.next())
        return row;
    // Must stay in the order of the SELECT list, since the values are fetched by position.
    const QStringList names{QStringLiteral("FName"),    QStringLiteral("fbianma"), QStringLiteral("faddress"),
                            QStringLiteral("fphone"),   QStringLiteral("ffax"),    QStringLiteral("flinker"),
                            QStringLiteral("FYEWUYUAN")};
    // Keys are stored in lower case because QHash lookups are case-sensitive and the callers ask
    // for "fname" or "fyewuyuan".
    for (int i = 0; i < names.size(); ++i)
        row.insert(names[i].toLower(), FieldText(q.value(i)));
    return row;
}

// The newest non-empty value of a column among the customer's bills.
QString latestNonEmpty(const QString& table, const QString& column, const Key& k)
{
    // Each column is searched on its own, so two remembered values may come from different bills:
    // the plate from bill 12 and, if that bill has no driver, the driver from bill 9.
    return FieldText(sql::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %1 <> '' "
                                                "ORDER BY FInterID DESC, FEntryID DESC LIMIT 1")
                                     .arg(column, table, sql::ciEq(k.billColumn, QStringLiteral("k"))),
                                 {{QStringLiteral("k"), k.value}}));
}

// The first row of the customer's newest bill; empty when he has none.
QHash<QString, QString> newestBillRow(const QString& table, const Key& k)
{
    QHash<QString, QString> row;
    const QVariant newest = sql::scalar(QStringLiteral("SELECT MAX(FInterID) FROM %1 WHERE %2")
                                            .arg(table, sql::ciEq(k.billColumn, QStringLiteral("k"))),
                                        {{QStringLiteral("k"), k.value}});
    // MAX over no rows still returns one row holding NULL, so a customer without bills is
    // recognised here.
    if (!newest.isValid() || newest.isNull())
        return row;
    QStringList cols{QStringLiteral("fcs"), QStringLiteral("fcsbianma"), QStringLiteral("fpaystyle"),
                     QStringLiteral("fyewuyuan")};
    // All memo and logistics columns are read whatever the options say; fillBySource picks the
    // chosen ones afterwards.
    cols << kContact << kLogistics << kMemos;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT %1 FROM %2 WHERE FInterID = :id ORDER BY FEntryID LIMIT 1")
                                .arg(cols.join(QStringLiteral(", ")), table),
                            {{QStringLiteral("id"), newest}});
    if (!q.next())
        return row;
    // FMemo2 is kept as "fmemo2", which is why the reader lowers the column name before looking it
    // up.
    for (int i = 0; i < cols.size(); ++i)
        row.insert(cols[i].toLower(), FieldText(q.value(i)));
    return row;
}

// The part both boxes share once the source is known. `fromName`: the name
// box (the code is the other identity box), else the code box.
void fillBySource(CustomerFill& f, const QString& table, const Key& k, const CustomerFillOptions& o, bool fromName)
{
    const QString other = fromName ? QStringLiteral("fcsbianma") : QStringLiteral("fcs");
    if (o.source == SourceMaster) {
        const QHash<QString, QString> m = masterRow(k);
        // For an unknown customer the row is empty and value() gives empty texts, so the contact
        // boxes are cleared and do not keep the previous customer's data.
        for (int i = 0; i < kContact.size(); ++i)
            f.values.insert(kContact[i], m.value(kMasterContact[i]));
        // By name, FillFromName has already put the master's salesman into f, so only the code box
        // sets it here.
        if (!fromName)
            f.values.insert(QStringLiteral("fyewuyuan"), m.value(QStringLiteral("fyewuyuan")));
        f.values.insert(QStringLiteral("fpaystyle"), latestNonEmpty(table, QStringLiteral("fpaystyle"), k));
        for (const QString& c : remembered(o))
            f.values.insert(c, latestNonEmpty(table, c, k));
        // The other identity box is named only when a customer was found; otherwise it is left out
        // of the answer and keeps its text.
        if (!m.isEmpty())
            f.values.insert(other, m.value(fromName ? QStringLiteral("fbianma") : QStringLiteral("fname")));
    } else if (o.source == SourceLatestBill) {
        // Unlike the master branch, everything here comes from one bill, so a value blank on the
        // newest bill is written blank even if an older bill has it.
        const QHash<QString, QString> r = newestBillRow(table, k);
        for (const QString& c : kContact)
            f.values.insert(c, r.value(c));
        f.values.insert(QStringLiteral("fpaystyle"), r.value(QStringLiteral("fpaystyle")));
        if (!fromName)
            f.values.insert(QStringLiteral("fyewuyuan"), r.value(QStringLiteral("fyewuyuan")));
        for (const QString& c : remembered(o))
            f.values.insert(c, r.value(c.toLower()));
        if (!r.isEmpty())
            f.values.insert(other, r.value(other));
    }
}

} // namespace

CustomerFillOptions CustomerFillOptions::fromSysParas()
{
    // Only "1", with blanks around it allowed, switches an option on; an empty or other text
    // leaves it off.
    const auto on = [](const QString& v) { return v.trimmed() == QLatin1String("1"); };
    CustomerFillOptions o;
    o.source = SysParas.CSINFOSOURCE.trimmed();
    o.logistics = on(SysParas.AUTOSAVEWULIU);
    o.memos[0] = on(SysParas.AUTOSAVEMEMO1);
    o.memos[1] = on(SysParas.AUTOSAVEMEMO2);
    o.memos[2] = on(SysParas.AUTOSAVEMEMO3);
    o.memos[3] = on(SysParas.AUTOSAVEMEMO4);
    return o;
}

CustomerFill FillFromName(const QString& name, const CustomerFillOptions& o, const QString& billTable)
{
    CustomerFill f;
    const QString n = name.trimmed();
    // A blank box returns an answer with no columns and no addresses, so the header is left as it
    // stands.
    if (n.isEmpty())
        return f;
    checkTable(billTable);
    const Key k{QStringLiteral("fcs"), QStringLiteral("FName"), n};
    // Set before fillBySource, which leaves this column alone for the name box, so the master's
    // salesman stands even with the newest bill as source.
    f.values.insert(QStringLiteral("fyewuyuan"), masterRow(k).value(QStringLiteral("fyewuyuan")));
    f.addresses = addressesOf(billTable, k);
    fillBySource(f, billTable, k, o, true);
    return f;
}

CustomerFill FillFromCode(const QString& code, const CustomerFillOptions& o, const QString& billTable)
{
    CustomerFill f;
    const QString c = code.trimmed();
    if (c.isEmpty())
        return f;
    checkTable(billTable);
    const Key k{QStringLiteral("fcsbianma"), QStringLiteral("FBianma"), c};
    // The addresses are offered whatever the source is; with a source that is neither of the two
    // known ones they are all the code box gets.
    f.addresses = addressesOf(billTable, k);
    fillBySource(f, billTable, k, o, false);
    return f;
}

CustomerFill FillContactFromName(const QString& name, const QString& source, const QString& billTable)
{
    CustomerFill f;
    const QString n = name.trimmed();
    if (n.isEmpty())
        return f;
    checkTable(billTable);
    const Key k{QStringLiteral("fcs"), QStringLiteral("FName"), n};
    const QHash<QString, QString> m = masterRow(k);
    f.values.insert(QStringLiteral("fyewuyuan"), m.value(QStringLiteral("fyewuyuan")));
    const QStringList boxes{QStringLiteral("fcsphone"), QStringLiteral("fcsfax"), QStringLiteral("faddress")};
    if (source == SourceMaster) {
        // Pairs with boxes by index, so both lists have to change together.
        const QStringList master{QStringLiteral("fphone"), QStringLiteral("ffax"), QStringLiteral("faddress")};
        for (int i = 0; i < boxes.size(); ++i)
            f.values.insert(boxes[i], m.value(master[i]));
    } else if (source == SourceLatestBill) {
        // Without bills the subquery gives NULL, FInterID = NULL matches no row, and the three
        // boxes are then written empty.
        QSqlQuery q = sql::exec(QStringLiteral("SELECT fcsphone, fcsfax, faddress FROM %1 WHERE FInterID = "
                                               "(SELECT MAX(FInterID) FROM %1 WHERE %2) ORDER BY FEntryID LIMIT 1")
                                    .arg(billTable, sql::ciEq(k.billColumn, QStringLiteral("k"))),
                                {{QStringLiteral("k"), k.value}});
        const bool found = q.next();
        for (int i = 0; i < boxes.size(); ++i)
            f.values.insert(boxes[i], found ? FieldText(q.value(i)) : QString());
    }
    return f;
}

} // namespace bills
