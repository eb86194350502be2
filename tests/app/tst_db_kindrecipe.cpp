// A bill kind and a report added the way a later release adds them, through
// the seams the lists offer: a product write-off kind (试验报损单, a stock-out
// of products, with its two finder layouts) and a report module with a sales
// summary member. Everything that derives from the lists must take them up
// without another edit: the numbering row, the rights and the layouts reach
// a database made before them, the stock editor opens by the kind's window
// key, the stock finder offers the kind and lists its bills with the sign of
// its direction, a bill prints its lines and total on the kind's default
// template, the movement summary puts its rows in the out column with the
// balances still adding up, and the report's window and rights come from its
// two rows.
//
// The seams change the lists the database creator writes from, so the
// databases of this program are made before them: the template every
// TestDb copies is asked for first (an older database), and a template made
// after a seam would be keyed apart from the one other tests copy.
// The places a new kind or report still has to be written into are the
// recipes of bills/README.md and reports/README.md; the last slot checks
// the parts of them a test can see.

#include "../printing/PrintTestKit.h"
#include "BillKinds.h"
#include "BillNumbers.h"
#include "BillParas.h"
#include "BillPrintData.h"
#include "BillPrinter.h"
#include "BillStates.h"
#include "DatabaseUpgrade.h"
#include "GridLayouts.h"
#include "PermissionCatalog.h"
#include "RegisterWindows.h"
#include "ReportRunner.h"
#include "SalesMembers.h"
#include "Schema.h"
#include "SeedLayouts.h"
#include "Sql.h"
#include "StockBillEditor.h"
#include "StockBillPrint.h"
#include "StockFinderQueries.h"
#include "StockReportDefs.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "WindowRegistry.h"
#include "grid/StringGrid.h"
#include "uniBillPrintSelect.h"
#include "unickcpbillmanagement.h"

#include <QComboBox>
#include <QFile>
#include <QHash>
#include <memory>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>

#include <algorithm>

namespace {

// In the ranges a test's kinds take, which no kind of the program takes: a
// real kind added later never meets this one.
constexpr int kLoss = kindid::TestKindsFrom;               // the write-off's type id and ftype
constexpr int kLossModule = kindid::TestModulesFrom;       // 试验报损
constexpr int kReportModule = kindid::TestModulesFrom + 1; // the write-off summary's module
const QString kReportWindow = QStringLiteral("TfrmRptLoss01");

void addTheLaterKindAndReport()
{
    cataloguetesting::addModule(kReportModule, 2, "报损业务员汇总表", {10, 13}, "TfrmRptLoss01");
    // A write-off draws on no delivery note: nothing to import, nothing shipped.
    using namespace right;
    bills::testing::addStockKind({
        .typeId = kLoss,
        .code = "sy",
        .name = "试验报损单",
        .prefix = "SY-",
        .description = "试验报损单据",
        .index = 14,
        .table = "cqstockbill",
        .ftype = kLoss,
        .warehouse = "成品仓库",
        .way = StockWay::Out,
        .goods = Goods::Product,
        .module = {kLossModule, 4, "试验报损", {View, Edit, Delete, Export, UnAudit, Void, Audit}},
        .windowKey = "TfrmTrialLossBill",
        .stock =
            StockChoices{
                .lineLayout = "cqstockbill",
                .party = StockParty::None,
                .styleCaption = "出仓类型:",
                .styles = {"报损出库"},
                .imports = StockImport::None,
                .ships = StockShips::Nothing,
                .pricing = StockPricing::Cost,
                .listSwitch = &TSysParas::xsdqslzy,
                .requiredFocus = "",
                .print = StockPrint::GoodsViews,
            },
    });
    const bills::BillKind& k = *bills::billKind(kLoss);
    // Its finder's two layouts, the stock lists' columns under its names.
    for (const QString& suffix : {QString(), QStringLiteral("2")}) {
        SeedLayout l = *seedLayout(QStringLiteral("仓存查单-产品出仓单") + suffix);
        l.name = k.finder.layout + suffix;
        layouttesting::addLayout(l);
    }
    salesrpt::testing::addMember(salesrpt::KeyMember(kReportWindow, QStringLiteral("报损业务员汇总表"),
                                                     salesrpt::Key::Salesman, QStringLiteral("业务员:"),
                                                     QStringLiteral("edyewuyuan")));
}

report::Filters days(const QDate& from, const QDate& to)
{
    report::Filters f;
    f.from = from;
    f.to = to;
    return f;
}

// One stock line as its editor stores it: a stock-out's figures negative.
void stockLine(int id, int ftype, const QDate& day, double qty, double price, int entry = 1,
               const QString& spec = QStringLiteral("2.5"))
{
    const bills::BillKind* k = bills::kindOfRows(QStringLiteral("cqstockbill"), ftype);
    QVERIFY(k);
    const double stored = k->stockSign() * qty;
    sql::exec(QStringLiteral("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, FDate, fname, fxinghao, "
                             "fguige, funit, fstock, fqty, fprice, famount, FJIANQTY, FBillStatus) VALUES (:id, :e, "
                             ":t, :no, :d, '电线', 'BV', :g, '米', '成品仓库', :q, :p, :a, :j, '已审核')"),
              {{"id", id},
               {"e", entry},
               {"t", ftype},
               {"no", QStringLiteral("NO-%1").arg(id)},
               {"d", day},
               {"g", spec},
               {"q", stored},
               {"p", price},
               {"a", stored * price},
               {"j", k->stockSign() * 2}});
}

int rowsOfLayout(const QString& layout)
{
    return sql::scalar("SELECT COUNT(*) FROM picxGridsetting WHERE ftablename = :t", {{"t", layout}}).toInt();
}

QString readme(const char* path)
{
    QFile f(QStringLiteral(MERLO_SOURCE_DIR "/") + QString::fromLatin1(path));
    return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestKindRecipe : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Every database of this program is made before the kind: the
        // template is the one the other tests copy, untouched by the seams.
        QVERIFY(!testdb::templateLocation().isEmpty());
        const QString before = testdb::shapeKey();
        addTheLaterKindAndReport();
        QVERIFY(testdb::shapeKey() != before);
        RegisterBuiltWindows();
    }

