// The string grid driven as a user drives it: clicks, typing, dragging a
// column, clicking header cells; and the cell semantics windows rely on.

#include "NameSamples.h"
#include "grid/StringGrid.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// Builds a record whose field name and id tell which column it started out in, so a test can
// recognise it after the column has moved.
TCols record(const QString& field, int itemId)
{
    TCols c;
    c.FItemID = itemId;
    c.ffieldname = field;
    c.fshowname = field;
    return c;
}

// A grid of three columns (名称, 数量, 备注) and three data rows.
void fill(StringGrid& g)
{
    // The counts include the fixed row and column: 4 by 4 leaves three of each for data, with the
    // headings in row 0 and the row numbers in column 0.
    g.setColCount(4);
    g.setRowCount(4);
    const QStringList heads{QString(), QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("备注")};
    for (int c = 1; c < 4; ++c) {
        g.setCells(c, 0, heads[c]);
        g.setColRecord(c, record(QStringLiteral("F%1").arg(c), 100 + c));
        g.setColWidth(c, 80);
    }
    const QStringList names{QStringLiteral("铜线"), QStringLiteral("铝线"), QStringLiteral("电缆")};
    // As numbers these sort 9, 10, 100, as texts 10, 100, 9, so a sort by this column shows which
    // comparison was used.
    const QStringList qty{QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("100")};
    for (int r = 1; r <= 3; ++r) {
        g.setCells(1, r, names[r - 1]);
        g.setCells(2, r, qty[r - 1]);
        g.setCells(3, r, QStringLiteral("备注%1").arg(r));
    }
    // Writes the row numbers into column 0, so it comes after the rows exist; several cases read
    // them back.
    g.renumber();
}

// The point is used as a position in the viewport, so a test has to size and show the grid before
// it clicks there.
QPoint cellCenter(const StringGrid& g, int col, int row)
{
    return g.cellRect(col, row).center();
}

// The events go to the viewport, where item views take their mouse input, not to the view itself.
// The single click comes first, as it does from a real mouse.
void doubleClickCell(StringGrid& g, int col, int row)
{
    QWidget* vp = g.view()->viewport();
    const QPoint p = cellCenter(g, col, row);
    QTest::mouseClick(vp, Qt::LeftButton, {}, p);
    QTest::mouseDClick(vp, Qt::LeftButton, {}, p);
}

// Finds the open cell editor among the viewport's children, or returns null when there is none of
// type T, which is how a refused edit is proved. The search goes down into children of children:
// asking for a QLineEdit while a combo box is open would find the one inside it, so ask for the
// outer type.
template <typename T>
T* openEditor(StringGrid& g)
{
    QApplication::processEvents();
    return g.view()->viewport()->findChild<T*>();
}

// The position is taken from the header's viewport, so a scrolled header is hit correctly too. The
// middle of the section is used because a press near its edge would take hold of the resize
// handle.
void clickHeader(StringGrid& g, int col)
{
    QHeaderView* h = g.view()->horizontalHeader();
    const QPoint p(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
}

} // namespace

// Two coordinate systems meet in these cases. The grid is addressed as (column, row) and counts
// its heading row; the view's model is addressed as (row, column) and does not. Columns have the
// same number in both, rows differ by one: cells(1, 3) in the grid is index(2, 1) in the model.
// Cases that click or type show the grid first, as positions and editors need a laid-out view.
class TestStringGrid : public QObject {
    Q_OBJECT

private slots:
    void headerRowAndRowNumbersReachTheView()
    {
        StringGrid g;
        fill(g);
        g.resize(500, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QAbstractItemModel* m = g.view()->model();
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("数量"));
        // Section 1 of the vertical header is grid row 2, hence the "2".
        QCOMPARE(m->headerData(1, Qt::Vertical).toString(), QStringLiteral("2"));
        QCOMPARE(m->index(2, 1).data().toString(), QStringLiteral("电缆"));
        QCOMPARE(g.cells(1, 3), QStringLiteral("电缆"));
        QVERIFY(g.cells(7, 7).isEmpty()); // outside the grid: empty, never a crash
        QCOMPARE(g.colRecord(2)->ffieldname, QStringLiteral("F2"));
        // fill() gives column 0 no record, and a column without one yields null, so callers have
        // to check before using the pointer.
        QVERIFY(!g.colRecord(0));
    }

