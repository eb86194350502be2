// Loading the system parameters and the bill kinds, and the numbering
// statements of the bill kinds.

#include "AppHome.h"
#include "BillParas.h"
#include "NumberFormat.h"
#include "Schema.h"
#include "ShortDate.h"
#include "SysParas.h"
#include "TestDb.h"

#include <QDir>
#include <QtTest>

namespace {

// Changes the stored value of one parameter row, found by its caption, and insists that exactly
// one row was hit. A misspelt caption (0 rows) or a doubled one (2 rows) is reported as a failure.
// QCOMPARE returns only from this helper, so the calling test still runs on after such a failure.
void setParameter(const QString& caption, const QVariant& value)
{
    QCOMPARE(sql::execAffected(QStringLiteral("update pisysparameter set fparameter = :v where fname = :n"),
                               {{"v", value}, {"n", caption}}),
             1);
}

} // namespace

// Qt Test runs each private slot as a test, except init() and the _data slots, which prepare them.
// SysParas and BillParas are globals that outlive a single test, while each test that needs tables
// builds its own TestDb. A load test follows one pattern: alter rows, call LoadSysParas() or
// LoadBillTypes(), then compare the globals.
class TestSysParas : public QObject {
    Q_OBJECT
private slots:
    void init();

    void newDatabaseLoadsEveryParameter();
    void newDatabaseSetsStandardUnitAndFolders();
    void hiddenRowIsNotLoaded();
    void blanksAreTrimmed();
    void missingBeginBillNoLoadsZero();
    void lastRowOfACaptionWins();
    void nonNumberFallsBack_data();
    void nonNumberFallsBack();
    void readersFallBackOnLaterBadValues();
    void noDefaultUnitLeavesItEmpty();

    void billKindsOfANewDatabase();
    void billKindCaptionReachesItsField();
    void unknownBillKindChangesNothing();
    void prefixKeepsTrailingBlanks();
    void billNoSqlFindsTheLatestBill_data();
    void billNoSqlFindsTheLatestBill();
};

void TestSysParas::init()
{
    // Qt Test calls init() before each test and before each data row, so values loaded or preset
    // by one run can't satisfy the checks of the next.
    SysParas = TSysParas();
    BillParas = TBillParas();
}

void TestSysParas::newDatabaseLoadsEveryParameter()
{
    TestDb db;
    // Sets a format other than the expected one first, so that the comparison after the load
    // proves LoadSysParas() switched it to yyyy-MM-dd.
    SetShortDateFormat(QStringLiteral("dd.MM.yy"));
    LoadSysParas();
    QCOMPARE(ShortDateFormat(), QStringLiteral("yyyy-MM-dd"));

    QCOMPARE(sql::scalar("select count(*) from pisysparameter").toInt(), 75);
    // Equal total and distinct counts mean that no caption occurs twice. setParameter() relies on
    // this, as it expects one row per caption.
    QCOMPARE(sql::scalar("select count(distinct fname) from pisysparameter").toInt(), 75);
    QCOMPARE(sql::scalar("select count(*) from pisysparameter where fitemid < 100").toInt(), 58);
    QCOMPARE(sql::scalar("select count(*) from pisysparameter where fitemid = findex and fhide = 0").toInt(), 75);

    // Each definition carries a pointer to its TSysParas member, so one loop covers all the
    // fields. It compares with the definitions themselves, so a default altered both there and in
    // the new rows would pass here; the literal values after the loop catch that.
    for (const SysParamDef& d : sysParamDefs()) {
        const QString v = SysParas.*(d.member);
        QVERIFY2(v == d.value, qPrintable(d.field + ": " + v));
        QCOMPARE(sql::scalar("select fbianliang from pisysparameter where fname = :n", {{"n", d.caption}}).toString(),
                 d.field);
        if (d.kind == ParamKind::Whole || d.kind == ParamKind::Number) {
            bool ok = false;
            ParseNumber(v, &ok);
            QVERIFY2(ok, qPrintable(d.field));
        }
    }
    // The values a new company starts with where the settings window names them.
    QCOMPARE(SysParas.tiaomaweishu, QStringLiteral("5"));
    QCOMPARE(SysParas.DefRowCount, QStringLiteral("3"));
    QCOMPARE(SysParas.AutoSearchDay, QStringLiteral("7"));
    QCOMPARE(SysParas.BILLNODECIMAL, QStringLiteral("7"));
    QCOMPARE(SysParas.BILLNOSTYLE, QStringLiteral("1"));
    QCOMPARE(SysParas.PriceSource, QStringLiteral("出厂价"));
    QCOMPARE(SysParas.CSINFOSOURCE, QStringLiteral("最近单据"));
    QCOMPARE(SysParas.STOCKPRICETOP, QStringLiteral("5"));
    QCOMPARE(SysParas.BEGINBILLNO, QStringLiteral("0"));
    QCOMPARE(SysParas.USEDCOUNT, QStringLiteral("0"));
    QCOMPARE(SysParas.SHOWFUNCTION, QStringLiteral("1"));
    QCOMPARE(SysParas.IN_VERSION, QStringLiteral("1.8"));
}

