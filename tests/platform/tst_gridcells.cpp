// The grid's cell storage on its own: rows inserted, removed, moved and
// sorted carry their texts, colours and check boxes along, whether the rows
// were written whole or wait for a filler; indexes out of range change
// nothing.

#include "grid/GridCells.h"

#include <QtTest>

#include <functional>
#include <vector>

namespace {

// Small enough that the expected orders below can be worked out by hand. The grid itself is one
// row higher, since row 0 is the header.
constexpr int kRows = 5; // data rows 1..5 under the header row
constexpr int kCols = 4; // column 0 and three columns of texts

// Each data row's texts, by the row it was first written to: names read in
// pinyin order bao, dian, gang, lv, tong as 4, 2, 5, 3, 1; figures of
// several forms; a column of texts and figures mixed, two of them equal.
QString textOf(int id, int col)
{
    // Ids run from 1 to 5 and index these arrays less one, so the 0 and -1 that verifyRows uses as
    // marks must not get here. textOf(3, 2) reads figures[2], "1,000".
    static const char* const names[] = {"铜线", "电缆", "铝线", "保险丝", "钢绞线"};
    static const char* const figures[] = {"9", "10", "1,000", "2.5", "-3"};
    // Sorted ascending this column gives rows 5, 2, 1, 3, 4: figures 1 and 5 first, then the two
    // equal texts of rows 1 and 3 in the order they stood, then the last text.
    static const char* const mixed[] = {"甲", "5", "甲", "乙", "1"};
    const int i = id - 1;
    switch (col) {
    case 1:
        return QString::fromUtf8(names[i]);
    case 2:
        return QString::fromLatin1(figures[i]);
    default:
        return QString::fromUtf8(mixed[i]);
    }
}

// Red runs from 40 to 200 for ids 1 to 5, within a colour's range and different for each row, so a
// colour left behind on the wrong row shows up.
QColor colourOf(int id)
{
    return QColor(40 * id, 100, 200);
}

// How the texts got into the cells.
enum class Filled { Whole, Lazily };

// Row r as row `id` is first written: its number, looks and, if `texts`,
// its texts.
void writeRow(GridCells& cells, int r, int id, bool texts)
{
    // The number comes from the position r, not from id: a row written at 5 with the texts of row
    // 1 still reads "5" in column 0. Writing it does not count as writing the row, which goes on
    // waiting for the filler.
    cells.setCell(0, r, QString::number(r));
    cells.rowAttr(r).color = colourOf(id);
    GridCells::CellAttr& check = cells.cellAttrRef(2, r);
    check.hasCheck = true;
    check.checked = id % 2 == 1;
    // The cell gets its looks even where bold is false, because verifyRows expects an entry in
    // column 3 of each written row. Column 1 gets none, and that is checked too.
    cells.cellAttrRef(3, r).bold = id == 3;
    if (texts) {
        for (int c = 1; c < kCols; ++c)
            cells.setCell(c, r, textOf(id, c));
    }
}

// Header, row numbers, looks; the texts written, or left to a filler that
// counts the rows it writes.
void fill(GridCells& cells, Filled how, int* written = nullptr)
{
    cells.resize(kRows + 1, kCols);
    cells.setCell(1, 0, QStringLiteral("名称"));
    for (int r = 1; r <= kRows; ++r)
        writeRow(cells, r, r, how == Filled::Whole);
    // Only the texts are left out here. Numbers, colours and check boxes are already set, so the
    // lazy cases show that looks can be moved before their row has any text.
    if (how == Filled::Lazily) {
        // The lambda keeps the bare pointer and runs on later reads, so the counter must outlive
        // them. Texts are worked out from the row number alone: once rows have moved, the expected
        // texts come out only if a waiting row is still asked for by its first number.
        cells.setRowFiller(
            [written](int row, QString* texts) {
                if (written)
                    ++*written;
                // Starts at 1, as the row number in column 0 was set by writeRow.
                for (int c = 1; c < kCols; ++c)
                    texts[c] = textOf(row, c);
            },
            {}, 1, kRows);
    }
}

// What each row must read: -1 the header row, 0 a row inserted empty, else
// the row first written there with everything it had.
void verifyRows(const GridCells& cells, const std::vector<int>& ids, const QStringList& heads)
{
    // A failed QCOMPARE returns from this function only. A wrong row count therefore ends the
    // check before ids is indexed past its end, and the calling test runs on.
    QCOMPARE(cells.rows(), int(ids.size()));
    for (int r = 0; r < cells.rows(); ++r) {
        const int id = ids[size_t(r)];
        QCOMPARE(cells.cell(0, r), heads.value(r));
        // The header is known by its mark and not by row 0, since a row inserted before it pushes
        // it down to row 1.
        if (id == -1) {
            QCOMPARE(cells.cell(1, r), QStringLiteral("名称"));
            QCOMPARE(cells.rowAttrIf(r), nullptr);
            continue;
        }
        // An inserted row must read empty in the lazy cases as well, so the filler may not supply
        // texts for it.
        if (id == 0) {
            for (int c = 1; c < kCols; ++c)
                QVERIFY(cells.cell(c, r).isEmpty());
            QCOMPARE(cells.rowAttrIf(r), nullptr);
            continue;
        }
        // These reads are what makes a waiting row get its texts. After the loop over the rows
        // none is left pending, which callers rely on.
        for (int c = 1; c < kCols; ++c)
            QCOMPARE(cells.cell(c, r), textOf(id, c));
        QVERIFY(cells.rowAttrIf(r));
        QCOMPARE(cells.rowAttrIf(r)->color, colourOf(id));
        const GridCells::CellAttr* check = cells.cellAttr(2, r);
        QVERIFY(check && check->hasCheck);
        QCOMPARE(check->checked, id % 2 == 1);
        const GridCells::CellAttr* bold = cells.cellAttr(3, r);
        QVERIFY(bold);
        QCOMPARE(bold->bold, id == 3);
        // Catches cell looks left over from a dropped row, such as the italic set in column 1 by
        // one of the cases.
        QCOMPARE(cells.cellAttr(1, r), nullptr);
    }
}

void sortRows(GridCells& cells, int col, int first, int last, Qt::SortOrder order)
{
    // sortedRows only works out an order, as absolute row numbers, and permuteRows applies it from
    // `first` on. For the names in rows 1 to 5 the order is 4, 2, 5, 3, 1, so row 1 takes what row
    // 4 held.
    cells.permuteRows(cells.sortedRows(col, first, last, order), first);
}

// Also the heads expected after a sort: sorting leaves column 0 in place, whereas inserting,
// removing and moving rows carry the numbers along.
const QStringList kNumbers = {QString(), "1", "2", "3", "4", "5"};

} // namespace

