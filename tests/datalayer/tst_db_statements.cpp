// Statements prepared once per connection and executed again with new values,
// seen from the database's own list of prepared statements.

#include "Balances.h"
#include "FuncLibFixtures.h"
#include "PgRows_p.h"
#include "SqliteConnection.h"
#include "SysParas.h"
#include "TestDb.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QtTest>

#include <sqlite3.h>

#include <cstring>
#include <memory>

using namespace fixtures;

namespace {

// How many statements the connection holds prepared whose text contains
// every one of `parts`: PostgreSQL's view of the session's prepared
// statements, or SQLite's list of the connection's statements.
int preparedMatching(const QStringList& parts)
{
    const QSqlDatabase db = sql::defaultDb();
    QStringList texts;
    if (testOnPostgres()) {
        // Read on a query of its own so the view's own statement does not count.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT statement FROM pg_prepared_statements")))
            return -1;
        while (q.next())
            texts << q.value(0).toString();
    } else {
        sqlite3* handle = sql::SqliteHandle(db);
        for (sqlite3_stmt* st = sqlite3_next_stmt(handle, nullptr); st; st = sqlite3_next_stmt(handle, st))
            texts << QString::fromUtf8(sqlite3_sql(st));
    }
    int n = 0;
    for (const QString& t : texts) {
        bool all = true;
        for (const QString& p : parts)
            all = all && t.contains(p, Qt::CaseInsensitive);
        n += all ? 1 : 0;
    }
    return n;
}

// The balance's exact sum of the amounts, in either engine's words.
const QStringList kBalanceSql = {QStringLiteral("SUM("), QStringLiteral("famount"), QStringLiteral("FROM cqsalebill"),
                                 QStringLiteral("UPPER(fcs)")};

QList<int> numbersUpTo(int max)
{
    QList<int> out;
    QSqlQuery q = sql::exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :max) "
                       "SELECT i FROM n"),
        {{QStringLiteral("max"), max}});
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

} // namespace

class TestStatements : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init() { clear({"cqsalebill"}); }

    void repeatedBalancePreparesOnce();
    void reopenedConnectionPreparesAgain();
    void positionalStatementIsKeptAndForgotten();
    void heldResultSurvivesTheSameStatement();
    void longResultStreamsAndStaysRight();
    void longResultReadsAsTheDriverReadsIt_data();
    void longResultReadsAsTheDriverReadsIt();
    void figuresReadAsTheDriverReadsThem_data();
    void figuresReadAsTheDriverReadsThem();
    void leftOutValueIsNull();
    void changedTableIsSeenAnew();
    void rowsAffectedOfEachExecution();
    void streamedRowsWithBoundValues();
    void streamedFailureSaysWhy();
    void keptStatementIsPlannedForItsValues();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestStatements::repeatedBalancePreparesOnce()
{
    SysParas.jineround = QStringLiteral("#0.00");
    for (int i = 1; i <= 6; ++i)
        addSaleLine({.interId = i, .customer = QStringLiteral("客户%1").arg(i % 3), .amount = double(10 * i)});
    QCOMPARE(preparedMatching(kBalanceSql), 0);
    // A different customer on every call, each answer its own.
    const QDate day(2013, 5, 8);
    QCOMPARE(GetSaleBalance(QStringLiteral("客户0"), BalanceCustomer, day), QStringLiteral("90.00"));
    QCOMPARE(GetSaleBalance(QStringLiteral("客户1"), BalanceCustomer, day), QStringLiteral("50.00"));
    QCOMPARE(GetSaleBalance(QStringLiteral("客户2"), BalanceCustomer, day), QStringLiteral("70.00"));
    QCOMPARE(GetSaleBalance(QStringLiteral("没有"), BalanceCustomer, day), QStringLiteral("0.00"));
    for (int i = 0; i < 20; ++i)
        GetSaleBalance(QStringLiteral("客户%1").arg(i), BalanceCustomer, day);
    QCOMPARE(preparedMatching(kBalanceSql), 1);
    QCOMPARE(GetSaleBalance(QStringLiteral("客户1"), BalanceCustomer, day), QStringLiteral("50.00"));
}