void TestSysParas::newDatabaseSetsStandardUnitAndFolders()
{
    TestDb db;
    LoadSysParas();
    QCOMPARE(SysParas.StandardID, QStringLiteral("1"));
    QCOMPARE(SysParas.StandardName, QStringLiteral("国标"));
    QCOMPARE(SysParas.DefaultUnit, QStringLiteral("米"));
    for (const char* f : {"template", "gif", "tmp", "plugins"})
        QVERIFY2(QDir(AppHome::file(QString::fromLatin1(f))).exists(), f);
    QVERIFY(AppHome::path().startsWith(qEnvironmentVariable("MERLO_HOME")));
}

void TestSysParas::hiddenRowIsNotLoaded()
{
    TestDb db;
    setParameter(QStringLiteral("默认客户"), QStringLiteral("隐藏客户"));
    // The row still holds a value of its own, but is now marked hidden. Presetting the field to a
    // third text separates the outcomes: loading the row would give the stored text, clearing the
    // field would give an empty one, and only skipping the row leaves the preset.
    sql::exec("update pisysparameter set fhide = 1 where fname = :n", {{"n", QStringLiteral("默认客户")}});
    SysParas.DefaultCS = QStringLiteral("原值");
    LoadSysParas();
    QCOMPARE(SysParas.DefaultCS, QStringLiteral("原值"));
}

void TestSysParas::blanksAreTrimmed()
{
    TestDb db;
    setParameter(QStringLiteral("显示大写"), QStringLiteral(" 1 "));
    // Only the outer blanks go; the one between the two words has to survive the load.
    setParameter(QStringLiteral("默认客户"), QStringLiteral("  张三 五金 "));
    LoadSysParas();
    QCOMPARE(SysParas.showdaxie, QStringLiteral("1"));
    QCOMPARE(SysParas.DefaultCS, QStringLiteral("张三 五金"));
}

void TestSysParas::missingBeginBillNoLoadsZero()
{
    TestDb db;
    // Covers two ways of having no value: here the row is gone, while the next statement leaves a
    // row holding nothing but blanks. Both must load as "0".
    sql::exec("delete from pisysparameter where fname = :n", {{"n", QStringLiteral("起始单号")}});
    setParameter(QStringLiteral("软件使用次数"), QStringLiteral("  "));
    LoadSysParas();
    QCOMPARE(SysParas.BEGINBILLNO, QStringLiteral("0"));
    QCOMPARE(SysParas.USEDCOUNT, QStringLiteral("0"));
}

void TestSysParas::lastRowOfACaptionWins()
{
    TestDb db;
    // Has to run before the insert. Afterwards two rows share this caption, and setParameter()
    // would count 2 changed rows instead of 1.
    setParameter(QStringLiteral("默认客户"), QStringLiteral("FIRST"));
    sql::exec("insert into pisysparameter (fitemid, fname, fparameter, fbianliang, fhide, findex) "
              "values (900, :n, 'SECOND', 'DefaultCS', 0, 900)",
              {{"n", QStringLiteral("默认客户")}});
    LoadSysParas();
    QCOMPARE(SysParas.DefaultCS, QStringLiteral("SECOND"));
}

