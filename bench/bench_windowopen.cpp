// Every window of the main window's pages opened as the clerk opens it, on a
// kept year (MERLO_BENCH_DB, a SQLite file copied first or a PostgreSQL
// address; bench_salesreports' MERLO_BENCH_KEEP makes one): logged in, the
// page's button clicked, timed until the new window has painted and nothing
// is left to do, with the processor time, the slowest statement from the
// click and the load; each window twice (the session's first opening of it,
// then again), closed between. Then the line grid's lists of earlier lines
// (a delivery note, lists from earlier bills, memo memory on) as a cell opens
// them, beside the statement over every line they replaced, medians of
// `MERLO_BENCH_RUNS` (5). Not a test: it asserts nothing.
//   MERLO_BENCH_ONLY=x1,sr03   only those buttons
//   MERLO_BENCH_LISTS=0        no line lists

#include "BenchKeptDb.h"
#include "BenchMainWindow.h"
#include "BenchWindow.h"
#include "BillKinds.h"
#include "BillSettings.h"
#include "LateCheck.h"
#include "LineLists.h"
#include "MainDispatch.h"
#include "ModalDialogs.h"
#include "RegisterWindows.h"
#include "Settings.h"
#include "TestUsers.h"
#include "uniData.h"
#include "WordSearch.h"
#include "uniMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Paints of any widget in the MDI area: the window opened is new, so it
// cannot be watched before the click.
class AreaPaints : public QObject {
public:
    explicit AreaPaints(QMdiArea* area) : m_area(area) {}
    benchwindow::PaintCount count;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() && m_area->isAncestorOf(static_cast<QWidget*>(o)))
            count.eventFilter(o, e);
        return false;
    }

private:
    QMdiArea* m_area;
};

struct Opened {
    qint64 wallMs = 0;
    long processorMs = 0;
    int statements = 0;
    double slowestMs = 0;
    QString slowest;
    bool shown = false;
};

Opened openFromMain(TfrmMain& main, const DispatchRow& row)
{
    QTest::mouseClick(main.navButton(row.page), Qt::LeftButton);
    QTest::qWait(50);
    AreaPaints paints(main.mdiArea());
    qApp->installEventFilter(&paints);
    QElapsedTimer t;
    paints.count.clock = &t;
    Opened r;
    double last = 0;
    QString lastStatement;
    sql::setStatementObserver([&](const QString& statement, const Binds&) {
        const double at = double(t.nsecsElapsed()) / 1e6;
        if (!lastStatement.isEmpty() && at - last > r.slowestMs) {
            r.slowestMs = at - last;
            r.slowest = lastStatement;
        }
        last = at;
        lastStatement = statement.simplified();
        ++r.statements;
    });
    t.start();
    const std::clock_t cpu = std::clock();
    QTest::mouseClick(main.button(row.control), Qt::LeftButton);
    benchwindow::Settle(paints.count, t);
    r.wallMs = t.elapsed();
    r.processorMs = long((std::clock() - cpu) * 1000 / CLOCKS_PER_SEC);
    sql::setStatementObserver(nullptr);
    qApp->removeEventFilter(&paints);
    r.shown = paints.count.paints > 0 && !main.mdiArea()->subWindowList().isEmpty();
    return r;
}

void closeAll(TfrmMain& main)
{
    // A window that asks before it closes is answered "no".
    for (QMdiSubWindow* s : main.mdiArea()->subWindowList()) {
        testkit::onModal<QMessageBox>([](QMessageBox* b) { b->reject(); });
        s->close();
        QTest::qWait(30);
    }
    QTest::qWait(100);
}

bool login(TfrmMain& main)
{
    if (!benchmain::LogIn(main))
        return false;
    // A large file is checked whole after the login; the windows come later.
    QElapsedTimer t;
    t.start();
    while (frmData && dbfault::stillChecking(*frmData) && t.elapsed() < 300000)
        QTest::qWait(100);
    QTest::qWait(200);
    // The check's end starts the first-use questions on a file used once before.
    main.TimerFirst->stop();
    return true;
}

void windows(const QString& connection)
{
    settings::Write(settings::NetType, QStringLiteral("0"));
    settings::Write(settings::DataPath, connection);
    RegisterBuiltWindows();
    TfrmMain main;
    main.resize(1400, 860);
    if (!login(main)) {
        std::printf("main window: the login failed\n");
        return;
    }
    const QStringList only = qEnvironmentVariable("MERLO_BENCH_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const DispatchRow& row : dispatchRows()) {
        if (row.page < 0 || row.modal || row.hidden || !main.button(row.control))
            continue;
        if (!only.isEmpty() && !only.contains(row.control))
            continue;
        for (int round = 1; round <= 2; ++round) {
            const double load = benchwindow::LoadAverage();
            const Opened r = openFromMain(main, row);
            std::printf("%-6s %-22s %s %5lld ms (processor %4ld ms, %3d statements, slowest %.0f ms: %s) load %.1f%s\n",
                        qPrintable(row.control), qPrintable(row.caption), round == 1 ? "first" : "again", r.wallMs,
                        r.processorMs, r.statements, r.slowestMs, qPrintable(r.slowest.left(90)), load,
                        r.shown ? "" : " (no window painted)");
            std::fflush(stdout);
            closeAll(main);
        }
    }
}

