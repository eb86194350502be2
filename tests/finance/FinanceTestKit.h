/*
 * Writes rows with plain INSERTs through sql::exec, so a test can start from states and keys it
 * picks itself, with no validation, key drawing or log entry in between. The caller gives each
 * bill, receipt or voucher its key, and one key must not be used twice in a table. The two
 * fixtures build a small partner account out of the row helpers, and the two counters at the end
 * read back what the code under test left behind. A database has to be open before any of it is
 * called.
 */
#pragma once
// Rows of the finance tests: partners, sales and purchase lines, receipts,
// payments and vouchers written straight into their tables.

#include "Sql.h"

#include <QDate>
#include <QString>

namespace fintest {

// The salesman and code given here are what the partner lookups return for the name.
inline void partner(const QString& name, const QString& kind, const QString& code, const QString& salesman)
{
    sql::exec(QStringLiteral("INSERT INTO picuslink (FParentID, FName, fbianma, FTYPE, FYEWUYUAN, fhide) "
                             "VALUES (1, :n, :c, :t, :s, 0)"),
              {{QStringLiteral("n"), name},
               {QStringLiteral("c"), code},
               {QStringLiteral("t"), kind},
               {QStringLiteral("s"), salesman}});
}

// One line of a sales (cqsalebill) or purchase (cqcgbill) bill.
inline void billLine(const QString& table, qint64 id, int ftype, const QString& no, const QString& partner,
                     double amount, const QString& contract = QString(), const QString& invoice = QString(),
                     const QString& status = QStringLiteral("未审核"))
{
    // Just the sales insert names fcontractno. For a purchase the contract argument is dropped,
    // and :ht is left out of both the statement and the binds so that the two still match.
    const bool sale = table == QLatin1String("cqsalebill");
    sql::exec(
        QStringLiteral("INSERT INTO %1 (FInterID, FEntryID, ftype, fbillno, FDate, fcs, famount, finvoiceno, "
                       "FBillStatus%2) VALUES (:id, 1, :t, :no, :d, :cs, :a, :inv, :st%3)")
            .arg(table, sale ? QStringLiteral(", fcontractno") : QString(), sale ? QStringLiteral(", :ht") : QString()),
        sale ? Binds{{QStringLiteral("id"), id},
                     {QStringLiteral("t"), ftype},
                     {QStringLiteral("no"), no},
                     {QStringLiteral("d"), QDate(2024, 5, 3)},
                     {QStringLiteral("cs"), partner},
                     {QStringLiteral("a"), amount},
                     {QStringLiteral("inv"), invoice},
                     {QStringLiteral("st"), status},
                     {QStringLiteral("ht"), contract}}
             : Binds{{QStringLiteral("id"), id},
                     {QStringLiteral("t"), ftype},
                     {QStringLiteral("no"), no},
                     {QStringLiteral("d"), QDate(2024, 5, 3)},
                     {QStringLiteral("cs"), partner},
                     {QStringLiteral("a"), amount},
                     {QStringLiteral("inv"), invoice},
                     {QStringLiteral("st"), status}});
}

// A receipt (cqsaleshoukuan) or payment (cqcgfukuan) row.
inline void money(const QString& table, qint64 id, int ftype, const QString& partner, double amount,
                  const QString& billNo = QString(), const QDate& day = QDate(2024, 5, 10),
                  const QString& status = QStringLiteral("未审核"))
{
    // A receipt names the bill it settles in foutstockno, a payment in finstockno; the balance of
    // a single bill depends on this column.
    const QString noteColumn = table == QLatin1String("cqcgfukuan") ? QStringLiteral("finstockno")
                                                                    : QStringLiteral("foutstockno");
    // The number is made from the key, so id 1 becomes M-1, which the delete question later
    // quotes. No invoice is written: a test that needs one updates the row afterwards.
    sql::exec(QStringLiteral("INSERT INTO %1 (FInterID, fdate, fbillno, %2, fcs, famount, ftype, FBillStatus) "
                             "VALUES (:id, :d, :no, :note, :cs, :a, :t, :st)")
                  .arg(table, noteColumn),
              {{QStringLiteral("id"), id},
               {QStringLiteral("d"), day},
               {QStringLiteral("no"), QStringLiteral("M-%1").arg(id)},
               {QStringLiteral("note"), billNo},
               {QStringLiteral("cs"), partner},
               {QStringLiteral("a"), amount},
               {QStringLiteral("t"), ftype},
               {QStringLiteral("st"), status}});
}

// The amount goes in with the sign given. Expense vouchers (ftype 2) are stored negative, so a
// test passes -80 for one that lists as 80.00; income is ftype 1.
inline void voucher(qint64 id, int ftype, double amount, const QDate& day,
                    const QString& status = QStringLiteral("未审核"))
{
    sql::exec(QStringLiteral("INSERT INTO piperfinance (FItemID, fdate, fbillno, faccount, ftype, fstyle, FBillStatus, "
                             "famount) VALUES (:id, :d, :no, '6222', :t, '房租', :st, :a)"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("d"), day},
               {QStringLiteral("no"), QStringLiteral("V-%1").arg(id)},
               {QStringLiteral("t"), ftype},
               {QStringLiteral("st"), status},
               {QStringLiteral("a"), amount}});
}