// Each row names a TSysParas field, the text put in the database and the text expected after
// loading. Rows with unusable text expect the fallback; the "kept" rows guard against a loader
// that replaces good values too.
void TestSysParas::nonNumberFallsBack_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("row count letters") << "DefRowCount"
                                       << "abc"
                                       << "3";
    QTest::newRow("search days Chinese") << "AutoSearchDay"
                                         << "七天"
                                         << "7";
    QTest::newRow("serial digits empty") << "BILLNODECIMAL"
                                         << ""
                                         << "7";
    // A decimal is refused where a whole number is wanted, so 5.5 loads as 5, whereas ABC_B below
    // keeps its 85.5.
    QTest::newRow("barcode length decimal") << "tiaomaweishu"
                                            << "5.5"
                                            << "5";
    QTest::newRow("bill style") << "BILLNOSTYLE"
                                << "x"
                                << "1";
    QTest::newRow("recent count") << "STOCKPRICETOP"
                                  << "五"
                                  << "5";
    QTest::newRow("start number") << "BEGINBILLNO"
                                  << "A1"
                                  << "0";
    QTest::newRow("start counter") << "USEDCOUNT"
                                   << "many"
                                   << "0";
    QTest::newRow("window threshold") << "SHOWFUNCTION"
                                      << "?"
                                      << "1";
    QTest::newRow("divisor") << "GuigeToQtyFM"
                             << "x"
                             << "1";
    QTest::newRow("class A") << "ABC_A"
                             << "七十"
                             << "70";
    QTest::newRow("class B kept") << "ABC_B"
                                  << "85.5"
                                  << "85.5";
    // The fallback need not be a number: bad text in this field loads as an empty string, not as
    // 0.
    QTest::newRow("tax rate bad") << "DEFAULTSHUILV"
                                  << "abc"
                                  << "";
    QTest::newRow("tax rate kept") << "DEFAULTSHUILV"
                                   << "0.13"
                                   << "0.13";
    QTest::newRow("barcode quantity empty") << "TIAOMAINPUTQTY"
                                            << ""
                                            << "";
    // Shows trimming and number checking together: " 12 " counts as a number and is stored without
    // its blanks.
    QTest::newRow("row count kept") << "DefRowCount"
                                    << " 12 "
                                    << "12";
}

void TestSysParas::nonNumberFallsBack()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(QString, loaded);
    TestDb db;
    // The data rows use field names but the table is searched by caption, so the definition
    // supplies both the caption and the member to read. The check on the next line stops the run
    // before a null pointer is used.
    const SysParamDef* d = sysParamByField(field);
    QVERIFY(d);
    setParameter(d->caption, stored);
    LoadSysParas();
    QCOMPARE(SysParas.*(d->member), loaded);
}

// Needs no database: the values are put straight into SysParas, as if changed after loading. The
// readers must therefore cope by themselves: "x" gives the default 3, " 30 " gives 30, "1,000" is
// read with its group comma as 1000, and "?" gives 100.
void TestSysParas::readersFallBackOnLaterBadValues()
{
    SysParas.DefRowCount = QStringLiteral("x");
    QCOMPARE(SysParaWhole(&TSysParas::DefRowCount), 3);
    SysParas.AutoSearchDay = QStringLiteral(" 30 ");
    QCOMPARE(SysParaWhole(&TSysParas::AutoSearchDay), 30);
    SysParas.GuigeToQtyFM = QStringLiteral("1,000");
    QCOMPARE(SysParaNumber(&TSysParas::GuigeToQtyFM), 1000.0);
    SysParas.ABC_C = QStringLiteral("?");
    QCOMPARE(SysParaNumber(&TSysParas::ABC_C), 100.0);
}

void TestSysParas::noDefaultUnitLeavesItEmpty()
{
    TestDb db;
    // The units stay in the table and merely lose their default mark, while the standards are
    // deleted altogether. The "old" presets show that the load empties these three fields when it
    // finds nothing, unlike a field whose row is hidden, which keeps its value.
    sql::exec("update cqunit set FDefault = 0");
    sql::exec("delete from cqstandard");
    SysParas.DefaultUnit = QStringLiteral("old");
    SysParas.StandardID = QStringLiteral("old");
    LoadSysParas();
    QCOMPARE(SysParas.DefaultUnit, QString());
    QCOMPARE(SysParas.StandardID, QString());
    QCOMPARE(SysParas.StandardName, QString());
}

