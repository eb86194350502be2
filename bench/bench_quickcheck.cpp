// Times the check for damage a SQLite database gets when the data module
// opens it, on a large file: the data module's whole open, the check alone
// within the open's budget, the whole check in the background as it runs
// after the login (dbfault::LateCheck), and SQLite's full quick check on the
// program's thread beside it; the machine's load beside each.
//
// MERLO_BENCH_DB=file names the database (a copy kept by bench_funclib with
// MERLO_BENCH_KEEP: 1,000,000 lines); it is copied first and only the copy
// is opened. BENCH_RUNS (default 5) opens it that many times. Not a test.

#include "BenchWindow.h"
#include "DbFaults.h"
#include "LateCheck.h"
#include "SqliteConnection.h"
#include "uniData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// SQLite's own quick check, unbounded.
double fullCheck(const QSqlDatabase& db, QString* said)
{
    sqlite3* lite = sql::SqliteHandle(db);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(lite, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW)
        *said = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString source = qEnvironmentVariable("MERLO_BENCH_DB");
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        out << "MERLO_BENCH_DB must name a SQLite file (bench_funclib keeps one with MERLO_BENCH_KEEP)\n";
        return 2;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("check.db"));
    if (!QFile::copy(source, path)) {
        out << "cannot copy " << source << '\n';
        return 1;
    }
    const int runs = qMax(1,
                          qEnvironmentVariableIntValue("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 5);
    const int budget = dbfault::openCheckBudget(QFileInfo(path).size());
    out << "file: " << QFileInfo(path).size() / (1024 * 1024) << " MB, the open's budget " << budget << " ms\n";

    std::vector<double> opens, checks;
    bool finished = false;
    for (int i = 0; i < runs; ++i) {
        TfrmData data;
        QElapsedTimer t;
        t.start();
        QString error;
        if (!data.Open(path, &error)) {
            out << "open failed: " << error << '\n';
            return 1;
        }
        opens.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        const QString damage = dbfault::QuickCheck(data.connection(), budget, &finished);
        checks.push_back(t.nsecsElapsed() / 1e6);
        if (!damage.isEmpty())
            out << "damage: " << damage << '\n';
        const double load = benchwindow::LoadAverage();
        t.restart();
        {
            dbfault::LateCheck late(path, QSqlDatabase(), {}, nullptr);
            QString found;
            QObject::connect(&late, &dbfault::LateCheck::damageFound, [&found](const QString& a) { found = a; });
            while (late.running())
                QThread::msleep(1);
            out << "the whole check in the background: " << t.nsecsElapsed() / 1e6 << " ms (load " << load << ")"
                << (found.isEmpty() ? QString() : QStringLiteral(", damage: ") + found) << '\n';
        }
        data.Close();
    }
    out << "data module open (with its check), median of " << runs << ": " << median(opens) << " ms\n";
    out << "the check alone, median: " << median(checks) << " ms, "
        << (finished ? "checked the whole file" : "stopped by its budget") << '\n';

    TfrmData data;
    if (!data.Open(path))
        return 1;
    QString said;
    const double full = fullCheck(data.connection(), &said);
    out << "SQLite's full quick check on the program's thread: " << full << " ms (" << said << "), load "
        << benchwindow::LoadAverage() << '\n';
    data.Close();
    return 0;
}
