// Every right a window tests is a permission-catalogue item of its module:
// the catalogue hands out only its own items, the main window opens with
// them, and no right number is written in the program's code outside the
// catalogue (a window names the module and the action instead).

#include "BillKinds.h"
#include "MainDispatch.h"
#include "PermissionCatalog.h"
#include "Permissions.h"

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
    return rel.startsWith(QLatin1String("datalayer/PermissionCatalog."))
           || rel == QLatin1String("datalayer/DatabaseUpgrade.cpp");
}

bool isProgramCode(const QString& rel)
{
    for (const char* skipped : {"build", ".", "Testing", "tests/", "bench/"})
        if (rel.startsWith(QLatin1String(skipped)))
            return false;
    return rel.endsWith(QLatin1String(".cpp")) || rel.endsWith(QLatin1String(".h"));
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
        QTest::newRow("delivery note sign-back") << module::DeliveryNote << int(bills::action::SignBack) << 110216;
        QTest::newRow("delivery note audit") << module::DeliveryNote << right::Audit << 110230;
        // Items the catalogue does not hold are granted to nobody.
        QTest::newRow("notice export") << module::Notices << right::Export << int(AdminOnly);
        QTest::newRow("stock query edit") << module::StockQuery << right::Edit << int(AdminOnly);
        QTest::newRow("order sign-back") << module::SalesOrder << int(bills::action::SignBack) << int(AdminOnly);
        QTest::newRow("no module") << 1999 << right::View << int(AdminOnly);
        QTest::newRow("action past two digits") << 1102 << 110 << int(AdminOnly);
        QTest::newRow("negative action") << 1103 << -90 << int(AdminOnly);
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
        QCOMPARE(bills::kindPermission(99, bills::action::Open), int(AdminOnly));
        QCOMPARE(reportPermission(QStringLiteral("TfrmRptSale01"), kReportExport), 115013);
        QCOMPARE(reportPermission(QStringLiteral("TfrmRptSale01"), right::Edit), int(AdminOnly));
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
