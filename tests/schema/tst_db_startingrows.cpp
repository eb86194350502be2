// The starting rows of a new database: permission catalogue and module tree,
// auxiliary lists and the default standard.

#include "PermissionCatalog.h"
#include "Prices.h"
#include "TestDb.h"

#include <QFile>
#include <QSet>
#include <QtTest>

// Each test constructs its own TestDb before the first query. The sql calls name no connection, so
// the object has to come first and stay in scope until the last of them.
class TestStartingRows : public QObject {
    Q_OBJECT
private slots:
    void catalogueHoldsEveryTestedPermission();
    void catalogueItemsNameTheirModule();
    void auditItemsStandWhereTheSeedPutsThem_data();
    void auditItemsStandWhereTheSeedPutsThem();
    void moduleTreeHasTwoLevels();
    void listsAndStandard();
    void quickAddsFindAClass();
};

// Compares two id sets in both directions: the fixture's ids against those stored in
// cq_ModulePermission.
void TestStartingRows::catalogueHoldsEveryTestedPermission()
{
    QFile f(QStringLiteral(MERLO_FIXTURES "/permission_ids.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QSet<int> shipped;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // The '#' counts only as the very first character of a line, while blanks around an id are
        // trimmed. Text that is not a number would enter the set as 0 and show up as missing.
        if (!line.trimmed().isEmpty() && !line.startsWith('#'))
            shipped.insert(line.trimmed().toInt());
    }
    // Without this floor an empty fixture would pass: nothing could be missing, and with no
    // shipped modules nothing could be extra either.
    QVERIFY(shipped.size() > 150);
    QSet<int> shippedModules;
    // An id is its module number times 100 plus the action, so integer division gives the module:
    // 110420 / 100 is 1104.
    for (int id : shipped)
        shippedModules << id / 100;

    TestDb db(TestDb::Kind::Created);
    QSet<int> stored;
    QSqlQuery q = sql::exec("select FPerssionID from cq_ModulePermission");
    while (q.next())
        stored.insert(q.value(0).toInt());
    // The set drops duplicates, so equal counts prove that no id is stored twice.
    QCOMPARE(stored.size(), sql::scalar("select count(*) from cq_ModulePermission").toInt());
    // A shipped id never goes; an id of a shipped module that no window
    // tests is not handed out. A later module brings its own ids (a kind's
    // are checked against its windows by tst_db_kindregistry).
    const QSet<int> missing = shipped - stored;
    QSet<int> extra;
    for (int id : stored - shipped)
        if (shippedModules.contains(id / 100))
            extra << id;
    const auto list = [](const QSet<int>& ids) {
        QStringList out;
        for (int id : ids)
            out << QString::number(id);
        return out.join(QLatin1Char(' '));
    };
    QVERIFY2(missing.isEmpty(), qPrintable("missing: " + list(missing)));
    QVERIFY2(extra.isEmpty(), qPrintable("not tested by any window: " + list(extra)));
}

void TestStartingRows::catalogueItemsNameTheirModule()
{
    TestDb db(TestDb::Kind::Created);
    // The left join keeps an item whose module row is absent, with a null m.FName, so the loop can
    // report its id; an inner join would drop it unseen. The order by is what lets the loop check
    // the numbering row by row.
    QSqlQuery q = sql::exec("select p.FPerssionID, p.FModuleID, p.FName, m.FName, p.FIndex from cq_ModulePermission p "
                            "left join cq_Module m on m.FModuleID = p.FModuleID order by p.FModuleID, p.FIndex");
    // No module has the number -1, so the first row is checked as the start of a module.
    int lastModule = -1;
    int lastIndex = 0;
    while (q.next()) {
        const int id = q.value(0).toInt();
        const int module = q.value(1).toInt();
        QCOMPARE(id / 100, module);
        QVERIFY2(!q.value(3).isNull(), qPrintable(QString::number(id)));
        // For 110420 the expected text is the name of module 1104, a hyphen and actionName(1104,
        // 20).
        QCOMPARE(q.value(2).toString(), q.value(3).toString() + QLatin1Char('-') + actionName(module, id % 100));
        const int index = q.value(4).toInt();
        // Within a module the index starts at 1 and rises by one. Items at 1, 2, 4 fail on the
        // third, where 3 is expected.
        if (module != lastModule)
            QCOMPARE(index, 1);
        else
            QCOMPARE(index, lastIndex + 1);
        lastModule = module;
        lastIndex = index;
    }
    // The loop only shows that the table and actionName agree. These literal names also catch a
    // wrong text that both share.
    QCOMPARE(sql::scalar("select FName from cq_ModulePermission where FPerssionID = 110420").toString(),
             QStringLiteral("销售收款-允许更改业务员"));
    QCOMPARE(sql::scalar("select FName from cq_ModulePermission where FPerssionID = 130720").toString(),
             QStringLiteral("存货查询-查看存货金额"));
    QCOMPARE(sql::scalar("select FName from cq_ModulePermission where FPerssionID = 116313").toString(),
             QStringLiteral("车号送货汇总明细表-打印(导出)"));
}

// Qt Test runs this before the test of the same name without _data, which then runs once per row.
// Column names and types must match its QFETCH lines.
void TestStartingRows::auditItemsStandWhereTheSeedPutsThem_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    // The last figure is the item's place in its module's list. A reordered list can still be free
    // of gaps, so only fixed positions reveal a moved audit item.
    QTest::newRow("order") << 110130 << "销售订单-审核" << 8;
    QTest::newRow("delivery note") << 110230 << "销售送货-审核" << 11;
    QTest::newRow("return") << 110330 << "销售退货-审核" << 8;
    QTest::newRow("receipt") << 110430 << "销售收款-审核" << 8;
    QTest::newRow("purchase in") << 120230 << "采购入库-审核" << 8;
    QTest::newRow("purchase return") << 120330 << "采购退货-审核" << 7;
    QTest::newRow("payment") << 120430 << "采购付款-审核" << 7;
    QTest::newRow("product in") << 130030 << "产品进仓-审核" << 7;
    QTest::newRow("product out") << 130130 << "产品出仓-审核" << 7;
    QTest::newRow("material in") << 130230 << "材料进库-审核" << 7;
    QTest::newRow("material out") << 130330 << "材料出库-审核" << 7;
    QTest::newRow("income") << 160030 << "收入单-审核" << 7;
    QTest::newRow("expense") << 160130 << "支出单-审核" << 7;
}