void TestStatements::reopenedConnectionPreparesAgain()
{
    SysParas.jineround = QStringLiteral("#0.00");
    addSaleLine({.interId = 1, .customer = QStringLiteral("甲"), .amount = 5});
    GetSaleBalance(QStringLiteral("甲"), BalanceCustomer, QDate(2013, 5, 8));
    QCOMPARE(preparedMatching(kBalanceSql), 1);
    QString error;
    QVERIFY2(m_db->data().Open(m_db->address(), &error), qPrintable(error));
    QCOMPARE(preparedMatching(kBalanceSql), 0);
    QCOMPARE(GetSaleBalance(QStringLiteral("甲"), BalanceCustomer, QDate(2013, 5, 8)), QStringLiteral("5.00"));
    QCOMPARE(GetSaleBalance(QStringLiteral("乙"), BalanceCustomer, QDate(2013, 5, 8)), QStringLiteral("0.00"));
    QCOMPARE(preparedMatching(kBalanceSql), 1);
}

// A statement bound by position is kept like the others: prepared once, run
// with new values each time, and gone with the connection.
void TestStatements::positionalStatementIsKeptAndForgotten()
{
    const QString insert = QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, fmemo) VALUES (?, ?, ?)");
    const QStringList parts{QStringLiteral("INSERT INTO cqsalebill"), QStringLiteral("fmemo")};
    const auto run = [&](int id, const QString& memo) {
        const std::shared_ptr<QSqlQuery> q = sql::prepared(sql::defaultDb(), insert);
        q->bindValue(0, id);
        q->bindValue(1, 1);
        q->bindValue(2, memo);
        QVERIFY2(q->exec(), qPrintable(q->lastError().text()));
        q->finish();
    };
    run(1, QStringLiteral("甲"));
    run(2, QStringLiteral("乙"));
    QCOMPARE(preparedMatching(parts), 1);
    QString error;
    QVERIFY2(m_db->data().Open(m_db->address(), &error), qPrintable(error));
    QCOMPARE(preparedMatching(parts), 0);
    run(3, QString());
    QCOMPARE(preparedMatching(parts), 1);
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FInterID, fmemo FROM cqsalebill ORDER BY FInterID"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2")
                    .arg(q.value(0).toInt())
                    .arg(q.value(1).isNull() ? "NULL" : q.value(1).toString());
    QCOMPARE(rows, (QStringList{"1 甲", "2 乙", "3 NULL"}));
}

// A caller still reading one result while the same statement runs again
// (a tree walked level by level) keeps its own rows.
void TestStatements::heldResultSurvivesTheSameStatement()
{
    for (int i = 1; i <= 4; ++i)
        addSaleLine({.interId = i, .customer = i <= 2 ? QStringLiteral("甲") : QStringLiteral("乙")});
    const QString byCustomer = QStringLiteral("SELECT FInterID FROM cqsalebill WHERE fcs = :cs ORDER BY FInterID");
    QSqlQuery first = sql::exec(byCustomer, {{QStringLiteral("cs"), QStringLiteral("甲")}});
    QVERIFY(first.next());
    QCOMPARE(first.value(0).toInt(), 1);
    QSqlQuery second = sql::exec(byCustomer, {{QStringLiteral("cs"), QStringLiteral("乙")}});
    QVERIFY(second.next());
    QCOMPARE(second.value(0).toInt(), 3);
    QVERIFY(first.next());
    QCOMPARE(first.value(0).toInt(), 2);
    QVERIFY(!first.next());
    QVERIFY(second.next());
    QCOMPARE(second.value(QStringLiteral("FInterID")).toInt(), 4);
    QVERIFY(!second.next());
    QCOMPARE(first.record().count(), 1);
}

void TestStatements::longResultStreamsAndStaysRight()
{
    QSqlQuery outer = sql::exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :max) "
                       "SELECT i FROM n"),
        {{QStringLiteral("max"), 3000}});
    int expected = 0;
    while (outer.next()) {
        ++expected;
        QCOMPARE(outer.value(0).toInt(), expected);
        // the same statement again in the middle of the long one
        if (expected == 1500)
            QCOMPARE(numbersUpTo(700).size(), 700);
    }
    QCOMPARE(expected, 3000);
    QCOMPARE(numbersUpTo(3).size(), 3);
    QCOMPARE(numbersUpTo(2000).last(), 2000);
}

