// The seeds of the settings window's "升级数据库": finder and statement
// layouts, delivery-note header captions and audit permissions. They add
// what is missing and never change or remove a row.

#include "BillParas.h"
#include "DatabaseUpgrade.h"
#include "PermissionCatalog.h"
#include "SeedLayouts.h"
#include "UpgradeAndSeeds.h"
#include "TestDb.h"

#include <QtTest>

#include <initializer_list>
#include <utility>

namespace {

// Every layout the button seeds, with the rows it adds to an empty table.
struct Procedure {
    // The ftablename value under which picxGridsetting keeps the rows of this layout.
    QString layout;
    int columns;
};

// In the order the settings window runs them: the lists of their own, then
// the two of each stock kind's finder, the stock lines under its name.
QList<Procedure> procedures()
{
    // The counts are written out by hand, independent of the seed data, so a row lost there shows
    // up. The fourteen fixed layouts add up to 387 rows, and each stock kind adds another 25 + 13
    // = 38.
    QList<Procedure> p;
    for (const auto& [layout, columns] :
         std::initializer_list<std::pair<const char*, int>>{{"销售查单-送货单", 84},
                                                            {"销售查单-送货单2", 39},
                                                            {"销售查单-退货单", 22},
                                                            {"销售查单-退货单2", 11},
                                                            {"销售查单-订单", 37},
                                                            {"销售查单-订单2", 14},
                                                            {"采购查单-采购入库单", 21},
                                                            {"采购查单-采购入库单2", 13},
                                                            {"采购查单-采购退货单", 21},
                                                            {"采购查单-采购退货单2", 13},
                                                            {"销售对账单", 72},
                                                            {"cqsaleshoukuan", 15},
                                                            {"cqcgfukuan", 14},
                                                            {"piperfinance", 11}})
        p.append({QString::fromUtf8(layout), columns});
    // Follows billKinds(), so a new stock kind is expected here without an edit. Its order matters
    // too, because layoutsFillAnEmptyTable() compares the names position by position.
    for (const BillKindDef& k : billKinds()) {
        if (k.table == kStockTable) {
            p.append({QStringLiteral("仓存查单-") + k.name, 25});
            p.append({QStringLiteral("仓存查单-") + k.name + QLatin1Char('2'), 13});
        }
    }
    return p;
}

// Matches the whole name, so the rows of 销售查单-送货单2 do not count towards 销售查单-送货单.
int rowsOf(const QString& layout)
{
    return sql::scalar("select count(*) from picxGridsetting where ftablename = :t", {{"t", layout}}).toInt();
}

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

// The kind of database decides what a test can show. A Bare one starts with no layout rows, so the
// seeds' full counts can be checked; a Created one already holds them, so only changed or deleted
// rows make a difference.
class TestSeeds : public QObject {
    Q_OBJECT
private slots:
    void layoutsFillAnEmptyTable();
    void layoutRowsCarryTheirValues();
    void newDatabaseNeedsNoSeed();
    void userChangesSurvive();
    void deletedRowReturns();
    void twinLayoutsAreSeparate();
    void headerTexts();
    void auditPermissions();
    void theButtonsWholeRun();
};

// Seeds the layouts one after another and checks the returned count, the rows stored under the
// name and the total of the table.
void TestSeeds::layoutsFillAnEmptyTable()
{
    TestDb db(TestDb::Kind::Bare);
    QCOMPARE(sql::scalar("select count(*) from picxGridsetting").toInt(), 0);
    // The table names every seeded layout, in the order the button runs them.
    const QList<Procedure> expected = procedures();
    // Comparing the sizes first keeps expected[i] within range, as a failing QCOMPARE leaves the
    // function.
    QCOMPARE(seedLayouts().size(), expected.size());
    for (qsizetype i = 0; i < seedLayouts().size(); ++i)
        QCOMPARE(seedLayouts()[i].name, expected[i].layout);
    int total = 0;
    for (const Procedure& p : procedures()) {
        QCOMPARE(SeedGridLayout(p.layout, db.db()), p.columns);
        QCOMPARE(rowsOf(p.layout), p.columns);
        total += p.columns;
    }
    QCOMPARE(rowsOf(u("销售查单-送货单")), 84);
    QCOMPARE(rowsOf(u("销售对账单")), 72);
    // The total covers the whole table, so rows written under a name outside the list would show
    // up here.
    QCOMPARE(sql::scalar("select count(*) from picxGridsetting").toInt(), total);
    // A second pass must add nothing, which is what lets the user press the button again.
    for (const Procedure& p : procedures())
        QCOMPARE(SeedGridLayout(p.layout, db.db()), 0);
    QCOMPARE(sql::scalar("select count(*) from picxGridsetting").toInt(), total);
}

// Spot checks of single rows. The caption goes into both fshowname and FStr1, and the position
// into both FCOLID and findex.
void TestSeeds::layoutRowsCarryTheirValues()
{
    TestDb db(TestDb::Kind::Bare);
    SeedGridLayout(u("销售查单-送货单"));
    SeedGridLayout(u("销售查单-退货单"));
    struct Row {
        const char* layout;
        const char* field;
        const char* caption;
        int width;
        int position;
    };
    // The samples include the first and last positions, 1 and 84 of the delivery notes and 22 of
    // the returns, so a row dropped or inserted in between shifts a checked number. Several have
    // width 0 while fhide still reads 0.
    const Row rows[] = {
        {"销售查单-送货单", "FInterID", "ID", 0, 1},
        {"销售查单-送货单", "fbillno", "单号", 64, 2},
        {"销售查单-送货单", "fzhidantime", "制单时间", 64, 32},
        {"销售查单-送货单", "fmemo2", "单据备注2", 0, 33},
        {"销售查单-送货单", "fshuilv", "税率", 0, 84},
        {"销售查单-退货单", "fcolor", "颜色", 0, 9},
        {"销售查单-退货单", "fqty", "数量", 64, 11},
        {"销售查单-退货单", "FCSBIANMA", "客户编码", 0, 22},
    };
    for (const Row& r : rows) {
        QSqlQuery q = sql::exec("select fshowname, FStr1, fwidth, FCOLID, findex, fhide, fsethide from picxGridsetting "
                                "where ftablename = :t and ffieldname = :f",
                                {{"t", u(r.layout)}, {"f", u(r.field)}});
        // The field name is the failure message, since the line number alone would not tell which
        // sample is absent.
        QVERIFY2(q.next(), r.field);
        QCOMPARE(q.value(0).toString(), u(r.caption));
        QCOMPARE(q.value(1).toString(), u(r.caption));
        QCOMPARE(q.value(2).toInt(), r.width);
        QCOMPARE(q.value(3).toInt(), r.position);
        QCOMPARE(q.value(4).toInt(), r.position);
        QCOMPARE(q.value(5).toInt(), 0);
        QCOMPARE(q.value(6).toInt(), 0);
    }
}

// A database made from scratch must already hold what the button would add, so each seed reports
// 0.
void TestSeeds::newDatabaseNeedsNoSeed()
{
    TestDb db(TestDb::Kind::Created);
    // Counted beforehand so that the stored rows are checked as well, not just what the seeds
    // return.
    const int rows = sql::scalar("select count(*) from picxGridsetting").toInt();
    const int permissions = sql::scalar("select count(*) from cq_ModulePermission").toInt();
    QCOMPARE(SeedSaleBillHeaderTexts(), 0);
    for (const Procedure& p : procedures())
        QCOMPARE(SeedGridLayout(p.layout, db.db()), 0);
    QCOMPARE(SeedAuditPermissions(), 0);
    QCOMPARE(sql::scalar("select count(*) from picxGridsetting").toInt(), rows);
    QCOMPARE(sql::scalar("select count(*) from cq_ModulePermission").toInt(), permissions);
}

// The user may rename, widen and move a column; seeding afterwards must leave all three as they
// are.
void TestSeeds::userChangesSurvive()
{
    TestDb db(TestDb::Kind::Created);
    const Binds key = {{"t", u("销售查单-送货单")}, {"f", "fcs"}};
    sql::exec(
        "update picxGridsetting set fshowname = :c, fwidth = 120, findex = 2 where ftablename = :t and ffieldname = :f",
        {{"c", u("客户")}, {"t", key["t"]}, {"f", key["f"]}});
    // A row with another caption, width and order still counts as present, so nothing is added.
    QCOMPARE(SeedGridLayout(u("销售查单-送货单")), 0);
    QSqlQuery q = sql::exec(
        "select fshowname, fwidth, findex, FStr1 from picxGridsetting where ftablename = :t and ffieldname = :f", key);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), u("客户"));
    QCOMPARE(q.value(1).toInt(), 120);
    QCOMPARE(q.value(2).toInt(), 2);
    // The update left FStr1 alone, so it keeps the seeded caption while fshowname holds the
    // user's.
    QCOMPARE(q.value(3).toString(), u("客户名称"));
    // A second row for the same field would mean that the seed had failed to recognise the changed
    // one.
    QVERIFY(!q.next());
}

