// A long list whose rows are written when first read: the grid shows its
// first page having written only the rows in sight, and every command a
// window gives (sort, moving rows and columns, inserting, removing,
// clearing, resizing, writing a cell) leaves the grid reading exactly as a
// grid filled whole beforehand.

#include "grid/StringGrid.h"

#include <QHeaderView>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

constexpr int kRows = 5000;
constexpr int kCols = 4; // column 0 and three columns of texts

// The text of a cell of the list as the filler writes it.
QString textOf(int row, int col)
{
    switch (col) {
    case 1:
        return QStringLiteral("电缆%1").arg(row);
    case 2:
        return QString::number((row * 37) % 1000); // numbers out of order, for sorting
    default:
        return QStringLiteral("备注%1-%2").arg(row).arg(col);
    }
}

// How the rows' numbers reach a lazy grid: set before the filler, or told
// by its head as the row header asks (every tenth row has none, as a
// subtotal row).
enum class Numbers { SetBefore, Told };

QString numberOf(int row)
{
    return row % 10 == 0 ? QString() : QString::number(row);
}

void layOut(StringGrid& g, Numbers numbers = Numbers::SetBefore)
{
    g.beginUpdate();
    g.setColCount(kCols);
    g.setRowCount(kRows + 2); // the header, the rows, the footer
    g.setFloatingFooter(true);
    for (int c = 1; c < kCols; ++c) {
        g.setCells(c, 0, QStringLiteral("列%1").arg(c));
        g.setColWidth(c, 90);
    }
    g.setCells(2, kRows + 1, QStringLiteral("合计"));
    if (numbers == Numbers::SetBefore) {
        for (int r = 1; r <= kRows; ++r)
            g.setCells(0, r, numberOf(r));
    }
    g.endUpdate();
}

// Every text written at once.
void fillWhole(StringGrid& g)
{
    layOut(g);
    g.beginUpdate();
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c < kCols; ++c)
            g.setCells(c, r, textOf(r, c));
    g.endUpdate();
}

// The same texts left to a filler; `written` counts the rows it writes.
// peeked, when given, lets a sort ask for a column's texts without the rows
// and counts the rows told.
void fillLazily(StringGrid& g, int* written, Numbers numbers = Numbers::SetBefore, int* peeked = nullptr)
{
    layOut(g, numbers);
    g.beginUpdate();
    g.setRowFiller(
        [written](int row, QString* cells) {
            ++*written;
            for (int c = 1; c < kCols; ++c)
                cells[c] = textOf(row, c);
        },
        numbers == Numbers::Told ? GridModel::RowHead(numberOf) : GridModel::RowHead());
    if (peeked) {
        g.setColumnPeek([peeked](int col, const std::vector<int>& rows, std::vector<QString>& texts) {
            if (col == 3)
                return false; // a column it cannot tell: the rows are asked
            texts.clear();
            for (int row : rows)
                texts.push_back(textOf(row, col));
            *peeked += int(rows.size());
            return true;
        });
    }
    g.endUpdate();
}

// How an export is told the waiting rows: by the filler row by row, by a
// peek of whole blocks, or by a peek that cannot tell (the filler then).
enum class RowsPeek { None, Told, Refused };

void setRowsPeek(StringGrid& g, RowsPeek mode, int* peeked)
{
    if (mode == RowsPeek::None)
        return;
    g.setRowsPeek([mode, peeked](const std::vector<int>& rows, std::vector<QString>& cells) {
        if (mode == RowsPeek::Refused)
            return false;
        const size_t width = cells.size() / rows.size();
        for (size_t k = 0; k < rows.size(); ++k)
            for (int c = 1; c < kCols && c < int(width); ++c)
                cells[k * width + size_t(c)] = textOf(rows[k], c);
        *peeked += int(rows.size());
        return true;
    });
}

QString differences(const StringGrid& a, const StringGrid& b)
{
    if (a.rowCount() != b.rowCount() || a.colCount() != b.colCount())
        return QStringLiteral("size %1x%2 against %3x%4")
            .arg(a.colCount())
            .arg(a.rowCount())
            .arg(b.colCount())
            .arg(b.rowCount());
    for (int r = 0; r < a.rowCount(); ++r)
        for (int c = 0; c < a.colCount(); ++c)
            if (a.cells(c, r) != b.cells(c, r))
                return QStringLiteral("cell %1,%2: \"%3\" against \"%4\"")
                    .arg(c)
                    .arg(r)
                    .arg(a.cells(c, r), b.cells(c, r));
    return {};
}

