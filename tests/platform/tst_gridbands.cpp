// The grid's two-row header and its merged footer cells: a band spans
// exactly its columns' widths in the top row, moves with scrolling and
// resizing, and a band whose columns are all 0 wide is not drawn; a column
// no band covers shows its caption across both rows. Merged footer cells
// are one rectangle with the first column's text while their columns stand
// side by side, and single cells again once a column is dragged between.
#include "grid/GridBands.h"
#include "grid/StringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTableView>
#include <QtTest>

class TestGridBands : public QObject {
    Q_OBJECT
private slots:
    void bandsSpanTheirColumns();
    void uncoveredColumnsSpanBothRows();
    void bandsDrawOnTheScreen();
    void footerCellsMerge();
    void footerMergeFollowsDraggedColumns();
    void clearingTheGridDropsBandsAndMerges();
};

namespace {

void layOut(StringGrid& grid, int cols)
{
    grid.resize(400, 200);
    grid.setColCount(cols);
    grid.setRowCount(4);
    for (int c = 1; c < cols; ++c) {
        grid.setColWidth(c, 40 + c);
        grid.setCells(c, 0, QStringLiteral("列%1").arg(c));
    }
}

} // namespace

void TestGridBands::bandsSpanTheirColumns()
{
    StringGrid grid;
    layOut(grid, 7);
    grid.resize(300, 200);
    const int oneRow = grid.header()->sizeHint().height();
    grid.setHeaderBands({{2, 3, QStringLiteral("销售")}, {5, 6, QStringLiteral("库存")}});
    GridHeader& bands = *grid.header();
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.headerBands().size(), 2);
    // Two rows: the header is twice as high, the band row its top half,
    // above the first data row.
    QCOMPARE(bands.height(), 2 * oneRow);
    QVERIFY(bands.bandRect(0).bottom() < bands.height() / 2 + 1);
    QVERIFY(bands.geometry().bottom() < grid.cellRect(1, 1).top() + grid.view()->viewport()->geometry().top() + 1);

    QRect first = bands.bandRect(0);
    QCOMPARE(first.left(), bands.sectionViewportPosition(2));
    QCOMPARE(first.width(), 42 + 43);

    // Resizing a spanned column widens the band.
    grid.setColWidth(3, 90);
    QCOMPARE(bands.bandRect(0).width(), 42 + 90);

    // Scrolling moves it with the columns.
    grid.view()->horizontalScrollBar()->setValue(grid.view()->horizontalScrollBar()->maximum());
    QVERIFY(grid.view()->horizontalScrollBar()->value() > 0);
    QCOMPARE(bands.bandRect(1).left(), bands.sectionViewportPosition(5));

    // Columns kept out of sight take their band with them.
    grid.setColWidth(5, 0);
    grid.setColWidth(6, 0);
    QVERIFY(bands.bandRect(1).isEmpty());
    QVERIFY(bands.bandRect(7).isNull());

    // No bands: one row again.
    grid.setHeaderBands({});
    QCOMPARE(bands.sizeHint().height(), oneRow);
}

void TestGridBands::uncoveredColumnsSpanBothRows()
{
    StringGrid grid;
    layOut(grid, 6);
    grid.setHeaderBands({{3, 4, QStringLiteral("数量")}});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const GridHeader& h = *grid.header();
    QCOMPARE(h.bandOf(1), -1);
    QCOMPARE(h.bandOf(3), 0);
    QCOMPARE(h.bandOf(4), 0);
    // Column 1: its caption fills both rows; column 3: the lower row only.
    const QRect whole = h.captionRect(1);
    QCOMPARE(whole.top(), 0);
    QCOMPARE(whole.height(), h.viewport()->height());
    const QRect lower = h.captionRect(3);
    QCOMPARE(lower.top(), h.bandRect(0).bottom() + 1);
    QCOMPARE(lower.bottom(), whole.bottom());
    QCOMPARE(lower.left(), h.bandRect(0).left());
    QCOMPARE(h.captionRect(4).right(), h.bandRect(0).right());
}