// Seeding works row by row: with two of 72 rows deleted, 70 remain, and the seed returns 2 and
// restores the 72.
void TestSeeds::deletedRowReturns()
{
    TestDb db(TestDb::Kind::Created);
    sql::exec("delete from picxGridsetting where ftablename = :t and ffieldname in ('fqty', 'fdayin')",
              {{"t", u("销售对账单")}});
    QCOMPARE(rowsOf(u("销售对账单")), 70);
    QCOMPARE(SeedGridLayout(u("销售对账单")), 2);
    QSqlQuery q = sql::exec(
        "select fshowname, fwidth, FCOLID from picxGridsetting where ftablename = :t and ffieldname = 'fdayin'",
        {{"t", u("销售对账单")}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), u("打印人"));
    QCOMPARE(q.value(1).toInt(), 0);
    // The row comes back at its seeded position 65 and is not appended after the last one.
    QCOMPARE(q.value(2).toInt(), 65);
    QCOMPARE(rowsOf(u("销售对账单")), 72);
}

// Names that differ only by a trailing 2 are separate layouts: seeding one must leave the other
// empty, and the same holds between stock kinds.
void TestSeeds::twinLayoutsAreSeparate()
{
    TestDb db(TestDb::Kind::Bare);
    QCOMPARE(SeedGridLayout(u("销售查单-送货单")), 84);
    QCOMPARE(rowsOf(u("销售查单-送货单2")), 0);
    QCOMPARE(SeedGridLayout(u("销售查单-送货单2")), 39);
    sql::exec("delete from picxGridsetting where ftablename = :t", {{"t", u("仓存查单-产品进仓单2")}});
    QCOMPARE(SeedGridLayout(u("仓存查单-产品进仓单")), 25);
    QCOMPARE(rowsOf(u("仓存查单-产品进仓单2")), 0);
    QCOMPARE(rowsOf(u("仓存查单-产品出仓单")), 0);
}