    void widthZeroHidesButKeepsTheColumn()
    {
        StringGrid g;
        fill(g);
        // Width 0 is how a column is hidden. Its texts can still be read and written, and a later
        // width above zero brings it back at that width.
        g.setColWidth(2, 0);
        QVERIFY(g.view()->isColumnHidden(2));
        QVERIFY(g.isColumnHidden(2));
        QCOMPARE(g.cells(2, 1), QStringLiteral("10"));
        g.setCells(2, 1, QStringLiteral("11"));
        QCOMPARE(g.cells(2, 1), QStringLiteral("11"));
        g.setColWidth(2, 50);
        QVERIFY(!g.view()->isColumnHidden(2));
        QCOMPARE(g.view()->columnWidth(2), 50);
        // Column 0 is the vertical header; width 0 takes it out of sight.
        g.setColWidth(0, 0);
        QVERIFY(!g.view()->verticalHeader()->isVisibleTo(&g));
        // Hiding the vertical header leaves the row numbers themselves in column 0.
        QCOMPARE(g.cells(0, 2), QStringLiteral("2"));
    }

    void draggedColumnCarriesTextsAndRecord()
    {
        StringGrid g;
        fill(g);
        g.setColumnsMovable(true);
        // Colour and width are set on the column before it moves, to show that they travel with it
        // and do not stay at the old position.
        g.setCellColor(3, 2, Qt::yellow);
        g.setColWidth(3, 120);
        g.resize(500, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy moved(&g, &StringGrid::columnMoved);
        // What a drag of the header does: "备注" from the third place to the first.
        g.view()->horizontalHeader()->moveSection(3, 1);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(g.cells(1, 0), QStringLiteral("备注"));
        QCOMPARE(g.cells(1, 2), QStringLiteral("备注2"));
        // Moving column 3 to place 1 pushes the other two one to the right: F1, F2, F3 becomes F3,
        // F1, F2. The name column is therefore looked for in column 2 and F2 in column 3.
        QCOMPARE(g.cells(2, 1), QStringLiteral("铜线"));
        QCOMPARE(g.colRecord(1)->ffieldname, QStringLiteral("F3"));
        QCOMPARE(g.colRecord(1)->FItemID, 103);
        QCOMPARE(g.colRecord(3)->ffieldname, QStringLiteral("F2"));
        QCOMPARE(g.colWidth(1), 120);
        QCOMPARE(g.cellColor(1, 2), QColor(Qt::yellow));
        // Column 3 now holds the former column 2, which had no colour, so the yellow must not have
        // stayed behind.
        QVERIFY(!g.cellColor(3, 2).isValid());
        // The header shows the model's order: visual and logical stay equal.
        QCOMPARE(g.view()->horizontalHeader()->visualIndex(1), 1);
        QCOMPARE(g.cells(0, 1), QStringLiteral("1")); // row numbers stay
    }

    void typingIntoACell()
    {
        StringGrid g;
        fill(g);
        g.setEditable(true);
        g.resize(500, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy validated(&g, &StringGrid::cellValidate);
        doubleClickCell(g, 1, 2);
        auto* edit = openEditor<QLineEdit>(g);
        QVERIFY(edit);
        // The editor holds the cell's old text; with all of it selected, the first key replaces it
        // instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("RVV "));
        // Chinese arrives from the input method as a committed string.
        QInputMethodEvent ime;
        ime.setCommitString(QStringLiteral("橡套线"));
        QApplication::sendEvent(edit, &ime);
        QTest::keyClick(edit, Qt::Key_Return);
        // Polled, as the editor's text may reach the grid only once the event loop has run.
        QTRY_COMPARE(g.cells(1, 2), QStringLiteral("RVV 橡套线"));
        // One validation for the whole edit, not one for each key, and its arguments are the
        // column first, then the row.
        QCOMPARE(validated.count(), 1);
        QCOMPARE(validated.at(0).at(0).toInt(), 1);
        QCOMPARE(validated.at(0).at(1).toInt(), 2);
    }

    // An edit that ends with the cell's text as it was raises no validation:
    // the bills' line arithmetic runs on a change only.
    void anEditEndingWithTheTextAsItWasIsNoEdit_data()
    {
        QTest::addColumn<QString>("typed"); // keys typed at the end of the text, Backspace as "\b"
        QTest::addColumn<int>("validations");
        QTest::newRow("nothing typed") << QString() << 0;
        QTest::newRow("a letter typed and taken back") << QStringLiteral("x\b") << 0;
        QTest::newRow("a letter typed") << QStringLiteral("x") << 1;
    }
    void anEditEndingWithTheTextAsItWasIsNoEdit()
    {
        QFETCH(QString, typed);
        QFETCH(int, validations);
        StringGrid g;
        fill(g);
        g.setEditable(true);
        g.resize(500, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const QString before = g.cells(1, 2);
        QSignalSpy validated(&g, &StringGrid::cellValidate);
        doubleClickCell(g, 1, 2);
        // The view destroys the editor after it closes. QPointer turns null at that moment, so the
        // wait below can ask about it without touching a dead object.
        QPointer<QLineEdit> edit = openEditor<QLineEdit>(g);
        QVERIFY(edit);
        // Puts the cursor behind the text and drops any selection. Otherwise the first key could
        // replace the text, and a letter typed and taken back would not end with the text as it
        // was.
        edit->end(false);
        for (const QChar c : typed) {
            if (c == QLatin1Char('\b'))
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClicks(edit, QString(c));
        }
        QTest::keyClick(edit, Qt::Key_Return);
        // Waits for the editor to close and not for a new text, since in two of the rows the text
        // does not change.
        QTRY_VERIFY(!edit || !edit->isVisible());
        QCOMPARE(validated.count(), validations);
        // before + typed holds only while a row that expects a validation has no backspace in it;
        // a new row that mixes the two needs an expected text of its own.
        QCOMPARE(g.cells(1, 2), validations ? before + typed : before);
    }

    void floatEditorTakesOnlyNumbers()
    {
        StringGrid g;
        fill(g);
        g.setEditable(true);
        g.setColEditor(2, editorFromName(QStringLiteral("edFloat")));
        g.resize(500, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        doubleClickCell(g, 2, 1);
        auto* edit = openEditor<QLineEdit>(g);
        QVERIFY(edit);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("1a2,0x0.5y"));
        QTest::keyClick(edit, Qt::Key_Return);
        // Characters are filtered one by one: a, x and y are dropped while digits, comma and point
        // stay, so 1a2,0x0.5y becomes 12,00.5. The place of the comma is not checked, so code that
        // reads the cell has to cope with such a text.
        QTRY_COMPARE(g.cells(2, 1), QStringLiteral("12,00.5"));
    }

    void readOnlyColumnsAndHooksRefuseEditing()
    {
        StringGrid g;
        fill(g);
        g.setEditable(true);
        g.setColReadOnly(1, true);
        // false refuses the cell, while nullopt leaves the decision to the grid's own settings.
        // That is why (3, 1) can be edited here and (3, 2) cannot.
        g.setCanEditCellHook([](int col, int row) -> std::optional<bool> {
            if (col == 3 && row == 2)
                return false;
            return std::nullopt;
        });
        g.resize(500, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QVERIFY(!g.canEditCell(1, 1));
        QVERIFY(!g.canEditCell(3, 2));
        QVERIFY(g.canEditCell(3, 1));
        QVERIFY(!g.canEditCell(0, 1)); // the row numbers
        // The refusal has to hold for a real double click as well, not only in what canEditCell()
        // reports.
        doubleClickCell(g, 1, 1);
        QVERIFY(!openEditor<QLineEdit>(g));
        // Turning editing off for the whole grid also takes (3, 1), for which the hook has no
        // opinion.
        g.setEditable(false);
        QVERIFY(!g.canEditCell(3, 1));
    }

    void checkBoxesToggleOnClick()
    {
        StringGrid g;
        fill(g);
        g.setEditable(true);
        g.addCheckBox(3, 1, true);
        g.addCheckBox(3, 2, false);
        // Refuses row 2 only, so the two boxes differ in nothing but their start state and whether
        // their cell may be edited.
        g.setCanEditCellHook([](int, int row) -> std::optional<bool> {
            if (row == 2)
                return false;
            return std::nullopt;
        });
        g.resize(500, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy clicked(&g, &StringGrid::checkBoxClick);
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, cellCenter(g, 3, 1));
        QVERIFY(!g.checkBoxState(3, 1));
        QCOMPARE(clicked.count(), 1);
        // A second click on the same box: its state goes from true to false to true again, so each
        // click toggles it exactly once.
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, cellCenter(g, 3, 1));
        QVERIFY(g.checkBoxState(3, 1));
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, cellCenter(g, 3, 2));
        QVERIFY(!g.checkBoxState(3, 2)); // not editable: stays
        QVERIFY(!g.hasCheckBox(2, 1));
    }

    void editButtonAndComboAndDateEditors()
    {
        StringGrid g;
        fill(g);
        g.setEditable(true);
        g.setColEditor(1, editorFromName(QStringLiteral("edComboEdit")));
        g.setColEditor(2, editorFromName(QStringLiteral("edEditBtn")));
        g.setColEditor(3, editorFromName(QStringLiteral("edDateEdit")));
        // The texts carry the row and column the hook was asked for. Opening (1, 2) must therefore
        // offer 行2列1, which would read 行1列2 if the arguments were swapped.
        g.setComboItemsHook([](int col, int row) {
            return QStringList{QStringLiteral("行%1列%2").arg(row).arg(col), QStringLiteral("电缆")};
        });
        g.resize(500, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));

        QSignalSpy ellipsis(&g, &StringGrid::ellipsClick);
        doubleClickCell(g, 2, 3);
        auto* button = openEditor<QToolButton>(g);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(ellipsis.count(), 1); // after the click has been delivered
        QCOMPARE(ellipsis.at(0).at(0).toInt(), 2);
        QCOMPARE(ellipsis.at(0).at(1).toInt(), 3);
        // Takes the focus away from the button's editor, which closes on losing it, so the combo
        // box below opens with no other editor in the viewport.
        g.view()->setFocus();
        QApplication::processEvents();

        QVERIFY(g.editCell(1, 2));
        auto* combo = openEditor<QComboBox>(g);
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QStringLiteral("行2列1"));
        QVERIFY(combo->isEditable());
        combo->setCurrentIndex(0);
        QTest::keyClick(combo, Qt::Key_Return);
        QTRY_COMPARE(g.cells(1, 2), QStringLiteral("行2列1"));

        // The date editor reads the cell's text in this year-month-day form and writes its result
        // back in the same form.
        g.setCells(3, 1, QStringLiteral("2013-05-08"));
        QVERIFY(g.editCell(3, 1));
        auto* date = openEditor<QDateEdit>(g);
        QVERIFY(date);
        QCOMPARE(date->date(), QDate(2013, 5, 8));
        date->setDate(QDate(2020, 2, 29));
        QTest::keyClick(date, Qt::Key_Return);
        QTRY_COMPARE(g.cells(3, 1), QStringLiteral("2020-02-29"));
    }