using CellsOp = std::function<void(GridCells&)>;
// QTest passes column values through QMetaType, so both types are declared, and at global scope,
// as the macro cannot stand inside a namespace.
Q_DECLARE_METATYPE(CellsOp)
Q_DECLARE_METATYPE(std::vector<int>)

class TestGridCells : public QObject {
    Q_OBJECT
private slots:
    void rowsCarryTheirTextsAndLooks_data()
    {
        // Names and types here must match the QFETCH lines of the test function. The fill mode
        // travels as an int and is cast back there.
        QTest::addColumn<int>("filled");
        QTest::addColumn<CellsOp>("op");
        QTest::addColumn<std::vector<int>>("ids");
        QTest::addColumn<QStringList>("heads");

        struct Case {
            const char* name;
            CellsOp op;
            // Lists the rows from top to bottom after the operation, in the marks verifyRows
            // reads: {-1, 1, 0, 0, 2, ...} is the header, row 1, two empty rows, then the old row
            // 2.
            std::vector<int> ids;
            QStringList heads;
        };
        const Case cases[] = {
            {"nothing", [](GridCells&) {}, {-1, 1, 2, 3, 4, 5}, kNumbers},
            {"insert two inside",
             [](GridCells& c) { c.insertRows(2, 2); },
             {-1, 1, 0, 0, 2, 3, 4, 5},
             {"", "1", "", "", "2", "3", "4", "5"}},
            {"insert at the end",
             [](GridCells& c) { c.insertRows(6, 1); },
             {-1, 1, 2, 3, 4, 5, 0},
             {"", "1", "2", "3", "4", "5", ""}},
            {"insert before the first row goes first",
             [](GridCells& c) { c.insertRows(-3, 1); },
             {0, -1, 1, 2, 3, 4, 5},
             {"", "", "1", "2", "3", "4", "5"}},
            {"insert past the end goes last",
             [](GridCells& c) { c.insertRows(99, 1); },
             {-1, 1, 2, 3, 4, 5, 0},
             {"", "1", "2", "3", "4", "5", ""}},
            {"insert no rows",
             [](GridCells& c) {
                 c.insertRows(2, 0);
                 c.insertRows(2, -4);
             },
             {-1, 1, 2, 3, 4, 5},
             kNumbers},
            {"remove two", [](GridCells& c) { c.removeRows(2, 2); }, {-1, 1, 4, 5}, {"", "1", "4", "5"}},
            {"remove past the end cut short",
             [](GridCells& c) { c.removeRows(4, 10); },
             {-1, 1, 2, 3},
             {"", "1", "2", "3"}},
            {"remove out of range",
             [](GridCells& c) {
                 // Row 6 is the first one past the end. The next call would reach row 0 if it were
                 // cut to fit, but a negative start drops the whole call, unlike insertRows, which
                 // moves its position into range.
                 c.removeRows(6, 1);
                 c.removeRows(-1, 2);
                 c.removeRows(2, 0);
             },
             {-1, 1, 2, 3, 4, 5},
             kNumbers},
            // Looks of a dropped row are handed out again, to a new row only
            // and without the old row's cell looks.
            {"a row written where rows were removed",
             [](GridCells& c) {
                 // A look that writeRow does not set, so it would be seen if the new row took over
                 // the old row's cells.
                 c.cellAttrRef(1, 3).italic = true;
                 c.removeRows(3, 1);
                 // With one row removed the rows are 0 to 4, so 5 is the position just after the
                 // last.
                 c.insertRows(5, 1);
                 writeRow(c, 5, 1, true);
             },
             {-1, 1, 2, 4, 5, 1},
             {"", "1", "2", "4", "5", "5"}},
            {"shrunk and grown again",
             [](GridCells& c) {
                 // Keeps the header and rows 1 and 2. Growing to 5 then brings rows 3 and 4 back
                 // empty, and only row 4 is written again, with the texts of row 2 and the number
                 // 4.
                 c.resize(3, kCols);
                 c.resize(5, kCols);
                 writeRow(c, 4, 2, true);
             },
             {-1, 1, 2, 0, 2},
             {"", "1", "2", "", "4"}},
            {"move down", [](GridCells& c) { c.moveRow(1, 4); }, {-1, 2, 3, 4, 1, 5}, {"", "2", "3", "4", "1", "5"}},
            {"move up", [](GridCells& c) { c.moveRow(5, 2); }, {-1, 1, 5, 2, 3, 4}, {"", "1", "5", "2", "3", "4"}},
            {"move out of range",
             [](GridCells& c) {
                 // A target just past the last row is refused rather than cut to the end, and so
                 // is a negative source.
                 c.moveRow(2, 6);
                 c.moveRow(-1, 2);
                 c.moveRow(3, 3);
             },
             {-1, 1, 2, 3, 4, 5},
             kNumbers},
            {"sort names in pinyin order",
             [](GridCells& c) { sortRows(c, 1, 1, 5, Qt::AscendingOrder); },
             {-1, 4, 2, 5, 3, 1},
             kNumbers},
            {"sort figures by value, descending",
             [](GridCells& c) { sortRows(c, 2, 1, 5, Qt::DescendingOrder); },
             {-1, 3, 2, 1, 4, 5},
             kNumbers},
            {"sort figures before texts, equal keys stay in order",
             [](GridCells& c) { sortRows(c, 3, 1, 5, Qt::AscendingOrder); },
             {-1, 5, 2, 1, 3, 4},
             kNumbers},
            {"sort part of the rows",
             [](GridCells& c) { sortRows(c, 1, 2, 4, Qt::AscendingOrder); },
             {-1, 1, 4, 2, 3, 5},
             kNumbers},
            {"sort after a move",
             [](GridCells& c) {
                 // The rows now stand as 5, 1, 2, 3, 4 with figures -3, 9, 10, 1,000, 2.5, which
                 // sort to 5, 4, 1, 2, 3. The numbers moved with row 5 but not with the sort,
                 // hence heads 5, 1, 2, 3, 4.
                 c.moveRow(5, 1);
                 sortRows(c, 2, 1, 5, Qt::AscendingOrder);
             },
             {-1, 5, 4, 1, 2, 3},
             {"", "5", "1", "2", "3", "4"}},
            {"sort out of range or of one row",
             [](GridCells& c) {
                 // An empty order is the answer to a column outside 0 to 3, to a single row, which
                 // has nothing to sort, and to a range wholly past the end.
                 QVERIFY(c.sortedRows(4, 1, 5, Qt::AscendingOrder).empty());
                 QVERIFY(c.sortedRows(-1, 1, 5, Qt::AscendingOrder).empty());
                 QVERIFY(c.sortedRows(1, 3, 3, Qt::AscendingOrder).empty());
                 QVERIFY(c.sortedRows(1, 9, 12, Qt::AscendingOrder).empty());
             },
             {-1, 1, 2, 3, 4, 5},
             kNumbers},
            {"an order that loses rows is refused",
             [](GridCells& c) {
                 // An order must name each row of its own range once. Here row 2 comes twice, then
                 // row 4 lies outside rows 1 and 2, then row 6 does not exist, and last the range
                 // starts below 0.
                 c.permuteRows({2, 2, 3}, 1);
                 c.permuteRows({1, 4}, 1);
                 c.permuteRows({6, 5}, 5);
                 c.permuteRows({1, 2}, -1);
             },
             {-1, 1, 2, 3, 4, 5},
             kNumbers},
            {"writes out of range",
             [](GridCells& c) {
                 QVERIFY(!c.setCell(4, 1, "x"));
                 QVERIFY(!c.setCell(1, 6, "x"));
                 QVERIFY(!c.setCell(-1, 1, "x"));
                 QVERIFY(!c.setCell(1, -1, "x"));
                 QVERIFY(!c.clearRow(6));
                 QVERIFY(!c.clearRow(-1));
                 // Column 0 holds the row numbers and stays first, so it cannot be moved. The
                 // other two calls have a target past the last column and a negative source.
                 c.moveColumn(0, 2);
                 c.moveColumn(1, 4);
                 c.moveColumn(-1, 2);
             },
             {-1, 1, 2, 3, 4, 5},
             kNumbers},
        };
        // Each operation runs against both ways of filling and must give the same rows, so waiting
        // for the filler may not show in any result.
        for (const Case& k : cases) {
            QTest::addRow("%s, written whole", k.name) << int(Filled::Whole) << k.op << k.ids << k.heads;
            QTest::addRow("%s, filled lazily", k.name) << int(Filled::Lazily) << k.op << k.ids << k.heads;
        }
    }

