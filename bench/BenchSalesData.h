// The sales a year of a busy shop holds, as the sales report benches load
// them: N delivery notes of 10 lines each over 2024 (500 customers, a
// return for every twentieth note), a receipt for every fifth note and N/10
// orders of 10 lines. Ids run from 1 upward in each table.
#pragma once

#include "BenchKeptDb.h"
#include "BenchLoader.h"
#include "Sql.h"
#include "TestDb.h"
#include "uniData.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>

#include <cstdio>

namespace benchsales {

inline void Generate(int notes)
{
    QRandomGenerator rnd(20240501);
    const QStringList models = {"BV", "BVR", "RVV", "YJV", "KVV", "RVVP", "BVVB", "VV22"};
    const QStringList specs = {"1.5", "2.5", "4", "6", "10", "3*2.5", "3*4+1*2.5", "4*16"};
    const QStringList statuses = {"未审核", "已审核", "已签回", "已作废"};
    const QDate first(2024, 1, 1);
    Transaction t;
    BenchBulkCache cache;
    BenchLoader q(QStringLiteral("cqsalebill"),
                  {"FInterID", "FEntryID", "ftype", "fbillno", "FDate", "fcs", "fyewuyuan", "fsiji", "fchepai",
                   "FBillStatus", "fname", "fxinghao", "fguige", "funit", "fqty", "fprice", "famount", "FGRCB",
                   "fdescription"});
    BenchLoader r(QStringLiteral("cqsaleshoukuan"),
                  {"FInterID", "fdate", "fbillno", "fcs", "ftype", "FBillStatus", "famount"});
    BenchLoader o(QStringLiteral("cqorderbill"),
                  {"FInterID", "FEntryID", "fbillno", "FDate", "fcs", "FBillStatus", "fname", "fxinghao", "fguige",
                   "funit", "fqty", "fprice", "famount", "FGRCB", "FOutQty"});
    for (int n = 1; n <= notes; ++n) {
        const int customer = int(rnd.bounded(500));
        const QDate day = first.addDays(int(qint64(n - 1) * 366 / notes));
        const QString cs = QStringLiteral("客户%1线缆公司").arg(customer);
        const int ftype = n % 20 == 0 ? 2 : 1;
        const QString status = statuses[int(rnd.bounded(statuses.size()))];
        const QString billNo = QStringLiteral("SS%1").arg(n, 8, 10, QLatin1Char('0'));
        double total = 0;
        for (int e = 1; e <= 10; ++e) {
            const double qty = (1 + rnd.bounded(500)) * (ftype == 2 ? -1 : 1);
            const double price = 0.5 + rnd.bounded(2000) / 100.0;
            total += qty * price;
            q.add({n, e, ftype, billNo, day, cs, QStringLiteral("业务员%1").arg(customer % 12),
                   QStringLiteral("司机%1").arg(customer % 20),
                   QStringLiteral("粤A%1").arg(customer % 30, 5, 10, QLatin1Char('0')), status, QStringLiteral("电线"),
                   models[int(rnd.bounded(models.size()))], specs[int(rnd.bounded(specs.size()))], QStringLiteral("米"),
                   qty, price, qty * price, price * 0.8, e == 1 ? QVariant(QStringLiteral("红")) : QVariant()});
        }
        if (n % 5 == 0)
            r.add({n / 5, day, QStringLiteral("SK%1").arg(n / 5), cs, 1, QStringLiteral("未审核"), total / 2});
        if (n % 10 == 0) {
            for (int e = 1; e <= 10; ++e) {
                const double qty = 10 + rnd.bounded(100);
                o.add({n / 10, e, QStringLiteral("DD%1").arg(n / 10), day, cs, QStringLiteral("未审核"),
                       QStringLiteral("电线"), models[int(rnd.bounded(models.size()))],
                       specs[int(rnd.bounded(specs.size()))], QStringLiteral("米"), qty, 5.0, qty * 5, 4.0,
                       e % 3 == 0 ? QVariant() : QVariant(qty / 2)});
            }
        }
    }
    q.flush();
    r.flush();
    o.flush();
    t.commit();
    // PostgreSQL: what its autovacuum does a minute after a bulk load (the
    // rows' hint bits and the visibility map set), so the first measurement
    // does not pay for the load.
    sql::exec(sql::dialectOf(sql::defaultDb()) == Dialect::PostgreSQL ? QStringLiteral("VACUUM ANALYZE")
                                                                      : QStringLiteral("ANALYZE"));
}

// The year of sales, generated or kept (BenchKeptDb.h).
class Database : public benchkept::Database {
public:
    explicit Database(int notes)
        : benchkept::Database(QStringLiteral("cqsalebill"), [notes] {
              Generate(notes);
              std::printf("%d notes (%d lines)\n", notes, notes * 10);
          })
    {
    }
};

} // namespace benchsales