    void coloursAndAlignment()
    {
        StringGrid g;
        fill(g);
        QAbstractItemModel* m = g.view()->model();
        // Grid cell (2, 3) gets all three colours, its column's, its row's and its own, and its
        // own must win. Which of row and column wins without a cell colour is not settled here.
        g.setColColor(2, QColor(0xE9, 0xEC, 0xED));
        g.setRowColor(3, Qt::cyan);
        g.setCellColor(2, 3, Qt::red);
        QCOMPARE(m->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(0xE9, 0xEC, 0xED));
        QCOMPARE(m->index(2, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::cyan));
        QCOMPARE(m->index(2, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
        // Without any colour the role yields nothing at all, so the view falls back to its own
        // background.
        QVERIFY(!m->index(0, 1).data(Qt::BackgroundRole).isValid());

        g.setColAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        g.setCellAlignment(2, 1, Qt::AlignCenter);
        QCOMPARE(g.cellAlignment(2, 2), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(g.cellAlignment(2, 1), Qt::Alignment(Qt::AlignCenter));
        // The heading stays centred although its column has just been aligned to the right: the
        // column's alignment applies to data rows only.
        QCOMPARE(g.cellAlignment(2, 0), Qt::Alignment(Qt::AlignCenter)); // header row centred
        // As with the edit hook, nullopt means no opinion. The result is read through the model,
        // to show that the hook reaches what is drawn.
        g.setAlignmentHook([](int col, int row) -> std::optional<Qt::Alignment> {
            if (col == 1 && row > 0)
                return Qt::AlignRight | Qt::AlignVCenter;
            return std::nullopt;
        });
        QCOMPARE(m->index(1, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
        // Shown text is never markup: the view gets the text as it is.
        g.setCells(1, 1, QStringLiteral("<b>粗</b>"));
        QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("<b>粗</b>"));
    }

    void rowsInsertDeleteMoveCarryTheirAttributes()
    {
        StringGrid g;
        fill(g);
        g.setCellColor(1, 2, Qt::green);
        // Puts one empty row in front of row 2, so 铝线 and its green cell move to row 3. A colour
        // that stayed at row 2 would now mark the wrong goods.
        g.insertRows(2, 1);
        QCOMPARE(g.rowCount(), 5);
        QVERIFY(g.cells(1, 2).isEmpty());
        QCOMPARE(g.cells(1, 3), QStringLiteral("铝线"));
        QCOMPARE(g.cellColor(1, 3), QColor(Qt::green));
        // Fills column 0 afresh after the insertion; with four data rows the last number is 4.
        g.renumber();
        QCOMPARE(g.cells(0, 4), QStringLiteral("4"));

        // The rows are now 铜线, empty, 铝线, 电缆. Moving 3 to 1 gives 铝线, 铜线, empty, 电缆; moving 1 to 4
        // then gives 铜线, empty, 电缆, 铝线. The second argument is thus the place where the row ends
        // up, in both directions.
        g.moveRow(3, 1); // 铝线 to the top
        QCOMPARE(g.cells(1, 1), QStringLiteral("铝线"));
        QCOMPARE(g.cells(1, 2), QStringLiteral("铜线"));
        QCOMPARE(g.cellColor(1, 1), QColor(Qt::green));
        g.moveRow(1, 4);
        QCOMPARE(g.cells(1, 4), QStringLiteral("铝线"));
        QCOMPARE(g.cells(1, 3), QStringLiteral("电缆"));

        g.removeRows(2, 1); // the empty row
        QCOMPARE(g.rowCount(), 4);
        QCOMPARE(g.cells(1, 2), QStringLiteral("电缆"));
        g.removeRows(0, 1); // the header row is never removed
        QCOMPARE(g.cells(1, 0), QStringLiteral("名称"));
        // From 4 rows to 5: the call on row 0 just above removed nothing at all, neither the
        // heading nor a data row in its stead.
        g.addRow();
        QCOMPARE(g.rowCount(), 5);
        QVERIFY(g.cells(1, 4).isEmpty());
    }

    void footerStaysLastAndApart()
    {
        StringGrid g;
        fill(g);
        // The footer is still counted as a grid row, but the view's model no longer has it:
        // rowCount stays 4 while the model shrinks to 2 rows.
        g.setFloatingFooter(true); // row 3 becomes the footer
        QCOMPARE(g.footerRow(), 3);
        QCOMPARE(g.lastDataRow(), 2);
        QCOMPARE(g.view()->model()->rowCount(), 2);
        g.setCells(1, 3, QStringLiteral("所有合计"));
        // The new row goes in above the footer, which moves from 3 to 4 and takes its texts along;
        // row 3 is then an empty data row.
        g.addRow();
        QCOMPARE(g.footerRow(), 4);
        QCOMPARE(g.cells(1, 4), QStringLiteral("所有合计"));
        QVERIFY(g.cells(1, 3).isEmpty());
        // Rows 1 to 3 now hold 10, 9 and 1. The sort rearranges these and leaves the footer in row
        // 4.
        g.setCells(2, 3, QStringLiteral("1"));
        g.setSortOnHeaderClick(true);
        g.sortByColumn(2, Qt::AscendingOrder);
        QCOMPARE(g.cells(1, 4), QStringLiteral("所有合计"));
        QVERIFY(g.findChild<QWidget*>(QStringLiteral("gridFooter"))->isVisibleTo(&g));
        g.setFloatingFooter(false);
        // -1 stands for no footer. The row itself is not lost: it goes back to the model as the
        // fourth data row.
        QCOMPARE(g.footerRow(), -1);
        QCOMPARE(g.view()->model()->rowCount(), 4);
    }

    void headerClickSortsWhenSwitchedOn()
    {
        StringGrid g;
        fill(g);
        g.resize(500, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        clickHeader(g, 2);
        QCOMPARE(g.cells(2, 1), QStringLiteral("10")); // off: nothing moves
        g.setSortOnHeaderClick(true);
        clickHeader(g, 2);
        QCOMPARE((QStringList{g.cells(2, 1), g.cells(2, 2), g.cells(2, 3)}),
                 (QStringList{QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("100")}));
        QCOMPARE(g.cells(1, 1), QStringLiteral("铝线")); // whole rows move
        QCOMPARE(g.cells(0, 1), QStringLiteral("1"));    // row numbers do not
        // A second click on the same heading turns the order round, so the largest quantity comes
        // first.
        clickHeader(g, 2);
        QCOMPARE(g.cells(2, 1), QStringLiteral("100"));
    }

    void sortPutsChineseNamesInPinyinOrder_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("ascending");
        QTest::addColumn<bool>("goods"); // the grid lists goods
        // Character codes would give 北 (5317), 张 (5F20), 成 (6210), 阿
        // (963F), 陈 (9648); a Chinese reader expects a, bei, chen, cheng, zhang.
        // Numbers still compare as numbers and come before texts.
        QTest::newRow("names and numbers")
            << QStringList{QStringLiteral("张三电缆"), QStringLiteral("陈记线材"), QStringLiteral("10"),
                           QStringLiteral("北方电线"), QStringLiteral("阿里五金"), QStringLiteral("9"),
                           QStringLiteral("成都电缆")}
            << QStringList{QStringLiteral("9"),        QStringLiteral("10"),       QStringLiteral("阿里五金"),
                           QStringLiteral("北方电线"), QStringLiteral("陈记线材"), QStringLiteral("成都电缆"),
                           QStringLiteral("张三电缆")}
            << false;
        // Names with characters of several readings file as they are read
        // in names (长沙 under C, 厦门 under X); given in code order.
        QStringList names = testkit::NamesAsRead();
        std::sort(names.begin(), names.end());
        QTest::newRow("names as read") << names << testkit::NamesAsRead() << false;
        // Goods read 单 as dan (单塑铜线 beside 丹阳线, not after 善化线).
        QStringList goods = testkit::GoodsAsRead();
        std::sort(goods.begin(), goods.end());
        // The flag makes the sort read the texts as goods; without it they are read as names. The
        // next row shows the difference, as 单塑铜线 then comes last.
        QTest::newRow("goods as read") << goods << testkit::GoodsAsRead() << true;
        // The same names in a list of partners read the surname shan.
        QTest::newRow("partners read the surname")
            << QStringList{QStringLiteral("单塑铜线"), QStringLiteral("善化线"), QStringLiteral("丹阳线"),
                           QStringLiteral("工商线"), QStringLiteral("长沙线")}
            << QStringList{QStringLiteral("长沙线"), QStringLiteral("丹阳线"), QStringLiteral("工商线"),
                           QStringLiteral("善化线"), QStringLiteral("单塑铜线")}
            << false;
    }
    void sortPutsChineseNamesInPinyinOrder()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, ascending);
        QFETCH(bool, goods);
        StringGrid g;
        // Set before the first sort, as the hook decides how that sort reads the characters. Rows
        // without the flag run with no hook, which tests the default reading.
        if (goods)
            g.setSortGoodsHook([](int) { return true; });
        g.setColCount(2);
        // One row more than there are texts, for the heading in row 0.
        g.setRowCount(int(given.size()) + 1);
        for (int r = 0; r < given.size(); ++r)
            g.setCells(1, r + 1, given[r]);
        // Reads column 1 from top to bottom as it stands at the time of the call, so it serves
        // both directions of the sort.
        const auto column = [&g] {
            QStringList texts;
            for (int r = 1; r < g.rowCount(); ++r)
                texts << g.cells(1, r);
            return texts;
        };
        g.sortByColumn(1, Qt::AscendingOrder);
        QCOMPARE(column(), ascending);
        g.sortByColumn(1, Qt::DescendingOrder);
        // An exact mirror is right only while no two texts of a row rank equal; equal ones need
        // not change places when the order is reversed, so do not add such texts to the data.
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(column(), descending);
    }

    void beginEndUpdateTellsTheViewOnce()
    {
        StringGrid g;
        fill(g);
        QAbstractItemModel* m = g.view()->model();
        // Attached after fill(), so its changes are not counted, and before beginUpdate(), so
        // nothing sent during the update is missed.
        QSignalSpy resets(m, &QAbstractItemModel::modelReset);
        QSignalSpy changes(m, &QAbstractItemModel::dataChanged);
        QSignalSpy inserts(m, &QAbstractItemModel::rowsInserted);
        g.beginUpdate();
        g.setRowCount(1001);
        for (int r = 1; r <= 1000; ++r)
            for (int c = 1; c < 4; ++c)
                g.setCells(c, r, QString::number(r * c));
        // The one reset stands in for 997 added rows and 3000 changed cells, about which the model
        // stays silent until here. Each beginUpdate() needs this call, or the view keeps showing
        // the old state.
        g.endUpdate();
        QCOMPARE(resets.count(), 1);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(inserts.count(), 0);
        QCOMPARE(m->rowCount(), 1000);
        QCOMPARE(m->index(999, 3).data().toString(), QStringLiteral("3000"));
        QCOMPARE(g.view()->columnWidth(3), 80); // widths survive the reset
    }

    void clearKeepsSizeAndDropsRecords()
    {
        StringGrid g;
        fill(g);
        // Blanks the data cells only; the headings and the column records stay, so the same
        // columns can be filled again at once.
        g.clearNormalCells();
        QVERIFY(g.cells(1, 1).isEmpty());
        QCOMPARE(g.cells(1, 0), QStringLiteral("名称"));
        QVERIFY(g.colRecord(1));
        // Goes further: headings and records go too, and only the size is kept. Code that runs
        // afterwards has to set both again and must expect null from colRecord() until then.
        g.clear();
        QVERIFY(g.cells(1, 0).isEmpty());
        QVERIFY(!g.colRecord(1));
        QCOMPARE(g.rowCount(), 4);
    }
};

// Creates a full QApplication, which widgets cannot do without; the guiless form would abort at
// the first StringGrid.
QTEST_MAIN(TestStringGrid)
#include "tst_stringgrid.moc"