    void rowsCarryTheirTextsAndLooks()
    {
        QFETCH(int, filled);
        QFETCH(CellsOp, op);
        QFETCH(std::vector<int>, ids);
        QFETCH(QStringList, heads);
        GridCells cells;
        fill(cells, Filled(filled));
        op(cells);
        verifyRows(cells, ids, heads);
        // Every row read: none waits any more.
        QCOMPARE(cells.pendingRows(), 0);
    }

    void readsOutOfRangeAreEmpty()
    {
        GridCells cells;
        fill(cells, Filled::Lazily);
        QVERIFY(cells.cell(-1, 1).isEmpty());
        QVERIFY(cells.cell(4, 1).isEmpty());
        QVERIFY(cells.cell(1, 6).isEmpty());
        // Both ways of reading a text are tried, since neither may write a row for an index that
        // does not exist.
        QVERIFY(cells.writtenCell(1, -1).isEmpty());
        QVERIFY(cells.rowHead(6).isEmpty());
        QCOMPARE(cells.cellAttr(2, 6), nullptr);
        QCOMPARE(cells.rowAttrIf(-1), nullptr);
        QVERIFY(!cells.rowWritten(6));
        // Nothing read in range: no row was written (the header row holds its caption).
        QCOMPARE(cells.pendingRows(), kRows);
        QCOMPARE(cells.rowsStored(), 1);
    }

