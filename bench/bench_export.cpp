// The export (导出) of the two longest lists a clerk exports, from the
// window as the user meets it: the year's statement of account (every
// customer) and the year's customer-product summary. Each window is shown,
// searched and painted, then 导出 is clicked with the file named; timed to
// the finished file, with the growth of the process's peak memory over the
// export and what it keeps afterwards, and the machine's load beside. Then
// the writer alone: the same rows written again from the grid, the time
// spent reading them from the list apart from the writer's own (its rows,
// then packing the file). Asserts nothing.
//
//   MERLO_BENCH_DB=file          the SQLite file to run on (copied first: the copy is upgraded)
//   MERLO_BENCH_ONLY=text        only the lists whose label holds the text
//   MERLO_BENCH_OUT=folder       where the files go (default: a temporary folder)
//   MERLO_BENCH_READBACK=1       read each file back (row count, first and last rows)

#include "BenchWindow.h"
#include "DatabaseUpgrade.h"
#include "GridLayouts.h"
#include "SalesMembers.h"
#include "Sql.h"
#include "TestUsers.h"
#include "grid/StringGrid.h"
#include "uniData.h"
#include "uniRptSale11.h"
#include "uniRptSales.h"
#include "workbook/WorkbookReader.h"
#include "workbook/WorkbookWriter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// The peak memory counts from now on.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The rows of the grid, the time spent reading them told apart.
class TimedRows : public SheetRows {
public:
    explicit TimedRows(std::unique_ptr<SheetRows> rows) : m_rows(std::move(rows)) {}
    int rowCount() const override { return m_rows->rowCount(); }
    int columnCount() const override { return m_rows->columnCount(); }
    QStringList row(int r) override
    {
        m_clock.start();
        QStringList out = m_rows->row(r);
        m_readingNs += m_clock.nsecsElapsed();
        m_lastRow.start();
        return out;
    }
    qint64 readingMs() const { return m_readingNs / 1000000; }
    qint64 sinceLastRowMs() const { return m_lastRow.elapsed(); }

private:
    std::unique_ptr<SheetRows> m_rows;
    QElapsedTimer m_clock;
    QElapsedTimer m_lastRow;
    qint64 m_readingNs = 0;
};

void exportWindow(const char* what, ReportWindow& w, const QString& file)
{
    const benchwindow::Timing search = benchwindow::ClickToPainted(w.sbsearch, w.advgrid);
    const int rows = w.advgrid->rowCount();
    std::printf("%-28s searched: %d grid rows, %lld ms (load %.2f)\n", what, rows, search.wallMs,
                benchwindow::LoadAverage());
    const long before = benchwindow::StatusKib("VmRSS:");
    resetPeak();
    w.exportFile = file;
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(w.sbexcel, Qt::LeftButton);
    const qint64 ms = t.elapsed();
    const long peak = benchwindow::StatusKib("VmHWM:");
    const long after = benchwindow::StatusKib("VmRSS:");
    std::printf("%-28s exported: %lld ms, %.1f MiB file; memory %ld MiB before, peak +%ld MiB, kept +%ld MiB "
                "(load %.2f)\n",
                what, ms, QFileInfo(file).size() / 1048576.0, before / 1024, (peak - before) / 1024,
                (after - before) / 1024, benchwindow::LoadAverage());
    std::fflush(stdout);

    // BEGIN writer alone
    WorkbookSheet look;
    TimedRows timed(GridSheetRows(*w.advgrid, QStringLiteral("bench"), &look));
    const QString again = file + QStringLiteral(".again.xlsx");
    t.restart();
    QString error;
    const bool written = WriteXlsx(again, look, timed, &error);
    const qint64 total = t.elapsed();
    const qint64 packing = timed.sinceLastRowMs();
    std::printf("%-28s writer alone: %lld ms = reading the rows %lld + writing them %lld + packing the file %lld%s "
                "(load %.2f)\n",
                what, total, timed.readingMs(), total - timed.readingMs() - packing, packing,
                written ? "" : qPrintable(QStringLiteral(" FAILED ") + error), benchwindow::LoadAverage());
    QFile::remove(again);
    // END writer alone

    if (!qEnvironmentVariableIsEmpty("MERLO_BENCH_READBACK")) {
        WorkbookReader reader;
        TextMatrix m;
        if (!reader.open(file) || !reader.readSheet(0, &m)) {
            std::printf("%-28s read back: FAILED %s\n", what, qPrintable(reader.errorText()));
        } else {
            std::printf("%-28s read back: %lld rows (grid %d)\n  first: %s\n  row 2: %s\n  last:  %s\n", what,
                        qint64(m.size()), rows, qPrintable(m.value(0).join(u'|')), qPrintable(m.value(1).join(u'|')),
                        qPrintable(m.isEmpty() ? QString() : m.last().join(u'|')));
        }
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString source = qEnvironmentVariable("MERLO_BENCH_DB");
    if (source.isEmpty() || !QFile::exists(source))
        qFatal("MERLO_BENCH_DB names no SQLite file");
    QTemporaryDir home;
    qputenv("MERLO_HOME", home.path().toUtf8());
    const QString copy = home.filePath(QStringLiteral("bench.db"));
    if (!QFile::copy(source, copy))
        qFatal("cannot copy %s", qPrintable(source));
    TfrmData data;
    QString error;
    if (!data.Open(copy, &error))
        qFatal("%s", qPrintable(error));
    frmData = &data;
    UpgradeDatabase();
    testusers::loginAdmin();
    const QString out = qEnvironmentVariableIsEmpty("MERLO_BENCH_OUT") ? home.path()
                                                                       : qEnvironmentVariable("MERLO_BENCH_OUT");
    const QString only = qEnvironmentVariable("MERLO_BENCH_ONLY");
    const QDate from(2024, 1, 1);
    const QDate to(2024, 12, 31);
    if (only.isEmpty() || QStringLiteral("statement").contains(only)) {
        TfrmRptSale11 statement;
        benchwindow::Show(statement);
        statement.setDates(from, to);
        exportWindow("statement, year", statement, QDir(out).filePath(QStringLiteral("statement.xlsx")));
    }
    if (only.isEmpty() || QStringLiteral("customer-product").contains(only)) {
        TfrmRptSummary cp(*salesrpt::MemberOf(QStringLiteral("TfrmRptSale03")));
        benchwindow::Show(cp);
        cp.setDates(from, to);
        exportWindow("customer-product, year", cp, QDir(out).filePath(QStringLiteral("customer-product.xlsx")));
    }
    return 0;
}