// The captions of the delivery-note header live in the same table as the grid layouts, under a
// layout name of their own. FCOLID tells them apart, from 1 to 24.
void TestSeeds::headerTexts()
{
    TestDb db(TestDb::Kind::Bare);
    const QString layout = u("送货单表头文字");
    QCOMPARE(SeedSaleBillHeaderTexts(), 24);
    QCOMPARE(rowsOf(layout), 24);
    QSqlQuery q = sql::exec(
        "select fshowname, FStr1, findex, ffieldname from picxGridsetting where ftablename = :t and FCOLID = 20",
        {{"t", layout}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), u("车牌:"));
    QCOMPARE(q.value(1).toString(), u("车牌:"));
    QCOMPARE(q.value(2).toInt(), 20);
    // Header captions carry no field name, so a lookup by ffieldname, as used for the grid
    // layouts, cannot find them.
    QVERIFY(q.value(3).isNull());
    QCOMPARE(sql::scalar("select fshowname from picxGridsetting where ftablename = :t and FCOLID = 1", {{"t", layout}})
                 .toString(),
             u("送货单号:"));
    QCOMPARE(sql::scalar("select fshowname from picxGridsetting where ftablename = :t and FCOLID = 24", {{"t", layout}})
                 .toString(),
             u("备注4:"));

    sql::exec("update picxGridsetting set fshowname = :c where ftablename = :t and FCOLID = 2",
              {{"c", u("购货单位:")}, {"t", layout}});
    sql::exec("delete from picxGridsetting where ftablename = :t and FCOLID = 5", {{"t", layout}});
    // Only the deleted caption 5 is added again. The renamed caption 2 still counts as present and
    // keeps the user's text, as the next check shows.
    QCOMPARE(SeedSaleBillHeaderTexts(), 1);
    QCOMPARE(sql::scalar("select fshowname from picxGridsetting where ftablename = :t and FCOLID = 2", {{"t", layout}})
                 .toString(),
             u("购货单位:"));
    QCOMPARE(sql::scalar("select fshowname from picxGridsetting where ftablename = :t and FCOLID = 5", {{"t", layout}})
                 .toString(),
             u("联系人:"));
    QCOMPARE(SeedSaleBillHeaderTexts(), 0);
}

