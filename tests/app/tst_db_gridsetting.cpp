// The layout editor "表格设置" driven as a user drives it.

#include "MsgBox.h"
#include "Sql.h"
#include "TestDb.h"
#include "grid/StringGrid.h"
#include "unigridsetting.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// Rows are inserted, looked up and opened under this one name, so a test must give the form the
// same value in `l_tn`.
const QString kLayout = QStringLiteral("cqsalebill_测试");

// Inserts one layout row and returns its FItemID. `caption` fills both fshowname and FSTR1,
// `index` both FCOLID and findex. The flags are the raw stored codes: readOnly 0 means ticked and
// -1 not ticked, while fnull is the reverse, -1 required and 0 not; align is -1 left, 0 centred, 1
// right.
int addRow(const QString& field, const QString& caption, int width, int index, int readOnly, int align, int fnull,
           int sethide = 0)
{
    sql::exec(
        QStringLiteral("INSERT INTO picxGridsetting (ftablename, ffieldname, fshowname, FSTR1, fwidth, FCOLID, findex, "
                       "FReadOnly, falign, FNULL, fsethide, FEDITORTYPE) VALUES (:l, :f, :c, :c, :w, :i, :i, :ro, :a, "
                       ":n, :sh, 'edFloat')"),
        {{QStringLiteral("l"), kLayout},
         {QStringLiteral("f"), field},
         {QStringLiteral("c"), caption},
         {QStringLiteral("w"), width},
         {QStringLiteral("i"), index},
         {QStringLiteral("ro"), readOnly},
         {QStringLiteral("a"), align},
         {QStringLiteral("n"), fnull},
         {QStringLiteral("sh"), sethide}});
    // The id is read back by layout and field name, so a field name may occur only once within a
    // test's layout.
    return sql::scalar(QStringLiteral("SELECT FItemID FROM picxGridsetting WHERE ftablename = :l AND ffieldname = :f"),
                       {{QStringLiteral("l"), kLayout}, {QStringLiteral("f"), field}})
        .toInt();
}

// Reads a row back from the database, not from the grid, as caption, width, read-only, alignment
// and required. The last four are turned into int so they compare with the plain numbers in the
// expected lists; an id without a row gives an empty list.
QVariantList stored(int id)
{
    QSqlQuery q = sql::exec(QStringLiteral("SELECT fshowname, fwidth, FReadOnly, falign, FNULL FROM picxGridsetting "
                                           "WHERE FItemID = :id"),
                            {{QStringLiteral("id"), id}});
    QVariantList out;
    if (q.next()) {
        out << q.value(0).toString();
        for (int i = 1; i < 5; ++i)
            out << q.value(i).toInt();
    }
    return out;
}

// The three offered rows land in grid rows 1, 2 and 3, and the tests address them by these
// numbers. The first two hold ordinary codes with opposite flags; FODD holds 5, 7 and 3, which
// stand for no known state, to show what the editor does with them.
void insertRows(int* name, int* qty, int* odd)
{
    *name = addRow(QStringLiteral("FNAME"), QStringLiteral("名称"), 90, 1, 0, -1, -1);
    *qty = addRow(QStringLiteral("FQTY"), QStringLiteral("数量"), 70, 2, -1, 1, 0);
    *odd = addRow(QStringLiteral("FODD"), QStringLiteral("奇怪"), 50, 3, 5, 7, 3);
    // Its id is dropped because the row only has to stay out of the grid.
    addRow(QStringLiteral("FSECRET"), QStringLiteral("不提供"), 50, 4, -1, 0, 0, 1);
}

// The click goes to the viewport, the widget in which a table view receives mouse events. On a
// tick-box cell that may be changed, it toggles the box.
void clickCell(StringGrid* g, int col, int row)
{
    QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, g->cellRect(col, row).center());
}

// Types into a cell as a user: open the editor, replace the text, Enter.
void typeInto(StringGrid* g, int col, int row, const QString& text)
{
    QVERIFY(g->editCell(col, row));
    auto* edit = g->view()->viewport()->findChild<QLineEdit*>();
    QVERIFY(edit);
    edit->selectAll();
    // Needed for an empty `text`: keyClicks then sends nothing, and the selected old content would
    // stay in the cell.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    // Polls rather than compares once, so the edited text may reach the cell after the key event
    // has returned.
    QTRY_COMPARE(g->cells(col, row), text);
}

} // namespace

