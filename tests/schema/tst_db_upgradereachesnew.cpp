// Every database reaches what the creator makes today: a file made by an
// earlier release's schema (tests/fixtures/schemas: the one before its
// indexes were named by what they cover, and an older one without the added
// columns, still holding the indexes later steps dropped) and a new database
// with pieces taken away or switched off, once upgraded, hold the same
// tables, columns, indexes (by what they cover), views, triggers and
// functions as a new database, and the same starting rows of the kinds:
// numbering rows, modules, rights, line and finder layouts, templates. The
// operation log says what was made again, and a kept table filled again
// from its lines has its word on screen meanwhile.

#include "BillParas.h"
#include "CatalogNames.h"
#include "DatabaseUpgrade.h"
#include "ShownWait.h"
#include "Schema.h"
#include "SeedBillLayouts.h"
#include "SeedLayouts.h"
#include "TestDb.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

#include <functional>

namespace {

bool lite()
{
    return sql::dialectOf(sql::defaultDb()) == Dialect::SQLite;
}

// The rows of a statement, each row its values joined, sorted.
QStringList rowsOf(const QString& statement)
{
    QSqlQuery q = sql::exec(statement);
    QStringList out;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        out << values.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

// What the database holds as the creator makes it, each part as sorted texts.
struct Catalogue {
    QStringList columns, indexes, views, triggers, functions;
};

Catalogue catalogue()
{
    Catalogue c;
    c.columns = rowsOf(lite() ? "SELECT lower(m.name), lower(p.name) FROM sqlite_master m, "
                                "pragma_table_info(m.name) p WHERE m.type = 'table'"
                              : "SELECT c.relname, a.attname FROM pg_attribute a JOIN pg_class c "
                                "ON c.oid = a.attrelid WHERE c.relnamespace = (SELECT oid FROM pg_namespace "
                                "WHERE nspname = current_schema()) AND c.relkind = 'r' AND a.attnum > 0 "
                                "AND NOT a.attisdropped");
    for (const catalog::HeldIndex& i : catalog::indexes(sql::defaultDb()))
        c.indexes << i.covers + (i.unique ? " unique" : "");
    c.indexes.sort();
    // A view by its columns as it shows them.
    const QStringList held = rowsOf(lite() ? "SELECT lower(name) FROM sqlite_master WHERE type = 'view'"
                                           : "SELECT relname FROM pg_class WHERE relkind = 'v' AND relnamespace = "
                                             "(SELECT oid FROM pg_namespace WHERE nspname = current_schema())");
    for (const QString& v : held) {
        const QSqlRecord r = sql::exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(v)).record();
        QStringList names;
        for (int i = 0; i < r.count(); ++i)
            names << r.fieldName(i).toLower();
        c.views << v + ": " + names.join(',');
    }
    for (const catalog::HeldTrigger& t : catalog::triggers(sql::defaultDb()))
        c.triggers << QStringLiteral("%1 on %2 %3: %4")
                          .arg(t.name, t.table, t.enabled ? "on" : "off", t.statement.simplified());
    c.triggers.sort();
    if (!lite())
        c.functions = rowsOf("SELECT proname, md5(prosrc) FROM pg_proc WHERE pronamespace = "
                             "(SELECT oid FROM pg_namespace WHERE nspname = current_schema())");
    return c;
}

// The starting rows a kind needs, as the program writes them (no ids the
// database numbered).
QStringList kindRows()
{
    QStringList layouts = lineLayoutNames();
    for (const SeedLayout& l : seedLayouts())
        layouts << l.name;
    for (const UpgradeGridRow& g : upgradeGridRows())
        layouts << g.layout;
    layouts << QStringLiteral("送货单表头文字");
    Binds binds;
    const QString marks = sql::bindList(binds, "l", layouts);
    QSqlQuery q = sql::exec(QStringLiteral("SELECT ftablename, ffieldname, fshowname, FStr1, fwidth, FCOLID, findex, "
                                           "FEDITORTYPE, falign, FIsSave, FReadOnly FROM picxGridsetting "
                                           "WHERE ftablename IN (%1)")
                                .arg(marks),
                            binds);
    QStringList out;
    while (q.next()) {
        QStringList values{"layout"};
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        out << values.join('|');
    }
    out += rowsOf("SELECT 'kind', FTypeID, FName, FCaptionName, FPrefix, FDescription, FHide, FIndex, FBillNoSQL, "
                  "FTableName, FInterIDFieldByName FROM cqStockBillType");
    out += rowsOf("SELECT 'module', FModuleID, FParentID, FName, FICON1, FICON2, FIndex FROM cq_Module");
    out += rowsOf("SELECT 'right', FPerssionID, FModuleID, FName, FIndex FROM cq_ModulePermission");
    QSqlQuery t = sql::exec("SELECT FName, FGongneng, FDescription, FDefault, FContent FROM cq_doc_template");
    while (t.next())
        out << QStringLiteral("template|%1|%2|%3|%4|%5")
                   .arg(t.value(0).toString(), t.value(1).toString(), t.value(2).toString(), t.value(3).toString(),
                        QString::fromLatin1(QCryptographicHash::hash(t.value(4).toByteArray(),
                                                                     QCryptographicHash::Sha1)
                                                .toHex()));
    out.sort();
    return out;
}

// Lines of `have` not in `want` and the other way, for a readable failure.
QString difference(const QStringList& have, const QStringList& want)
{
    QStringList lines;
    for (const QString& h : have)
        if (!want.contains(h))
            lines << "+ " + h.left(300);
    for (const QString& w : want)
        if (!have.contains(w))
            lines << "- " + w.left(300);
    return lines.mid(0, 40).join('\n');
}

#define COMPARE_PART(have, want, part)                                                                               \
    QVERIFY2(have.part == want.part, qPrintable(QStringLiteral(#part ":\n") + difference(have.part, want.part)))

// A statement per "\n;;\n" of an earlier release's schema of this engine.
QStringList fixtureStatements(const QString& release)
{
    QFile f(QStringLiteral(MERLO_FIXTURES "/schemas/%1-%2.sql").arg(release, lite() ? "sqlite" : "postgres"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split("\n;;\n", Qt::SkipEmptyParts);
}

// The kept sales per month's function with another body, as an earlier
// release wrote it.
void earlierMonthSumsBody()
{
    const QString body = sql::scalar("SELECT prosrc FROM pg_proc WHERE proname = 'merlo_salemonthsum'").toString();
    QVERIFY(!body.isEmpty());
    sql::exec("CREATE OR REPLACE FUNCTION merlo_salemonthsum() RETURNS trigger LANGUAGE plpgsql AS $f$"
              + QString(body).replace("RETURN NULL;", "RETURN NULL; -- an earlier body") + "$f$");
}

// The upgrade's rows of the operation log, "function: memo", in their order.
QStringList upgradeLog()
{
    QSqlQuery q = sql::exec("SELECT FFunction, FMemo FROM piOperation WHERE FModule = '数据库升级' ORDER BY FItemID");
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + ": " + q.value(1).toString();
    return out;
}

// The functions of those rows alone.
QStringList upgradeLogFunctions()
{
    QStringList out;
    for (const QString& row : upgradeLog())
        out << row.section(':', 0, 0);
    return out;
}

// The words of long work shown while the test runs, each begun and ended.
QStringList g_longWork;
int g_longWorkOpen = 0;

} // namespace

class TestUpgradeReachesNew : public QObject {
    Q_OBJECT

    Catalogue m_new;
    QStringList m_newRows;

    // The upgraded database's catalogue and the rows a kind needs are a new
    // database's (the parameters, users and lists are the creator's alone),
    // and a second upgrade finds nothing to do.
    void holdsWhatANewOneDoes()
    {
        const Catalogue have = catalogue();
        COMPARE_PART(have, m_new, columns);
        COMPARE_PART(have, m_new, indexes);
        COMPARE_PART(have, m_new, views);
        COMPARE_PART(have, m_new, triggers);
        COMPARE_PART(have, m_new, functions);
        const QStringList rows = kindRows();
        QVERIFY2(rows == m_newRows, qPrintable(difference(rows, m_newRows)));
        const QStringList said = upgradeLog();
        QCOMPARE(UpgradeDatabase().total(), 0);
        QCOMPARE(upgradeLog(), said); // a run that finds all in place says nothing
    }

private slots:
    void initTestCase()
    {
        // Only the fill's word, shown at once: an ordinary wait (a slow
        // answer on a busy machine) is never shown here.
        sql::setShowWaitAfter(24 * 3600 * 1000);
        sql::setWaitDisplay({[](const QString& word) {
                                 g_longWork << word;
                                 ++g_longWorkOpen;
                             },
                             nullptr, [] { --g_longWorkOpen; }});
        TestDb db;
        m_new = catalogue();
        m_newRows = kindRows();
        QVERIFY(m_new.indexes.size() > 100);
        QVERIFY(m_newRows.size() > 1000);
    }

    // The engine gives each index back covering what our statement says:
    // a new database's catalogue holds every index of the statements, by
    // what it covers, under the name made of it.
    void catalogueCoversWhatTheStatementsSay()
    {
        TestDb db;
        QStringList made;
        for (const QString& s : schema::createStatements(sql::dialectOf(db.db()))) {
            if (!s.startsWith("CREATE INDEX") && !s.startsWith("CREATE UNIQUE INDEX"))
                continue;
            const QString covers = schema::indexCovers(s);
            made << covers + (s.startsWith("CREATE UNIQUE") ? " unique" : "");
            const int at = s.startsWith("CREATE UNIQUE") ? 3 : 2;
            const QString name = s.section(' ', at, at);
            if (name != "ux_cqsalemonthsum")
                QCOMPARE(name.toLower(), schema::indexName(name.left(2), covers.section(':', 0, 0), covers));
        }
        made.sort();
        QVERIFY2(m_new.indexes == made, qPrintable(difference(m_new.indexes, made)));
        QCOMPARE(QSet<QString>(made.cbegin(), made.cend()).size(), made.size());
    }

    // A file made by an earlier release's schema, without rows: its
    // catalogue becomes a new database's, and it gets every row a kind needs.
    void earlierReleaseReachesNew_data()
    {
        QTest::addColumn<QString>("release");
        QTest::addColumn<QStringList>("said"); // among what the log says
        QTest::newRow("indexes named by place")
            << "positional" << QStringList{"补建索引", "重建视图", "重建触发器", "重新计算汇总", "补充初始数据"};
        QTest::newRow("before the added columns")
            << "older"
            << QStringList{"补建表和字段", "补建索引", "重建视图", "重建触发器", "重新计算汇总", "补充初始数据"};
    }
    void earlierReleaseReachesNew()
    {
        QFETCH(QString, release);
        TestDb db(TestDb::Kind::Bare);
        const QStringList statements = fixtureStatements(release);
        QVERIFY(statements.size() > 100);
        for (const QString& t : catalog::tableNames(db.db()))
            sql::exec(QStringLiteral("DROP TABLE %1%2").arg(t, lite() ? "" : " CASCADE"));
        if (!lite())
            sql::exec("DROP FUNCTION merlo_autonumber() CASCADE");
        for (const QString& s : statements)
            sql::exec(s);
        QVERIFY(UpgradeDatabase().total() > 0);
        QFETCH(QStringList, said);
        const QStringList functions = upgradeLogFunctions();
        for (const QString& function : said)
            QVERIFY2(functions.contains(function), qPrintable(upgradeLog().join('\n')));
        holdsWhatANewOneDoes();
    }

    // A new database with a piece taken away or switched off gets it back.
    // The log says each repair under its own function, and nothing else;
    // a kept table filled again names itself in the log and on screen.
    void missingPieceComesBack_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QString>("refilled");
        const QString balance = "库存余额", sums = "按月销售汇总";
        QTest::newRow("an index") << "index" << QStringList{"补建索引"} << "";
        QTest::newRow("the stock balance's insert trigger")
            << "stock trigger" << QStringList{"重建触发器", "重新计算汇总"} << balance;
        QTest::newRow("a view") << "view" << QStringList{"重建视图"} << "";
        QTest::newRow("a finder layout") << "finder layout" << QStringList{"补充初始数据"} << "";
        QTest::newRow("a line layout") << "line layout" << QStringList{"补充初始数据"} << "";
        QTest::newRow("a kind's rows") << "kind" << QStringList{"补充初始数据"} << "";
        QTest::newRow("the numbering of automatic ids")
            << "numbering" << QStringList{"重建触发器", "启用触发器"} << "";
        QTest::newRow("the kept sums' trigger switched off")
            << "sums switched off" << QStringList{"启用触发器", "重新计算汇总"} << sums;
        QTest::newRow("the kept sums' function of an earlier body")
            << "sums body" << QStringList{"重建触发器", "重新计算汇总"} << sums;
        QTest::newRow("the kept sums' key") << "sums key" << QStringList{"补建索引", "重新计算汇总"} << sums;
    }
    void missingPieceComesBack()
    {
        QFETCH(QString, piece);
        TestDb db;
        const bool pg = !lite();
        if (!pg && (piece.startsWith("sums") || piece == "numbering"))
            QSKIP("PostgreSQL's alone");
        const QStringList made = schema::createStatements(sql::dialectOf(db.db()));
        if (piece == "index") {
            for (const QString& s : made) {
                if (s.startsWith("CREATE INDEX") && s.contains("ON cqstockbill (fxinghao,fguige,funit"))
                    sql::exec("DROP INDEX " + s.section(' ', 2, 2));
            }
        } else if (piece == "stock trigger") {
            sql::exec(pg ? "DROP TRIGGER cqstockbill_onhand ON cqstockbill" : "DROP TRIGGER cqstockbill_onhand_insert");
        } else if (piece == "view") {
            sql::exec("DROP VIEW pntSaleShouKuan");
        } else if (piece == "finder layout") {
            sql::exec("DELETE FROM picxGridsetting WHERE ftablename = '仓存查单-产品出仓单'");
        } else if (piece == "line layout") {
            sql::exec("DELETE FROM picxGridsetting WHERE ftablename = 'cqstockbillYCL'");
        } else if (piece == "kind") {
            const BillKindDef& k = *billKind(kindid::MaterialStockIn);
            const Binds b{{"t", k.typeId}, {"m", k.module.id}};
            sql::exec("DELETE FROM cqStockBillType WHERE FTypeID = :t", b);
            sql::exec("DELETE FROM cq_Module WHERE FModuleID = :m", b);
            sql::exec("DELETE FROM cq_ModulePermission WHERE FModuleID = :m", b);
            sql::exec("DELETE FROM cq_doc_template WHERE FGongneng = :t", b);
            sql::exec("DELETE FROM picxGridsetting WHERE ftablename LIKE :l", {{"l", "仓存查单-" + k.name + "%"}});
        } else if (piece == "numbering") {
            sql::exec("DROP TRIGGER cq_user_autonumber ON cq_user");
            sql::exec("ALTER TABLE picuslink DISABLE TRIGGER picuslink_autonumber");
        } else if (piece == "sums switched off") {
            sql::exec("ALTER TABLE cqsalebill DISABLE TRIGGER cqsalebill_monthsum_insert");
        } else if (piece == "sums body") {
            earlierMonthSumsBody();
        } else if (piece == "sums key") {
            sql::exec("DROP INDEX ux_cqsalemonthsum");
        }
        const Catalogue before = catalogue();
        QVERIFY(before.indexes != m_new.indexes || before.views != m_new.views || before.triggers != m_new.triggers
                || before.functions != m_new.functions || kindRows() != m_newRows);

        g_longWork.clear();
        QVERIFY(UpgradeDatabase().total() > 0);
        QFETCH(QStringList, said);
        QFETCH(QString, refilled);
        QCOMPARE(upgradeLogFunctions(), said);
        const QStringList log = upgradeLog();
        if (!refilled.isEmpty()) {
            QVERIFY2(log.contains("重新计算汇总: " + refilled + "已根据单据重新计算"), qPrintable(log.join('\n')));
            QCOMPARE(g_longWork, QStringList{"正在根据单据重新计算" + refilled + "，请稍候……"});
        } else {
            QCOMPARE(g_longWork, QStringList());
        }
        QCOMPARE(g_longWorkOpen, 0);
        holdsWhatANewOneDoes();
    }

    // Sums kept while their trigger was off, or by an earlier body, are
    // filled again from the lines.
    void sumsKeptOtherwiseAreFilledAgain()
    {
        TestDb db;
        if (lite())
            QSKIP("the sums are kept on PostgreSQL alone");
        sql::exec("ALTER TABLE cqsalebill DISABLE TRIGGER cqsalebill_monthsum_insert");
        sql::exec("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, FDate, fcs, fqty, fprice, famount) "
                  "VALUES (1, 1, 1, '2026-05-03', '甲', 2, 5, 10)");
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqsalemonthsum").toInt(), 0);
        QVERIFY(UpgradeDatabase().monthSums > 0);
        QCOMPARE(sql::scalar("SELECT famount FROM cqsalemonthsum WHERE fcs = '甲'").toDouble(), 10.0);
        earlierMonthSumsBody();
        sql::exec("DELETE FROM cqsalemonthsum");
        QVERIFY(UpgradeDatabase().monthSums > 0);
        QCOMPARE(sql::scalar("SELECT famount FROM cqsalemonthsum WHERE fcs = '甲'").toDouble(), 10.0);
    }

    // An upgrade never rewrites a row that is there: a clerk's caption, a
    // kind's prefix, a layout he cut down, his own view of an index.
    void clerksRowsStay()
    {
        TestDb db;
        sql::exec("UPDATE picxGridsetting SET fshowname = '我的单号', fwidth = 99 "
                  "WHERE ftablename = '仓存查单-产品进仓单' AND ffieldname = 'fbillno'");
        sql::exec("DELETE FROM picxGridsetting WHERE ftablename = '仓存查单-产品进仓单2' AND ffieldname = 'fmemo'");
        sql::exec("UPDATE cqStockBillType SET FPrefix = 'MY-' WHERE FTypeID = :t", {{"t", kindid::ProductStockIn}});
        sql::exec("UPDATE cq_doc_template SET FDescription = '我的' WHERE FGongneng = :t",
                  {{"t", kindid::ProductStockIn}});
        const QStringList before = kindRows();
        QCOMPARE(UpgradeDatabase().total(), 0);
        QCOMPARE(kindRows(), before);
    }
};

QTEST_GUILESS_MAIN(TestUpgradeReachesNew)
#include "tst_db_upgradereachesnew.moc"