void TestStartingRows::auditItemsStandWhereTheSeedPutsThem()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(int, index);
    TestDb db(TestDb::Kind::Created);
    QSqlQuery q = sql::exec("select FModuleID, FName, FIndex from cq_ModulePermission where FPerssionID = :id",
                            {{"id", id}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), id / 100);
    QCOMPARE(q.value(1).toString(), name);
    QCOMPARE(q.value(2).toInt(), index);
}

void TestStartingRows::moduleTreeHasTwoLevels()
{
    TestDb db(TestDb::Kind::Created);
    QCOMPARE(sql::scalar("select count(*) from cq_Module where FParentID = 0").toInt(), 5);
    // Counts modules below the top whose parent is missing or has a parent itself; 0 means no
    // branch is deeper than two levels.
    QCOMPARE(sql::scalar("select count(*) from cq_Module c left join cq_Module p on p.FModuleID = c.FParentID "
                         "where c.FParentID <> 0 and (p.FModuleID is null or p.FParentID <> 0)")
                 .toInt(),
             0);
    QSqlQuery q = sql::exec("select FParentID, FName, FICON1, FICON2, FIndex from cq_Module where FModuleID = 1163");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2);
    QCOMPARE(q.value(1).toString(), QStringLiteral("车号送货汇总明细表"));
    QCOMPARE(q.value(2).toInt(), 29);
    QCOMPARE(q.value(3).toInt(), 29);
    QCOMPARE(q.value(4).toInt(), 18);
    // Siblings are ordered 1, 2, ... without gaps.
    q = sql::exec("select FParentID, count(*), max(FIndex), count(distinct FIndex) from cq_Module group by FParentID");
    // For indexes from 1 up, the two checks together leave only 1 to n. Siblings 1, 2, 4 fail the
    // first (max 4, count 3); 1, 2, 2, 4 pass it but fail the second (3 distinct, count 4).
    while (q.next()) {
        QCOMPARE(q.value(2).toInt(), q.value(1).toInt());
        QCOMPARE(q.value(3).toInt(), q.value(1).toInt());
    }
}

void TestStartingRows::listsAndStandard()
{
    TestDb db(TestDb::Kind::Created);
    QCOMPARE(sql::scalar("select FType from cqstock where FName = :n", {{"n", QStringLiteral("成品仓库")}}).toString(),
             QStringLiteral("产品类型"));
    QCOMPARE(sql::scalar("select FType from cqstock where FName = :n", {{"n", QStringLiteral("原材仓库")}}).toString(),
             QStringLiteral("材料类型"));
    QCOMPARE(sql::scalar("select count(*) from cqunit where FDefault = 1").toInt(), 1);
    // A name used twice makes the distinct count smaller, and so does a null name, which
    // count(distinct) skips.
    QCOMPARE(sql::scalar("select count(distinct FName) from cqunit").toInt(),
             sql::scalar("select count(*) from cqunit").toInt());
    QCOMPARE(sql::scalar("select count(*) from cqstandard where fhide = 0 and FDefault = 1").toInt(), 1);
    QCOMPARE(sql::scalar("select FUserName from cq_user where FIfAdmin = 1").toString(), QStringLiteral("系统管理员"));
}

void TestStartingRows::quickAddsFindAClass()
{
    // A bill saved on a new database records the customer and products it names.
    TestDb db(TestDb::Kind::Created);
    QCOMPARE(sql::scalar("select FName from picuslink where FParentID = 0").toString(), QStringLiteral("未分类"));
    QCOMPARE(sql::scalar("select FName from cqproductclass where FParentID = 0").toString(), QStringLiteral("未分类"));
    QVERIFY(
        SaveCustomerQuick(QStringLiteral("新客户"), QStringLiteral("X1"), QString(), QString(), QString(), QString()));
    QVERIFY(SaveProductQuick(QString(), QStringLiteral("电线"), QStringLiteral("BV"), QStringLiteral("1.5"),
                             QStringLiteral("米")));
    // Customers and their classes share picuslink, so the table is joined to itself through
    // FParentID. A customer saved at the top level or under another class would give 0, one saved
    // twice would give 2.
    QCOMPARE(sql::scalar("select count(*) from picuslink p join picuslink c on c.FItemID = p.FParentID "
                         "where p.FName = '新客户' and c.FName = '未分类'")
                 .toInt(),
             1);
    // Products sit in a table apart from their classes and point to them by FClassID.
    QCOMPARE(sql::scalar("select count(*) from cqproduct p join cqproductclass c on c.FClassID = p.FClassID "
                         "where p.FXinghao = 'BV' and c.FName = '未分类'")
                 .toInt(),
             1);
}

QTEST_GUILESS_MAIN(TestStartingRows)
#include "tst_db_startingrows.moc"
