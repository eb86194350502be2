// The band row over a grid: a band spans exactly its columns' widths, moves
// with scrolling and resizing, and a band whose columns are all 0 wide is
// not drawn.
#include "grid/GridBands.h"
#include "grid/StringGrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

class TestGridBands : public QObject {
    Q_OBJECT
private slots:
    void bandsSpanTheirColumns();
};

void TestGridBands::bandsSpanTheirColumns()
{
    StringGrid grid;
    grid.resize(300, 200);
    grid.setColCount(7);
    grid.setRowCount(4);
    for (int c = 1; c < 7; ++c)
        grid.setColWidth(c, 40 + c);
    GridHeaderBands bands(grid);
    bands.setBands({{2, 3, QStringLiteral("销售")}, {5, 6, QStringLiteral("库存")}});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(bands.isVisible());
    QVERIFY(bands.geometry().bottom() < grid.view()->geometry().top() + 1);

    const QHeaderView* hh = grid.view()->horizontalHeader();
    const int offset = grid.view()->viewport()->geometry().left();
    QRect first = bands.bandRect(0);
    QCOMPARE(first.left(), offset + hh->sectionViewportPosition(2));
    QCOMPARE(first.width(), 42 + 43);

    // Resizing a spanned column widens the band.
    grid.setColWidth(3, 90);
    QCOMPARE(bands.bandRect(0).width(), 42 + 90);

    // Scrolling moves it with the columns.
    grid.view()->horizontalScrollBar()->setValue(grid.view()->horizontalScrollBar()->maximum());
    QCOMPARE(bands.bandRect(1).left(), offset + hh->sectionViewportPosition(5));

    // Columns kept out of sight take their band with them.
    grid.setColWidth(5, 0);
    grid.setColWidth(6, 0);
    QVERIFY(bands.bandRect(1).isEmpty());
    QVERIFY(bands.bandRect(7).isNull());
}

QTEST_MAIN(TestGridBands)
#include "tst_gridbands.moc"
