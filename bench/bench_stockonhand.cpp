// Stock on hand over a large stock table: N stock bill lines (default
// 200,000; pass 1000000 for the full size) of 400 products in three
// warehouses, every kind and state. For each search prints the raw
// statement (run and every row read on the bare connection) beside the
// search as the windows run it (rows formatted, zero filter, footer), then
// the stock window opened up to its first painted page, whole and preset
// as a bill line opens it (with BV / 2.5, and with one product), the query
// window with its value columns, and last the save of a 10-line
// stock-in bill with the balance triggers and without them. Asserts
// nothing.
//
// The lines are loaded in bulk without the balance triggers; the balance is
// then filled once from them by the upgrade, as an older database gets it.
//
//   bench_stockonhand [lines]
//   MERLO_TEST_PG=...               the same on PostgreSQL
//   MERLO_BENCH_SQL=1               print the statements
//   MERLO_BENCH_EXPLAIN=1           each statement with its plan (BenchPlans.h)
//   MERLO_BENCH_GRAB=file.png       a picture of the pop-up after its search

#include "BenchLoader.h"
#include "BenchPlans.h"
#include "BillParas.h"
#include "BillStore.h"
#include "DatabaseUpgrade.h"
#include "LayoutColumns.h"
#include "StockBalance.h"
#include "SysParas.h"
#include "Sql.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "grid/StringGrid.h"
#include "onhand/StockOnHand.h"
#include "onhand/uniCPCStock.h"
#include "onhand/uniquerystock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

#include <algorithm>
#include <cstdio>

using namespace stockonhand;

