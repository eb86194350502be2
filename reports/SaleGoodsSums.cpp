#include "SaleGoodsSums.h"

#include "FuncLibCommon.h"
#include "SaleMonthSums.h"
#include "Sql.h"
#include "uniData.h"

namespace report {

namespace {

const QString kTexts = QStringLiteral("fcs, fname, fxinghao, fguige, funit");

bool keptSumsServe()
{
    return frmData && sql::dialectOf(frmData->connection()) == Dialect::PostgreSQL;
}

// The kept rows of the whole months and the lines of the days around them,
// one row each with the texts and the three figures.
QString keptAndLines(const salemonthsums::PeriodParts& p, Binds& binds)
{
    binds.insert(QStringLiteral("sm_first"), p.firstMonth);
    binds.insert(QStringLiteral("sm_last"), p.lastMonth);
    QString s = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 >= :sm_first AND %4 <= :sm_last")
                    .arg(kTexts, salemonthsums::ShownSums().join(QStringLiteral(", ")), salemonthsums::Table(),
                         salemonthsums::MonthColumn());
    QStringList days;
    for (int i = 0; i < p.days.size(); ++i) {
        const QString param = QStringLiteral("sd%1").arg(i);
        days << sql::dayRange(QStringLiteral("FDate"), param);
        sql::bindDayRange(binds, param, p.days[i].first, p.days[i].second);
    }
    if (!days.isEmpty())
        s += QStringLiteral("\nUNION ALL SELECT %1, fqty, famount, %2 AS flirun FROM cqsalebill WHERE %3 AND (%4)")
                 .arg(kTexts, salemonthsums::LineProfit(), funclib::notVoid(), days.join(QStringLiteral(" OR ")));
    return s;
}

} // namespace

SelectBuilder SaleGoodsSums(const QString& keys, const QDate& from, const QDate& to)
{
    const salemonthsums::PeriodParts parts = salemonthsums::SplitPeriod(from, to);
    if (!keptSumsServe() || !parts.hasMonths()) {
        SelectBuilder b(keys
                            + QStringLiteral("SUM(fqty) AS fqty, SUM(famount) AS famount, SUM(%1) AS flirun")
                                  .arg(salemonthsums::LineProfit()),
                        QStringLiteral("cqsalebill"));
        b.where(funclib::notVoid());
        b.daysOfEachRow(QStringLiteral("FDate"), from, to);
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