// Sets up one audit permission with values of its own and one granted right, then checks that the
// seed fills in the remaining items and touches neither.
void TestSeeds::auditPermissions()
{
    TestDb db(TestDb::Kind::Bare);
    sql::exec("insert into cq_ModulePermission (FPerssionID, FModuleID, FName, FIndex) values (110230, 9, 'mine', 99)");
    sql::exec("insert into cq_UserPermission (FUserID, FPermissionID) values (5, 110130)");
    // Every audit item of the catalogue but the one the table holds.
    int audits = 0;
    // The last two digits of an id stand for the right and the rest for the module: 160130 % 100
    // is 30, and 160130 / 100 is the 1601 checked below.
    for (const PermissionDef& p : permissionCatalogue())
        audits += p.id % 100 == right::Audit ? 1 : 0;
    // One fewer than the catalogue's audit items, because 110230 is already in the table.
    QCOMPARE(SeedAuditPermissions(), audits - 1);
    QSqlQuery q = sql::exec("select FModuleID, FName, FIndex from cq_ModulePermission where FPerssionID = 110230");
    QVERIFY(q.next());
    // The row keeps module 9, although its id would give 1102: an existing id is enough for the
    // seed to leave the row alone.
    QCOMPARE(q.value(0).toInt(), 9);
    QCOMPARE(q.value(1).toString(), QStringLiteral("mine"));
    QCOMPARE(q.value(2).toInt(), 99);
    q = sql::exec("select FModuleID, FName, FIndex from cq_ModulePermission where FPerssionID = 160130");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1601);
    QCOMPARE(q.value(1).toString(), u("支出单-审核"));
    QCOMPARE(q.value(2).toInt(), 7);
    // Adding a permission grants it to nobody; the one row inserted above is still the only one.
    QCOMPARE(sql::scalar("select count(*) from cq_UserPermission").toInt(), 1);
    QCOMPARE(SeedAuditPermissions(), 0);
}

// Runs the upgrade and the seeds together, where both write to picxGridsetting, and checks that
// their rows add up without overlap.
void TestSeeds::theButtonsWholeRun()
{
    TestDb db(TestDb::Kind::Bare);
    UpgradeDatabaseAndSeeds();
    int layouts = 0;
    // Sums the seeded grid layouts only. The totals below add the rows of the upgrade and, as the
    // last fixed term, the 24 header captions.
    for (const Procedure& p : procedures())
        layouts += p.columns;
    // The upgrade's rows of 销售查单-订单 (FTDQty1..4 at 38-41) follow the
    // seeded 37 of that layout; the upgrade writes the order's 36 line columns,
    // the 22 of the stock-on-hand grid, the 36 of the purchase lines, the
    // note's 54 and the stock bills' two line layouts of 34.
    QCOMPARE(sql::scalar("select count(*) from picxGridsetting").toInt(),
             37 + 36 + 22 + 36 + 54 + 34 + 34 + 24 + layouts);
    // The 37 seeded rows plus the four FTDQty rows of the upgrade make 41.
    QCOMPARE(rowsOf(u("销售查单-订单")), 41);
    // The upgrade brings the whole catalogue, the audit items among them.
    QCOMPARE(sql::scalar("select count(*) from cq_ModulePermission").toInt(), int(permissionCatalogue().size()));
    // The second run must leave the total unchanged, so neither the upgrade nor the seeds may
    // insert a row twice.
    UpgradeDatabaseAndSeeds();
    QCOMPARE(sql::scalar("select count(*) from picxGridsetting").toInt(),
             37 + 36 + 22 + 36 + 54 + 34 + 34 + 24 + layouts);
}

// QtTest calls the slots in the order of their declaration in the class, not of their definitions.
QTEST_GUILESS_MAIN(TestSeeds)
#include "tst_db_seeds.moc"
