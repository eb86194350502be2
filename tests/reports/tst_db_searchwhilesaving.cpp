// The sales finder's month searched while other clerks save notes: the
// count, the footer and the first page read one state of the database, so
// the footer is the sum of the lines listed in every search, whether the
// footer is summed on the program's connection, shared out among read
// connections (SQLite) or read aside (PostgreSQL).

#include "ReportRunner.h"
#include "RowsFoundFirst.h"
#include "SaleFinderQueries.h"
#include "Sql.h"
#include "SqlSession.h"
#include "TestDb.h"
#include "TestUsers.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlError>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

const QDate kDay(2024, 6, 1);

report::Patterns patterns()
{
    report::Patterns p;
    p.qty = QStringLiteral("#,##0.00");
    p.amount = QStringLiteral("#,##0.00");
    return p;
}

report::Filters june()
{
    report::Filters f;
    f.from = kDay;
    f.to = QDate(2024, 6, 30);
    return f;
}

// Runs a statement on a connection of the test's own, past the program's
// helpers (they would tell the statement observer, which saves again).
void run(QSqlDatabase db, const QString& statement, const QVariantList& values = {})
{
    QSqlQuery q(db);
    bool ok = values.isEmpty() ? q.exec(statement) : q.prepare(statement);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!ok || (!values.isEmpty() && !q.exec()))
        throw std::runtime_error(q.lastError().text().toStdString());
}

void addLine(QSqlDatabase db, int bill, int line, int day, double qty, const QString& state)
{
    const double price = 1.25 + (bill * 7 + line) % 40;
    run(db,
        QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, fname, "
                       "fqty, fprice, famount, FGRCB, fzhidan) VALUES (?, ?, 1, ?, ?, '甲公司', ?, '电线', ?, ?, ?, 1, "
                       "'张三')"),
        {bill, line, QStringLiteral("SS-%1").arg(bill), kDay.addDays(day % 30), state, qty, price, qty * price});
}

// A clerk's save on another connection, as the program saves a note: a new
// note of three lines; with `resave`, a note saved again (its lines deleted
// and written anew, other figures, another count) and a note made void or
// valid again.
void save(QSqlDatabase db, int round, bool resave)
{
    const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
    run(db, sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    for (int e = 1; e <= 3; ++e)
        addLine(db, 100000 + round, e, round, 10 + round + e * 0.25, QStringLiteral("已审核"));
    if (resave) {
        const int bill = 1 + round % 150;
        run(db, QStringLiteral("DELETE FROM cqsalebill WHERE FInterID = ?"), {bill});
        for (int e = 1; e <= 1 + round % 4; ++e)
            addLine(db, bill, e, bill, 3.5 * (round + e), QStringLiteral("已审核"));
        run(db,
            QStringLiteral("UPDATE cqsalebill SET FBillStatus = CASE WHEN FBillStatus = ? THEN '已审核' ELSE ? END "
                           "WHERE FInterID = ?"),
            {QStringLiteral("已作废"), QStringLiteral("已作废"), 1 + (round * 7 + 3) % 150});
    }
    run(db, QStringLiteral("COMMIT"));
}

// A figure as its cell shows it, in hundredths.
qint64 units(const QString& cell)
{
    QString text = cell;
    return std::llround(text.remove(QLatin1Char(',')).toDouble() * 100);
}

// The footer of a search beside the sum of the lines it lists (void ones
// are listed and summed nowhere), for the quantity and the amount.
void footerIsTheListedLines(const report::Table& t)
{
    for (const char* field : {"fqty", "famount"}) {
        const QString name = QString::fromLatin1(field);
        qint64 listed = 0;
        int lines = 0;
        // A note's state shows on its first line only.
        bool isVoid = false;
        for (int r = 0; r + 1 < t.rows.size(); ++r) {
            if (t.rows[r].kind != report::Row::Kind::Data)
                continue;
            ++lines;
            if (const QString state = t.cell(r, QStringLiteral("FBillStatus")).trimmed(); !state.isEmpty())
                isVoid = state == QStringLiteral("已作废");
            if (!isVoid)
                listed += units(t.cell(r, name));
        }
        QVERIFY2(lines > 0, field);
        QCOMPARE(units(t.cell(int(t.rows.size()) - 1, name)), listed);
    }
}

} // namespace

