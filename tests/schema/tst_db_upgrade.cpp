// The database upgrade: on a new database it only probes; on an older
// ("bare") one it adds exactly what is missing, once, also when two machines
// start together.

#include "BillParas.h"
#include "DatabaseUpgrade.h"
#include "DefaultTemplates.h"
#include "PermissionCatalog.h"
#include "SaleMonthSums.h"
#include "Schema.h"
#include "SeedLayouts.h"
#include "StockBalance.h"
#include "SysParas.h"
#include "TestDb.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// The rows the line layouts of the creator's list write into a file without
// any: order 36, stock on hand 22, purchase 36, delivery note 54, the stock
// bills' two layouts 34 each.
constexpr int kBareLines = 36 + 22 + 36 + 54 + 34 + 34;

// The rows every layout of the seed list (the finders' and statements')
// and the 24 header captions write into a file without any.
int listRows()
{
    int n = 24;
    for (const SeedLayout& l : seedLayouts())
        n += int(l.columns.size());
    return n;
}

// Every layout row an upgrade writes into a bare file: the upgrade's 37,
// the line layouts and the lists.
int bareRows()
{
    return 37 + kBareLines + listRows();
}

struct RowCounts {
    int parameters, gridRows, modules, permissions, columns;
    bool operator==(const RowCounts&) const = default;
};

int count(const QString& table)
{
    return sql::scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

QStringList columnsOf(const QString& table)
{
    const QSqlRecord r = sql::exec(QStringLiteral("select * from %1 where 1=2").arg(table)).record();
    QStringList out;
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i).toUpper();
    return out;
}

int columnCount()
{
    int n = 0;
    for (const TableDef& t : schema::tables())
        n += int(columnsOf(t.name).size());
    return n;
}

// Every index name of the file, in lower case (PostgreSQL keeps them so).
QSet<QString> indexNames()
{
    const bool lite = sql::dialectOf(sql::defaultDb()) == Dialect::SQLite;
    QSqlQuery q = sql::exec(lite ? "select name from sqlite_master where type = 'index' and name not like 'sqlite_%'"
                                 : "select indexname from pg_indexes where schemaname = current_schema()");
    QSet<QString> out;
    while (q.next())
        out << q.value(0).toString().toLower();
    return out;
}

RowCounts rowCounts()
{
    return {count("pisysparameter"), count("picxGridsetting"), count("cq_Module"), count("cq_ModulePermission"),
            columnCount()};
}

void compareCounts(const UpgradeCounts& c, int parameters, int columns, int gridRows, int modules, int permissions)
{
    QCOMPARE(c.parameters, parameters);
    QCOMPARE(c.columns, columns);
    QCOMPARE(c.gridRows, gridRows);
    QCOMPARE(c.modules, modules);
    QCOMPARE(c.permissions, permissions);
}

} // namespace

class TestUpgrade : public QObject {
    Q_OBJECT
private slots:
    void newDatabaseOnlyProbes();
    void currentDatabaseIsProbedInAFewStatements();
    void bareDatabaseGetsEverythingOnce();
    void addedRowsCarryTheirValues();
    void addedModulesAreTheCataloguesRows();
    void columnInOtherLetterCaseIsPresent();
    void captionUnderAnotherIdIsPresent();
    void gridRowIsProbedByLayoutAndField();
    void droppedColumnComesBack();
    void missingIndexAndTemplatesAreAdded();
    void unchangedDefaultTemplatesAreRenewed();
    void numberIndexesComeByName();
    void unreadIndexesAreDroppedByWhatTheyCover();
    void orderLinesLeaveRoomInTheirPages();
    void balanceTriggersBecomePerStatement_data();
    void balanceTriggersBecomePerStatement();
    void balanceTriggersMixedByTwoCopiesAreMended();
    void balanceGainsTheAmount();
    void failingRunLeavesNothingHalfDone();
    void twoMachinesStartingTogether();
    void orderLayoutOnlyWhereItIsMissing_data();
    void orderLayoutOnlyWhereItIsMissing();
    void stockAndPurchaseLayoutsOnlyWhereMissing_data();
    void stockAndPurchaseLayoutsOnlyWhereMissing();
};

void TestUpgrade::newDatabaseOnlyProbes()
{
    TestDb db(TestDb::Kind::Created);
    const RowCounts before = rowCounts();
    const UpgradeCounts c = UpgradeDatabase();
    compareCounts(c, 0, 0, 0, 0, 0);
    QCOMPARE(c.indexes, 0);
    QCOMPARE(c.droppedIndexes, 0);
    QCOMPARE(c.templates, 0);
    QCOMPARE(c.storage, 0);
    QCOMPARE(c.monthSums, 0);
    QCOMPARE(rowCounts(), before);
}

// The upgrade runs at every start: on a database that is current it reads
// each kind of key once (parameters, layout rows, modules, rights, bill
// kinds, indexes, a table's columns), not one statement per key, and writes
// nothing, so a login never waits for the check of a large file.
void TestUpgrade::currentDatabaseIsProbedInAFewStatements()
{
    TestDb db(TestDb::Kind::Created);
    QStringList ran;
    sql::setStatementObserver([&ran](const QString& statement, const Binds&) { ran << statement; });
    const auto stop = qScopeGuard([] { sql::setStatementObserver(nullptr); });
    QCOMPARE(UpgradeDatabase().total(), 0);
    const qsizetype keys = sysParamDefs().size() + upgradeGridRows().size() + moduleTree().size()
                           + permissionCatalogue().size() + billKinds().size();
    QVERIFY2(keys > 300, qPrintable(QString::number(keys)));
    QVERIFY2(ran.size() < 50, qPrintable(ran.join(QLatin1Char('\n'))));
    // The same statement runs at most once per line layout of the
    // creator's list (six of them), never once per key.
    for (const QString& s : ran)
        QVERIFY2(ran.count(s) <= 6, qPrintable(s));
    static const QRegularExpression change(
        QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|REPLACE|CREATE|ALTER|DROP|ANALYZE|PRAGMA)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& s : ran)
        QVERIFY2(!change.match(s).hasMatch(), qPrintable(s));
}