// Each test builds its own database and form, so none depends on what another saved or on their
// order.
class TestGridSetting : public QObject {
    Q_OBJECT

private slots:
    void showsTheLayoutRows()
    {
        // Declared before the form, so the database is there when rows are inserted and is
        // destroyed only after the form.
        TestDb db;
        int name, qty, odd;
        insertRows(&name, &qty, &odd);
        Tfrmgridsetting f;
        f.l_tn = kLayout;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        StringGrid* g = f.advgrid;
        QCOMPARE(g->lastDataRow(), 3); // the row with fsethide 1 is not offered
        QCOMPARE(g->cells(Tfrmgridsetting::ColID, 1), QString::number(name));
        QCOMPARE(g->cells(Tfrmgridsetting::ColName, 1), QStringLiteral("名称"));
        QVERIFY(g->checkBoxState(Tfrmgridsetting::ColReadOnly, 1));  // FReadOnly 0: ticked
        QVERIFY(!g->checkBoxState(Tfrmgridsetting::ColReadOnly, 2)); // -1: not ticked
        QVERIFY(g->hasCheckBox(Tfrmgridsetting::ColReadOnly, 2));
        QVERIFY(!g->hasCheckBox(Tfrmgridsetting::ColReadOnly, 3)); // another value: no box
        QVERIFY(g->checkBoxState(Tfrmgridsetting::ColRequired, 1));
        QVERIFY(!g->hasCheckBox(Tfrmgridsetting::ColRequired, 3));
        QCOMPARE(g->cells(Tfrmgridsetting::ColAlign, 1), QStringLiteral("靠左"));
        QCOMPARE(g->cells(Tfrmgridsetting::ColAlign, 2), QStringLiteral("靠右"));
        // The stored 7 matches no alignment, so the cell stays blank instead of falling back to a
        // default.
        QVERIFY(g->cells(Tfrmgridsetting::ColAlign, 3).isEmpty());
        QCOMPARE(g->cells(Tfrmgridsetting::ColEditor, 1), QStringLiteral("edFloat"));
        for (int c : {1, 7, 8, 9})
            QVERIFY(g->isColumnHidden(c));
        QVERIFY(!g->canEditCell(Tfrmgridsetting::ColID, 1));
        QVERIFY(g->canEditCell(Tfrmgridsetting::ColReadOnly, 1));
        QCOMPARE(g->editorFor(Tfrmgridsetting::ColWidth, 1), CellEditor::PositiveInt);
        QCOMPARE(g->cellAlignment(Tfrmgridsetting::ColWidth, 1), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(g->cellColor(Tfrmgridsetting::ColID, 1), QColor(Qt::lightGray));
        // The double click lands on the form itself, 2 pixels in from its bottom left corner, and
        // the widths below are those expected after it.
        QTest::mouseDClick(&f, Qt::LeftButton, {}, QPoint(2, f.height() - 2));
        QCOMPARE(g->colWidth(Tfrmgridsetting::ColEditor), 80);
        QCOMPARE(g->colWidth(Tfrmgridsetting::ColStr1), 100);
        QCOMPARE(g->colWidth(Tfrmgridsetting::ColColID), 50);
    }

    // Edits rows 1 and 2 through the cells, saves, then compares the database. FODD is left
    // untouched on purpose: saving still rewrites its flags 5 and 3 to -1 and 0, while its
    // alignment 7 survives.
    void saveWritesWhatTheUserChanged()
    {
        TestDb db;
        int name, qty, odd;
        insertRows(&name, &qty, &odd);
        Tfrmgridsetting f;
        f.l_tn = kLayout;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        StringGrid* g = f.advgrid;
        typeInto(g, Tfrmgridsetting::ColWidth, 2, QString()); // clear the width of 数量
        typeInto(g, Tfrmgridsetting::ColName, 2, QStringLiteral("qty"));
        typeInto(g, Tfrmgridsetting::ColName, 1, QString()); // emptied caption keeps the stored one
        clickCell(g, Tfrmgridsetting::ColRequired, 2);       // tick 必填
        QVERIFY(g->checkBoxState(Tfrmgridsetting::ColRequired, 2));
        clickCell(g, Tfrmgridsetting::ColReadOnly, 1); // untick 只读
        QVERIFY(!g->checkBoxState(Tfrmgridsetting::ColReadOnly, 1));
        QVERIFY(g->editCell(Tfrmgridsetting::ColAlign, 1));
        auto* combo = g->view()->viewport()->findChild<QComboBox*>();
        QVERIFY(combo);
        QCOMPARE(combo->count(), 3);
        QVERIFY(!combo->isEditable());
        // Entry 1 is the centred one, which is stored as 0, so the list position is not the stored
        // code.
        combo->setCurrentIndex(1);
        QTest::keyClick(combo, Qt::Key_Return);
        QTRY_COMPARE(g->cells(Tfrmgridsetting::ColAlign, 1), QStringLiteral("居中"));

        // The recorder must exist before the click, since saving shows its message during it.
        MsgBoxRecorder rec;
        QTest::mouseClick(f.btnsave, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功！在您下次登录系统时才能看到效果。")});
        QCOMPARE(rec.shown[0].kind, MsgBox::Kind::Information);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QVERIFY(f.btnsave->isEnabled());
        // 数量: width 0, so read-only whatever its box; required ticked.
        QCOMPARE(stored(qty), (QVariantList{QStringLiteral("qty"), 0, 0, 1, -1}));
        // 名称: caption kept, editable now, centred, still required.
        QCOMPARE(stored(name), (QVariantList{QStringLiteral("名称"), 90, -1, 0, -1}));
        // 奇怪: no boxes (not ticked), alignment cell empty keeps the stored code.
        QCOMPARE(stored(odd), (QVariantList{QStringLiteral("奇怪"), 50, -1, 7, 0}));
    }

    // With the flag "BASE" the read-only and required boxes cannot be toggled, while widths remain
    // editable.
    void baseLayoutsKeepTheFlags()
    {
        TestDb db;
        int name, qty, odd;
        insertRows(&name, &qty, &odd);
        Tfrmgridsetting f;
        f.l_tn = kLayout;
        f.l_flag = QStringLiteral("BASE");
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        StringGrid* g = f.advgrid;
        clickCell(g, Tfrmgridsetting::ColReadOnly, 1);
        clickCell(g, Tfrmgridsetting::ColRequired, 2);
        QVERIFY(g->checkBoxState(Tfrmgridsetting::ColReadOnly, 1)); // unchanged
        QVERIFY(!g->checkBoxState(Tfrmgridsetting::ColRequired, 2));
        QVERIFY(!g->canEditCell(Tfrmgridsetting::ColRequired, 1));
        QCOMPARE(g->cellColor(Tfrmgridsetting::ColReadOnly, 1), f.palette().color(QPalette::Button));
        // The width editor takes 0 as well, and saving it changes the stored read-only code of
        // this row from -1 to 0 although its box is locked.
        typeInto(g, Tfrmgridsetting::ColWidth, 2, QStringLiteral("0"));
        MsgBoxRecorder rec;
        QTest::mouseClick(f.btnsave, Qt::LeftButton);
        QCOMPARE(rec.shown.size(), size_t(1));
        QCOMPARE(stored(name), (QVariantList{QStringLiteral("名称"), 90, 0, -1, -1})); // shown states written back
        QCOMPARE(stored(qty), (QVariantList{QStringLiteral("数量"), 0, 0, 1, 0}));     // width 0 turns read-only
    }

    // Edits live in the grid until saved: after a changed caption and a toggled box, cancelling
    // leaves the stored row as it was.
    void cancelChangesNothing()
    {
        TestDb db;
        int name, qty, odd;
        insertRows(&name, &qty, &odd);
        const QVariantList before = stored(name);
        Tfrmgridsetting f;
        f.l_tn = kLayout;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        typeInto(f.advgrid, Tfrmgridsetting::ColName, 1, QStringLiteral("changed"));
        clickCell(f.advgrid, Tfrmgridsetting::ColReadOnly, 1);
        MsgBoxRecorder rec;
        QTest::mouseClick(f.btncancel, Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Rejected));
        // Cancelling asks nothing, even with unsaved edits.
        QVERIFY(rec.shown.empty());
        QCOMPARE(stored(name), before);
    }

    // A layout name without rows still opens, with one blank row that has no id, and saving it
    // reports success like any other save.
    void layoutWithoutRowsShowsOneEmptyRow()
    {
        TestDb db;
        Tfrmgridsetting f;
        f.l_tn = QStringLiteral("没有的布局");
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.advgrid->lastDataRow(), 1);
        QVERIFY(f.advgrid->cells(Tfrmgridsetting::ColID, 1).isEmpty());
        MsgBoxRecorder rec;
        QTest::mouseClick(f.btnsave, Qt::LeftButton);
        QCOMPARE(rec.lastText(), QStringLiteral("保存成功！在您下次登录系统时才能看到效果。"));
    }
};

QTEST_MAIN(TestGridSetting)
#include "tst_db_gridsetting.moc"