class TestSearchWhileSaving : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        testusers::loginAdmin();
        QString error;
        QVERIFY2(openConnection(QStringLiteral("clerk"), m_db->address(), false, &error), qPrintable(error));
    }
    void cleanupTestCase()
    {
        QSqlDatabase::database(QStringLiteral("clerk"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("clerk"));
        m_db.reset();
    }
    // About 600 lines over June, every eleventh note void.
    void init()
    {
        QSqlDatabase clerk = QSqlDatabase::database(QStringLiteral("clerk"), false);
        run(clerk, QStringLiteral("DELETE FROM cqsalebill"));
        run(clerk, clerk.driverName() == QLatin1String("QSQLITE") ? QStringLiteral("BEGIN IMMEDIATE")
                                                                  : QStringLiteral("BEGIN"));
        QRandomGenerator rnd(11);
        for (int bill = 1; bill <= 170; ++bill) {
            for (int e = 1; e <= 1 + int(rnd.bounded(6)); ++e)
                addLine(clerk, bill, e, bill, 1 + rnd.bounded(900) / 8.0,
                        bill % 11 == 4 ? QStringLiteral("已作废") : QStringLiteral("已审核"));
        }
        run(clerk, QStringLiteral("COMMIT"));
    }

    // Before every statement the search runs, another clerk commits a save:
    // each statement would see another database.
    void commitBeforeEveryStatement_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::addColumn<int>("pageRows");
        QTest::addColumn<bool>("resave");
        QTest::addColumn<int>("shares");
        // Every line on the first page: all of the list is read in the
        // search's state, saved again and made void meanwhile or not.
        QTest::newRow("footer on the program's connection") << false << 100000 << true << 3;
        QTest::newRow("footer shared out") << true << 100000 << true << 3;
        // Pages read later, when only new notes come: they are left out.
        QTest::newRow("pages read later") << true << 40 << false << 3;
        // No reader beside the program's connection (a busy machine, or one
        // of two cores): its own read transaction holds the state.
        QTest::newRow("one connection") << false << 100000 << true << 1;
        QTest::newRow("one connection, pages read later") << false << 40 << false << 1;
    }
    void commitBeforeEveryStatement()
    {
        QFETCH(bool, shared);
        QFETCH(int, pageRows);
        QFETCH(bool, resave);
        QFETCH(int, shares);
        const auto restore = qScopeGuard([] {
            report::detail::SetSharedFooterLines(20000);
            sql::SetReadShares(0);
            sql::setStatementObserver(nullptr);
        });
        report::detail::SetSharedFooterLines(shared ? 1 : 1000000);
        sql::SetReadShares(shares);
        QSqlDatabase clerk = QSqlDatabase::database(QStringLiteral("clerk"), false);
        int round = 0;
        int statements = 0;
        sql::setStatementObserver([&](const QString&, const Binds&) {
            // The connection read aside sets itself up on its own thread.
            if (QThread::currentThread() != qApp->thread())
                return;
            ++statements;
            save(clerk, round++, resave);
        });
        for (int search = 0; search < 3; ++search) {
            statements = 0;
            const std::optional<report::LazyTable> paged = report::RunPaged(salefinder::QueryDeliveryDetail(), june(),
                                                                            patterns(), pageRows);
            QVERIFY(paged.has_value());
            QVERIFY(statements >= 3); // the count, the footer, the first page at least
            footerIsTheListedLines(paged->table());
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Another clerk saves all along, on a thread of its own, while the
    // month is searched a few times.
    void writerSavingAllAlong()
    {
        const auto restore = qScopeGuard([] {
            report::detail::SetSharedFooterLines(20000);
            sql::SetReadShares(0);
        });
        report::detail::SetSharedFooterLines(1);
        sql::SetReadShares(3);
        std::atomic<bool> stop = false;
        std::atomic<int> saves = 0;
        std::atomic<bool> failed = false;
        std::string failure; // written before failed is set
        const QString source = m_db->db().connectionName();
        std::thread writer([&] {
            {
                QSqlDatabase db = QSqlDatabase::cloneDatabase(source, QStringLiteral("writer"));
                try {
                    if (!db.open())
                        throw std::runtime_error(db.lastError().text().toStdString());
                    // As the other clerk's program sets up its connection:
                    // the sale lines' triggers call the program's functions.
                    sql::setUpSession(db);
                    for (int round = 1000; !stop; ++round) {
                        save(db, round, true);
                        ++saves;
                    }
                } catch (const std::exception& e) {
                    failure = e.what();
                    failed = true;
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        });
        const auto joined = qScopeGuard([&] {
            stop = true;
            if (writer.joinable())
                writer.join();
        });
        for (int search = 0; search < 4; ++search) {
            const int before = saves;
            // Saves land while it runs.
            while (saves < before + 2 && !failed)
                QThread::msleep(1);
            const std::optional<report::LazyTable> paged = report::RunPaged(salefinder::QueryDeliveryDetail(), june(),
                                                                            patterns(), 100000);
            QVERIFY(paged.has_value());
            footerIsTheListedLines(paged->table());
            if (QTest::currentTestFailed())
                return;
        }
        stop = true;
        writer.join();
        QVERIFY2(!failed, failure.c_str());
        QVERIFY(saves >= 8);
    }

private:
    std::unique_ptr<TestDb> m_db;
};

QTEST_GUILESS_MAIN(TestSearchWhileSaving)
#include "tst_db_searchwhilesaving.moc"