void TestUpgrade::bareDatabaseGetsEverythingOnce()
{
    TestDb db(TestDb::Kind::Bare);
    const RowCounts before = rowCounts();
    // 37 upgrade rows and the line layouts of the creator's list: the 36
    // columns of the order's lines, the 22 of the stock-on-hand grid, the 36
    // of the purchase bills' lines, the delivery note's 54 and the 34 of
    // each of the stock bills' two layouts (kBareLines), and every layout of
    // the seed list with the header captions (listRows).
    // 82 columns: 73, the save stamp of the seven bill tables and the two
    // readings kept beside names. A file
    // without a module, right or bill kind gets the whole tree, catalogue
    // and numbering list a new database holds.
    const int modules = int(moduleTree().size());
    const int rights = int(permissionCatalogue().size());
    const UpgradeCounts c = UpgradeDatabase();
    compareCounts(c, 17, 82, bareRows(), modules, rights);
    QCOMPARE(c.billTypes, int(billKinds().size()));
    // Step 25: the kept sales per customer, goods and month with their
    // triggers; on SQLite those per customer and month.
    const bool pg = sql::dialectOf(db.db()) == Dialect::PostgreSQL;
    // The table, its key, the triggers' function and the triggers; on
    // SQLite the table and its triggers.
    QCOMPARE(c.monthSums, pg ? 3 + int(salemonthsums::TriggerNames().size())
                             : 1 + int(salemonthsums::CustomerMonthTriggerNames().size()));
    const RowCounts after = rowCounts();
    QCOMPARE(after.parameters - before.parameters, 17);
    QCOMPARE(after.columns - before.columns, 82);
    QCOMPARE(after.gridRows - before.gridRows, bareRows());
    QCOMPARE(after.modules - before.modules, modules);
    QCOMPARE(after.permissions - before.permissions, rights);
    QCOMPARE(sql::scalar("select count(*) from cqStockBillType").toInt(), int(billKinds().size()));
    for (const UpgradeColumn& u : schema::upgradeColumns())
        QVERIFY2(columnsOf(u.table).contains(u.column.toUpper()), qPrintable(u.table + "." + u.column));

    const UpgradeCounts again = UpgradeDatabase();
    compareCounts(again, 0, 0, 0, 0, 0);
    QCOMPARE(again.billTypes, 0);
    QCOMPARE(again.monthSums, 0);
    QCOMPARE(rowCounts(), after);
}

void TestUpgrade::missingIndexAndTemplatesAreAdded()
{
    TestDb db(TestDb::Kind::Created);
    // A file from before the order-number index and the print templates;
    // its user has drawn a delivery-note template of his own.
    QString orderNoIndex;
    for (const QString& s : schema::createStatements(sql::dialectOf(db.db()))) {
        if (s.startsWith("CREATE INDEX") && s.contains("ON cqsalebill (forderno)"))
            orderNoIndex = s.section(' ', 2, 2);
    }
    QVERIFY(!orderNoIndex.isEmpty());
    sql::exec("DROP INDEX " + orderNoIndex);
    sql::exec("delete from cq_doc_template where FGongneng in (102, 103)");
    sql::exec("insert into cq_doc_template (FName, FContent, FGongneng, FDescription, FDefault) "
              "values ('我的送货单', '', 103, '', 1)");
    const int otherTemplates = count("cq_doc_template");

    const UpgradeCounts c = UpgradeDatabase();
    QCOMPARE(c.indexes, 1);
    QCOMPARE(c.templates, 1);
    const QString indexQuery = sql::dialectOf(db.db()) == Dialect::SQLite
                                   ? "select count(*) from sqlite_master where type = 'index' and name = :n"
                                   : "select count(*) from pg_indexes where indexname = lower(:n)";
    QCOMPARE(sql::scalar(indexQuery, {{"n", orderNoIndex}}).toInt(), 1);
    QCOMPARE(sql::scalar("select FName from cq_doc_template where FGongneng = 102").toString(),
             QStringLiteral("销售订单(241x93)"));
    QCOMPARE(sql::scalar("select count(*) from cq_doc_template where FGongneng = 103").toInt(), 1);
    QCOMPARE(count("cq_doc_template"), otherTemplates + 1);

    const UpgradeCounts again = UpgradeDatabase();
    QCOMPARE(again.indexes, 0);
    QCOMPARE(again.templates, 0);
}