namespace {

// A value as the test compares it: a figure by its bits, so a figure read
// one unit off in its last place counts as another.
QString readExactly(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        return QStringLiteral("double %1").arg(bits, 16, 16, QLatin1Char('0'));
    }
    // A moment to the millisecond, with how it tells its zone.
    const QString text = v.typeId() == QMetaType::QDateTime
                             ? v.toDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ')
                                   + QString::number(int(v.toDateTime().timeSpec()))
                             : v.toString();
    return QStringLiteral("%1 %2 %3").arg(v.typeName() ? v.typeName() : "none").arg(v.isNull()).arg(text);
}

} // namespace

// A long result read through the helper, kept prepared or not, or
// streamed, gives every cell as the driver gives it on its own: names
// repeated down a column and names met again, empty texts and NULLs of
// every type, whole numbers, figures with more digits than a double keeps,
// negative, tiny and huge figures, days, truth values, moments (repeated
// down a column, with a second's fraction of one to six digits, NULL, and
// the server's infinity and days before Christ).
void TestStatements::longResultReadsAsTheDriverReadsIt_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("kept") << QStringLiteral("kept");
    QTest::newRow("streamed") << QStringLiteral("streamed");
    // A select naming its columns by "*" is not kept prepared.
    QTest::newRow("not kept") << QStringLiteral("star");
}

void TestStatements::longResultReadsAsTheDriverReadsIt()
{
    QFETCH(QString, way);
    // PostgreSQL's timestamps; SQLite has none.
    const QString moments = QStringLiteral(
        ", CASE WHEN i % 3 = 0 THEN NULL ELSE CAST('2024-03-05' AS TIMESTAMP) + (i / 10) * INTERVAL '1 day' END AS billday, "
        "CAST('2023-12-31 23:59:58' AS TIMESTAMP) + i * INTERVAL '1 millisecond' * CASE i % 4 WHEN 0 THEN 1 "
        "WHEN 1 THEN 10 WHEN 2 THEN 100 ELSE 1000 END AS fraction, "
        "CAST('2024-06-30 08:00:00' AS TIMESTAMP) + i * INTERVAL '13 microseconds' AS fine, "
        "CASE i % 3 WHEN 0 THEN CAST('infinity' AS TIMESTAMP) WHEN 1 THEN CAST('0044-03-15 12:00:00 BC' AS TIMESTAMP) "
        "ELSE CAST('0099-01-02 03:04:05' AS TIMESTAMP) END AS odd");
    const QString cells = QStringLiteral(
        "SELECT i, 'name' || CAST(i / 10 AS VARCHAR(10)) AS run, "
        "CASE WHEN i % 4 = 0 THEN '客户甲' WHEN i % 4 = 1 THEN '' WHEN i % 4 = 2 THEN NULL ELSE 'B ' END AS again, "
        "CAST(i AS DOUBLE PRECISION) / 7 AS sevenths, CAST(i AS NUMERIC) / 3 AS thirds, "
        "CASE WHEN i % 5 = 0 THEN NULL ELSE -i * 0.01 END AS cents, "
        "CAST(i AS DOUBLE PRECISION) * 1e20 AS huge, CAST(i AS DOUBLE PRECISION) / 1e9 AS tiny, "
        "CAST('2024-01-02' AS DATE) AS day, CASE WHEN i % 3 = 0 THEN NULL ELSE CAST('2023-12-31' AS DATE) END AS gap, "
        "CASE WHEN i % 2 = 0 THEN NULL ELSE CAST(i AS BIGINT) * 4000000000 END AS big, "
        "CAST(-i AS BIGINT) AS below, CASE WHEN i % 6 = 0 THEN NULL ELSE i % 2 = 0 END AS even")
                          + (testOnPostgres() ? moments : QString()) + QStringLiteral(" FROM n");
    const QString numbers = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500)");
    const QString statement = way == QLatin1String("star")
                                  ? numbers + QStringLiteral(", t AS (") + cells + QStringLiteral(") SELECT t.* FROM t")
                                  : numbers + QLatin1Char(' ') + cells;
    // The driver's reading first: a streamed result is read through before
    // another statement runs.
    QList<QStringList> expected;
    QStringList names;
    {
        QSqlQuery driver(sql::defaultDb());
        QVERIFY2(driver.exec(statement), qPrintable(driver.lastError().text()));
        for (int c = 0; c < driver.record().count(); ++c)
            names << driver.record().fieldName(c);
        while (driver.next()) {
            QStringList row;
            for (int c = 0; c < names.size(); ++c)
                row << readExactly(driver.value(c)) + (driver.isNull(c) ? QStringLiteral(" null") : QString());
            expected << row;
        }
    }
    QCOMPARE(expected.size(), 1500);
    QSqlQuery ours = way == QLatin1String("streamed") ? sql::execStreaming(statement) : sql::exec(statement);
    QCOMPARE(ours.record().count(), names.size());
    for (int c = 0; c < names.size(); ++c)
        QCOMPARE(ours.record().fieldName(c), names[c]);
    for (const QStringList& row : std::as_const(expected)) {
        QVERIFY(ours.next());
        for (int c = 0; c < names.size(); ++c) {
            // Twice: a cell read again reads the same.
            for (int again = 0; again < 2; ++again)
                QCOMPARE(readExactly(ours.value(c)) + (ours.isNull(c) ? QStringLiteral(" null") : QString()), row[c]);
        }
    }
    QVERIFY(!ours.next());
}

