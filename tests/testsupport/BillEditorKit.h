#pragma once
// A bill editor window in a window test, opened and typed into as a user
// does: shown and active, cells edited through the grid's own editor.
#include "MsgBox.h"

#include <QApplication>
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