void TestSysParas::billKindsOfANewDatabase()
{
    TestDb db;
    const int kinds = int(billKinds().size());
    QCOMPARE(sql::scalar("select count(*) from cqStockBillType").toInt(), kinds);
    // Prefixes and captions must differ from kind to kind; two kinds sharing one would bring the
    // distinct count below the number of kinds.
    QCOMPARE(sql::scalar("select count(distinct FPrefix) from cqStockBillType").toInt(), kinds);
    QCOMPARE(sql::scalar("select count(distinct FCaptionName) from cqStockBillType").toInt(), kinds);
    LoadBillTypes();
    QCOMPARE(BillParas.name(kindid::DeliveryNote), QStringLiteral("送货单"));
    QCOMPARE(BillParas.name(kindid::SalesOrder), QStringLiteral("销售订单"));
    QCOMPARE(BillParas.name(kindid::ProductStockOut), QStringLiteral("产品出仓单"));
    QCOMPARE(BillParas.prefix(kindid::DeliveryNote), QStringLiteral("XS-"));
    for (const BillKindDef& k : billKinds()) {
        QVERIFY(!BillParas.name(k.typeId).isEmpty());
        QVERIFY(!BillParas.prefix(k.typeId).isEmpty());
        QVERIFY(schema::isKnownColumn(k.table, k.idField));
    }
}

void TestSysParas::billKindCaptionReachesItsField()
{
    TestDb db;
    // With only kind 103 left, any name or prefix found under another kind would have been written
    // to the wrong place. The brackets in the new caption must come through unchanged.
    sql::exec("delete from cqStockBillType where FTypeID <> 103");
    sql::exec("update cqStockBillType set FCaptionName = :c where FTypeID = 103",
              {{"c", QStringLiteral("销售(送货)单")}});
    LoadBillTypes();
    QCOMPARE(BillParas.name(kindid::DeliveryNote), QStringLiteral("销售(送货)单"));
    QCOMPARE(BillParas.prefix(kindid::DeliveryNote), QStringLiteral("XS-"));
    QCOMPARE(BillParas.name(kindid::SalesOrder), QString());
    QCOMPARE(BillParas.name(kindid::SalesReturn), QString());
    QCOMPARE(BillParas.prefix(kindid::SalesOrder), QString());
}

void TestSysParas::unknownBillKindChangesNothing()
{
    TestDb db;
    sql::exec("delete from cqStockBillType");
    sql::exec("insert into cqStockBillType (FTypeID, FName, FCaptionName, FPrefix) values (999, 'x', 'y', 'z')");
    // Preset after the tables are emptied and before the load. It survives because a kind without
    // a row is left alone, and because the row for 999 matches none of the known kinds.
    BillParas.names[kindid::DeliveryNote] = QStringLiteral("kept");
    LoadBillTypes();
    QCOMPARE(BillParas.name(kindid::DeliveryNote), QStringLiteral("kept"));
    for (const BillKindDef& k : billKinds()) {
        // The preset kind is passed over for the name only. No prefix was preset, so every prefix
        // must still be empty.
        if (k.typeId != kindid::DeliveryNote)
            QCOMPARE(BillParas.name(k.typeId), QString());
        QCOMPARE(BillParas.prefix(k.typeId), QString());
    }
}

void TestSysParas::prefixKeepsTrailingBlanks()
{
    TestDb db;
    // Unlike the system parameters, prefixes and captions are taken over exactly as stored, so a
    // blank at the end of a prefix remains part of it.
    sql::exec("update cqStockBillType set FPrefix = 'XS- ' where FTypeID = 103");
    sql::exec("update cqStockBillType set FCaptionName = ' 送货单 ' where FTypeID = 103");
    LoadBillTypes();
    QCOMPARE(BillParas.prefix(kindid::DeliveryNote), QStringLiteral("XS- "));
    QCOMPARE(BillParas.name(kindid::DeliveryNote), QStringLiteral(" 送货单 "));
}