void TestStatements::figuresReadAsTheDriverReadsThem_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    for (const char* t :
         {"0", "-0", "12.5", "-12.50", "0.1", "0.30000000000000004", "5260670.3599999985", "1084879.378000001",
          "9007199254740993", "123456789012345678901234567890.5", "0.33333333333333333333333333333333", "1e+20",
          "-1.5e-07", "1.7976931348623157e+308", "4.9406564584124654e-324"})
        QTest::newRow(t) << QByteArray(t) << true;
    // Left to the driver.
    for (const char* t : {"NaN", "Infinity", "-Infinity", "", "-", "1e400", "12,5", "1.2.3"})
        QTest::newRow(*t ? t : "empty") << QByteArray(t) << false;
}

void TestStatements::figuresReadAsTheDriverReadsThem()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    double ours = 0;
    QCOMPARE(sql::PgDecimal(text.constData(), int(text.size()), &ours), read);
    if (read)
        QCOMPARE(readExactly(ours), readExactly(text.toDouble()));
}

void TestStatements::leftOutValueIsNull()
{
    addSaleLine({.interId = 1, .contractNo = QStringLiteral("HT-1")});
    const QString s = QStringLiteral("SELECT COUNT(*) FROM cqsalebill WHERE fcontractno = :c");
    QCOMPARE(sql::scalar(s, {{QStringLiteral("c"), QStringLiteral("HT-2")}}).toInt(), 0);
    QCOMPARE(sql::scalar(s, {{QStringLiteral("c"), QStringLiteral("HT-1")}}).toInt(), 1);
    // Without the value the placeholder is NULL (nothing equals it), not the
    // value of the last call.
    QCOMPARE(sql::scalar(s, {{QStringLiteral("other"), 1}}).toInt(), 0);
    QCOMPARE(sql::scalar(s, {{QStringLiteral("c"), QStringLiteral("HT-1")}}).toInt(), 1);
}

// A table that gains a column is read with it, on a statement run before.
void TestStatements::changedTableIsSeenAnew()
{
    sql::exec(QStringLiteral("CREATE TABLE t_changing (a integer)"));
    sql::exec(QStringLiteral("INSERT INTO t_changing (a) VALUES (:a)"), {{QStringLiteral("a"), 1}});
    QCOMPARE(sql::exec(QStringLiteral("SELECT * FROM t_changing")).record().count(), 1);
    sql::exec(QStringLiteral("ALTER TABLE t_changing ADD COLUMN b integer"));
    {
        QSqlQuery q = sql::exec(QStringLiteral("SELECT * FROM t_changing"));
        QCOMPARE(q.record().count(), 2);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(q.value(1).isNull());
    }
    sql::exec(QStringLiteral("DROP TABLE t_changing"));
}

void TestStatements::rowsAffectedOfEachExecution()
{
    for (int i = 1; i <= 5; ++i)
        addSaleLine({.interId = i, .customer = i % 2 ? QStringLiteral("甲") : QStringLiteral("乙")});
    const QString s = QStringLiteral("UPDATE cqsalebill SET fmemo = :m WHERE fcs = :cs");
    QCOMPARE(sql::execAffected(
                 s, {{QStringLiteral("m"), QStringLiteral("x")}, {QStringLiteral("cs"), QStringLiteral("甲")}}),
             3);
    QCOMPARE(sql::execAffected(
                 s, {{QStringLiteral("m"), QStringLiteral("y")}, {QStringLiteral("cs"), QStringLiteral("乙")}}),
             2);
    QCOMPARE(sql::execAffected(
                 s, {{QStringLiteral("m"), QStringLiteral("z")}, {QStringLiteral("cs"), QStringLiteral("丙")}}),
             0);
    QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsalebill WHERE fmemo = :m"),
                         {{QStringLiteral("m"), QStringLiteral("y")}})
                 .toInt(),
             2);
}