using Command = std::function<void(StringGrid&)>;

} // namespace

Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Numbers)
Q_DECLARE_METATYPE(RowsPeek)

class TestGridLazyRows : public QObject {
    Q_OBJECT
private slots:
    void firstPageWritesOnlyRowsInSight();
    void readingARowWritesItOnce();
    void rowNumbersNeedNoRow_data();
    void rowNumbersNeedNoRow();
    void commandsReadAsAWholeFill_data();
    void commandsReadAsAWholeFill();
    void exportReadsAsAWholeFill_data() { commandsReadAsAWholeFill_data(); }
    void exportReadsAsAWholeFill();
    void clearingDropsTheFiller();
    void unreadRowsTakeNoRoom();
    void sortKeepsOnlyTheKeys_data();
    void sortKeepsOnlyTheKeys();
    void layingOutAgainKeepsALongGridSmall();
    void paintTellsItsRowsFirst();
};

void TestGridLazyRows::firstPageWritesOnlyRowsInSight()
{
    int written = 0;
    StringGrid g;
    g.resize(600, 400);
    fillLazily(g, &written);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.view()->viewport()->repaint();
    QCoreApplication::processEvents();

    // The page in sight (and the few rows the header measures) are written,
    // thousands of rows are not.
    QVERIFY2(written > 0, "nothing painted");
    QVERIFY2(written < 300, qPrintable(QStringLiteral("%1 rows written").arg(written)));
    QCOMPARE(g.model()->pendingRows(), kRows - written);
    // What the view shows is the filler's text.
    const QModelIndex first = g.model()->index(0, 1);
    QCOMPARE(g.model()->data(first, Qt::DisplayRole).toString(), textOf(1, 1));
    QCOMPARE(g.cells(2, kRows + 1), QStringLiteral("合计"));
}

void TestGridLazyRows::readingARowWritesItOnce()
{
    int written = 0;
    StringGrid g;
    fillLazily(g, &written);
    QCOMPARE(written, 0);
    QCOMPARE(g.cells(1, 4321), textOf(4321, 1));
    QCOMPARE(g.cells(3, 4321), textOf(4321, 3));
    QCOMPARE(g.cells(0, 4321), numberOf(4321)); // set before, kept
    QCOMPARE(written, 1);
    QCOMPARE(g.model()->pendingRows(), kRows - 1);
    g.model()->fillPendingRows();
    QCOMPARE(written, kRows);
    QCOMPARE(g.model()->pendingRows(), 0);
    QCOMPARE(g.cells(2, kRows), textOf(kRows, 2));
}

void TestGridLazyRows::rowNumbersNeedNoRow_data()
{
    QTest::addColumn<Numbers>("numbers");
    QTest::newRow("set before") << Numbers::SetBefore;
    QTest::newRow("told by the head") << Numbers::Told;
}

void TestGridLazyRows::rowNumbersNeedNoRow()
{
    QFETCH(Numbers, numbers);
    int written = 0;
    StringGrid g;
    fillLazily(g, &written, numbers);
    // The row headers of the last rows (as the header measures them) show
    // their numbers; a row is written only when its cells are read, and then
    // its number is its own cell. A row with no number set before may get
    // one from its filler, so only a head tells an empty number unwritten.
    GridModel& m = *g.model();
    QList<int> asked{kRows - 1, kRows - 3};
    if (numbers == Numbers::Told)
        asked << kRows - 10 << kRows;
    for (int r : asked)
        QCOMPARE(m.headerData(GridModel::toModelRow(r), Qt::Vertical, Qt::DisplayRole).toString(), numberOf(r));
    QCOMPARE(written, 0);
    QCOMPARE(m.pendingRows(), kRows);
    QCOMPARE(g.cells(1, kRows - 1), textOf(kRows - 1, 1));
    QCOMPARE(g.cells(0, kRows - 1), numberOf(kRows - 1));
    QCOMPARE(written, 1);
}

