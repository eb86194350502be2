// Filling the string grid: 100,000 rows of 20 columns between beginUpdate and
// endUpdate (goal: under one second), with the grid shown; then a sort and a
// column sum over the same rows. Prints the figures; asserts nothing.

#include "GridLayouts.h"
#include "grid/StringGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int kRows = 100000;
    constexpr int kCols = 20;

    // The texts exist before the clock starts: the figure is the grid's.
    std::vector<QString> texts;
    texts.reserve(size_t(kRows) * kCols);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            texts.push_back(c % 3 == 0 ? QString::number(r * 0.25 + c, 'f', 2)
                                       : QStringLiteral("电缆%1-%2").arg(r).arg(c));

    StringGrid grid;
    grid.resize(1000, 700);
    grid.show();
    app.processEvents();

    QElapsedTimer t;
    t.start();
    grid.beginUpdate();
    grid.setColCount(kCols + 1);
    grid.setRowCount(kRows + 1);
    for (int c = 1; c <= kCols; ++c) {
        grid.setCells(c, 0, QStringLiteral("列%1").arg(c));
        grid.setColWidth(c, 64);
    }
    size_t i = 0;
    for (int r = 1; r <= kRows; ++r) {
        grid.setCells(0, r, QString::number(r));
        for (int c = 1; c <= kCols; ++c)
            grid.setCells(c, r, texts[i++]);
    }
    grid.endUpdate();
    app.processEvents(); // the first paint of the filled grid
    const qint64 fillMs = t.elapsed();

    t.restart();
    grid.sortByColumn(1, Qt::DescendingOrder);
    app.processEvents();
    const qint64 sortMs = t.elapsed();

    t.restart();
    const QString sum = GetGridColumnSum(grid, 1, 1);
    const qint64 sumMs = t.elapsed();

    std::printf("fill %d rows x %d columns: %lld ms (goal < 1000 ms)\n", kRows, kCols, static_cast<long long>(fillMs));
    std::printf("sort by a number column: %lld ms\n", static_cast<long long>(sortMs));
    std::printf("column sum: %lld ms (%s)\n", static_cast<long long>(sumMs), qPrintable(sum));
    return 0;
}