void TestUpgrade::unchangedDefaultTemplatesAreRenewed()
{
    TestDb db;
    QFile file(QStringLiteral(MERLO_FIXTURES "/templates/sale-note-a4-earlier-default.grf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray earlier = file.readAll();
    const auto content = [](const QString& name) {
        return sql::scalar("select FContent from cq_doc_template where FName = :n and FDefault = 0", {{"n", name}})
            .toByteArray();
    };
    QByteArray current;
    for (const DefaultTemplate& d : DefaultTemplates()) {
        if (d.name == QStringLiteral("送货单(A4)"))
            current = d.tmpl.toText();
    }
    QVERIFY(!current.isEmpty() && current != earlier);
    // A file an earlier program made: its A4 note as that program wrote it,
    // the continuous form redrawn by its user, and a template of the user's
    // own that he named like the A4 default.
    const QString a4 = QStringLiteral("送货单(A4)");
    const QString continuous = QStringLiteral("送货单(三联241x93)");
    QByteArray redrawn = earlier;
    redrawn.replace("产品名称\",\n                \"field", "品名\",\n                \"field");
    QVERIFY(redrawn != earlier);
    sql::exec("update cq_doc_template set FContent = :c where FName = :n", {{"c", earlier}, {"n", a4}});
    sql::exec("update cq_doc_template set FContent = :c where FName = :n", {{"c", redrawn}, {"n", continuous}});
    sql::exec("insert into cq_doc_template (FName, FContent, FGongneng, FDescription, FDefault) "
              "values (:n, :c, 103, '', 1)",
              {{"n", a4}, {"c", QByteArray("{\"title\": \"mine\"}")}});
    const int templates = count("cq_doc_template");

    const UpgradeCounts c = UpgradeDatabase();
    QCOMPARE(c.templates, 1);
    QCOMPARE(content(a4), current);
    QCOMPARE(content(continuous), redrawn);
    QCOMPARE(sql::scalar("select FContent from cq_doc_template where FName = :n and FDefault = 1", {{"n", a4}})
                 .toByteArray(),
             QByteArray("{\"title\": \"mine\"}"));
    QCOMPARE(count("cq_doc_template"), templates);

    QCOMPARE(UpgradeDatabase().templates, 0);
    QCOMPARE(content(a4), current);
}

void TestUpgrade::numberIndexesComeByName()
{
    TestDb db(TestDb::Kind::Created);
    // A file from before the indexes of number, kind and id that numbering
    // reads: each comes back under its own name, on this engine's form.
    const bool lite = sql::dialectOf(db.db()) == Dialect::SQLite;
    QStringList names;
    for (const QString& s : schema::createStatements(sql::dialectOf(db.db()))) {
        if (s.startsWith("CREATE INDEX") && s.contains("(fbillno")
            && (s.contains("FInterID)") || s.contains("FItemID)")))
            names << s.section(' ', 2, 2);
    }
    QCOMPARE(names.size(), 7); // every table that bills are numbered in
    for (const QString& n : names) {
        QVERIFY2(n.startsWith(lite ? "lx_" : "px_"), qPrintable(n));
        sql::exec("DROP INDEX " + n);
    }
    QCOMPARE(UpgradeDatabase().indexes, names.size());
    const QString indexQuery = lite ? "select count(*) from sqlite_master where type = 'index' and name = :n"
                                    : "select count(*) from pg_indexes where indexname = lower(:n)";
    for (const QString& n : names)
        QCOMPARE(sql::scalar(indexQuery, {{"n", n}}).toInt(), 1);
    QCOMPARE(UpgradeDatabase().indexes, 0);
}

void TestUpgrade::unreadIndexesAreDroppedByWhatTheyCover()
{
    TestDb db(TestDb::Kind::Created);
    // A file made by earlier releases, which named an index by its place in
    // its table's list: indexes no query reads any more, one a later line
    // shifted onto the name of another's place, a second copy of a live
    // one, and one the user made himself.
    QString fguige;
    for (const QString& s : schema::createStatements(sql::dialectOf(db.db()))) {
        if (s.startsWith("CREATE INDEX") && s.endsWith("ON cqstockbill (fguige)"))
            fguige = s.section(' ', 2, 2);
    }
    QVERIFY(!fguige.isEmpty());
    sql::exec("DROP INDEX " + fguige);
    const QStringList gone = {"ix_cqsalebill_5", "ix_cqcgbill_5", "ix_cqsalebill_11", "ix_cqstockbill_13",
                              "ix_cqsalebill_6"};
    sql::exec("CREATE INDEX ix_cqsalebill_5 ON cqsalebill (FBillStatus)");
    sql::exec("CREATE INDEX ix_cqcgbill_5 ON cqcgbill (FBillStatus)");
    sql::exec("CREATE INDEX ix_cqsalebill_11 ON cqsalebill (forderno)");
    sql::exec("CREATE INDEX ix_cqstockbill_13 ON cqstockbill (fxinghao,fguige,fname,funit,fbatchno,fstock,"
              "FStockPlace,fcolor,fpack,FBillStatus,fqty,FJIANQTY,FCQTY1,FCQTY2,FCQTY3,FCQTY4,FCQTY5,FCQTY6,"
              "FCQTY7,FCQTY8,FCQTY9,FCQTY10)");
    sql::exec("CREATE INDEX ix_cqsalebill_6 ON cqsalebill (FQuoteInterID,FQuoteEntryID)");
    sql::exec("CREATE INDEX ix_cqstockbill_14 ON cqstockbill (fguige)");
    sql::exec("CREATE INDEX my_status ON cqsalebill (FBillStatus)");
    const QSet<QString> before = indexNames();

    const UpgradeCounts c = UpgradeDatabase();
    QCOMPARE(c.droppedIndexes, gone.size());
    QCOMPARE(c.indexes, 0); // the fguige index is there under its older name
    const QSet<QString> after = indexNames();
    QCOMPARE(before - after, QSet<QString>(gone.cbegin(), gone.cend()));
    QCOMPARE(after - before, QSet<QString>());
    QVERIFY(after.contains("ix_cqstockbill_14"));
    QVERIFY(after.contains("my_status"));

    const UpgradeCounts again = UpgradeDatabase();
    QCOMPARE(again.total(), 0);
    QCOMPARE(indexNames(), after);
}

namespace {

// The names of the stock lines' triggers, in lower case.
QSet<QString> stockLineTriggers()
{
    const bool lite = sql::dialectOf(sql::defaultDb()) == Dialect::SQLite;
    QSqlQuery q = sql::exec(lite ? "select name from sqlite_master where type = 'trigger' and tbl_name = 'cqstockbill'"
                                 : "select t.tgname from pg_trigger t join pg_class c on c.oid = t.tgrelid "
                                   "where c.relname = 'cqstockbill' and not t.tgisinternal");
    QSet<QString> out;
    while (q.next())
        out << q.value(0).toString().toLower();
    return out;
}

double balanceOf(const QString& model)
{
    return sql::scalar("select fqty from cqstockonhand where fxinghao = :m", {{"m", model}}).toDouble();
}

double linesOf(const QString& model)
{
    return sql::scalar(
               "select sum(fqty) from cqstockbill where fxinghao = :m and FBillStatus is distinct from '已作废'",
               {{"m", model}})
        .toDouble();
}

} // namespace

void TestUpgrade::balanceTriggersBecomePerStatement_data()
{
    QTest::addColumn<QStringList>("missing"); // per-line triggers the older file has lost
    QTest::newRow("the whole per-line set") << QStringList();
    QTest::newRow("the per-line set without its update trigger") << QStringList{"cqstockbill_onhand_update"};
}

void TestUpgrade::balanceTriggersBecomePerStatement()
{
    QFETCH(QStringList, missing);
    TestDb db(TestDb::Kind::Created);
    const Dialect d = sql::dialectOf(db.db());
    const QStringList current = stockbalance::TriggerNames(d);
    const QSet<QString> made(current.cbegin(), current.cend());
    QCOMPARE(stockLineTriggers(), made);
    if (d == Dialect::SQLite) {
        // SQLite keeps its balance per line: the step finds nothing to do.
        QCOMPARE(stockbalance::ReplaceRowTriggers(db.db()), 0);
        QCOMPARE(UpgradeDatabase().total(), 0);
        QCOMPARE(stockLineTriggers(), made);
        return;
    }
    // A file from before: the per-line function and triggers, the truncate
    // trigger as it was.
    for (const QString& name : current) {
        if (name != "cqstockbill_onhand_truncate")
            sql::exec(QStringLiteral("DROP TRIGGER %1 ON cqstockbill").arg(name));
    }
    for (const QString& s : stockbalance::RowTriggerStatements()) {
        const QString name = s.section(' ', 2, 2).toLower();
        if (s.startsWith("CREATE TRIGGER") && (name == "cqstockbill_onhand_truncate" || missing.contains(name)))
            continue;
        sql::exec(s);
    }
    sql::exec("insert into cqstockbill (FInterID, FEntryID, fxinghao, fqty) values (1, 1, 'BV', 10), (1, 2, 'BV', 4), "
              "(1, 3, 'RV', 2)");
    QCOMPARE(balanceOf("BV"), 14.0);
    // A figure changed behind the balance's back shows whether it is filled again.
    sql::exec("update cqstockonhand set fqty = 1000 where fxinghao = 'RV'");

    const UpgradeCounts c = UpgradeDatabase();
    QCOMPARE(c.rowTriggers, 2 - int(missing.size()));
    QCOMPARE(stockLineTriggers(), made);
    if (missing.isEmpty()) {
        // Taken over as it stood, inside the upgrade's transaction.
        QCOMPARE(c.stockBalance, 0);
        QCOMPARE(balanceOf("RV"), 1000.0);
        sql::exec("update cqstockonhand set fqty = 2 where fxinghao = 'RV'");
    } else {
        // A set with a gap cannot be trusted: the triggers come and the balance is filled afresh.
        QCOMPARE(c.stockBalance, 3);
        QCOMPARE(balanceOf("RV"), 2.0);
    }
    QCOMPARE(c.total(), c.rowTriggers + c.stockBalance);

    // The balance follows per statement from now on, once per line.
    sql::exec("insert into cqstockbill (FInterID, FEntryID, fxinghao, fqty) values (2, 1, 'BV', 1.5), (2, 2, 'RV', 3)");
    sql::exec("update cqstockbill set fxinghao = 'RV' where FInterID = 1 and FEntryID = 2");
    sql::exec("delete from cqstockbill where FInterID = 1 and FEntryID = 1");
    QCOMPARE(balanceOf("BV"), linesOf("BV"));
    QCOMPARE(balanceOf("RV"), linesOf("RV"));
    QCOMPARE(balanceOf("BV"), 1.5);
    QCOMPARE(balanceOf("RV"), 9.0);

    const UpgradeCounts again = UpgradeDatabase();
    QCOMPARE(again.total(), 0);
    QCOMPARE(stockLineTriggers(), made);
}

// A database where an older copy of the program remade merlo_stockonhand()
// with its per-line body under statement triggers that called it, and
// added its per-line triggers beside them: the balance went wrong (the
// statement triggers ran a per-line body with no line). The upgrade drops
// every trigger calling that function, whatever its name or kind, then the
// function, makes the statement set and fills the balance afresh.
void TestUpgrade::balanceTriggersMixedByTwoCopiesAreMended()
{
    TestDb db(TestDb::Kind::Created);
    if (sql::dialectOf(db.db()) != Dialect::PostgreSQL)
        QSKIP("SQLite's triggers have one form, the same names in every copy");
    for (const QString& name : stockbalance::TriggerNames(Dialect::PostgreSQL))
        sql::exec(QStringLiteral("DROP TRIGGER %1 ON cqstockbill").arg(name));
    for (const QString& s : stockbalance::RowTriggerStatements())
        sql::exec(s);
    for (const char* event : {"insert", "delete", "update"})
        sql::exec(QStringLiteral("CREATE TRIGGER cqstockbill_onhand_stmt_%1 AFTER %1 ON cqstockbill "
                                 "FOR EACH STATEMENT EXECUTE FUNCTION merlo_stockonhand()")
                      .arg(QString::fromLatin1(event)));
    sql::exec("insert into cqstockbill (FInterID, FEntryID, fxinghao, fqty) values (1, 1, 'BV', 10), (1, 2, 'BV', 4), "
              "(1, 3, 'RV', 2)");
    sql::exec("update cqstockbill set fqty = 5 where FInterID = 1 and FEntryID = 2");
    const auto blankRows = [] { return sql::scalar("select count(*) from cqstockonhand where fxinghao = ''").toInt(); };
    QVERIFY(blankRows() > 0); // the fault being mended

    const UpgradeCounts c = UpgradeDatabase();
    QCOMPARE(c.rowTriggers, 6);
    QCOMPARE(c.stockBalance, int(stockbalance::TriggerNames(Dialect::PostgreSQL).size()));
    const QStringList current = stockbalance::TriggerNames(Dialect::PostgreSQL);
    QCOMPARE(stockLineTriggers(), QSet<QString>(current.cbegin(), current.cend()));
    QVERIFY(sql::scalar("select to_regprocedure('merlo_stockonhand()') is null").toBool());
    QCOMPARE(blankRows(), 0);
    QCOMPARE(balanceOf("BV"), 15.0);
    QCOMPARE(balanceOf("RV"), 2.0);

    sql::exec("insert into cqstockbill (FInterID, FEntryID, fxinghao, fqty) values (2, 1, 'BV', 1), (2, 2, 'RV', 3)");
    sql::exec("update cqstockbill set fxinghao = 'RV' where FInterID = 1 and FEntryID = 2");
    sql::exec("delete from cqstockbill where FInterID = 1 and FEntryID = 1");
    QCOMPARE(balanceOf("BV"), linesOf("BV"));
    QCOMPARE(balanceOf("RV"), linesOf("RV"));
    QCOMPARE(blankRows(), 0);
    QCOMPARE(UpgradeDatabase().total(), 0);
}

// A balance made before it kept the amount: the column comes, the triggers
// that did not keep it are made again (whatever their bodies) and it is
// filled from the lines; the amount follows every write from then on.
void TestUpgrade::balanceGainsTheAmount()
{
    TestDb db(TestDb::Kind::Created);
    const Dialect d = sql::dialectOf(db.db());
    const bool pg = d == Dialect::PostgreSQL;
    sql::exec("insert into cqstockbill (FInterID, FEntryID, fxinghao, fqty, famount) values "
              "(1, 1, 'BV', 10, 50), (1, 2, 'BV', 4, 20.5), (1, 3, 'RV', 2, 7)");
    const QStringList names = stockbalance::TriggerNames(d);
    for (const QString& name : names)
        sql::exec(QStringLiteral("DROP TRIGGER %1%2").arg(name, pg ? QStringLiteral(" ON cqstockbill") : QString()));
    sql::exec("ALTER TABLE cqstockonhand DROP COLUMN famount");
    // The older triggers by their names, standing for bodies without the amount.
    if (pg)
        sql::exec("CREATE FUNCTION merlo_test_older() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RETURN NULL; "
                  "END $f$");
    for (const QString& name : names) {
        const QString event = name.endsWith("truncate") ? "TRUNCATE" : "INSERT";
        sql::exec(pg ? QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON cqstockbill FOR EACH STATEMENT "
                                      "EXECUTE FUNCTION merlo_test_older()")
                           .arg(name, event)
                     : QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON cqstockbill BEGIN SELECT 1; END").arg(name));
    }

    const UpgradeCounts c = UpgradeDatabase();
    QCOMPARE(c.stockBalance, 1 + int(names.size()));
    const auto amountOf = [](const char* model) {
        return sql::scalar("select famount from cqstockonhand where fxinghao = :m", {{"m", model}}).toDouble();
    };
    QCOMPARE(amountOf("BV"), 70.5);
    QCOMPARE(amountOf("RV"), 7.0);
    QCOMPARE(balanceOf("BV"), 14.0);

    sql::exec("insert into cqstockbill (FInterID, FEntryID, fxinghao, fqty, famount) values (2, 1, 'BV', 1, 3)");
    sql::exec("update cqstockbill set famount = 9 where FInterID = 1 and FEntryID = 3");
    sql::exec("delete from cqstockbill where FInterID = 1 and FEntryID = 1");
    QCOMPARE(amountOf("BV"), 23.5);
    QCOMPARE(amountOf("RV"), 9.0);
    QCOMPARE(balanceOf("BV"), linesOf("BV"));
    QCOMPARE(UpgradeDatabase().total(), 0);
}

void TestUpgrade::orderLinesLeaveRoomInTheirPages()
{
    TestDb db(TestDb::Kind::Created);
    if (sql::dialectOf(db.db()) != Dialect::PostgreSQL)
        QSKIP("storage parameters are PostgreSQL's");
    const QString options = "select coalesce(array_to_string(reloptions, ','), '') from pg_class "
                            "where oid = to_regclass('cqorderbill')";
    QCOMPARE(sql::scalar(options).toString(), QStringLiteral("fillfactor=80"));
    // A database made before: the upgrade sets the parameter once.
    sql::exec("ALTER TABLE cqorderbill RESET (fillfactor)");
    QCOMPARE(sql::scalar(options).toString(), QString());
    QCOMPARE(UpgradeDatabase().storage, 1);
    QCOMPARE(sql::scalar(options).toString(), QStringLiteral("fillfactor=80"));
    QCOMPARE(UpgradeDatabase().storage, 0);
}

void TestUpgrade::addedRowsCarryTheirValues()
{
    TestDb db(TestDb::Kind::Bare);
    UpgradeDatabase();
    QSqlQuery q = sql::exec(
        "select fitemid, findex, fparameter, fbianliang, fhide from pisysparameter where fname = :n",
        {{"n", QStringLiteral("存货价格取均价时取最近次数")}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 208);
    QCOMPARE(q.value(1).toInt(), 208);
    QCOMPARE(q.value(2).toString(), QStringLiteral("5"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("STOCKPRICETOP"));
    QCOMPARE(q.value(4).toInt(), 0);
    QCOMPARE(sql::scalar("select fitemid from pisysparameter where fname = :n",
                         {{"n", QStringLiteral("开单时成本价格来源于")}})
                 .toInt(),
             207);

    q = sql::exec("select fshowname, FStr1, fwidth, FCOLID, findex, FEDITORTYPE, fhide, fsethide from picxGridsetting "
                  "where ftablename = 'cqsalebill' and ffieldname = 'FJIANQTY'");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("件数"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("件数"));
    QCOMPARE(q.value(2).toInt(), 0);
    QCOMPARE(q.value(3).toInt(), 60);
    QCOMPARE(q.value(4).toInt(), 60);
    QCOMPARE(q.value(5).toString(), QStringLiteral("edFloat"));
    QCOMPARE(q.value(6).toInt(), 0);
    QCOMPARE(q.value(7).toInt(), 0);
    QCOMPARE(sql::scalar(
                 "select FCOLID from picxGridsetting where ftablename = 'cqstockbill' and ffieldname = 'FDescription5'")
                 .toInt(),
             43);
    QCOMPARE(sql::scalar("select count(*) from picxGridsetting where ftablename = :t",
                         {{"t", QStringLiteral("销售查单-订单")}})
                 .toInt(),
             4 + int(seedLayout(QStringLiteral("销售查单-订单"))->columns.size()));

    q = sql::exec("select FParentID, FName, FICON1, FICON2, FIndex from cq_Module where FModuleID = 1163");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2);
    QCOMPARE(q.value(1).toString(), QStringLiteral("车号送货汇总明细表"));
    QCOMPARE(q.value(4).toInt(), 18);
    QCOMPARE(sql::scalar("select FName from cq_ModulePermission where FPerssionID = 110420").toString(),
             QStringLiteral("销售收款-允许更改业务员"));
    QCOMPARE(sql::scalar("select FIndex from cq_ModulePermission where FPerssionID = 116313").toInt(), 2);
}

// A module or right added to the catalogue after a release reaches older
// databases through the upgrade's rows: those rows must be the catalogue's
// own (a report module's view and export rights included), or an upgraded
// database shows another tree than a new one.
void TestUpgrade::addedModulesAreTheCataloguesRows()
{
    TestDb db(TestDb::Kind::Bare);
    UpgradeDatabase();
    QStringList faults;
    QSqlQuery q = sql::exec("select FModuleID, FParentID, FName, FICON1, FICON2, FIndex from cq_Module");
    int modules = 0;
    while (q.next()) {
        ++modules;
        const int id = q.value(0).toInt();
        const auto m = std::find_if(moduleTree().begin(), moduleTree().end(),
                                    [id](const ModuleDef& d) { return d.id == id; });
        if (m == moduleTree().end())
            faults << QStringLiteral("module %1: not in the catalogue").arg(id);
        else if (q.value(1).toInt() != m->parentId || q.value(2).toString() != m->name || q.value(3).toInt() != m->icon1
                 || q.value(4).toInt() != m->icon2 || q.value(5).toInt() != m->index)
            faults << QStringLiteral("module %1: the upgrade's row is not the catalogue's").arg(id);
    }
    QSet<int> rights;
    q = sql::exec("select FPerssionID, FModuleID, FName, FIndex from cq_ModulePermission");
    while (q.next()) {
        const int id = q.value(0).toInt();
        rights << id;
        const auto p = std::find_if(permissionCatalogue().begin(), permissionCatalogue().end(),
                                    [id](const PermissionDef& d) { return d.id == id; });
        if (p == permissionCatalogue().end())
            faults << QStringLiteral("right %1: not in the catalogue").arg(id);
        else if (q.value(1).toInt() != p->moduleId || q.value(2).toString() != p->name
                 || q.value(3).toInt() != p->index)
            faults << QStringLiteral("right %1: the upgrade's row is not the catalogue's").arg(id);
    }
    // The report module the upgrade brings (the vehicle deliveries) comes
    // with both rights its window tests.
    for (const int action : {kReportView, kReportExport}) {
        const int id = reportPermission(QStringLiteral("TfrmRptSale23"), action);
        if (!rights.contains(id))
            faults << QStringLiteral("right %1 of the added report module: not added").arg(id);
    }
    QCOMPARE(modules, int(moduleTree().size()));
    QCOMPARE(rights.size(), int(permissionCatalogue().size()));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestUpgrade::columnInOtherLetterCaseIsPresent()
{
    TestDb db(TestDb::Kind::Bare);
    sql::exec("alter table cqsalebill add column fjianqty DOUBLE PRECISION");
    sql::exec("alter table cqproduct add column ftcl VARCHAR(10)");
    compareCounts(UpgradeDatabase(), 17, 80, bareRows(), int(moduleTree().size()), int(permissionCatalogue().size()));
    QCOMPARE(columnsOf("cqsalebill").count("FJIANQTY"), 1);
    QCOMPARE(columnsOf("cqproduct").count("FTCL"), 1);
}

void TestUpgrade::captionUnderAnotherIdIsPresent()
{
    TestDb db(TestDb::Kind::Bare);
    sql::exec("insert into pisysparameter (fitemid, fname, fparameter, fbianliang, fhide, findex) "
              "values (999, :n, '100', 'BEGINBILLNO', 0, 999)",
              {{"n", QStringLiteral("起始单号")}});
    compareCounts(UpgradeDatabase(), 16, 82, bareRows(), int(moduleTree().size()), int(permissionCatalogue().size()));
    QCOMPARE(sql::scalar("select count(*) from pisysparameter where fname = :n", {{"n", QStringLiteral("起始单号")}})
                 .toInt(),
             1);
    QCOMPARE(sql::scalar("select fparameter from pisysparameter where fname = :n", {{"n", QStringLiteral("起始单号")}})
                 .toString(),
             QStringLiteral("100"));
    QCOMPARE(sql::scalar("select count(*) from pisysparameter where fitemid = 108").toInt(), 0);
}

void TestUpgrade::gridRowIsProbedByLayoutAndField()
{
    TestDb db(TestDb::Kind::Bare);
    sql::exec("insert into picxGridsetting (ftablename, ffieldname, fshowname, FStr1, fwidth, FCOLID, findex) "
              "values ('cqsalebill', 'fjianqty', :c, :c, 80, 12, 12)",
              {{"c", QStringLiteral("箱数")}});
    compareCounts(UpgradeDatabase(), 17, 82, bareRows() - 1, int(moduleTree().size()),
                  int(permissionCatalogue().size()));
    QSqlQuery q = sql::exec("select fshowname, fwidth, FCOLID from picxGridsetting "
                            "where ftablename = 'cqsalebill' and UPPER(ffieldname) = 'FJIANQTY'");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("箱数"));
    QCOMPARE(q.value(1).toInt(), 80);
    QCOMPARE(q.value(2).toInt(), 12);
    QVERIFY(!q.next());
}

void TestUpgrade::droppedColumnComesBack()
{
    TestDb db(TestDb::Kind::Created);
    const QStringList full = columnsOf("cqsalebill");
    const QStringList product = columnsOf("cqproduct");
    sql::exec("alter table cqsalebill drop column FTCL");
    QVERIFY(!columnsOf("cqsalebill").contains("FTCL"));
    compareCounts(UpgradeDatabase(), 0, 1, 0, 0, 0);
    QStringList now = columnsOf("cqsalebill");
    QCOMPARE(now.size(), full.size());
    QCOMPARE(QSet<QString>(now.begin(), now.end()), QSet<QString>(full.begin(), full.end()));
    QCOMPARE(columnsOf("cqproduct"), product);
    const QString type =
        testOnPostgres()
            ? sql::scalar(
                  "select data_type || '(' || character_maximum_length || ')' from information_schema.columns "
                  "where table_schema = current_schema() and table_name = 'cqsalebill' and column_name = 'ftcl'")
                  .toString()
            : sql::scalar("select type from pragma_table_info('cqsalebill') where UPPER(name) = 'FTCL'").toString();
    QVERIFY2(type.compare("VARCHAR(10)", Qt::CaseInsensitive) == 0
                 || type.compare("character varying(10)", Qt::CaseInsensitive) == 0,
             qPrintable(type));
}

void TestUpgrade::failingRunLeavesNothingHalfDone()
{
    TestDb db(TestDb::Kind::Bare);
    // A file that lacks a table the upgrade needs is not repaired: the run
    // stops with the database error and leaves no half-done upgrade behind.
    sql::exec("drop table cqcgfukuan");
    const int parameters = count("pisysparameter");
    QVERIFY_THROWS_EXCEPTION(DbError, UpgradeDatabase());
    QCOMPARE(count("pisysparameter"), parameters);
    QVERIFY(!columnsOf("cqsaleshoukuan").contains("FCSBIANMA"));
}

void TestUpgrade::twoMachinesStartingTogether()
{
    TestDb db(TestDb::Kind::Bare);
    const RowCounts before = rowCounts();
    struct Result {
        UpgradeCounts counts;
        QString error;
    };
    Result results[2];
    const QString address = db.address();
    const auto machine = [&](Result* r) {
        const QString name = QStringLiteral("machine-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString error;
        if (!openConnection(name, address, false, &error)) {
            r->error = error;
            return;
        }
        {
            QSqlDatabase conn = QSqlDatabase::database(name, false);
            try {
                r->counts = UpgradeDatabase(conn);
            } catch (const DbError& e) {
                r->error = e.message();
            }
            conn.close();
        }
        QSqlDatabase::removeDatabase(name);
    };
    QThread* a = QThread::create(machine, &results[0]);
    QThread* b = QThread::create(machine, &results[1]);
    a->start();
    b->start();
    QVERIFY(a->wait(QDeadlineTimer(120000)));
    QVERIFY(b->wait(QDeadlineTimer(120000)));
    delete a;
    delete b;
    QCOMPARE(results[0].error, QString());
    QCOMPARE(results[1].error, QString());
    const UpgradeCounts& x = results[0].counts;
    const UpgradeCounts& y = results[1].counts;
    // One machine did the work, the other found it done.
    QCOMPARE(std::min(x.total(), y.total()), 0);
    compareCounts(x.total() ? x : y, 17, 82, bareRows(), int(moduleTree().size()), int(permissionCatalogue().size()));
    const RowCounts after = rowCounts();
    QCOMPARE(after.parameters - before.parameters, 17);
    QCOMPARE(after.gridRows - before.gridRows, bareRows());
    QCOMPARE(sql::scalar("select count(distinct fname) from pisysparameter").toInt(), after.parameters);
}

void TestUpgrade::orderLayoutOnlyWhereItIsMissing_data()
{
    QTest::addColumn<QString>("ownField"); // a column the company laid out before; "" none
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("no layout") << QString() << 36 << 50;
    QTest::newRow("a layout of its own") << QStringLiteral("fxinghao") << 0 << 15;
}

void TestUpgrade::orderLayoutOnlyWhereItIsMissing()
{
    QFETCH(QString, ownField);
    QFETCH(int, written);
    QFETCH(int, rowsAfter);
    TestDb db(TestDb::Kind::Bare);
    if (!ownField.isEmpty())
        sql::exec("insert into picxGridsetting (ftablename, ffieldname, fshowname, FStr1, fwidth, FCOLID, findex) "
                  "values ('CQOrderBill', :f, :c, :c, 120, 1, 1)",
                  {{"f", ownField}, {"c", QStringLiteral("型号规格")}});
    const UpgradeCounts c = UpgradeDatabase();
    // The upgrade's 14 rows of the layout are there in both cases (beside
    // the stock-on-hand and purchase layouts, missing in a bare file).
    QCOMPARE(c.gridRows, bareRows() - 36 + written);
    const auto rows = [] {
        return sql::scalar("select count(*) from picxGridsetting where UPPER(ftablename) = 'CQORDERBILL'").toInt();
    };
    QCOMPARE(rows(), rowsAfter);
    if (written) {
        QCOMPARE(sql::scalar("select fshowname from picxGridsetting where ftablename = 'cqorderbill' and FCOLID = 36")
                     .toString(),
                 QStringLiteral("未送货数量"));
    } else {
        QCOMPARE(sql::scalar("select fwidth from picxGridsetting where UPPER(ffieldname) = 'FXINGHAO' and "
                             "UPPER(ftablename) = 'CQORDERBILL'")
                     .toInt(),
                 120);
    }
    // Run again: nothing more.
    QCOMPARE(UpgradeDatabase().gridRows, 0);
    QCOMPARE(rows(), rowsAfter);
}

void TestUpgrade::stockAndPurchaseLayoutsOnlyWhereMissing_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("ownField"); // a column the company laid out before; "" none
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("rowsAfter"); // with the upgrade's pieces row
    QTest::newRow("stock on hand, none") << "QUERYSTOCK" << QString() << 22 << 23;
    QTest::newRow("stock on hand, its own") << "querystock"
                                            << "fxinghao" << 0 << 2;
    QTest::newRow("purchase lines, none") << "cqcgbill" << QString() << 36 << 37;
    QTest::newRow("purchase lines, its own") << "CQCGBILL"
                                             << "fname" << 0 << 2;
}

void TestUpgrade::stockAndPurchaseLayoutsOnlyWhereMissing()
{
    QFETCH(QString, layout);
    QFETCH(QString, ownField);
    QFETCH(int, written);
    QFETCH(int, rowsAfter);
    TestDb db(TestDb::Kind::Bare);
    if (!ownField.isEmpty())
        sql::exec("insert into picxGridsetting (ftablename, ffieldname, fshowname, FStr1, fwidth, FCOLID, findex) "
                  "values (:t, :f, :c, :c, 120, 1, 1)",
                  {{"t", layout}, {"f", ownField}, {"c", QStringLiteral("型号规格")}});
    const UpgradeCounts c = UpgradeDatabase();
    const int others = bareRows() - (layout.toUpper() == "QUERYSTOCK" ? 22 : 36);
    QCOMPARE(c.gridRows, others + written);
    const auto rows = [&] {
        return sql::scalar("select count(*) from picxGridsetting where UPPER(ftablename) = UPPER(:t)", {{"t", layout}})
            .toInt();
    };
    QCOMPARE(rows(), rowsAfter);
    const auto field = [&](int colId) {
        return sql::scalar("select UPPER(ffieldname) from picxGridsetting where UPPER(ftablename) = UPPER(:t) "
                           "and FCOLID = :c",
                           {{"t", layout}, {"c", colId}})
            .toString();
    };
    if (written && layout.toUpper() == "QUERYSTOCK") {
        // The pop-up colours and aligns by place: name, model, specification
        // at 1-3, the quantity at 6, the unit at 7; the pieces at 23.
        const QStringList places{field(1), field(2), field(3), field(6), field(7), field(23)};
        QCOMPARE(places, (QStringList{"FNAME", "FXINGHAO", "FGUIGE", "FQTY", "FUNIT", "FJIANQTY"}));
    } else if (written) {
        QCOMPARE(field(11), QStringLiteral("FQTY"));
        QCOMPARE(field(38), QStringLiteral("FJIANQTY"));
    } else {
        QCOMPARE(field(1), ownField.toUpper());
        QCOMPARE(sql::scalar("select fwidth from picxGridsetting where UPPER(ftablename) = UPPER(:t) and FCOLID = 1",
                             {{"t", layout}})
                     .toInt(),
                 120);
    }
    // Run again: nothing more.
    QCOMPARE(UpgradeDatabase().gridRows, 0);
    QCOMPARE(rows(), rowsAfter);
}

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_db_upgrade.moc"