// Customer 甲: delivery note SD001 of 1000 (contract HT1, invoice FP1), a
// return of -200 under its own number and a receipt of 300 naming SD001.
inline void customerFixture()
{
    // The customer owes 1000 - 200 - 300 = 500, while SD001 alone stands at 1000 - 300 = 700.
    partner(QStringLiteral("甲"), QStringLiteral("客户"), QStringLiteral("C001"), QStringLiteral("王五"));
    billLine(QStringLiteral("cqsalebill"), 1, 1, QStringLiteral("SD001"), QStringLiteral("甲"), 1000,
             QStringLiteral("HT1"), QStringLiteral("FP1"));
    // The return has neither contract nor invoice, so it lowers the customer's balance but not
    // that of SD001, HT1 or FP1.
    billLine(QStringLiteral("cqsalebill"), 2, 2, QStringLiteral("ST001"), QStringLiteral("甲"), -200);
    money(QStringLiteral("cqsaleshoukuan"), 1, 1, QStringLiteral("甲"), 300, QStringLiteral("SD001"));
}

// Supplier 乙: purchase PI001 of 1000, a return of -100, a payment of 400 naming PI001.
inline void supplierFixture()
{
    // The supplier is owed 1000 - 100 - 400 = 500 and PI001 stands at 600. The payment names no
    // invoice, so FPX stays open at its full 1000.
    partner(QStringLiteral("乙"), QStringLiteral("供应商"), QStringLiteral("S001"), QStringLiteral("赵六"));
    billLine(QStringLiteral("cqcgbill"), 1, 1, QStringLiteral("PI001"), QStringLiteral("乙"), 1000, QString(),
             QStringLiteral("FPX"));
    billLine(QStringLiteral("cqcgbill"), 2, 2, QStringLiteral("PT001"), QStringLiteral("乙"), -100);
    money(QStringLiteral("cqcgfukuan"), 1, 1, QStringLiteral("乙"), 400, QStringLiteral("PI001"));
}

// Table and condition are pasted into the statement as they are, so the condition must be SQL text
// with its own quoting.
inline int count(const QString& table, const QString& condition = QStringLiteral("1 = 1"))
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, condition)).toInt();
}

// The module is the bill kind's name and the function the command's word, such as 保存 or 审核,
// spelled exactly as logged.
inline int logRows(const QString& module, const QString& function)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation WHERE FModule = :m AND FFunction = :f"),
                       {{QStringLiteral("m"), module}, {QStringLiteral("f"), function}})
        .toInt();
}

} // namespace fintest
