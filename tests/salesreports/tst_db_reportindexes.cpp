// The detail reports of one key over a period find their lines through the
// (key, day) indexes of the schema, on this engine: the query plan of each
// report's own statement names the index. (PostgreSQL is told to avoid
// whole-table scans, which it rightly prefers on a test's few rows.)

#include "ReportRunner.h"
#include "SalesReportDefs.h"
#include "Schema.h"
#include "Sql.h"
#include "TestDb.h"

#include <QSqlRecord>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace salesrpt;

namespace {

// The name the schema gives the index on exactly these columns.
QString indexOn(const QString& table, const QString& columns)
{
    const QString tail = QStringLiteral(" ON %1 (%2)").arg(table, columns);
    for (const QString& s : schema::createStatements(sql::dialectOf(sql::defaultDb()))) {
        if (s.startsWith(QLatin1String("CREATE INDEX ")) && s.endsWith(tail, Qt::CaseInsensitive))
            return s.section(QLatin1Char(' '), 2, 2);
    }
    return {};
}

// PostgreSQL cannot prepare an EXPLAIN, so there the test's own constant
// values are written into the statement (none holds a quote).
QString withValues(QString statement, const Binds& binds)
{
    QStringList names = binds.keys();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& n : names) {
        const QVariant v = binds.value(n);
        const QString literal = v.typeId() == QMetaType::QDate
            ? QStringLiteral("DATE '%1'").arg(v.toDate().toString(Qt::ISODate))
            : QStringLiteral("'%1'").arg(v.toString());
        statement.replace(QLatin1Char(':') + n, literal);
    }
    return statement;
}

QString planOf(const report::Query& q)
{
    const bool sqlite = sql::dialectOf(sql::defaultDb()) == Dialect::SQLite;
    QSqlQuery r = sqlite ? sql::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + q.statement, q.binds)
                         : sql::exec(QStringLiteral("EXPLAIN ") + withValues(q.statement, q.binds));
    QStringList lines;
    const int last = r.record().count() - 1;
    while (r.next())
        lines << r.value(last).toString();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestReportIndexes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        if (testOnPostgres())
            sql::exec(QStringLiteral("SET enable_seqscan = off"));
    }
    void cleanupTestCase() { m_db.reset(); }

    void detailUsesTheKeyAndDayIndex_data();
    void detailUsesTheKeyAndDayIndex();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestReportIndexes::detailUsesTheKeyAndDayIndex_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("columns");
    QTest::newRow("customer") << int(Key::Customer) << QStringLiteral("fcs,FDate");
    QTest::newRow("salesman") << int(Key::Salesman) << QStringLiteral("fyewuyuan,FDate");
    QTest::newRow("driver") << int(Key::Driver) << QStringLiteral("fsiji,FDate");
    QTest::newRow("vehicle") << int(Key::Vehicle) << QStringLiteral("fchepai,FDate");
    QTest::newRow("product") << -1 << QStringLiteral("fxinghao,fguige,FDate");
}

void TestReportIndexes::detailUsesTheKeyAndDayIndex()
{
    QFETCH(int, key);
    QFETCH(QString, columns);
    const QString index = indexOn(QStringLiteral("cqsalebill"), columns);
    QVERIFY2(!index.isEmpty(), qPrintable(QStringLiteral("no index on ") + columns));

    report::Filters f;
    f.from = QDate(2024, 6, 1);
    f.to = QDate(2024, 6, 30);
    f.words = QStringLiteral("甲");
    f.extra.insert(QStringLiteral("xinghao"), QStringLiteral("BV"));
    f.extra.insert(QStringLiteral("guige"), QStringLiteral("2.5"));
    const report::Definition& def = key < 0 ? ProductDetail(Source::Sales) : KeyDetail(Key(key), Source::Sales);
    const QString plan = planOf(def.query(f));
    QVERIFY2(plan.contains(index, Qt::CaseInsensitive), qPrintable(index + QStringLiteral(" not in:\n") + plan));
}

QTEST_GUILESS_MAIN(TestReportIndexes)
#include "tst_db_reportindexes.moc"
