// Every right a window tests is a permission-catalogue item of its module:
// the catalogue hands out only its own items, the main window opens with
// them, and no right number is written in the program's code outside the
// catalogue (a window names the module and the action instead).

#include "BillKinds.h"
#include "BillStates.h"
#include "FinanceKinds.h"
#include "MainDispatch.h"
#include "PermissionCatalog.h"
#include "Permissions.h"
#include "ProcureFinderQueries.h"
#include "SaleFinderQueries.h"
#include "StockFinderQueries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString kSource = QStringLiteral(MERLO_SOURCE_DIR);

// The catalogue itself, and the upgrade steps that add items to databases
// of older versions exactly as those versions numbered them.
bool mayNameRightNumbers(const QString& rel)
{
    return rel.startsWith(QLatin1String("schema/PermissionCatalog."))
           || rel == QLatin1String("schema/DatabaseUpgrade.cpp");
}

bool isProgramCode(const QString& rel)
{
    for (const char* skipped : {"build", ".", "Testing", "tests/", "bench/"})
        if (rel.startsWith(QLatin1String(skipped)))
            return false;
    return rel.endsWith(QLatin1String(".cpp")) || rel.endsWith(QLatin1String(".h"));
}

// The program's code files, by their path from the source folder.
QStringList programFiles()
{
    QStringList out;
    QDirIterator it(kSource, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(kSource).relativeFilePath(it.next());
        if (isProgramCode(rel))
            out << rel;
    }
    out.sort();
    return out;
}

// What a right is asked for: "销售送货 (1102) 审核".
QString asked(const QString& who, int module, int action)
{
    return QStringLiteral("%1 (%2) %3").arg(who).arg(module).arg(actionName(module, action));
}

// The state commands a kind's bills take, with the actions they ask of its
// module: sign-back only where the kind signs bills back.
QList<int> stateActions(int billKind)
{
    const bills::StateTarget t = bills::stateTargetOf(billKind);
    QList<int> out;
    for (const bills::StateCommandDef& d : bills::stateCommands()) {
        if (d.command != bills::StateCommand::SignBack || t.signBack)
            out << d.action;
    }
    return out;
}

// A line without its comment; a "//" inside a string ends the line early,
// which can only hide a number, never invent one.
QString codeOf(const QString& line)
{
    const int comment = line.indexOf(QLatin1String("//"));
    return comment < 0 ? line : line.left(comment);
}

} // namespace