// Pairs a bill kind with the ftype value its rows carry. The two numbers often differ: kind 103 is
// stored as ftype 1 and kind 105 as ftype 2. For 102 the 0 makes the test leave the ftype column
// out.
void TestSysParas::billNoSqlFindsTheLatestBill_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("ftype"); // 0: the table keeps one kind only
    QTest::newRow("product in") << 1 << 1;
    QTest::newRow("product out") << 2 << 2;
    QTest::newRow("material in") << 11 << 11;
    QTest::newRow("material out") << 12 << 12;
    QTest::newRow("sales order") << 102 << 0;
    QTest::newRow("delivery note") << 103 << 1;
    QTest::newRow("receipt") << 104 << 1;
    QTest::newRow("sales return") << 105 << 2;
    QTest::newRow("purchase in") << 112 << 1;
    QTest::newRow("payment") << 113 << 1;
    QTest::newRow("purchase return") << 114 << 2;
    QTest::newRow("income") << 150 << 1;
    QTest::newRow("expense") << 151 << 2;
}

void TestSysParas::billNoSqlFindsTheLatestBill()
{
    QFETCH(int, kind);
    QFETCH(int, ftype);
    TestDb db;
    QSqlQuery q = sql::exec("select FBillNoSQL, FTableName, FInterIDFieldByName from cqStockBillType "
                            "where FTypeID = :k",
                            {{"k", kind}});
    QVERIFY(q.next());
    // The stored statement must end inside its where clause, because the checks below append " and
    // fbillno like :h" to it. It also has to run as it stands, without a number pattern.
    const QString statement = q.value(0).toString();
    const QString table = q.value(1).toString();
    const QString idCol = q.value(2).toString();
    QVERIFY(schema::isKnownColumn(table, idCol));

    // Some bill tables hold one row per bill line and need a line number; the schema decides, so
    // one insert helper serves all the tables.
    const bool lines = schema::isKnownColumn(table, "FEntryID");
    const auto insert = [&](int id, int type, const QString& billNo, int entry) {
        QStringList cols = {idCol, "fbillno"};
        QStringList vals = {":id", ":no"};
        Binds b = {{"id", id}, {"no", billNo}};
        if (ftype != 0) {
            cols << "ftype";
            vals << ":t";
            b.insert("t", type);
        }
        if (lines) {
            cols << "FEntryID";
            vals << ":e";
            b.insert("e", entry);
        }
        // Table and column names can't be bound as parameters, so they are put into the text,
        // while the values stay bound. The column and value lists grow in step, so each name meets
        // its own placeholder.
        sql::exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(','), vals.join(',')), b);
    };

    // Empty: the latest id is no value, so numbering starts a new sequence.
    QVERIFY(sql::scalar(statement + " and fbillno like :h", {{"h", "A%"}}).isNull());

    // The ids are inserted as 5, 9, 7, so the highest is not the last one added, and bill 9 gets
    // two lines where the table allows them. Expected are 9 overall and for A%, 7 for B%, and null
    // for C%, although the table is no longer empty by then.
    insert(5, ftype, "A0005", 1);
    insert(9, ftype, "A0009", 1);
    if (lines)
        insert(9, ftype, "A0009", 2);
    insert(7, ftype, "B0001", 1);
    if (ftype != 0)
        insert(20, 99, "A0020", 1); // another kind in the same table

    QCOMPARE(sql::scalar(statement).toInt(), 9);
    const QVariant latest = sql::scalar(statement + " and fbillno like :h", {{"h", "A%"}});
    QCOMPARE(latest.toInt(), 9);
    QCOMPARE(sql::scalar(statement + " and fbillno like :h", {{"h", "B%"}}).toInt(), 7);
    QVERIFY(sql::scalar(statement + " and fbillno like :h", {{"h", "C%"}}).isNull());
    // Turns the id found back into its bill number. In a table with lines two rows match id 9, but
    // both carry A0009, so it doesn't matter which one is read.
    QCOMPARE(sql::scalar(QStringLiteral("select fbillno from %1 where %2 = :id").arg(table, idCol), {{"id", latest}})
                 .toString(),
             QStringLiteral("A0009"));
}

// Builds a main() with a QCoreApplication, so the tests run without a display. The .moc include
// after it is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSysParas)
#include "tst_db_sysparas.moc"