    // A database made before the kind and the report gets their rows from
    // the upgrade; the rows a user changed or the database already holds
    // stay as they are, and a second run finds nothing to do.
    void olderDatabaseGetsTheNewRows()
    {
        TestDb db;
        const Binds kind{{"kind", kLoss}};
        const Binds modules{{"m", kLossModule}, {"r", kReportModule}};
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqStockBillType WHERE FTypeID = :kind", kind).toInt(), 0);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cq_Module WHERE FModuleID IN (:m, :r)", modules).toInt(), 0);
        QCOMPARE(rowsOfLayout(QStringLiteral("仓存查单-试验报损单")), 0);
        sql::exec("UPDATE cqStockBillType SET FPrefix = 'MY-', FCaptionName = '我的出仓单' WHERE FTypeID = 2");
        sql::exec("DELETE FROM cqStockBillType WHERE FTypeID = 11");
        sql::exec("UPDATE cq_ModulePermission SET FName = '我的名称' WHERE FPerssionID = 130010");

        const UpgradeCounts c = UpgradeDatabase();
        QCOMPARE(c.billTypes, 2); // the write-off and the deleted material stock-in
        QCOMPARE(c.modules, 2);
        QCOMPARE(c.permissions, 7 + 2);

        QSqlQuery q = sql::exec("SELECT FName, FCaptionName, FPrefix, FBillNoSQL, FTableName, FInterIDFieldByName "
                                "FROM cqStockBillType WHERE FTypeID = :kind",
                                kind);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("试验报损单"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("试验报损单"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("SY-"));
        QCOMPARE(q.value(3).toString(),
                 QStringLiteral("select max(FInterID) from cqstockbill where ftype=%1").arg(kLoss));
        QCOMPARE(q.value(4).toString(), QStringLiteral("cqstockbill"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("FInterID"));
        QCOMPARE(sql::scalar("SELECT FPrefix FROM cqStockBillType WHERE FTypeID = 11").toString(),
                 QStringLiteral("CJ-"));
        QCOMPARE(sql::scalar("SELECT FPrefix FROM cqStockBillType WHERE FTypeID = 2").toString(),
                 QStringLiteral("MY-"));
        QCOMPARE(sql::scalar("SELECT FCaptionName FROM cqStockBillType WHERE FTypeID = 2").toString(),
                 QStringLiteral("我的出仓单"));
        QCOMPARE(sql::scalar("SELECT FName FROM cq_ModulePermission WHERE FPerssionID = 130010").toString(),
                 QStringLiteral("我的名称"));
        // Its default print template, the products' stock form under its name.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cq_doc_template WHERE FGongneng = :kind", kind).toInt(), 1);
        QCOMPARE(sql::scalar("SELECT FName FROM cq_doc_template WHERE FGongneng = :kind", kind).toString(),
                 QStringLiteral("试验报损单(241x93)"));
        // The kind's numbers carry its prefix (the style of prefix and serial).
        const QString style = SysParas.BILLNOSTYLE;
        SysParas.BILLNOSTYLE = QStringLiteral("4");
        const QString number = GetNewBillNo(kLoss);
        SysParas.BILLNOSTYLE = style;
        QVERIFY2(number.startsWith(QStringLiteral("SY-")), qPrintable(number));

        // Every right of the new modules, as the catalogue names and places them.
        q = sql::exec("SELECT FPerssionID, FModuleID, FName, FIndex FROM cq_ModulePermission "
                      "WHERE FModuleID IN (:m, :r) ORDER BY FPerssionID",
                      modules);
        QList<PermissionDef> stored;
        while (q.next())
            stored.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toInt()});
        QList<PermissionDef> expected;
        for (const PermissionDef& p : permissionCatalogue())
            if (p.moduleId == kLossModule || p.moduleId == kReportModule)
                expected << p;
        std::sort(expected.begin(), expected.end(),
                  [](const PermissionDef& a, const PermissionDef& b) { return a.id < b.id; });
        QCOMPARE(stored.size(), expected.size());
        for (qsizetype i = 0; i < stored.size(); ++i) {
            QCOMPARE(stored[i].id, expected[i].id);
            QCOMPARE(stored[i].name, expected[i].name);
            QCOMPARE(stored[i].index, expected[i].index);
        }
        QCOMPARE(expected.first().name, QStringLiteral("试验报损-查看"));

        // The login's upgrade gives its finder both layouts, as the list
        // names them: the finder shows the kind's columns.
        for (const QString& name : {QStringLiteral("仓存查单-试验报损单"), QStringLiteral("仓存查单-试验报损单2")})
            QCOMPARE(rowsOfLayout(name), seedLayout(name)->columns.size());

        const UpgradeCounts again = UpgradeDatabase();
        QCOMPARE(again.total(), 0);
    }

    // The rights every window tests on the kind come from its module in the
    // catalogue, and its state commands work on its own rows.
    void rightsAndStatesFollowTheRows()
    {
        using namespace bills::action;
        for (const int a : {View, Edit, Delete, Export, UnAudit, Void, Audit})
            QCOMPARE(bills::kindPermission(kLoss, a), kLossModule * 100 + a);
        QCOMPARE(bills::kindPermission(kLoss, SignBack), 0); // no such item: nobody's by mistake
        const bills::StateTarget t = bills::stateTargetOf(kLoss);
        QCOMPARE(t.kind, kLoss);
        QCOMPARE(t.table, QStringLiteral("cqstockbill"));
        QCOMPARE(t.kindCondition, QStringLiteral("ftype=%1").arg(kLoss));
        QCOMPARE(t.permissionModule, kLossModule);
        QCOMPARE(bills::billKind(kLoss)->fixedName, QStringLiteral("试验报损单"));
        QCOMPARE(bills::billKind(kLoss)->finder.layout, QStringLiteral("仓存查单-试验报损单"));
        QCOMPARE(bills::kindOfRows(QStringLiteral("cqstockbill"), kLoss), bills::billKind(kLoss));
        QCOMPARE(stockFtypes(StockWay::Out).last(), kLoss);
        QVERIFY(!stockFtypes(StockWay::In).contains(kLoss));
    }

    // A finder list shows every stock kind's figures as typed: the
    // write-off's stored negative figures come back positive, like the
    // stock-out's, and its stock-in twin's stay as stored.
    void finderShowsTheKindsFigures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("amount");
        QTest::newRow("product stock-in") << int(bills::ProductStockIn) << "4"
                                          << "40.00";
        QTest::newRow("product stock-out") << int(bills::ProductStockOut) << "4"
                                           << "40.00";
        QTest::newRow("write-off") << kLoss << "4"
                                   << "40.00";
    }
    void finderShowsTheKindsFigures()
    {
        QFETCH(int, kind);
        QFETCH(QString, qty);
        QFETCH(QString, amount);
        TestDb db;
        stockLine(1, kind, QDate(2026, 5, 3), 4, 10);
        stockLine(2, kind == kLoss ? 2 : kLoss, QDate(2026, 5, 3), 9, 10); // another kind's line: not listed
        const report::Filters f = days(QDate(2026, 5, 1), QDate(2026, 5, 31));
        const report::Table detail = report::Run(stockfinder::DetailOf(kind), f, report::Patterns{});
        QCOMPARE(detail.rows.size(), 2); // the line and the footer
        QCOMPARE(detail.cell(0, QStringLiteral("fqty")).toDouble(), qty.toDouble());
        QCOMPARE(detail.cell(0, QStringLiteral("famount")).toDouble(), amount.toDouble());
        QCOMPARE(detail.cell(0, QStringLiteral("FJIANQTY")).toDouble(), 2.0);
        QCOMPARE(detail.cell(0, QStringLiteral("fprice")).toDouble(), 10.0);
        const report::Table summary = report::Run(stockfinder::SummaryOf(kind), f, report::Patterns{});
        QCOMPARE(summary.rows.size(), 2);
        QCOMPARE(summary.cell(0, QStringLiteral("fqty")).toDouble(), qty.toDouble());
        QCOMPARE(summary.cell(0, QStringLiteral("famount")).toDouble(), amount.toDouble());
        QCOMPARE(detail.fields.contains(QStringLiteral("fqty")), true);
    }

    // The one stock editor opens on the kind by its window key: no class
    // and no registration line of its own.
    void editorOpensByItsWindowKey()
    {
        TestDb db;
        testusers::loginAdmin();
        LoadBillTypes();
        QVERIFY(RegisteredWindowKeys().contains(QStringLiteral("TfrmTrialLossBill")));
        QWidget owner;
        std::unique_ptr<QWidget> w(WindowFactoryFor(QStringLiteral("TfrmTrialLossBill"))(&owner, {}));
        auto* editor = qobject_cast<StockBillEditor*>(w.get());
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), QStringLiteral("试验报损单"));
        QCOMPARE(editor->objectName(), QStringLiteral("frmTrialLossBill"));
    }

    // The stock finder offers the kind after the four of the registry and
    // lists its bill, figures positive, on the layouts the login's upgrade
    // gave a database made before the kind.
    void stockFinderFindsTheKind()
    {
        TestDb db;
        UpgradeDatabase();
        testusers::loginAdmin();
        LoadBillTypes();
        SysParas.AutoSearchDay = QStringLiteral("7");
        SysParas.BILLSHOWSTYLE = QStringLiteral("0");
        stockLine(41, kLoss, QDate::currentDate(), 4, 10);
        stockLine(42, bills::ProductStockOut, QDate::currentDate(), 9, 10); // another kind's: not listed
        std::unique_ptr<QWidget> opened(WindowFactoryFor(QStringLiteral("Tfrmckcpbillmanagement"))(nullptr, {}));
        auto* w = qobject_cast<Tfrmckcpbillmanagement*>(opened.get());
        QVERIFY(w);
        w->resize(1200, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // After the registry's stock kinds, the last of the box.
        QCOMPARE(w->edtype->count(), bills::stockKinds().size());
        const int index = w->edtype->findText(QStringLiteral("试验报损单"));
        QCOMPARE(index, w->edtype->count() - 1);
        w->edtype->setCurrentIndex(index);
        emit w->edtype->activated(index);
        const StringGrid& grid = *w->advgrid;
        const auto cell = [&grid](const char* field, int row) {
            return grid.cells(GetColIndex(grid, QString::fromLatin1(field)), row);
        };
        QCOMPARE(grid.rowCount(), 3); // header, the line, the footer
        QCOMPARE(cell("fbillno", 1), QStringLiteral("NO-41"));
        QCOMPARE(cell("fqty", 1).toDouble(), 4.0);
        QCOMPARE(cell("famount", 1).toDouble(), 40.0);
    }

    // The kind's bill prints as its editor prints it: the chooser gets the
    // kind as print function, and the kind's default template shows its
    // lines and its total (the print views of its table and goods).
    void billPrintsItsLinesAndTotal()
    {
        TestDb db;
        UpgradeDatabase();
        testusers::loginAdmin();
        LoadSysParas();
        LoadBillTypes();
        stockLine(51, kLoss, QDate(2026, 5, 3), 4, 10, 1, QStringLiteral("2.5"));
        stockLine(51, kLoss, QDate(2026, 5, 3), 3, 11, 2, QStringLiteral("16"));
        int function = 0;
        QString interId;
        QString dataSql;
        Binds dataBinds;
        StockBillPrintHooks hooks;
        hooks.runChooser = [&](Tfrmbillprintselect& c) {
            function = c.l_GongnengID;
            interId = c.l_InterID;
            dataSql = c.l_DATASQL;
            dataBinds = c.l_DATABINDS;
        };
        PrintStockBill(nullptr, *bills::billKind(kLoss), 51, QStringLiteral("NO-51"), true, hooks);
        QCOMPARE(function, kLoss);
        QCOMPARE(interId, QStringLiteral("51"));

        const QString name =
            sql::scalar("SELECT FName FROM cq_doc_template WHERE FGongneng = :g", {{"g", kLoss}}).toString();
        BillPrinter printer;
        QString message;
        QVERIFY2(printer.LoadTemplate(name, &message), qPrintable(message));
        printer.PrepareBill(function, billprint::AllData, interId, dataSql, dataBinds);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("loss.pdf"));
        QCOMPARE(printer.report().ExportPdf(pdf), 1);
        const QString text = reporttest::squeezed(reporttest::pdfText(pdf));
        for (const char* seen : {"试验报损单", "2.5", "16", "73.00", "柒拾叁元整"})
            QVERIFY2(text.contains(QString::fromUtf8(seen)), qPrintable(QString::fromUtf8(seen) + ": " + text));
    }

    // The movement summary: the write-off's rows are taken out in the out
    // column, the closing balance is what every row adds up to, and the
    // next period opens with it.
    void movementSummaryCountsTheKind()
    {
        TestDb db;
        stockLine(1, bills::ProductStockIn, QDate(2026, 4, 20), 10, 5); // opening 10
        stockLine(2, kLoss, QDate(2026, 4, 25), 1, 5);                  // opening 10 - 1
        stockLine(3, bills::ProductStockIn, QDate(2026, 5, 2), 5, 5);   // in 5
        stockLine(4, kLoss, QDate(2026, 5, 3), 2, 5);                   // out 2
        stockLine(5, bills::ProductStockOut, QDate(2026, 5, 4), 1, 5);  // out 1
        stockLine(6, bills::ProductStockIn, QDate(2026, 6, 1), 100, 5); // after the period
        const auto movement = [](const QDate& from, const QDate& to) {
            return report::Run(stockrpt::StockMovement(false), days(from, to), report::Patterns{});
        };
        const report::Table may = movement(QDate(2026, 5, 1), QDate(2026, 5, 31));
        QCOMPARE(may.rows.size(), 2);
        const auto figure = [](const report::Table& t, const char* field) {
            return t.cell(0, QString::fromLatin1(field)).toDouble();
        };
        QCOMPARE(figure(may, "fqty0"), 9.0);
        QCOMPARE(figure(may, "fqtyin"), 5.0);
        QCOMPARE(figure(may, "fqtyout"), 3.0);
        QCOMPARE(figure(may, "fqty1"), 11.0);
        QCOMPARE(figure(may, "famount0"), 45.0);
        QCOMPARE(figure(may, "famountout"), 15.0);
        QCOMPARE(figure(may, "famount1"), 55.0);
        // Every stored row up to the end of May adds up to the closing figure.
        QCOMPARE(
            sql::scalar("SELECT SUM(fqty) FROM cqstockbill WHERE FDate < :d", {{"d", QDate(2026, 6, 1)}}).toDouble(),
            figure(may, "fqty1"));
        const report::Table june = movement(QDate(2026, 6, 1), QDate(2026, 6, 30));
        QCOMPARE(figure(june, "fqty0"), figure(may, "fqty1"));
        QCOMPARE(figure(june, "famount0"), figure(may, "famount1"));
    }

    // A report added by its module row (rights) and its member row (window):
    // the main window's registry opens it by its key, and its rights are
    // the module's catalogue items.
    void reportComesFromItsRows()
    {
        TestDb db;
        const int view = reportPermission(kReportWindow, kReportView);
        const int exported = reportPermission(kReportWindow, kReportExport);
        QCOMPARE(view, kReportModule * 100 + kReportView);
        QCOMPARE(exported, kReportModule * 100 + kReportExport);
        const salesrpt::Member* m = salesrpt::MemberOf(kReportWindow);
        QVERIFY(m);
        QCOMPARE(m->viewId, view);
        QCOMPARE(m->exportId, exported);
        QCOMPARE(m->detailKey, kReportWindow + QStringLiteral("_Det"));
        QVERIFY(RegisteredWindowKeys().contains(kReportWindow));
        QWidget owner;
        std::unique_ptr<QWidget> w(WindowFactoryFor(kReportWindow)(&owner, {}));
        QVERIFY(w);
        QVERIFY2(w->windowTitle().contains(QStringLiteral("报损业务员汇总表")), qPrintable(w->windowTitle()));
    }

    // The places a new kind is still written into, as the recipe lists
    // them, hold the kinds the registry has: every kind of a table shared
    // by kinds has its own index of its latest bill in the schema.
    void recipePlacesHoldEveryKind()
    {
        QStringList faults;
        const QStringList statements = schema::createStatements(Dialect::SQLite);
        QHash<QString, int> kindsOfTable;
        for (const BillKindDef& k : billKinds())
            ++kindsOfTable[k.table.toLower()];
        for (const BillKindDef& k : billKinds()) {
            if (k.typeId == kLoss || kindsOfTable.value(k.table.toLower()) < 2)
                continue;
            const QRegularExpression own(QStringLiteral("^CREATE INDEX \\w+ ON %1 \\(%2\\) WHERE ftype = %3$")
                                             .arg(k.table, k.idField)
                                             .arg(k.ftype),
                                         QRegularExpression::CaseInsensitiveOption);
            if (statements.filter(own).isEmpty())
                faults << QStringLiteral("%1 (%2): no index of its latest bill (schema/Schema.cpp)")
                              .arg(k.name)
                              .arg(k.typeId);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        const QString bills = readme("bills/README.md");
        const QString reports = readme("reports/README.md");
        QVERIFY(!bills.isEmpty() && !reports.isEmpty());
        for (const char* place : {"schema/KindFacts.cpp", "schema/BillParas.h", "bills/BillKinds", "schema/Schema.cpp",
                                  "schema/SeedBillLayouts.cpp", "schema/SeedLayoutLists.cpp", "app/MainDispatch.cpp",
                                  "stock/README.md", "tests/fixtures/permission_ids.txt", "tst_db_kindrecipe"})
            QVERIFY2(bills.contains(QString::fromLatin1(place)), place);
        // Gone from the recipes: the lists the upgrade now reads itself.
        for (const char* gone :
             {"kAudit", "kModules", "kPermissions", "DatabaseUpgrade.cpp", "StockKindRow", "addNumberingRow"}) {
            QVERIFY2(!bills.contains(QString::fromLatin1(gone)), gone);
            QVERIFY2(!reports.contains(QString::fromLatin1(gone)), gone);
        }
    }
};

QTEST_MAIN(TestKindRecipe)
#include "tst_db_kindrecipe.moc"