// A long list's narrow pass: every row, each value as stored, values bound,
// the observer told, and nothing kept prepared for the next call.
void TestStatements::streamedRowsWithBoundValues()
{
    for (int i = 1; i <= 7; ++i)
        addSaleLine(
            {.interId = i, .customer = i % 2 ? QStringLiteral("甲") : QStringLiteral("乙'%"), .amount = 1.25 * i});
    QStringList seen;
    sql::setStatementObserver([&seen](const QString& statement, const Binds&) { seen << statement; });
    const QString s = QStringLiteral("SELECT FInterID, famount FROM cqsalebill WHERE fcs = :cs ORDER BY FInterID DESC");
    QList<int> ids;
    QList<double> amounts;
    {
        QSqlQuery q = sql::execStreaming(s, {{QStringLiteral("cs"), QStringLiteral("乙'%")}});
        sql::setStatementObserver({});
        while (q.next()) {
            ids << q.value(0).toInt();
            amounts << q.value(QStringLiteral("famount")).toDouble();
        }
    }
    QCOMPARE(seen, QStringList{s});
    QCOMPARE(ids, (QList<int>{6, 4, 2}));
    QCOMPARE(amounts, (QList<double>{7.5, 5.0, 2.5}));
    QCOMPARE(preparedMatching({QStringLiteral("SELECT FInterID, famount FROM cqsalebill")}), 0);
}

void TestStatements::streamedFailureSaysWhy()
{
    bool thrown = false;
    try {
        sql::execStreaming(QStringLiteral("SELECT nosuchcolumn FROM cqsalebill WHERE fcs = :cs"),
                           {{QStringLiteral("cs"), QStringLiteral("甲")}});
    } catch (const DbError& e) {
        thrown = true;
        QVERIFY(!e.message().isEmpty());
        QVERIFY(e.statement().contains(QStringLiteral("nosuchcolumn")));
    }
    QVERIFY(thrown);
    // The connection goes on serving statements.
    QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsalebill")).toInt(), 0);
}

// PostgreSQL settles on one plan for any values after a few runs of a
// prepared statement unless told otherwise; a report kept prepared would
// then plan a year as if it were a few days. Each run gets a plan for its own
// values, on a connection opened anew too.
void TestStatements::keptStatementIsPlannedForItsValues()
{
    if (!testOnPostgres())
        QSKIP("SQLite plans a statement when it is prepared");
    for (int i = 1; i <= 4; ++i)
        addSaleLine({.interId = i, .customer = QStringLiteral("客户%1").arg(i % 2), .amount = double(i)});
    const QString statement = QStringLiteral("SELECT fcs, SUM(famount) FROM cqsalebill "
                                             "WHERE (FDate >= :d_from AND FDate < :d_to) GROUP BY fcs ORDER BY fcs");
    const auto plans = [] {
        QSqlQuery q(sql::defaultDb());
        const bool ok = q.exec(QStringLiteral("SELECT generic_plans, custom_plans FROM pg_prepared_statements "
                                              "WHERE statement LIKE '%FDate >= $1%GROUP BY fcs ORDER BY fcs'"));
        return ok && q.next() ? qMakePair(q.value(0).toInt(), q.value(1).toInt()) : qMakePair(-1, -1);
    };
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            QString error;
            QVERIFY2(m_db->data().Open(m_db->address(), &error), qPrintable(error));
        }
        for (int run = 0; run < 8; ++run) {
            QSqlQuery q = sql::exec(statement, {{QStringLiteral("d_from"), QDate(2000, 1, 1).addYears(run)},
                                                {QStringLiteral("d_to"), QDate(2030, 1, 1)}});
            QVERIFY(q.next());
        }
        QCOMPARE(plans(), qMakePair(0, 8));
    }
}

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_db_statements.moc"
