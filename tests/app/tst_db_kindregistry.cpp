// The bill-kind registry against every other place that names a kind: the
// data layer's numbering rows (the storage half), the permission catalogue
// (its seeds and the ids the windows test), the main window's dispatch
// table, the window registration, the state commands and the finance
// editors' kinds. A module number or window key is written once, in the
// registry; each failure names the kind and the place that disagrees.

#include "BillKinds.h"
#include "BillParas.h"
#include "BillPrintData.h"
#include "BillStates.h"
#include "DatabaseUpgrade.h"
#include "FinanceKinds.h"
#include "MainDispatch.h"
#include "PermissionCatalog.h"
#include "ProcureFinderQueries.h"
#include "RegisterWindows.h"
#include "SaleFinderQueries.h"
#include "SalesMembers.h"
#include "Schema.h"
#include "SeedBillLayouts.h"
#include "SeedLayouts.h"
#include "Sql.h"
#include "StockBillPrint.h"
#include "StockFinderQueries.h"
#include "TestDb.h"
#include "WindowRegistry.h"

#include <QFile>
#include <QSet>
#include <QtTest>

using bills::BillKind;

namespace {

QString named(const BillKind& k)
{
    return QStringLiteral("%1 (%2)").arg(k.fixedName).arg(k.typeId);
}

// The permission actions a kind's windows test.
QList<int> actionsOf(const BillKind& k)
{
    using namespace bills::action;
    QList<int> a{View, Edit, Delete, Export, UnAudit, Void, Audit};
    if (k.signBack)
        a << SignBack;
    if (k.salesmanRight)
        a << Salesman;
    return a;
}

// The permission ids shipped so far: they never change.
QSet<int> shippedPermissions()
{
    QFile f(QStringLiteral(MERLO_FIXTURES "/permission_ids.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QSet<int> ids;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.trimmed().isEmpty() && !line.startsWith('#'))
            ids.insert(line.trimmed().toInt());
    }
    return ids;
}

QString joined(const QStringList& faults)
{
    return faults.join(QLatin1Char('\n'));
}

} // namespace

class TestKindRegistry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterBuiltWindows(); }

    void everyKindIsOnceInTheRegistry()
    {
        TestDb db;
        QSet<int> ids;
        QSet<QString> windows;
        QSet<int> modules;
        QStringList faults;
        for (const BillKind& k : bills::kindRegistry()) {
            if (ids.contains(k.typeId))
                faults << named(k) + QStringLiteral(": type id twice in the registry");
            if (windows.contains(k.windowKey))
                faults << named(k) + QStringLiteral(": window key %1 twice in the registry").arg(k.windowKey);
            if (modules.contains(k.module))
                faults << named(k) + QStringLiteral(": module %1 twice in the registry").arg(k.module);
            ids << k.typeId;
            windows << k.windowKey;
            modules << k.module;
            if (k.fixedName.isEmpty() || k.states.deleteWord.isEmpty() || k.finder.caption.isEmpty())
                faults << named(k) + QStringLiteral(": no fixed name, delete word or finder caption");
            if (!schema::isKnownTable(k.table))
                faults << named(k) + QStringLiteral(": table %1 unknown to the schema").arg(k.table);
            if (bills::registeredKind(k.typeId) != &k)
                faults << named(k) + QStringLiteral(": registeredKind() finds another row");
            if (k.lines != (bills::billKind(k.typeId) != nullptr))
                faults << named(k) + QStringLiteral(": a kind with lines is a line kind and no other");
            else if (k.lines && bills::billKind(k.typeId) != &k)
                faults << named(k) + QStringLiteral(": billKind() hands out a copy, not the registry's row");
        }
        // The line kinds are the registry's own rows, in its order.
        QList<const BillKind*> lineRows;
        for (const BillKind& k : bills::kindRegistry())
            if (k.lines)
                lineRows << &k;
        QList<const BillKind*> viewed;
        for (const BillKind& k : bills::billKinds())
            viewed << &k;
        if (viewed != lineRows)
            faults << QStringLiteral("billKinds() is not a view of the registry's rows with lines");
        QCOMPARE(bills::billKinds().size(), lineRows.size());
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }

    // What tells one kind from another for the user and the program is its
    // own: two kinds with one name, prefix, window key, module, module name
    // or finder caption are one kind copied without its edits. Type ids and
    // modules stay below the ranges a test's kinds take.
    void noTwoKindsShareWhatNamesThem()
    {
        TestDb db;
        LoadBillTypes();
        QHash<QString, QString> seen; // what -> the kind that has it
        QStringList faults;
        const auto once = [&](const BillKind& k, const QString& what, const QString& value) {
            const QString key = what + QLatin1Char(' ') + value;
            if (value.isEmpty())
                faults << named(k) + QStringLiteral(": no ") + what;
            else if (seen.contains(key))
                faults << named(k) + QStringLiteral(": %1 is %2's too").arg(key, seen.value(key));
            seen.insert(key, named(k));
        };
        for (const BillKind& k : bills::kindRegistry()) {
            const BillKindDef* def = ::billKind(k.typeId);
            QVERIFY2(def, qPrintable(named(k)));
            once(k, QStringLiteral("name"), def->name);
            once(k, QStringLiteral("display name"), BillParas.name(k.typeId));
            once(k, QStringLiteral("prefix"), def->prefix);
            once(k, QStringLiteral("stored prefix"), BillParas.prefix(k.typeId));
            once(k, QStringLiteral("code"), def->code);
            once(k, QStringLiteral("window key"), k.windowKey);
            once(k, QStringLiteral("module"), QString::number(k.module));
            once(k, QStringLiteral("module name"), def->module.name);
            once(k, QStringLiteral("finder caption"), k.finder.caption);
            once(k, QStringLiteral("finder layout"),
                 k.finder.layout.isEmpty() ? QStringLiteral("-") + named(k) : k.finder.layout);
            if (k.typeId >= kindid::TestKindsFrom || k.module >= kindid::TestModulesFrom)
                faults << named(k) + QStringLiteral(": type id or module in the range of a test's kinds");
        }
        for (const ModuleDef& m : moduleTree())
            if (m.id >= kindid::TestModulesFrom)
                faults << QStringLiteral("module %1: in the range of a test's kinds").arg(m.id);
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }

    // The data layer cannot see bills/: it keeps the numbering half of the
    // same kinds, found by type id, and the two must tell the same story.
    void storageHalfAgrees()
    {
        QStringList faults;
        for (const BillKind& k : bills::kindRegistry()) {
            const BillKindDef* def = ::billKind(k.typeId);
            if (!def) {
                faults << named(k) + QStringLiteral(": no numbering row (schema/BillParas.cpp)");
                continue;
            }
            const QString where = named(k) + QStringLiteral(", schema/BillParas.cpp: ");
            if (def->table != k.table)
                faults << where + QStringLiteral("table %1, the registry says %2").arg(def->table, k.table);
            if (def->idField != k.keyColumn)
                faults << where + QStringLiteral("key %1, the registry says %2").arg(def->idField, k.keyColumn);
            if (def->name != k.fixedName)
                faults << where + QStringLiteral("name %1, the registry says %2").arg(def->name, k.fixedName);
            // The editor's warehouse memory ([STOCKSELECTED]) starts where the
            // numbering row says, under the kind's type id.
            if (def->warehouse != k.defaultWarehouse)
                faults << where
                              + QStringLiteral("start warehouse %1, the registry says %2")
                                    .arg(def->warehouse, k.defaultWarehouse);
            const QString memoryKey = def->warehouse.isEmpty() ? QString() : QString::number(k.typeId);
            if (k.stockMemoryKey != memoryKey)
                faults << where
                              + QStringLiteral("warehouse memory key %1, the registry says %2")
                                    .arg(memoryKey, k.stockMemoryKey);
            const QString condition = k.ftype ? QStringLiteral("ftype=%1").arg(k.ftype) : QStringLiteral("1=1");
            if (def->condition() != condition)
                faults
                    << where
                           + QStringLiteral("rows %1, the registry's ftype gives %2").arg(def->condition(), condition);
        }
        for (const BillKindDef& def : ::billKinds()) {
            if (!bills::registeredKind(def.typeId))
                faults
                    << QStringLiteral("%1 (%2): a numbering row without a registry row").arg(def.name).arg(def.typeId);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }

    // Direction and goods are written once, on the numbering row; what else
    // says which way a kind moves stock has to agree with them: the signs
    // its rows are stored with and the stock kind its automatic rows are.
    void directionAndGoodsAgree()
    {
        QStringList faults;
        int stockKinds = 0;
        for (const BillKind& k : bills::kindRegistry()) {
            const BillKindDef* def = ::billKind(k.typeId);
            if (!def || def->way != k.way || def->goods != k.goods)
                faults << named(k) + QStringLiteral(": direction or goods not its numbering row's");
            if (k.table.compare(kStockTable, Qt::CaseInsensitive) == 0) {
                ++stockKinds;
                if (k.way == StockWay::None || k.goods == Goods::None)
                    faults << named(k) + QStringLiteral(": a stock kind without direction or goods");
                if (k.storedSign != k.stockSign())
                    faults << named(k) + QStringLiteral(": stored sign %1 for its direction").arg(k.storedSign);
            }
            if (k.autoStock.autoTypeId == 0)
                continue;
            const BillKind* rows = bills::kindOfRows(kStockTable, k.autoStock.stockFtype);
            if (!rows)
                faults << named(k) + QStringLiteral(": its automatic rows are no stock kind's");
            else if (rows->way != k.way || rows->goods != k.goods)
                faults << named(k)
                              + QStringLiteral(": its automatic rows (%1) move other goods or the other way")
                                    .arg(rows->fixedName);
        }
        QVERIFY(stockKinds > 0);
        QVERIFY(bills::registeredKind(bills::ProcureReturn)->way == StockWay::Out);
        QVERIFY(bills::registeredKind(bills::SalesReturn)->way == StockWay::In);
        QVERIFY(bills::registeredKind(bills::SalesOrder)->way == StockWay::None);
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }

    // Every action a kind's windows test is a seeded catalogue item of the
    // kind's module, in the catalogue a new database holds; a module that no
    // shipped id names (a later kind's) holds no item its windows do not test.
    void permissionCatalogueHasEveryAction()
    {
        TestDb db;
        const QSet<int> shipped = shippedPermissions();
        QVERIFY(shipped.size() > 150);
        QSet<int> shippedModules;
        for (int id : shipped)
            shippedModules << id / 100;
        QSet<int> seededModules;
        for (const ModuleDef& m : moduleTree())
            seededModules << m.id;
        QHash<int, int> catalogue; // id -> module
        for (const PermissionDef& p : permissionCatalogue())
            catalogue.insert(p.id, p.moduleId);
        QStringList faults;
        for (const BillKind& k : bills::kindRegistry()) {
            if (!seededModules.contains(k.module))
                faults << named(k)
                              + QStringLiteral(": module %1 not in the module tree (its entry, schema/KindFacts.cpp)")
                                    .arg(k.module);
            QSet<int> asked;
            for (int a : actionsOf(k))
                asked << k.permission(a);
            for (const PermissionDef& p : permissionCatalogue())
                if (p.moduleId == k.module && !shippedModules.contains(k.module) && !asked.contains(p.id))
                    faults << named(k) + QStringLiteral(": %1 is an item no window of the kind tests").arg(p.id);
            for (int a : actionsOf(k)) {
                const int id = k.permission(a);
                if (catalogue.value(id) != k.module)
                    faults << named(k)
                                  + QStringLiteral(
                                        ": %1 not a catalogue item of module %2 (its entry, schema/KindFacts.cpp)")
                                        .arg(id)
                                        .arg(k.module);
                const int stored = sql::scalar(QStringLiteral(
                                                   "SELECT COUNT(*) FROM cq_ModulePermission WHERE FPerssionID = :id "
                                                   "AND FModuleID = :m"),
                                               {{QStringLiteral("id"), id}, {QStringLiteral("m"), k.module}})
                                       .toInt();
                if (stored != 1)
                    faults << named(k)
                                  + QStringLiteral(": %1 of module %2 is not one seeded row of cq_ModulePermission")
                                        .arg(id)
                                        .arg(k.module);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }

    // The main window opens a kind's window by its key and asks the kind's
    // open right; a kind with an editor has a button.
    void dispatchOpensWithTheKindsModule()
    {
        QStringList faults;
        for (const BillKind& k : bills::kindRegistry()) {
            int rows = 0;
            for (const DispatchRow& r : dispatchRows()) {
                if (openedClass(r) != k.windowKey || !r.clicks.isEmpty())
                    continue;
                ++rows;
                if (r.permission != k.permission(bills::action::View))
                    faults << named(k)
                                  + QStringLiteral(
                                        ": dispatch row %1 (app/MainDispatch.cpp) asks %2, the kind's module gives %3")
                                        .arg(r.control)
                                        .arg(r.permission)
                                        .arg(k.permission(bills::action::View));
            }
            if (rows == 0)
                faults << named(k)
                              + QStringLiteral(": no dispatch row opens %1 (app/MainDispatch.cpp)").arg(k.windowKey);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }

    // A report module is written once, in the permission catalogue: the
    // main window's row opens with its view right and the report windows
    // test its view and export rights, both of them catalogue items.
    void reportRightsComeFromTheCatalogue()
    {
        QSet<int> catalogue;
        for (const PermissionDef& p : permissionCatalogue())
            catalogue << p.id;
        QStringList faults;
        int reports = 0;
        for (const DispatchRow& r : dispatchRows()) {
            if (!r.windowClass.startsWith(QLatin1String("TfrmRpt")))
                continue;
            ++reports;
            const int view = reportPermission(r.windowClass, kReportView);
            const int exported = reportPermission(r.windowClass, kReportExport);
            if (view == 0)
                faults << r.control + QStringLiteral(": %1 is no report module's window").arg(r.windowClass);
            else if (r.permission != view)
                faults << r.control
                              + QStringLiteral(": opens with %1, its module's view right is %2")
                                    .arg(r.permission)
                                    .arg(view);
            if (view != 0 && (!catalogue.contains(view) || !catalogue.contains(exported)))
                faults << r.control + QStringLiteral(": the rights of %1 are not catalogue items").arg(r.windowClass);
        }
        for (const salesrpt::Member& m : salesrpt::Members()) {
            if (m.viewId != reportPermission(m.windowKey, kReportView)
                || m.exportId != reportPermission(m.windowKey, kReportExport) || m.exportId == 0)
                faults << m.windowKey + QStringLiteral(": its rights are not its report module's");
        }
        QCOMPARE(reportPermission(QStringLiteral("TfrmProduct"), kReportView), 0);
        QCOMPARE(reports, 28);
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }

    void everyKindWindowIsRegistered()
    {
        const QStringList registered = RegisteredWindowKeys();
        QStringList faults;
        for (const BillKind& k : bills::kindRegistry()) {
            if (!registered.contains(k.windowKey))
                faults << named(k) + QStringLiteral(": %1 not registered (app/RegisterWindows.cpp)").arg(k.windowKey);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }

    // The grid layouts a kind names are seeded: the line (or recent list)
    // layout in a new database, the finder's two in the seed list; a line
    // layout is in the creator's list, which the upgrade seeds a database
    // without it from.
    void layoutsAreSeeded()
    {
        TestDb db;
        const QStringList lineLayouts = lineLayoutNames();
        QStringList faults;
        for (const BillKind& k : bills::kindRegistry()) {
            const int rows = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM picxGridsetting WHERE ftablename = :t"),
                                         {{QStringLiteral("t"), k.lineLayout}})
                                 .toInt();
            if (rows == 0)
                faults << named(k) + QStringLiteral(": layout %1 not in a new database").arg(k.lineLayout);
            if (k.lines && !lineLayouts.contains(k.lineLayout))
                faults << named(k)
                              + QStringLiteral(
                                    ": line layout %1 not in the creator's list (schema/SeedBillLayouts.cpp)")
                                    .arg(k.lineLayout);
            if (k.finder.layout.isEmpty())
                continue;
            for (const QString& name : {k.finder.layout, k.finder.layout + QLatin1Char('2')}) {
                if (!seedLayout(name))
                    faults
                        << named(k)
                               + QStringLiteral(": finder layout %1 not seeded (schema/SeedLayoutLists.cpp)").arg(name);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
        // A database made before a line layout: the upgrade writes each one.
        for (const QString& name : lineLayouts)
            sql::exec(QStringLiteral("DELETE FROM picxGridsetting WHERE ftablename = :t"),
                      {{QStringLiteral("t"), name}});
        UpgradeDatabase();
        for (const QString& name : lineLayouts) {
            if (sql::scalar(QStringLiteral("SELECT COUNT(*) FROM picxGridsetting WHERE ftablename = :t"),
                            {{QStringLiteral("t"), name}})
                    .toInt()
                == 0)
                faults << QStringLiteral("line layout %1: not seeded by the upgrade").arg(name);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }

    // The stock kinds are the stock finder's kinds and the stock editor's,
    // in the registry's order; each prints on the views of its goods or on
    // its stored rows.
    void stockKindsAreTheFindersAndTheEditors()
    {
        QList<int> kinds;
        for (const BillKind* k : bills::stockKinds())
            kinds << k->typeId;
        QVERIFY(!kinds.isEmpty());
        QList<int> found;
        for (const FinderKind& f : stockfinder::finderKinds())
            found << f.billKind;
        QCOMPARE(found, kinds);
        TestDb db; // the material kinds' query names the print parameters
        QStringList faults;
        for (const BillKind* k : bills::stockKinds()) {
            const billprint::DetailSource s = billprint::DetailFor(k->typeId, billprint::AllData, QStringLiteral("7"),
                                                                   QString());
            if (s.sql.isEmpty() == StockBillDetailQuery(*k).isEmpty())
                faults << named(*k) + QStringLiteral(": prints no lines, or two sets of them");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }

    // Every line kind is a row of one finder: the stock kinds of the stock
    // finder's loop, the others of their family finder's list.
    void everyLineKindIsInOneFinder()
    {
        QHash<int, int> rows;
        for (const QList<FinderKind>& finder :
             {salefinder::finderKinds(), procurefinder::finderKinds(), stockfinder::finderKinds()})
            for (const FinderKind& f : finder)
                ++rows[f.billKind];
        QStringList faults;
        for (const BillKind& k : bills::billKinds()) {
            if (rows.value(k.typeId) != 1)
                faults << named(k)
                              + QStringLiteral(": in %1 finder rows (finderKindOf in its finder's finderKinds())")
                                    .arg(rows.value(k.typeId));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }

    // Every kind has the state commands, and the one-row kinds are exactly
    // the finance editors' kinds.
    void stateTargetsAndFinanceKindsFollowTheRegistry()
    {
        QStringList faults;
        QSet<int> oneRow;
        for (const BillKind& k : bills::kindRegistry()) {
            const bills::StateTarget t = bills::stateTargetOf(k.typeId);
            if (t.kind != k.typeId || t.table != k.table || t.permissionModule != k.module || t.lines != k.lines)
                faults << named(k) + QStringLiteral(": the state commands' target is not the registry row");
            if (!k.lines)
                oneRow << k.typeId;
        }
        QSet<int> financeIds;
        for (const finance::FinanceKind* f : finance::financeKinds()) {
            financeIds << f->billKind;
            const BillKind* k = bills::registeredKind(f->billKind);
            if (!k || k->module != f->module || k->windowKey != f->windowKey || k->table != f->table)
                faults << QStringLiteral("finance kind %1: not its registry row (finance/FinanceKinds.cpp)")
                              .arg(f->billKind);
        }
        if (financeIds != oneRow)
            faults << QStringLiteral("the one-row kinds of the registry are not the finance editors' kinds");
        QCOMPARE(bills::stateTargetOf(99).kind, 0);
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }
};

QTEST_MAIN(TestKindRegistry)
#include "tst_db_kindregistry.moc"
