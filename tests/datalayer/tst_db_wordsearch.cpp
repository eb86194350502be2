// The search words against stored lines: the same lines on both engines
// (SQLite through the program's own word test, PostgreSQL through ILIKE over
// the columns joined). Over a long period on a SQLite file, several
// connections at once find the same lines as the program's connection alone;
// where they cannot (PostgreSQL, a database in memory, a transaction open),
// they answer nothing.

#include "FuncLibFixtures.h"
#include "RowsFoundFirst.h"
#include "Sql.h"
#include "SqliteConnection.h"
#include "TestDb.h"
#include "WordSearch.h"

#include <QtTest>

#include <QScopeGuard>
#include <QSqlError>

#include <algorithm>
#include <memory>

using namespace fixtures;

class TestDbWordSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        clear({"cqsalebill"});
        // id: fcs, fmemo, fxinghao
        const QList<QVariantList> rows = {
            {1, QStringLiteral("华南线缆ABC公司"), QVariant(), QStringLiteral("BV")},
            {2, QStringLiteral("abc"), QStringLiteral("50% 预付"), QStringLiteral("RVV")},
            {3, QVariant(), QVariant(), QVariant()},
            {4, QStringLiteral("xa"), QStringLiteral("bx"), QStringLiteral("a_b")},
            {5, QStringLiteral("500"), QStringLiteral("x!y"), QStringLiteral("aXb")},
            {6, QStringLiteral("Ab\nC"), QStringLiteral(""), QStringLiteral("ｂｖ")},
        };
        for (const QVariantList& r : rows) {
            sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, fcs, fmemo, fxinghao) "
                                     "VALUES (:id, 1, :cs, :memo, :xh)"),
                      {{"id", r[0]}, {"cs", r[1]}, {"memo", r[2]}, {"xh", r[3]}});
        }
    }
    void cleanupTestCase() { m_db.reset(); }

    void matchedLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("ASCII letters in any case") << "aBc" << QList<int>{1, 2};
        QTest::newRow("Chinese text") << "线缆" << QList<int>{1};
        QTest::newRow("full-width letters are other letters") << "ｂｖ" << QList<int>{6};
        QTest::newRow("words in different columns") << "abc 预付" << QList<int>{2};
        QTest::newRow("every word must be found") << "abc 线缆 预付" << QList<int>{};
        QTest::newRow("never across two columns") << "ab" << QList<int>{1, 2, 6};
        QTest::newRow("% is plain text") << "50%" << QList<int>{2};
        QTest::newRow("_ is plain text") << "a_b" << QList<int>{4};
        QTest::newRow("! is plain text") << "x!y" << QList<int>{5};
        QTest::newRow("nothing") << "zz" << QList<int>{};
        QTest::newRow("the separator PostgreSQL joins with") << QString("x") + QChar(0x1F) + "a" << QList<int>{};
    }
    void matchedLines()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, ids);
        const sql::WordSearch w = sql::BuildWordSearch(text, {"fcs", "fmemo", "fxinghao"});
        QSqlQuery q = sql::exec(
            QStringLiteral("SELECT FInterID FROM cqsalebill WHERE %1 ORDER BY FInterID").arg(w.condition), w.binds);
        QList<int> got;
        while (q.next())
            got << q.value(0).toInt();
        QCOMPARE(got, ids);
    }

    void rowsFoundAtOnce_data();
    void rowsFoundAtOnce();
    void noRowsFoundAtOnceWhereOthersCannotSee();

private:
    std::unique_ptr<TestDb> m_db;
};

namespace {

const QDate kYear(2024, 1, 1);

// A line on every day of 2024 and a week either side: every third holds
// "BV" in its model, every fifth "红" in a late column, so the lines that
// hold both fall on days all over the year, the first and last among them.
void seedDays()
{
    clear({"cqsalebill"});
    Transaction t;
    for (int d = -7; d < 366 + 7; ++d) {
        sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, FDate, fxinghao, FLinkProperty5) "
                                 "VALUES (:id, 1, :day, :xh, :p5)"),
                  {{"id", 100 + d},
                   {"day", kYear.addDays(d)},
                   {"xh", d % 3 == 0 ? QStringLiteral("xBVx") : QStringLiteral("RVV")},
                   {"p5", d % 5 == 0 ? QVariant(QStringLiteral("大红")) : QVariant()}});
    }
    t.commit();
}

const QStringList kColumns = {"fcs", "fxinghao", "FLinkProperty5"};

