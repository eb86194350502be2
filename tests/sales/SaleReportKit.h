/*
 * Seeds the database straight through SQL, so a report test starts from known rows without opening
 * an editor. A test describes a delivery line in a struct of defaults and has it inserted, or
 * gives the few values of a one-line bill, which fill that same struct and take the same path.
 * Receipts go into their own table by a separate insert. The database is the only state shared, so
 * it must be open beforehand, and the caller keeps the ids apart.
 */
#pragma once
// Rows the statement and statistics tests seed: delivery-note lines (and
// returns, ftype 2) and receipts, with the fields these lists read.

#include "Sql.h"

#include <QDate>
#include <QString>

namespace salereportkit {

// The day has no default and stays a null date unless the test sets it. The amount is no field
// here, because it follows from qty and price on insert.
struct Line {
    int id = 1;
    int entry = 1;
    QDate day;
    QString customer = QStringLiteral("甲公司");
    double qty = 1;
    double price = 0;
    double cost = 0;
    int ftype = 1;
    QString status = QStringLiteral("未审核");
    QString contract;
    QString invoice;
    QString name = QStringLiteral("电线");
    QString model = QStringLiteral("BV");
    QString spec = QStringLiteral("2.5");
    QString maker = QStringLiteral("张三");
    QString unit = QStringLiteral("米");
};

// The bill number comes from the id alone, so entries 1 and 2 of id 7 both carry SS-7. The amount
// is worked out: qty 3 at price 2.5 stores 7.5. A return gets no sign change here.
inline void addLine(const Line& l)
{
    sql::exec(
        QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fzhidan, FBillStatus, "
                       "fname, fxinghao, fguige, funit, fqty, fprice, famount, FGRCB, fcontractno, finvoiceno) "
                       "VALUES (:i, :e, :t, :no, :d, :c, :m, :s, :n, :x, :g, :u, :q, :p, :a, :cost, :ht, :fp)"),
        {{QStringLiteral("i"), l.id},
         {QStringLiteral("e"), l.entry},
         {QStringLiteral("t"), l.ftype},
         {QStringLiteral("no"), QStringLiteral("SS-%1").arg(l.id)},
         {QStringLiteral("d"), l.day},
         {QStringLiteral("c"), l.customer},
         {QStringLiteral("m"), l.maker},
         {QStringLiteral("s"), l.status},
         {QStringLiteral("n"), l.name},
         {QStringLiteral("x"), l.model},
         {QStringLiteral("g"), l.spec},
         {QStringLiteral("u"), l.unit},
         {QStringLiteral("q"), l.qty},
         {QStringLiteral("p"), l.price},
         {QStringLiteral("a"), l.qty * l.price},
         {QStringLiteral("cost"), l.cost},
         {QStringLiteral("ht"), l.contract},
         {QStringLiteral("fp"), l.invoice}});
}

// A bill of one line whose amount is `amount` (quantity 1).
inline void addBill(int id, const QDate& day, double amount, const QString& customer, const QString& contract,
                    int ftype = 1, const QString& status = QStringLiteral("未审核"))
{
    // With qty left at 1, the price is the amount. The entry stays 1 too, so each bill needs an id
    // of its own.
    Line l;
    l.id = id;
    l.day = day;
    l.price = amount;
    l.customer = customer;
    l.contract = contract;
    l.ftype = ftype;
    l.status = status;
    addLine(l);
}

// ftype 1 a receipt, 2 an opening receivable (stored negated).
inline void addReceipt(int id, const QDate& day, double amount, const QString& customer, const QString& contract,
                       const QString& status = QStringLiteral("未审核"), int ftype = 1)
{
    // The amount is stored as passed, whatever the ftype, so a caller who wants a negated one
    // passes it negative.
    sql::exec(
        QStringLiteral("INSERT INTO cqsaleshoukuan (FInterID, fdate, fbillno, fcs, fcontractno, FInvoiceNo, ftype, "
                       "FBillStatus, famount) VALUES (:i, :d, :no, :c, :ht, '', :t, :s, :a)"),
        {{QStringLiteral("i"), id},
         {QStringLiteral("d"), day},
         {QStringLiteral("no"), QStringLiteral("SK-%1").arg(id)},
         {QStringLiteral("c"), customer},
         {QStringLiteral("ht"), contract},
         {QStringLiteral("t"), ftype},
         {QStringLiteral("s"), status},
         {QStringLiteral("a"), amount}});
}

inline void clearRows()
{
    // A table name cannot be a bound value, so it is joined into the statement from this fixed
    // list.
    for (const char* t : {"cqsalebill", "cqsaleshoukuan", "piOperation"})
        sql::exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
}

} // namespace salereportkit