    void sortOfWaitingRowsReadsOnlyTheirKeys()
    {
        GridCells cells;
        int written = 0;
        fill(cells, Filled::Lazily, &written);
        std::vector<int> told;
        // The peek hands over the sort keys alone, one text per listed row and in the list's
        // order. With true returned the sort makes do with them, and no row has to be filled.
        cells.setColumnPeek([&told](int col, const std::vector<int>& rows, std::vector<QString>& texts) {
            told = rows;
            for (int row : rows)
                texts.push_back(textOf(row, col));
            return true;
        });
        sortRows(cells, 1, 1, kRows, Qt::AscendingOrder);
        QCOMPARE(told, (std::vector<int>{1, 2, 3, 4, 5}));
        QCOMPARE(written, 0);
        QCOMPARE(cells.rowsStored(), 1); // the header row's caption
        QCOMPARE(cells.pendingRows(), kRows);
        // The row numbers stay where they were, the rows read as sorted.
        QCOMPARE(cells.rowHead(1), QStringLiteral("1"));
        // Reading now fills the rows in their sorted places: row 1 must get the texts first meant
        // for row 4. Each row is filled once, so the counter ends at 5.
        verifyRows(cells, {-1, 4, 2, 5, 3, 1}, kNumbers);
        QCOMPARE(written, kRows);
    }