class TestRightNumbers : public QObject {
    Q_OBJECT
private slots:
    void catalogueHandsOutOnlyItsItems_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("expected");
        QTest::newRow("product edit") << module::Products << right::Edit << 100011;
        QTest::newRow("partner export") << module::Partners << right::Export << 100313;
        QTest::newRow("stock values") << module::StockQuery << right::StockValues << 130720;
        QTest::newRow("delivery note sign-back")
            << moduleOfKind(kindid::DeliveryNote) << int(bills::action::SignBack) << 110216;
        QTest::newRow("delivery note audit") << moduleOfKind(kindid::DeliveryNote) << right::Audit << 110230;
        // Items the catalogue does not hold are granted to nobody.
        QTest::newRow("notice export") << module::Notices << right::Export << int(AdminOnly);
        QTest::newRow("stock query edit") << module::StockQuery << right::Edit << int(AdminOnly);
        QTest::newRow("order sign-back") << moduleOfKind(kindid::SalesOrder) << int(bills::action::SignBack)
                                         << int(AdminOnly);
        QTest::newRow("no module") << 1999 << right::View << int(AdminOnly);
        QTest::newRow("action past two digits") << 1102 << 110 << int(AdminOnly);
        QTest::newRow("negative action") << 1103 << -90 << int(AdminOnly);
        // 1073742926 * 100 + 13 is 110213 past 32 bits: a module beyond the
        // ids never lands on another module's item.
        QTest::newRow("module past the ids") << 1073742926 << right::Export << int(AdminOnly);
    }

    void catalogueHandsOutOnlyItsItems()
    {
        QFETCH(int, module);
        QFETCH(int, action);
        QFETCH(int, expected);
        QCOMPARE(permissionOf(module, action), expected);
    }

    // The rights other windows test on a kind's bills come from the kind's
    // module, and only as catalogue items.
    void kindRightsAreCatalogueItems()
    {
        QCOMPARE(bills::kindPermission(bills::DeliveryNote, bills::action::SeeAll), 110218);
        QCOMPARE(bills::kindPermission(bills::SaleReceiptBill, bills::action::Edit), 110411);
        QCOMPARE(bills::kindPermission(bills::ProcureIn, bills::action::Receipt), 120217);
        QCOMPARE(bills::kindPermission(bills::SalesReturn, bills::action::SignBack), int(AdminOnly));
        QCOMPARE(bills::kindPermission(99, bills::action::View), int(AdminOnly));
        QCOMPARE(reportPermission(QStringLiteral("TfrmRptSale01"), kReportExport), 115013);
        QCOMPARE(reportPermission(QStringLiteral("TfrmRptSale01"), right::Edit), int(AdminOnly));
    }

    // Every right the editors, the finders and the state commands ask of a
    // kind is an item of its module: a kind or an action added without its
    // catalogue item would otherwise be open to administrators only.
    void everyRightAKindAsksIsACatalogueItem()
    {
        using namespace right;
        QStringList faults;
        int checked = 0;
        const auto need = [&](const QString& who, int module, int action) {
            ++checked;
            if (permissionOf(module, action) == AdminOnly)
                faults << asked(who, module, action);
        };
        for (const bills::BillKind& k : bills::kindRegistry()) {
            const QString who = k.fixedName;
            QVERIFY2(k.module > 0, qPrintable(who));
            // Opening (main window, finders' search), new and save, print and export.
            for (int a : {View, Edit, Export})
                need(who, k.module, a);
            QCOMPARE(bills::stateTargetOf(k.typeId).permissionModule, k.module);
            for (int a : stateActions(k.typeId))
                need(who + QStringLiteral(" state"), k.module, a);
            if (k.salesmanRight)
                need(who, k.module, Salesman);
            bool salesmanBox = false;
            for (const bills::HeaderField& f : k.header)
                salesmanBox = salesmanBox || f.control == QLatin1String("edyewuyuan");
            // Only a kind with the box guards it.
            QVERIFY2(!k.salesmanRight || salesmanBox, qPrintable(who));
        }
        // The delivery note takes receipts and lists every user's bills; the
        // purchase bill pays from the bill; the payment and receipt bills save.
        need(QStringLiteral("送货单"), bills::registeredKind(bills::DeliveryNote)->module, Receipt);
        need(QStringLiteral("送货单"), bills::registeredKind(bills::DeliveryNote)->module, SeeAll);
        need(QStringLiteral("采购单"), bills::registeredKind(bills::ProcureIn)->module, Receipt);

        for (const finance::FinanceKind* k : finance::financeKinds()) {
            const QString who = k->caption;
            QCOMPARE(k->module, bills::registeredKind(k->billKind)->module);
            for (int a : {View, Edit, Export})
                QVERIFY2(k->permission(a) != AdminOnly, qPrintable(asked(who, k->module, a)));
            // Only the receipt guards its salesman box.
            if (k->partner == finance::Partner::Customer)
                QVERIFY2(k->permission(Salesman) != AdminOnly, qPrintable(asked(who, k->module, Salesman)));
        }

        QList<FinderKind> finders = salefinder::finderKinds();
        finders << procurefinder::finderKinds() << stockfinder::finderKinds();
        QVERIFY(finders.size() >= 9);
        for (const FinderKind& f : finders) {
            const QString who = QStringLiteral("查单 ") + f.caption;
            for (int a : {BillFinder::Search, BillFinder::New, BillFinder::Export})
                need(who, f.module, a);
            QCOMPARE(bills::stateTargetOf(f.billKind).permissionModule, f.module);
            for (int a : stateActions(f.billKind))
                need(who, f.module, a);
        }
        QVERIFY(checked > 100);
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QStringLiteral("no catalogue item: ") + faults.join(QStringLiteral(", "))));
    }

    // A right is never made from its module and action by hand outside the
    // catalogue: permissionOf() is the one way, so an unknown right goes to
    // nobody instead of to whoever holds a stray item.
    void noRightComposedOutsideTheCatalogue()
    {
        const QRegularExpression composed(QStringLiteral("\\*\\s*100\\s*\\+"));
        QStringList faults;
        const QStringList files = programFiles();
        QVERIFY(files.size() > 100);
        for (const QString& rel : files) {
            if (rel.startsWith(QLatin1String("schema/PermissionCatalog.")))
                continue;
            QFile f(kSource + QLatin1Char('/') + rel);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(rel));
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                if (codeOf(lines[i]).contains(composed))
                    faults << QStringLiteral("%1:%2: %3").arg(rel).arg(i + 1).arg(lines[i].trimmed());
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Each button of the main window that asks a right asks a catalogue item.
    void dispatchRightsAreCatalogueItems()
    {
        QSet<int> items;
        for (const PermissionDef& p : permissionCatalogue())
            items << p.id;
        QStringList faults;
        for (const DispatchRow& r : dispatchRows()) {
            if (r.permission > 0 && !items.contains(r.permission))
                faults << QStringLiteral("%1 (%2): %3 is no catalogue item")
                              .arg(r.control, r.windowClass)
                              .arg(r.permission);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void noRightNumberOutsideTheCatalogue()
    {
        QHash<int, int> items; // id -> module
        for (const PermissionDef& p : permissionCatalogue())
            items.insert(p.id, p.moduleId);
        QVERIFY(items.contains(110213));
        const QRegularExpression number(QStringLiteral("\\b1[0-9]{5}\\b"));
        QStringList faults;
        int files = 0;
        QDirIterator it(kSource, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = QDir(kSource).relativeFilePath(path);
            if (!isProgramCode(rel) || mayNameRightNumbers(rel))
                continue;
            QFile f(path);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(rel));
            ++files;
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                auto m = number.globalMatch(codeOf(lines[i]));
                while (m.hasNext()) {
                    const int id = m.next().captured().toInt();
                    if (items.contains(id))
                        faults << QStringLiteral("%1:%2: right %3 of module %4 written as a number")
                                      .arg(rel)
                                      .arg(i + 1)
                                      .arg(id)
                                      .arg(items.value(id));
                }
            }
        }
        QVERIFY(files > 100);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestRightNumbers)
#include "tst_rightnumbers.moc"
