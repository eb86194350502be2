/*
 * Writes known rows into the bill and money tables and sets the current user, so that a
 * function-library test need spell out just the fields it is about. SaleLine and Money hold
 * defaults for one whole row; addSaleLine and addMoney each turn one into a single INSERT, while
 * clear and count work on tables by name. These helpers name no connection when they call sql. The
 * login helper changes the global SysParas, which outlasts the call.
 */
#pragma once
// Rows for the function-library tests, written straight into the tables the
// functions read. Every value is bound, as in the program.

#include "Sql.h"
#include "SysParas.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace fixtures {

inline const QString kVoid = QStringLiteral("已作废");
inline const QString kAudited = QStringLiteral("已审核");

// Texts that must pass every function unchanged and change nothing else.
inline QStringList hostileTexts()
{
    // The long entry is 9990 letters and six more characters, 9996 in all, so a cut-off shows as
    // well as a quoting mistake. The entries with % and _ are there because both are wildcards in
    // a LIKE pattern.
    return {QStringLiteral("O'Brien"),
            QStringLiteral("x' OR '1'='1"),
            QStringLiteral("'); DELETE FROM cqsalebill; --"),
            QStringLiteral("100%"),
            QStringLiteral("%"),
            QStringLiteral("_"),
            QStringLiteral("a_b\"c\\d"),
            QString(9990, QLatin1Char('x')) + QStringLiteral("'%_\"全角"),
            QStringLiteral("客户'名称")};
}

inline void clear(const QStringList& tables)
{
    for (const QString& t : tables)
        sql::exec(QStringLiteral("DELETE FROM %1").arg(t));
}

inline int count(const QString& table)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

struct SaleLine {
    qint64 interId = 1;
    int entryId = 1;
    int ftype = 1; // 1 delivery note, 2 return
    QString billNo = QStringLiteral("SS-1");
    QString customer = QStringLiteral("甲公司");
    QDate date = QDate(2013, 5, 8);
    double qty = 1;
    double price = 0;
    // Stored as given, not worked out from qty and price: a line with qty 3 and price 2 keeps
    // amount 0 unless the test sets 6.
    double amount = 0;
    QString status = QStringLiteral("未审核");
    QString model = QStringLiteral("BV");
    QString spec = QStringLiteral("2.5");
    qint64 quoteInter = 0;
    int quoteEntry = 0;
    double price2 = 0;
    // Left null here; addSaleLine binds an empty text in its place, so the row never gets a null
    // QString for it.
    QString contractNo{};
    QString invoiceNo{};
};

inline void addSaleLine(const SaleLine& l)
{
    sql::exec(
        QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, FDate, fqty, fprice, famount, "
                       "FBillStatus, fxinghao, fguige, FQuoteInterID, FQuoteEntryID, fprice2, fcontractno, finvoiceno) "
                       "VALUES (:i, :e, :t, :no, :cs, :d, :q, :p, :a, :s, :m, :g, :qi, :qe, :p2, :c, :inv)"),
        {{"i", l.interId},
         {"e", l.entryId},
         {"t", l.ftype},
         {"no", l.billNo},
         {"cs", l.customer},
         {"d", l.date},
         {"q", l.qty},
         {"p", l.price},
         {"a", l.amount},
         {"s", l.status},
         {"m", l.model},
         {"g", l.spec},
         {"qi", l.quoteInter},
         {"qe", l.quoteEntry},
         {"p2", l.price2},
         {"c", l.contractNo.isNull() ? QStringLiteral("") : l.contractNo},
         {"inv", l.invoiceNo.isNull() ? QStringLiteral("") : l.invoiceNo}});
}

// One row of the receipt table or, with another table name, of a payment table. contractNo is used
// for cqsaleshoukuan alone, and status just when withStatus is set.
struct Money {
    QString table = QStringLiteral("cqsaleshoukuan");
    qint64 interId = 1;
    int ftype = 1; // 1 receipt/payment, 2 opening
    QString customer = QStringLiteral("甲公司");
    QDate date = QDate(2013, 5, 8);
    double amount = 0;
    QString status = QStringLiteral("未审核");
    QString account{};
    QString billRef{}; // foutstockno / finstockno
    QString contractNo{};
    bool withStatus = true; // opening rows are written without one
};

inline void addMoney(const Money& m)
{
    // Decides both the name of the bill reference column and whether a contract column exists;
    // columns, placeholders and bindings must all follow the same choice.
    const bool sale = m.table == QLatin1String("cqsaleshoukuan");
    QString cols = QStringLiteral("FInterID, ftype, fcs, fdate, famount, faccount, ")
                   + (sale ? QStringLiteral("foutstockno, fcontractno") : QStringLiteral("finstockno"));
    QString vals = QStringLiteral(":i, :t, :cs, :d, :a, :acc, :ref") + (sale ? QStringLiteral(", :c") : QString());
    Binds b{{"i", m.interId},
            {"t", m.ftype},
            {"cs", m.customer},
            {"d", m.date},
            {"a", m.amount},
            {"acc", m.account.isNull() ? QStringLiteral("") : m.account},
            {"ref", m.billRef.isNull() ? QStringLiteral("") : m.billRef}};
    if (sale)
        b.insert("c", m.contractNo.isNull() ? QStringLiteral("") : m.contractNo);
    // Without a status the column is left out of the INSERT altogether, so the table's own default
    // applies, which is not the same as storing an empty text.
    if (m.withStatus) {
        cols += QStringLiteral(", FBillStatus");
        vals += QStringLiteral(", :s");
        b.insert("s", m.status);
    }
    sql::exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m.table, cols, vals), b);
}

// Nothing puts the former user back: the values stand until the next call or assignment, so a test
// that depends on the user should call this itself.
inline void logInAs(const QString& userId, bool admin, const QString& name = QStringLiteral("张三"))
{
    SysParas.UserID = userId;
    SysParas.IfAdmin = admin ? QStringLiteral("1") : QStringLiteral("0");
    SysParas.UserName = name;
}

} // namespace fixtures