    void clearedWaitingRowIsNeverFilled()
    {
        GridCells cells;
        int written = 0;
        fill(cells, Filled::Lazily, &written);
        // Clearing a waiting row takes it off the waiting list. Otherwise the filler would bring
        // its texts back at the next read.
        QVERIFY(cells.clearRow(3));
        QCOMPARE(cells.pendingRows(), kRows - 1);
        QVERIFY(cells.cell(1, 3).isEmpty());
        QVERIFY(cells.cell(0, 3).isEmpty());
        // Its check box stays, unticked; its colour stays.
        QVERIFY(cells.cellAttr(2, 3) && cells.cellAttr(2, 3)->hasCheck);
        // Row 3 has an odd id and so was ticked before, which makes this a real change.
        QVERIFY(!cells.cellAttr(2, 3)->checked);
        QVERIFY(cells.rowAttrIf(3));
        QCOMPARE(cells.rowAttrIf(3)->color, colourOf(3));
        QCOMPARE(cells.cell(1, 4), textOf(4, 1));
        // Row 4 was filled by the read above, so this writes rows 1, 2 and 5. The count of 4 shows
        // that row 4 was not filled twice and row 3 not at all.
        cells.fillPendingRows();
        QCOMPARE(written, kRows - 1);
        QVERIFY(cells.cell(1, 3).isEmpty());
    }

    void columnMoveCarriesTextsAndLooks_data()
    {
        QTest::addColumn<int>("filled");
        QTest::addRow("written whole") << int(Filled::Whole);
        QTest::addRow("filled lazily") << int(Filled::Lazily);
    }

    void columnMoveCarriesTextsAndLooks()
    {
        QFETCH(int, filled);
        GridCells cells;
        fill(cells, Filled(filled));
        cells.moveColumn(3, 1); // the mixed column first, names and figures after it
        // The filler writes texts by the old column places, so waiting rows must get theirs before
        // the columns change.
        QCOMPARE(cells.pendingRows(), 0);
        QCOMPARE(cells.cell(2, 0), QStringLiteral("名称"));
        for (int r = 1; r <= kRows; ++r) {
            QCOMPARE(cells.cell(0, r), QString::number(r));
            QCOMPARE(cells.cell(1, r), textOf(r, 3));
            QCOMPARE(cells.cell(2, r), textOf(r, 1));
            QCOMPARE(cells.cell(3, r), textOf(r, 2));
            // Looks move like the texts: bold from column 3 to 1, the check box from 2 to 3, and
            // the column without looks from 1 to 2.
            QVERIFY(cells.cellAttr(1, r));
            QCOMPARE(cells.cellAttr(1, r)->bold, r == 3);
            QVERIFY(cells.cellAttr(3, r) && cells.cellAttr(3, r)->hasCheck);
            QCOMPARE(cells.cellAttr(2, r), nullptr);
        }
    }

    void resizeDropsWhatFallsOutside()
    {
        GridCells cells;
        fill(cells, Filled::Lazily);
        cells.resize(4, 3);               // rows 4 and 5 and column 3 go
        QCOMPARE(cells.pendingRows(), 0); // a change of columns writes the waiting rows first
        QCOMPARE(cells.rows(), 4);
        QCOMPARE(cells.cols(), 3);
        QCOMPARE(cells.cell(1, 3), textOf(3, 1));
        QCOMPARE(cells.cellAttr(3, 3), nullptr);
        QVERIFY(cells.cellAttr(2, 3) && cells.cellAttr(2, 3)->hasCheck);
        // Back to the first size, but the texts, the check boxes and the colour of row 5 must not
        // return with it.
        cells.resize(6, 4); // what comes back is empty
        QVERIFY(cells.cell(3, 3).isEmpty());
        QVERIFY(cells.cell(1, 5).isEmpty());
        QCOMPARE(cells.rowAttrIf(5), nullptr);
        cells.resize(0, -2); // never under one row and one column
        QCOMPARE(cells.rows(), 1);
        QCOMPARE(cells.cols(), 1);
    }
};

// No window system is needed: QColor is a plain value and works without a QGuiApplication.
QTEST_GUILESS_MAIN(TestGridCells)
#include "tst_gridcells.moc"