void TestGridBands::bandsDrawOnTheScreen()
{
    // The band's top row is one cell: no section line where its columns
    // meet, while the lower row keeps the line between them.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    StringGrid grid;
    layOut(grid, 6);
    for (int c = 1; c < 6; ++c)
        grid.setColWidth(c, 80);
    // The caption stands over column 3, away from where 2 and 3 meet.
    grid.setHeaderBands({{2, 4, QStringLiteral("数")}});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    GridHeader& h = *grid.header();
    const QImage shot = h.viewport()->grab().toImage();
    const int meet = h.sectionViewportPosition(3) - 1; // the last pixel column of column 2
    const int topY = h.bandRect(0).center().y();
    const int lowY = h.captionRect(2).center().y();
    QCOMPARE(shot.pixelColor(meet, topY), shot.pixelColor(meet - 10, topY));
    QVERIFY(shot.pixelColor(meet, lowY) != shot.pixelColor(meet - 10, lowY));
}

void TestGridBands::footerCellsMerge()
{
    StringGrid grid;
    layOut(grid, 7);
    grid.setFloatingFooter(true);
    grid.setCells(3, grid.footerRow(), QStringLiteral("合计"));
    grid.setCells(4, grid.footerRow(), QStringLiteral("hidden under the merge"));
    grid.setCellAlignment(3, grid.footerRow(), Qt::AlignCenter);
    grid.setFooterSpans({{3, 4}, {0, 1}, {6, 6}}); // the last two are no spans
    QCOMPARE(grid.footerSpans().size(), 1);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QRect merged = grid.footerCellRect(3);
    QCOMPARE(grid.footerCellRect(4), merged);
    QCOMPARE(merged.width(), grid.colWidth(3) + grid.colWidth(4));
    QCOMPARE(grid.footerCellRect(5).left(), merged.right() + 1);
    QCOMPARE(grid.footerCellRect(2).right(), merged.left() - 1);

    // On the screen: no cell line where columns 3 and 4 meet, and the
    // centred label stands across the middle of the merged cell.
    const QImage shot = grid.footerWidget()->grab().toImage();
    const int meet = merged.left() + grid.colWidth(3) - 1;
    const int y = 2;
    QCOMPARE(shot.pixelColor(meet, y), shot.pixelColor(meet - 5, y));
    const int edge = grid.footerCellRect(2).right();
    QVERIFY(shot.pixelColor(edge, y) != shot.pixelColor(edge - 5, y));

    // A zero-wide column inside a span leaves the others merged.
    grid.setColWidth(4, 0);
    QCOMPARE(grid.footerCellRect(3).width(), grid.colWidth(3));
    QVERIFY(grid.footerCellRect(4).isEmpty());
}

void TestGridBands::footerMergeFollowsDraggedColumns()
{
    StringGrid grid;
    layOut(grid, 7);
    grid.setColumnsMovable(true);
    grid.setFloatingFooter(true);
    grid.setFooterSpans({{2, 3}});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setHeaderBands({{5, 6, QStringLiteral("带")}});
    QCOMPARE(grid.footerCellRect(2), grid.footerCellRect(3));
    // Column 6 dragged to the front: the merged cell moves with its columns
    // (the grid's columns follow the screen's order).
    QHeaderView* hh = grid.view()->horizontalHeader();
    const QString second = grid.cells(3, 0);
    hh->moveSection(hh->visualIndex(6), hh->visualIndex(1));
    QCOMPARE(grid.cells(4, 0), second);
    QCOMPARE(grid.footerSpans(), (QList<StringGrid::ColumnSpan>{{3, 4}}));
    QCOMPARE(grid.footerCellRect(3), grid.footerCellRect(4));
    QCOMPARE(grid.footerCellRect(3).width(), grid.colWidth(3) + grid.colWidth(4));
    QVERIFY(grid.headerBands().isEmpty()); // column 6 left its band
    // A column dragged between them: two cells again.
    hh->moveSection(hh->visualIndex(6), hh->visualIndex(4));
    QVERIFY(grid.footerSpans().isEmpty());
    QCOMPARE(grid.cells(5, 0), second);
    QCOMPARE(grid.footerCellRect(3).width(), grid.colWidth(3));
    QCOMPARE(grid.footerCellRect(5).width(), grid.colWidth(5));
}

void TestGridBands::clearingTheGridDropsBandsAndMerges()
{
    StringGrid grid;
    layOut(grid, 5);
    grid.setFloatingFooter(true);
    grid.setHeaderBands({{1, 2, QStringLiteral("带")}});
    grid.setFooterSpans({{1, 2}});
    grid.clear();
    QVERIFY(grid.headerBands().isEmpty());
    QVERIFY(grid.footerSpans().isEmpty());
}

QTEST_MAIN(TestGridBands)
#include "tst_gridbands.moc"