// The rows the program's connection alone finds (on PostgreSQL, which has
// no rowids, their keys).
std::vector<qint64> rowsOf(const sql::RowSearch& s)
{
    Binds b = s.binds;
    sql::bindDayRange(b, "p", s.from, s.to);
    const bool lite = sql::dialectOf(sql::defaultDb()) == Dialect::SQLite;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT %1 FROM cqsalebill WHERE %2 AND %3")
                                .arg(lite ? "rowid" : "FInterID", s.condition, sql::dayRange(s.dayColumn, "p")),
                            b);
    std::vector<qint64> out;
    while (q.next())
        out.push_back(q.value(0).toLongLong());
    std::sort(out.begin(), out.end());
    return out;
}

sql::RowSearch searchOf(const QString& words, const QDate& from, const QDate& to)
{
    const sql::WordSearch w = sql::BuildWordSearch(words, kColumns);
    return {"cqsalebill", w.condition, w.binds, "FDate", from, to};
}

} // namespace

void TestDbWordSearch::rowsFoundAtOnce_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("shares");
    // Lines from the year's first day on, in every share of its days: one
    // connection beside the program's (a busy machine, or one of two cores)
    // or four (one with cores to spare), whatever this machine's load.
    for (const int shares : {1, 4}) {
        const auto row = [shares](const char* name) {
            return &QTest::addRow("%s, %d connection(s)", name, shares);
        };
        *row("two words over a year") << "bv 红" << kYear << QDate(2024, 12, 31) << 25 << shares;
        *row("one word over a year") << "BV" << kYear << QDate(2024, 12, 31) << 122 << shares;
        *row("fewer days than connections") << "红" << QDate(2024, 3, 5) << QDate(2024, 3, 6) << 1 << shares;
        *row("one day") << "bv" << QDate(2024, 3, 4) << QDate(2024, 3, 4) << 1 << shares;
        *row("nothing found") << "zz" << kYear << QDate(2024, 12, 31) << 0 << shares;
    }
}

void TestDbWordSearch::rowsFoundAtOnce()
{
    QFETCH(QString, words);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, lines);
    QFETCH(int, shares);
    const auto byTheMachine = qScopeGuard([] { sql::SetReadShares(0); });
    sql::SetReadShares(shares);
    seedDays();
    const sql::RowSearch search = searchOf(words, from, to);
    const std::vector<qint64> alone = rowsOf(search);
    QCOMPARE(int(alone.size()), lines);
    std::optional<std::vector<qint64>> found = sql::FindRowsAtOnce(search);
    if (sql::dialectOf(m_db->db()) != Dialect::SQLite) {
        QVERIFY(!found.has_value());
        return;
    }
    QVERIFY(found.has_value());
    std::sort(found->begin(), found->end());
    QCOMPARE(*found, alone);
}

void TestDbWordSearch::noRowsFoundAtOnceWhereOthersCannotSee()
{
    if (sql::dialectOf(m_db->db()) != Dialect::SQLite)
        QSKIP("PostgreSQL never answers (rowsFoundAtOnce)");
    seedDays();
    const sql::RowSearch search = searchOf("bv", kYear, QDate(2024, 12, 31));
    QVERIFY(sql::FindRowsAtOnce(search).has_value());
    {
        // A line saved in an open transaction is the connection's own.
        Transaction t;
        sql::exec(
            QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, FDate, fxinghao) VALUES (9000, 1, :d, 'BV')"),
            {{"d", QDate(2024, 6, 1)}});
        QVERIFY(!sql::FindRowsAtOnce(search).has_value());
    }
    // A period with no first day is shared out by no one.
    sql::RowSearch open = search;
    open.from = QDate();
    QVERIFY(!sql::FindRowsAtOnce(open).has_value());
    // A database in memory has no file for other connections to open.
    {
        QSqlDatabase memory = QSqlDatabase::addDatabase("QSQLITE", "memory");
        memory.setDatabaseName(":memory:");
        QVERIFY(memory.open());
        sql::AddWordFunction(sql::SqliteHandle(memory));
        QVERIFY2(QSqlQuery(memory).exec("CREATE TABLE cqsalebill (FInterID INTEGER, FDate TEXT, fcs TEXT, "
                                        "fxinghao TEXT, FLinkProperty5 TEXT)"),
                 qPrintable(memory.lastError().text()));
        QVERIFY(QSqlQuery(memory).exec("INSERT INTO cqsalebill VALUES (1, '2024-06-01', NULL, 'BV', NULL)"));
        QVERIFY(!sql::FindRowsAtOnce(search, memory).has_value());
        memory.close();
    }
    QSqlDatabase::removeDatabase("memory");
}

QTEST_GUILESS_MAIN(TestDbWordSearch)
#include "tst_db_wordsearch.moc"