void TestGridLazyRows::commandsReadAsAWholeFill_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("sort by a number column") << Command([](StringGrid& g) { g.sortByColumn(2, Qt::DescendingOrder); });
    QTest::newRow("drag a column") << Command([](StringGrid& g) { g.moveColumn(1, 3); });
    QTest::newRow("insert rows, then read below") << Command([](StringGrid& g) {
        g.insertRows(10, 3);
        g.setCells(1, 11, QStringLiteral("新行"));
    });
    QTest::newRow("remove rows") << Command([](StringGrid& g) { g.removeRows(2, 5); });
    QTest::newRow("move a row down and one up") << Command([](StringGrid& g) {
        g.moveRow(3, 4000);
        g.moveRow(4500, 1);
    });
    QTest::newRow("clear a row never read") << Command([](StringGrid& g) { g.clearRow(2500); });
    QTest::newRow("write one cell of a row never read")
        << Command([](StringGrid& g) { g.setCells(2, 1234, QStringLiteral("改")); });
    QTest::newRow("one column more") << Command([](StringGrid& g) {
        g.setColCount(kCols + 1);
        g.setCells(kCols, 7, QStringLiteral("新列"));
    });
    QTest::newRow("one column fewer") << Command([](StringGrid& g) { g.setColCount(kCols - 1); });
    QTest::newRow("fewer columns, then one more") << Command([](StringGrid& g) {
        g.setColCount(2);
        g.setColCount(kCols);
        g.setCells(3, 9, QStringLiteral("回来"));
    });
    QTest::newRow("clear a row read, then write it again") << Command([](StringGrid& g) {
        g.clearRow(3);
        g.setCells(2, 3, QStringLiteral("再写"));
    });
    QTest::newRow("write an empty text to a row never read")
        << Command([](StringGrid& g) { g.setCells(1, 4000, QString()); });
    QTest::newRow("fewer rows") << Command([](StringGrid& g) { g.setRowCount(100); });
    QTest::newRow("more rows") << Command([](StringGrid& g) { g.setRowCount(kRows + 50); });
    QTest::newRow("sort by a text column, then by a number column") << Command([](StringGrid& g) {
        g.sortByColumn(1, Qt::AscendingOrder);
        g.sortByColumn(2, Qt::AscendingOrder);
    });
    QTest::newRow("sort by a column the peek cannot tell")
        << Command([](StringGrid& g) { g.sortByColumn(3, Qt::DescendingOrder); });
    QTest::newRow("sort, then insert and move rows") << Command([](StringGrid& g) {
        g.sortByColumn(2, Qt::DescendingOrder);
        g.insertRows(20, 2);
        g.moveRow(4000, 5);
        g.removeRows(100, 3);
    });
    QTest::newRow("renumber and sort ascending") << Command([](StringGrid& g) {
        g.sortByColumn(2, Qt::AscendingOrder);
        g.renumber();
    });
}

void TestGridLazyRows::commandsReadAsAWholeFill()
{
    QFETCH(Command, command);
    for (const Numbers numbers : {Numbers::SetBefore, Numbers::Told}) {
        for (const bool peek : {false, true}) {
            int written = 0;
            int peeked = 0;
            StringGrid lazy;
            StringGrid whole;
            fillLazily(lazy, &written, numbers, peek ? &peeked : nullptr);
            fillWhole(whole);
            // A few rows read before the command, as a painted page would be.
            QCOMPARE(lazy.cells(1, 3), whole.cells(1, 3));
            command(lazy);
            command(whole);
            // Read from the end up too, as the row header measures them.
            QCOMPARE(
                lazy.model()->headerData(GridModel::toModelRow(lazy.rowCount() - 2), Qt::Vertical, Qt::DisplayRole),
                whole.model()->headerData(GridModel::toModelRow(whole.rowCount() - 2), Qt::Vertical, Qt::DisplayRole));
            const QString diff = differences(lazy, whole);
            QVERIFY2(diff.isEmpty(),
                     qPrintable(QStringLiteral("numbers %1, peek %2: ").arg(int(numbers)).arg(peek) + diff));
        }
    }
}

