#include "SaleGoodsSums.h"

#include "ExactSums.h"
#include "FuncLibCommon.h"
#include "SaleMonthSums.h"
#include "Sql.h"
#include "uniData.h"

namespace report {

namespace {

Dialect dialect()
{
    return frmData ? sql::dialectOf(frmData->connection()) : Dialect::SQLite;
}

// The texts a row is grouped by, an empty text for none.
QString texts()
{
    QStringList out;
    for (const QString& t : salemonthsums::TextColumns())
        out << QStringLiteral("%1 AS %2").arg(salemonthsums::EmptyNameOf(t), t);
    return out.join(QStringLiteral(", "));
}

// The kept rows of the whole months and the lines of the days around them,
// one row each with the texts and the three figures as exact decimals.
QString keptAndLines(const salemonthsums::PeriodParts& p, Binds& binds)
{
    binds.insert(QStringLiteral("sm_first"), p.firstMonth);
    binds.insert(QStringLiteral("sm_last"), p.lastMonth);
    QString s = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 >= :sm_first AND %4 <= :sm_last")
                    .arg(salemonthsums::TextColumns().join(QStringLiteral(", ")),
                         salemonthsums::ShownSums().join(QStringLiteral(", ")), salemonthsums::Table(),
                         salemonthsums::MonthColumn());
    QStringList days;
    for (int i = 0; i < p.days.size(); ++i) {
        const QString param = QStringLiteral("sd%1").arg(i);
        days << sql::dayRange(QStringLiteral("FDate"), param);
        sql::bindDayRange(binds, param, p.days[i].first, p.days[i].second);
    }
    if (!days.isEmpty())
        s += QStringLiteral("\nUNION ALL SELECT %1, fqty::numeric, famount::numeric, %2 AS flirun FROM cqsalebill "
                            "WHERE %3 AND (%4)")
                 .arg(texts(), salemonthsums::LineProfit(Dialect::PostgreSQL), funclib::notVoid(),
                      days.join(QStringLiteral(" OR ")));
    return s;
}

} // namespace

SelectBuilder SaleGoodsSums(const QString& keys, const QDate& from, const QDate& to)
{
    const Dialect d = dialect();
    const salemonthsums::PeriodParts parts = salemonthsums::SplitPeriod(from, to);
    if (d != Dialect::PostgreSQL || !parts.hasMonths()) {
        // The lines grouped by their texts as stored, over a long period in
        // the order of an index led by them; the caller's grouping then
        // merges NULL and ''.
        SelectBuilder lines(texts()
                                + QStringLiteral(", %1 AS fqty, %2 AS famount, %3 AS flirun")
                                      .arg(sql::ExactSum(d, QStringLiteral("fqty")),
                                           sql::ExactSum(d, QStringLiteral("famount")), salemonthsums::ProfitSum(d)),
                            QStringLiteral("cqsalebill"));
        lines.where(funclib::notVoid());
        lines.daysOfGrouping(QStringLiteral("FDate"), from, to);
        const Query q = lines.groupBy(salemonthsums::TextColumns().join(QStringLiteral(", "))).query();
        SelectBuilder b(keys
                            + QStringLiteral("%1 AS fqty, %2 AS famount, %3 AS flirun")
                                  .arg(sql::ExactSum(d, QStringLiteral("fqty")),
                                       sql::ExactSum(d, QStringLiteral("famount")),
                                       sql::ExactSum(d, QStringLiteral("flirun"))),
                        QStringLiteral("(") + q.statement + QStringLiteral(") s"));
        b.bind(q.binds);
        return b;
    }
    Binds binds;
    const QString source = keptAndLines(parts, binds);
    SelectBuilder b(keys + QStringLiteral("SUM(fqty) AS fqty, SUM(famount) AS famount, SUM(flirun) AS flirun"),
                    QStringLiteral("(") + source + QStringLiteral(") s"));
    b.bind(binds);
    return b;
}

} // namespace report