namespace {

const QStringList kModels = {"BV", "BVR", "RVV", "YJV", "KVV", "RVVP", "BVVB", "VV22", "ZR-BV", "NH-YJV"};
const QStringList kSpecs = {"1",     "1.5",   "2.5",  "4",     "6",     "10",    "16",    "25",     "35",     "50",
                            "70",    "95",    "120",  "150",   "185",   "240",   "2*1.5", "2*2.5",  "3*1.5",  "3*2.5",
                            "3*4",   "3*6",   "3*10", "4*1.5", "4*2.5", "4*4",   "4*6",   "4*10",   "4*16",   "4*25",
                            "5*1.5", "5*2.5", "5*4",  "5*6",   "5*10",  "3*4+1", "3*6+1", "3*10+1", "3*16+1", "3*25+1"};
const QStringList kWarehouses = {"成品仓库", "成品仓库2", "原材仓库"};

void generate(int lines)
{
    QRandomGenerator rnd(20241214);
    const QStringList states = {"未审核", "已审核", "已审核", "已作废"};
    const int types[] = {1, 2, 2, 11, 12};
    BenchBulkCache cache;
    Transaction t;
    sql::exec("DELETE FROM cqstock");
    for (int i = 0; i < kWarehouses.size(); ++i)
        sql::exec("INSERT INTO cqstock (FItemID, FName) VALUES (:i, :n)", {{"i", i + 1}, {"n", kWarehouses[i]}});
    BenchLoader q("cqstockbill", {"FInterID", "FEntryID", "ftype", "fbillno", "FDate", "fstock", "FBillStatus", "fname",
                                  "fxinghao", "fguige", "fcolor", "fpack", "funit", "fbatchno", "FStockPlace", "fqty",
                                  "fprice", "famount", "FJIANQTY"});
    const QString wire = QStringLiteral("电线");
    const QString roll = QStringLiteral("卷");
    const QString metre = QStringLiteral("米");
    const QDate first(2024, 1, 1);
    for (int n = 0; n < lines; ++n) {
        const int bill = n / 10 + 1;
        const int type = types[bill % 5];
        const double sign = (type == 2 || type == 12) ? -1 : 1;
        const double qty = sign * (1 + rnd.bounded(300));
        const double price = 1 + rnd.bounded(500) / 10.0;
        const QVariantList values = {bill,
                                     n % 10 + 1,
                                     type,
                                     QStringLiteral("CK%1").arg(bill, 8, 10, QLatin1Char('0')),
                                     first.addDays(bill % 366),
                                     kWarehouses[bill % 3],
                                     states[int(rnd.bounded(states.size()))],
                                     wire,
                                     kModels[int(rnd.bounded(kModels.size()))],
                                     kSpecs[int(rnd.bounded(kSpecs.size()))],
                                     QStringLiteral("红"),
                                     roll,
                                     metre,
                                     QStringLiteral("P%1").arg(rnd.bounded(20)),
                                     QStringLiteral("A%1").arg(rnd.bounded(4)),
                                     qty,
                                     price,
                                     qty * price,
                                     sign};
        q.add(values);
    }
    q.flush();
    // The prices the value columns read.
    QSqlQuery p(sql::defaultDb());
    p.prepare("INSERT INTO cqproduct (FModelID, FXinghao, FGuige, FStockPrice) VALUES (?, ?, ?, ?)");
    int id = 0;
    for (const QString& m : kModels) {
        for (const QString& s : kSpecs) {
            p.bindValue(0, ++id);
            p.bindValue(1, m);
            p.bindValue(2, s);
            p.bindValue(3, QString::number(1 + id % 50));
            if (!p.exec())
                qFatal("insert failed: %s", qPrintable(p.lastError().text()));
        }
    }
    t.commit();
    sql::exec(QStringLiteral("ANALYZE"));
}

void dropTriggers()
{
    const bool pg = sql::dialectOf(sql::defaultDb()) == Dialect::PostgreSQL;
    for (const QString& name : stockbalance::TriggerNames(sql::dialectOf(sql::defaultDb())))
        sql::exec(pg ? QStringLiteral("DROP TRIGGER %1 ON cqstockbill").arg(name)
                     : QStringLiteral("DROP TRIGGER %1").arg(name));
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A stock-in bill of 10 lines of models and specifications in stock.
bills::BillDocument stockIn(int round)
{
    bills::BillDocument d(bills::ProductStockIn);
    d.billNo = QStringLiteral("临时号");
    d.date = QDate(2026, 12, 1);
    d.status = QStringLiteral("未审核");
    d.setHeader("fstock", kWarehouses[round % 3]);
    d.setHeader("fzhidan", SysParas.UserName);
    for (int i = 0; i < 10; ++i) {
        bills::BillLine& b = d.addLine();
        b.setText("fname", QStringLiteral("电线"));
        b.setText("fxinghao", kModels[(round + i) % kModels.size()]);
        b.setText("fguige", kSpecs[(round * 7 + i) % kSpecs.size()]);
        b.setText("funit", QStringLiteral("米"));
        b.setText("fbatchno", QStringLiteral("P%1").arg(i));
        b.setText("fqty", QString::number(10 + i));
        b.setText("fprice", QStringLiteral("2"));
        b.setText("famount", QString::number(2 * (10 + i)));
    }
    return d;
}

// Medians of 11 saves of a new bill and of the same bill saved again
// (its lines deleted and written anew).
void billSaves(const char* label)
{
    const bills::BillKind& kind = *bills::billKind(bills::ProductStockIn);
    const bills::GridColumns cols = gridlayouts::LoadLayout(QStringLiteral("cqstockbill"));
    bills::SaveOptions o;
    o.userName = SysParas.UserName;
    QList<double> fresh, again;
    QElapsedTimer t;
    for (int r = 0; r < 11; ++r) {
        bills::BillDocument d = stockIn(r);
        t.restart();
        if (!bills::BillStore::saveBill(kind, d, cols, o).saved)
            qFatal("save refused");
        fresh << double(t.nsecsElapsed()) / 1e6;
        d.lines()[0].setText("fqty", QStringLiteral("99"));
        t.restart();
        if (!bills::BillStore::saveBill(kind, d, cols, o).saved)
            qFatal("save refused");
        again << double(t.nsecsElapsed()) / 1e6;
    }
    std::printf("10-line stock-in bill, %s: new %.1f ms, saved again %.1f ms (medians of 11)\n", label, median(fresh),
                median(again));
}

struct Case {
    const char* name;
    Filter filter;
    Pricing pricing;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 200000;
    TestDb db;
    QElapsedTimer t;
    t.start();
    dropTriggers();
    generate(lines);
    std::printf("generated %d stock lines in %lld ms on %s\n", lines, t.elapsed(),
                testOnPostgres() ? "PostgreSQL" : "SQLite");
    t.restart();
    const UpgradeCounts added = UpgradeDatabase();
    sql::exec(QStringLiteral("ANALYZE"));
    std::printf("balance filled by the upgrade in %lld ms: %d items (%d things added)\n", t.elapsed(),
                sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqstockonhand")).toInt(), added.stockBalance);
    testusers::loginAdmin();
    LoadBillTypes();
    SysParas.STOCKPRICEFROM = QStringLiteral("2");
    SysParas.STOCKPRICETOP = QStringLiteral("5");

    Filter all;
    Filter popup;
    popup.model = QStringLiteral("BV");
    popup.spec = QStringLiteral("2.5");
    Filter exact = popup;
    exact.fuzzyModel = false;
    // One product: no other model holds "KVV", no other specification "185".
    Filter product;
    product.model = QStringLiteral("KVV");
    product.spec = QStringLiteral("185");
    Filter warehouse;
    warehouse.warehouse = QStringLiteral("成品仓库");
    warehouse.option = QtyOnly;
    const Pricing none;
    const Pricing stockPrice{true, QStringLiteral("0"), QString()};
    const Pricing newestIn{true, QStringLiteral("2"), QStringLiteral("5")};
    const Case cases[] = {
        {"whole window, option 2, no values", all, none},
        {"whole window, product stock price", all, stockPrice},
        {"whole window, newest 5 stock-in lines", all, newestIn},
        {"warehouse matched whole, option 4", warehouse, none},
        {"pop-up BV / 2.5 (pieces)", popup, none},
        {"pop-up KVV / 185 (one product)", product, none},
        {"whole model BV / 2.5", exact, none},
    };
    const Patterns patterns;
    for (const Case& c : cases) {
        Binds binds;
        const QString statement = Statement(c.filter, c.pricing, binds, sql::dialectOf(sql::defaultDb()),
                                            GroupsOfOneRow(c.filter));
        if (qEnvironmentVariableIsSet("MERLO_BENCH_SQL"))
            std::printf("%s\n", qPrintable(statement));
        BenchExplain(statement, binds);
        for (int round = 0; round < 2; ++round) {
            t.restart();
            QSqlQuery q(sql::defaultDb());
            q.setForwardOnly(true);
            q.prepare(statement);
            for (auto it = binds.begin(); it != binds.end(); ++it)
                q.bindValue(QLatin1Char(':') + it.key(), it.value());
            if (!q.exec())
                qFatal("%s", qPrintable(q.lastError().text()));
            int rows = 0;
            const int fields = q.record().count();
            while (q.next()) {
                for (int i = 0; i < fields; ++i)
                    q.value(i);
                ++rows;
            }
            const qint64 raw = t.elapsed();
            t.restart();
            const Table table = Run(c.filter, c.pricing, patterns, true);
            std::printf("%-40s round %d: raw statement %lld ms (%d rows), search %lld ms (%lld rows)\n", c.name, round,
                        raw, rows, t.elapsed(), qint64(table.lines.size()));
        }
    }

    // The stock window as a bill line opens it, whole and preset: shown,
    // searched, painted.
    const struct {
        const char* name;
        QString model, spec;
    } windows[] = {{"whole window", QString(), QString()},
                   {"pop-up BV / 2.5", QStringLiteral("BV"), QStringLiteral("2.5")},
                   {"pop-up KVV / 185", QStringLiteral("KVV"), QStringLiteral("185")}};
    for (const auto& win : windows) {
        for (int round = 0; round < 2; ++round) {
            t.restart();
            TfrmCPCStock w(nullptr, win.model, win.spec);
            w.show();
            w.panel->advgrid->view()->viewport()->repaint();
            app.processEvents();
            std::printf("%-40s round %d: opened and painted in %lld ms (%d grid rows)\n", win.name, round, t.elapsed(),
                        w.panel->advgrid->rowCount());
            if (round == 1 && !win.model.isEmpty() && qEnvironmentVariableIsSet("MERLO_BENCH_GRAB"))
                w.grab().save(qEnvironmentVariable("MERLO_BENCH_GRAB"));
        }
    }

    // The stock query window as the owner opens it: every item, with the
    // value columns priced from the products' stock prices.
    SysParas.STOCKPRICEFROM = QStringLiteral("0");
    for (int round = 0; round < 2; ++round) {
        t.restart();
        Tfrmquerystock w;
        w.show();
        w.panel->advgrid->view()->viewport()->repaint();
        app.processEvents();
        std::printf("%-40s round %d: opened and painted in %lld ms (%d grid rows)\n",
                    "query window, stock price values", round, t.elapsed(), w.panel->advgrid->rowCount());
    }

    billSaves("with the balance triggers");
    dropTriggers();
    billSaves("without them");
    return 0;
}