void TestGridLazyRows::exportReadsAsAWholeFill()
{
    // An export reads every row a block at a time as cells() would read it,
    // after any command, and leaves the rows still waiting unwritten.
    QFETCH(Command, command);
    for (const Numbers numbers : {Numbers::SetBefore, Numbers::Told}) {
        for (const RowsPeek mode : {RowsPeek::None, RowsPeek::Told, RowsPeek::Refused}) {
            int written = 0;
            int peeked = 0;
            StringGrid lazy;
            StringGrid whole;
            fillLazily(lazy, &written, numbers, &peeked);
            setRowsPeek(lazy, mode, &peeked);
            fillWhole(whole);
            QCOMPARE(lazy.cells(1, 3), whole.cells(1, 3));
            command(lazy);
            command(whole);
            const GridModel& m = *lazy.model();
            const int waiting = m.pendingRows();
            const int stored = m.rowsStored();
            const int writtenBefore = written;
            peeked = 0;
            const QString where = QStringLiteral("numbers %1, peek %2: ").arg(int(numbers)).arg(int(mode));
            int next = 0;
            QString diff;
            // Blocks that do not divide the rows evenly, the last one short.
            constexpr int kBlock = 700;
            for (int first = 0; first < lazy.rowCount(); first += kBlock) {
                m.readRowsUnkept(first, first + kBlock - 1, [&](int row, const QString* texts) {
                    if (row != next++ && diff.isEmpty())
                        diff = QStringLiteral("row %1 told out of order").arg(row);
                    for (int c = 0; c < lazy.colCount() && diff.isEmpty(); ++c) {
                        if (texts[c] != whole.cells(c, row))
                            diff = QStringLiteral("cell %1,%2: \"%3\" against \"%4\"")
                                       .arg(c)
                                       .arg(row)
                                       .arg(texts[c], whole.cells(c, row));
                    }
                });
            }
            QVERIFY2(diff.isEmpty(), qPrintable(where + diff));
            QCOMPARE(next, whole.rowCount());
            QCOMPARE(m.pendingRows(), waiting);
            QCOMPARE(m.rowsStored(), stored);
            // The rows waiting were told by the peek, or else by the filler.
            QCOMPARE(peeked, mode == RowsPeek::Told ? waiting : 0);
            QCOMPARE(written - writtenBefore, mode == RowsPeek::Told ? 0 : waiting);
            // Read afterwards, the grid still reads as the whole fill.
            diff = differences(lazy, whole);
            QVERIFY2(diff.isEmpty(), qPrintable(where + diff));
        }
    }
}

void TestGridLazyRows::clearingDropsTheFiller()
{
    int written = 0;
    StringGrid g;
    fillLazily(g, &written);
    g.clear();
    QCOMPARE(g.model()->pendingRows(), 0);
    QCOMPARE(g.cells(1, 10), QString());
    QCOMPARE(written, 0);
}

void TestGridLazyRows::unreadRowsTakeNoRoom()
{
    int written = 0;
    StringGrid g;
    fillLazily(g, &written);
    GridModel& m = *g.model();
    // The header and the footer hold texts; the rows waiting hold none.
    QCOMPARE(m.rowsStored(), 2);
    // The row header shows a number set before without the row.
    QCOMPARE(m.headerData(GridModel::toModelRow(2501), Qt::Vertical, Qt::DisplayRole).toString(),
             QStringLiteral("2501"));
    QCOMPARE(m.rowsStored(), 2);
    QCOMPARE(g.cells(1, 2501), textOf(2501, 1));
    QCOMPARE(g.cells(3, 17), textOf(17, 3));
    QCOMPARE(m.rowsStored(), 4);
    m.fillPendingRows();
    QCOMPARE(m.rowsStored(), kRows + 2);
    QCOMPARE(g.cells(2, kRows), textOf(kRows, 2));
    QCOMPARE(g.cells(0, kRows - 1), QString::number(kRows - 1));
}

void TestGridLazyRows::sortKeepsOnlyTheKeys_data()
{
    QTest::addColumn<Numbers>("numbers");
    QTest::addColumn<bool>("peek");
    QTest::newRow("rows asked, numbers set before") << Numbers::SetBefore << false;
    QTest::newRow("rows asked, numbers told") << Numbers::Told << false;
    QTest::newRow("column told, numbers set before") << Numbers::SetBefore << true;
    QTest::newRow("column told, numbers told") << Numbers::Told << true;
}

void TestGridLazyRows::sortKeepsOnlyTheKeys()
{
    // A sort of a long list does not write every row: the rows still
    // waiting give their key and wait on, in their new places.
    QFETCH(Numbers, numbers);
    QFETCH(bool, peek);
    int written = 0;
    int peeked = 0;
    StringGrid g;
    fillLazily(g, &written, numbers, peek ? &peeked : nullptr);
    QCOMPARE(g.cells(1, 3), textOf(3, 1));
    g.sortByColumn(2, Qt::AscendingOrder);
    GridModel& m = *g.model();
    QCOMPARE(m.rowsStored(), 3); // the header, the footer and the row read before
    QCOMPARE(m.pendingRows(), kRows - 1);
    QCOMPARE(written, peek ? 1 : kRows);
    QCOMPARE(peeked, peek ? kRows - 1 : 0);
    // The smallest key first: (row * 37) % 1000 is 0 for rows 1000, 2000, ...
    QCOMPARE(g.cells(2, 1), QStringLiteral("0"));
    QCOMPARE(g.cells(1, 1), textOf(1000, 1));
    QCOMPARE(g.cells(0, 1), numberOf(1)); // numbers stay in place
    QCOMPARE(m.rowsStored(), 4);
}

