#include "PartnerLedger.h"

#include "Balances.h"
#include "DistinctNames.h"
#include "ExactSums.h"
#include "FieldList.h"
#include "FuncLibCommon.h"
#include "NameOrder.h"
#include "NumberFormat.h"
#include "SaleMonthSums.h"
#include "SelectBuilder.h"
#include "Sql.h"
#include "WordSearch.h"

namespace report {

const PartnerSide& CustomerSide()
{
    static const PartnerSide s{QStringLiteral("Receivables"), QStringLiteral("客户"),
                               QStringLiteral("cqsalebill"),  QStringLiteral("cqsaleshoukuan"),
                               QStringLiteral("FInvoiceNo"),  QStringLiteral("客户名称"),
                               QStringLiteral("fyingshou"),   QStringLiteral("应收款总额"),
                               &GetCustomerBalanceAt,         true};
    return s;
}

const PartnerSide& SupplierSide()
{
    static const PartnerSide s{QStringLiteral("Payables"),   QStringLiteral("供应商"),     QStringLiteral("cqcgbill"),
                               QStringLiteral("cqcgfukuan"), QStringLiteral("FInvoiceNo"), QStringLiteral("供应商名称"),
                               QStringLiteral("fyingfu"),    QStringLiteral("应付款总额"), &GetSupplierBalanceAt};
    return s;
}

namespace {

// What the balances read of a side's bills: `sums` gives rows (k, s), a
// name as stored and an exact sum of its bills up to the end day (a name may
// come in several rows), `names` rows (k), each name that stands in a bill
// (void or later ones too); `with` goes before the statement.
struct BillReading {
    QString with;
    QString sums;
    QString names;
};

// The bills read once, grouped per name as stored in the order of the index
// led by the name (which holds the day and the amount): that one pass gives
// both the names and their sums.
BillReading everyBill(const PartnerSide& side, const QDate& end, Binds& binds)
{
    binds.insert(QStringLiteral("e1"), end);
    const QString sum = sql::ExactSum(
        QStringLiteral("CASE WHEN %1 AND fdate < :e1 THEN famount END").arg(funclib::notVoid()));
    return {QStringLiteral("WITH g AS (SELECT fcs AS k, %1 AS s FROM %2 GROUP BY fcs) ").arg(sum, side.billTable),
            QStringLiteral("g"), QStringLiteral("g")};
}

// The whole months before the end day's month from the sums the database
// keeps (a year is some 320,000 kept rows on PostgreSQL, 6,000 on SQLite,
// instead of a million lines), the days of that month up to the end day
// from the lines; the names off the index the name leads, a seek each,
// NULL looked for apart.
BillReading keptMonths(const PartnerSide& side, const QDate& end, Binds& binds)
{
    const Dialect d = sql::dialectOf(sql::defaultDb());
    const QDate month(end.year(), end.month(), 1);
    binds.insert(QStringLiteral("sm"), salemonthsums::MonthKey(month));
    QString rows = QStringLiteral("SELECT fcs AS k, famount AS s FROM %1 WHERE %2 < :sm")
                       .arg(salemonthsums::CustomerMonths(d), salemonthsums::MonthColumn());
    if (month < end) {
        sql::bindDayRange(binds, QStringLiteral("sd"), month, end.addDays(-1));
        rows += QStringLiteral(" UNION ALL SELECT fcs AS k, famount%4 AS s FROM %1 WHERE %2 AND %3")
                    .arg(side.billTable, funclib::notVoid(),
                         sql::dayRange(QStringLiteral("FDate"), QStringLiteral("sd")),
                         d == Dialect::PostgreSQL ? QStringLiteral("::numeric") : QString());
    }
    return {QString(), QStringLiteral("(SELECT k, SUM(s) AS s FROM (%1) r GROUP BY k)").arg(rows),
            QStringLiteral("(SELECT x AS k FROM (%1) w UNION ALL SELECT NULL WHERE EXISTS (SELECT 1 FROM %2 WHERE fcs "
                           "IS NULL))")
                .arg(sql::WalkDistinctStatement(side.billTable, QStringLiteral("fcs")), side.billTable)};
}

} // namespace

Definition PartnerBalances(const PartnerSide& side)
{
    Definition d;
    d.key = side.key;
    d.footerCaptionField = QStringLiteral("fname");
    d.footerCaption = QStringLiteral("所有合计");
    d.columns = {Column{QStringLiteral("fname"), side.nameCaption, -1, 80},
                 Column{side.balanceField, side.balanceCaption, 1, 80},
                 Column{QStringLiteral("fbutton"), QStringLiteral("明细报表"), 0, 90}};
    d.fields = FieldList()
                   .texts(QStringLiteral("fname"))
                   .numbers(side.balanceField, Pattern::Amount)
                   .texts(QStringLiteral("fbutton"))
                   .footer(side.balanceField)
                   .fields();
    // Every balance in two grouped sums merged by name (bills minus all
    // money rows up to the end day; openings are stored negated), never a
    // pair of statements per partner. Names meet without letter case, as
    // the balance functions compare them: the bills' sums per name as stored
    // are few rows, merged per name without letter case. NULL and '' are one
    // empty name.
    d.query = [side](const Filters& f) {
        Query q;
        const QDate end = f.to.addDays(1);
        const BillReading bills = side.keptByMonth ? keptMonths(side, end, q.binds) : everyBill(side, end, q.binds);
        const bool filtered = !f.words.trimmed().isEmpty();
        const QString likeName = filtered ? QStringLiteral(" AND ")
                                                + sql::ciLike(QStringLiteral("fname"), QStringLiteral("k"))
                                          : QString();
        const QString likeKey = filtered
                                    ? QStringLiteral(" WHERE ") + sql::ciLike(QStringLiteral("k"), QStringLiteral("k"))
                                    : QString();
        q.statement = bills.with
                      + QStringLiteral(
                            "SELECT n.fname AS fname, %2 AS %1 FROM ("
                            "SELECT fname FROM picuslink WHERE FTYPE = :t AND fparentid <> 0 AND fname IS NOT NULL")
                            .arg(side.balanceField, sql::ExactAdd({QStringLiteral("COALESCE(b.s, 0)"),
                                                                   QStringLiteral("-COALESCE(m.s, 0)")}))
                      + likeName + QStringLiteral(" UNION SELECT COALESCE(k, '') AS fname FROM %1 bn").arg(bills.names)
                      + likeKey
                      + QStringLiteral(" UNION SELECT DISTINCT COALESCE(fcs, '') AS fname FROM %1").arg(side.moneyTable)
                      + (filtered ? QStringLiteral(" WHERE ") + sql::ciLike(QStringLiteral("fcs"), QStringLiteral("k"))
                                  : QString())
                      + QStringLiteral(") n LEFT JOIN (SELECT UPPER(COALESCE(k, '')) AS k, %2 AS s FROM %4 bs "
                                       "GROUP BY UPPER(COALESCE(k, ''))) b ON b.k = UPPER(n.fname) "
                                       "LEFT JOIN (SELECT UPPER(COALESCE(fcs, '')) AS k, %3 AS s FROM %1 WHERE ")
                            .arg(side.moneyTable, sql::ExactSum(QStringLiteral("s")),
                                 sql::ExactSum(QStringLiteral("famount")), bills.sums)
                      + funclib::notVoid()
                      + QStringLiteral(" AND fdate < :e2 GROUP BY UPPER(COALESCE(fcs, ''))) m ON m.k = UPPER(n.fname) "
                                       "ORDER BY ")
                      + sql::byName(QStringLiteral("n.fname"));
        q.binds.insert(QStringLiteral("t"), side.partnerType);
        q.binds.insert(QStringLiteral("e2"), end);
        if (filtered)
            q.binds.insert(QStringLiteral("k"), sql::ContainsPattern(f.words.trimmed()));
        return q;
    };
    return d;
}

LedgerLayout PartnerLedgerLayout()
{
    LedgerLayout l;
    l.fields = {QStringLiteral("TYPE"),    QStringLiteral("ID"),         QStringLiteral("FDate"),
                QStringLiteral("fbillno"), QStringLiteral("finvoiceno"), QStringLiteral("fout"),
                QStringLiteral("fin"),     QStringLiteral("fbalance"),   QStringLiteral("fmemo")};
    return l;
}

Table BuildPartnerLedger(const PartnerSide& side, const QString& name, const QDate& from, const QDate& to,
                         const Patterns& patterns)
{
    LedgerBuilder ledger(PartnerLedgerLayout(), patterns);
    bool known = false;
    const double brought = ParseNumber(side.broughtForward(name, from), &known);
    ledger.opening(from, brought, known);
    const auto rowsOf = [&](const QString& table, const QString& invoice, bool money) {
        SelectBuilder b(QStringLiteral("FInterID, fbillno, %1 AS finvoiceno, FDate, %2 AS amount, fmemo")
                            .arg(invoice, sql::ExactSum(QStringLiteral("famount"))),
                        table);
        b.where(funclib::notVoid());
        if (money)
            b.where(QStringLiteral("ftype = 1"));
        b.days(QStringLiteral("FDate"), from, to);
        b.where(QStringLiteral("fcs = :k"), {{QStringLiteral("k"), name}});
        const Query q = b.groupBy(QStringLiteral("FInterID, fbillno, %1, FDate, fmemo").arg(invoice))
                            .orderBy(QStringLiteral("FDate ASC, FInterID ASC"))
                            .query();
        QSqlQuery r = sql::exec(q.statement, q.binds);
        while (r.next()) {
            const QDate day = sql::toDate(r.value(3));
            ledger.add(
                money ? QStringLiteral("2") : QStringLiteral("1"),
                {{QStringLiteral("ID"), r.value(0).toString()},
                 {QStringLiteral("fbillno"), r.value(1).toString()},
                 {QStringLiteral("finvoiceno"), r.value(2).toString()},
                 {QStringLiteral("FDate"), day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString()},
                 {QStringLiteral("fmemo"), r.value(5).toString()}},
                r.value(4).toDouble());
        }
    };
    rowsOf(side.billTable, QStringLiteral("finvoiceno"), false);
    rowsOf(side.moneyTable, side.moneyInvoice, true);
    return ledger.finish();
}

} // namespace report
