#pragma once
// A bill editor window in a window test, opened and typed into as a user
// does: shown and active, cells edited through the grid's own editor.
#include "MsgBox.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include <memory>
#include <vector>

namespace billkit {

// Shows a window and waits until it is on screen and has the focus.
template <typename W>
void showActive(W& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Types into a grid cell as a user does: the cell opens, the text replaces
// what it held, Enter ends the edit.
template <typename Grid>
void typeIntoCell(Grid& grid, int col, int row, const QString& text)
{
    grid.setFocus();
    grid.setCurrentCell(col, row);
    QVERIFY(grid.editCell(col, row));
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != static_cast<QWidget*>(grid.view()));
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // A box the edit brings up shows once the key's delivery is over.
    QCoreApplication::processEvents();
}

// Whether a control can be seen and clicked in its window: the window's
// child at the control's centre is the control or inside it, and no other
// control lies over any corner of it.
inline bool uncovered(QWidget* window, QWidget* w)
{
    if (!w || !w->isVisible())
        return false;
    const QRect r(w->mapTo(window, QPoint()), w->size());
    for (const QPoint& p : {r.center(), r.topLeft() + QPoint(1, 1), r.bottomRight() - QPoint(1, 1)}) {
        QWidget* hit = window->childAt(p);
        if (hit != w && !w->isAncestorOf(hit))
            return false;
    }
    return true;
}

// With barcode entry on, an editor's barcode bar lies between header and
// grid, covers no header field or label in sight, and shows its picker
// button, box and search button whole.
template <typename W>
void checkBarcodeBar(W& w)
{
    QVERIFY(w.ptools->isVisible());
    QVERIFY(!w.ptitleBox->isAncestorOf(w.edtiaoma));
    const auto rectOf = [&w](QWidget* c) { return QRect(c->mapTo(&w, QPoint()), c->size()); };
    QVERIFY(rectOf(w.ptools).top() >= rectOf(w.ptitleBox).bottom());
    QVERIFY(rectOf(w.ptools).bottom() <= rectOf(w.advgrid).top());
    for (QWidget* c : {static_cast<QWidget*>(w.spselectproduct), static_cast<QWidget*>(w.edtiaoma),
                       static_cast<QWidget*>(w.sbsearch)})
        QVERIFY2(uncovered(&w, c), qPrintable(c->objectName()));
    QCOMPARE(w.spselectproduct->toolTip(), QStringLiteral("快捷录入产品"));
    QCOMPARE(w.sbsearch->toolTip(), QStringLiteral("搜索"));
    for (const auto& f : w.controller().kind().header) {
        QWidget* c = w.ptitle->control(f.control);
        if (c && c->isVisible())
            QVERIFY2(uncovered(&w, c), qPrintable(f.control));
        QWidget* l = w.ptitle->label(f.control);
        if (l && l->isVisible())
            QVERIFY2(uncovered(&w, l), qPrintable(f.control));
    }
}

// The captions of an editor's totals, in the order quantity, amount,
// weight, capital words.
template <typename W>
QStringList totalCaptions(const W& w)
{
    QStringList out;
    for (QWidget* value : {w.pqty, w.pamount, w.pweight, w.pdaxie}) {
        QLayout* pair = value->parentWidget()->layout();
        auto* label = pair ? qobject_cast<QLabel*>(pair->itemAt(0)->widget()) : nullptr;
        out << (label ? label->text() : QString());
    }
    return out;
}

// Whether opening may show an error box (a test that expects one reads
// `openingBoxes`).
enum class OpeningErrors { Refused, Allowed };

// An editor of type W opened on bill `id` (0: a new bill).
template <typename W>
struct Editor {
    std::unique_ptr<W> w;
    std::vector<MsgBoxRecorder::Shown> openingBoxes; // the boxes shown while it opened
    explicit Editor(qint64 id = 0, OpeningErrors errors = OpeningErrors::Refused)
    {
        {
            MsgBoxRecorder opening;
            w = std::make_unique<W>(nullptr, id);
            openingBoxes = opening.shown;
        }
        if (errors == OpeningErrors::Refused) {
            for (const auto& b : openingBoxes)
                QVERIFY2(b.kind != MsgBox::Kind::Error, qPrintable(b.text));
        }
        showActive(*w);
    }
    int col(const QString& field) const { return w->advgrid->column(field); }
    QString cell(const QString& field, int row) const { return w->advgrid->cells(col(field), row); }
    void type(const QString& field, int row, const QString& text) { typeIntoCell(*w->advgrid, col(field), row, text); }
};

} // namespace billkit