void TestGridLazyRows::layingOutAgainKeepsALongGridSmall()
{
    // A window lays out its columns again for each search, the last
    // search's long list still in the grid.
    int written = 0;
    StringGrid g;
    fillLazily(g, &written);
    QCOMPARE(g.cells(1, 10), textOf(10, 1));
    g.beginUpdate();
    g.clear();
    g.setColCount(1);
    g.setColCount(kCols + 2);
    g.endUpdate();
    QCOMPARE(g.rowCount(), kRows + 2);
    QCOMPARE(g.model()->rowsStored(), 0);
    for (int r = 0; r < g.rowCount(); r += 997)
        for (int c = 0; c < g.colCount(); ++c)
            QCOMPARE(g.cells(c, r), QString());
    QCOMPARE(written, 1);
    g.setCells(kCols + 1, 4999, QStringLiteral("新"));
    QCOMPARE(g.cells(kCols + 1, 4999), QStringLiteral("新"));
    QCOMPARE(g.model()->rowsStored(), 1);
}

void TestGridLazyRows::paintTellsItsRowsFirst()
{
    // A sorted long list shows rows far apart in the filler's order: the
    // rows a paint is about to show are told together before the filler
    // writes any of them, so it can read them in one go.
    StringGrid g;
    g.resize(600, 400);
    layOut(g, Numbers::Told);
    QList<std::vector<int>> told;
    QList<int> writtenRows;
    int writtenUntold = 0;
    const auto wasTold = [&told](int row) {
        return std::any_of(told.cbegin(), told.cend(), [row](const std::vector<int>& rows) {
            return std::find(rows.cbegin(), rows.cend(), row) != rows.cend();
        });
    };
    g.beginUpdate();
    g.setRowFiller(
        [&](int row, QString* cells) {
            writtenRows << row;
            writtenUntold += wasTold(row) ? 0 : 1;
            for (int c = 1; c < kCols; ++c)
                cells[c] = textOf(row, c);
        },
        numberOf);
    g.setColumnPeek([](int col, const std::vector<int>& rows, std::vector<QString>& texts) {
        texts.clear();
        for (int row : rows)
            texts.push_back(textOf(row, col));
        return true;
    });
    g.setRowsAhead([&told](const std::vector<int>& rows) { told << rows; });
    g.endUpdate();
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QCoreApplication::processEvents();
    QVERIFY(!writtenRows.isEmpty());
    QCOMPARE(writtenUntold, 0);

    // Sorted, the rows in sight are waiting again: one paint tells them all
    // at once, their filler rows in the grid's (sorted) order.
    g.sortByColumn(2, Qt::DescendingOrder);
    told.clear();
    g.view()->viewport()->repaint();
    QCOMPARE(told.size(), 1);
    const int inSight = g.view()->rowAt(g.view()->viewport()->height() - 1) - g.view()->rowAt(0) + 1;
    QVERIFY2(inSight > 5, qPrintable(QString::number(inSight)));
    const std::vector<int> first = told.first();
    QVERIFY2(int(first.size()) >= inSight, qPrintable(QString::number(first.size())));
    for (int k = 0; k < inSight; ++k)
        QCOMPARE(g.cells(1, k + 1), textOf(first[size_t(k)], 1));
    // The row header paints and measures its rows (every tenth without a
    // number) without writing any: their numbers were fixed by the sort.
    const qsizetype writtenSorted = writtenRows.size();
    g.view()->verticalHeader()->repaint();
    (void)g.view()->verticalHeader()->sizeHint();
    QCOMPARE(writtenRows.size(), writtenSorted);
    QCOMPARE(writtenUntold, 0);

    // Scrolled: the rows brought into sight are told before they are
    // written; rows written already are not told again.
    const QList<int> writtenBefore = writtenRows;
    const qsizetype toldBefore = told.size();
    g.view()->scrollToBottom();
    g.view()->viewport()->repaint();
    QVERIFY(told.size() > toldBefore);
    for (qsizetype i = toldBefore; i < told.size(); ++i) {
        for (int row : told[i])
            QVERIFY2(!writtenBefore.contains(row), qPrintable(QStringLiteral("row %1 told again").arg(row)));
    }
    QVERIFY(writtenRows.size() > writtenBefore.size());
    QCOMPARE(writtenUntold, 0);

    // Once every row is written, nothing is told any more.
    g.model()->fillPendingRows();
    const qsizetype toldAll = told.size();
    g.view()->scrollToTop();
    g.view()->viewport()->repaint();
    QCOMPARE(told.size(), toldAll);
}

QTEST_MAIN(TestGridLazyRows)
#include "tst_gridlazyrows.moc"