double medianMs(const std::function<int()>& read, int runs, int* count)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        *count = read();
        ms << double(t.nsecsElapsed()) / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

int rowsOf(const QString& statement, const Binds& binds = {})
{
    QSqlQuery q = sql::exec(statement, binds);
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

// The most common value of a column: the name and model a line holds most often.
QString commonest(const QString& column)
{
    return sql::scalar(
               QStringLiteral("SELECT %1 FROM cqsalebill WHERE %1 <> '' GROUP BY %1 ORDER BY COUNT(*) DESC LIMIT 1")
                   .arg(column))
        .toString();
}

void lineLists()
{
    const int runs = std::max(1, qEnvironmentVariableIntValue("MERLO_BENCH_RUNS") > 0
                                     ? qEnvironmentVariableIntValue("MERLO_BENCH_RUNS")
                                     : 5);
    const bills::BillKind& note = *bills::billKind(bills::DeliveryNote);
    bills::BillSettings s;
    s.listSwitch = QStringLiteral("2");
    s.memoMemory = true;
    const QString name = commonest(QStringLiteral("fname"));
    const QString model = commonest(QStringLiteral("fxinghao"));
    const QString namePart = name.left(std::max<qsizetype>(1, name.size() / 2));
    struct Case {
        const char* what;
        const char* field;
        QString name, model;
        QString whole;
        Binds binds;
    };
    const QList<Case> cases{
        {"names", "FNAME", {}, {}, QStringLiteral("SELECT DISTINCT fname FROM cqsalebill"), {}},
        {"models", "FXINGHAO", {}, {}, QStringLiteral("SELECT DISTINCT fxinghao FROM cqsalebill"), {}},
        {"models of a whole name",
         "FXINGHAO",
         name,
         {},
         QStringLiteral("SELECT DISTINCT fxinghao FROM cqsalebill WHERE UPPER(fname) LIKE UPPER(:n) ESCAPE '!'"),
         {{QStringLiteral("n"), sql::ContainsPattern(name)}}},
        {"models of a typed name part",
         "FXINGHAO",
         namePart,
         {},
         QStringLiteral("SELECT DISTINCT fxinghao FROM cqsalebill WHERE UPPER(fname) LIKE UPPER(:n) ESCAPE '!'"),
         {{QStringLiteral("n"), sql::ContainsPattern(namePart)}}},
        {"specifications", "FGUIGE", {}, {}, QStringLiteral("SELECT DISTINCT fguige FROM cqsalebill"), {}},
        {"specifications of a model",
         "FGUIGE",
         {},
         model,
         QStringLiteral("SELECT DISTINCT fguige FROM cqsalebill WHERE UPPER(fxinghao) = UPPER(:m)"),
         {{QStringLiteral("m"), model}}},
        {"makers", "FCOMPANY", {}, {}, QStringLiteral("SELECT DISTINCT fcompany FROM cqsalebill"), {}},
        {"memos", "FDESCRIPTION", {}, {}, QStringLiteral("SELECT DISTINCT fdescription FROM cqsalebill"), {}},
        {"memos 9", "FDESCRIPTION9", {}, {}, QStringLiteral("SELECT DISTINCT fdescription9 FROM cqsalebill"), {}},
    };
    const qint64 lines = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsalebill")).toLongLong();
    std::printf("line lists of a delivery note over %lld lines (medians of %d):\n", lines, runs);
    for (const Case& c : cases) {
        const double load = benchwindow::LoadAverage();
        int listed = 0, whole = 0;
        const double walked = medianMs(
            [&] {
                return int(
                    bills::LineListItems(note, s, QString::fromLatin1(c.field), c.name, c.model).size());
            },
            runs, &listed);
        const double before = medianMs([&] { return rowsOf(c.whole, c.binds); }, runs, &whole);
        std::printf("  %-30s walked %8.2f ms (%d items)  over every line %8.2f ms (%d rows)  load %.1f\n", c.what,
                    walked, listed, before, whole, load);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString reuse = qEnvironmentVariable("MERLO_BENCH_DB");
    if (reuse.isEmpty()) {
        std::printf("MERLO_BENCH_DB names the kept year to open (a SQLite file or a PostgreSQL address)\n");
        return 2;
    }
    // A SQLite file is copied: the upgrade and the login write into it.
    QTemporaryDir copyDir;
    if (!reuse.startsWith(QLatin1String("postgresql://"))) {
        const QString copy = copyDir.filePath(QStringLiteral("year.sqlite"));
        if (!QFile::copy(reuse, copy)) {
            std::printf("cannot copy %s\n", qPrintable(reuse));
            return 2;
        }
        reuse = copy;
        qputenv("MERLO_BENCH_DB", reuse.toUtf8());
    }
    const benchkept::Database database(QStringLiteral("cqsalebill"), [] {});
    testusers::loginAdmin();
    if (qEnvironmentVariable("MERLO_BENCH_LISTS") != QLatin1String("0"))
        lineLists();
    windows(ConnectionString);
    return 0;
}
