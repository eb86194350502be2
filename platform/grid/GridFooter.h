#pragma once
// The footer row of a StringGrid: it reads the grid's model and follows its
// view, and knows nothing of the grid itself.

#include "GridModel.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

class QPaintEvent;
class QTableView;

// Neighbouring footer cells drawn as one: first and last column, both included.
using GridColumnSpan = QPair<int, int>;

// The footer row, drawn under the view in step with its columns so that it
// stays in sight however far the rows scroll. Merged cells are drawn as one
// over their columns while those stand side by side.
class GridFooter : public QWidget {
public:
    GridFooter(QTableView* view, GridModel* model, const QList<GridColumnSpan>& spans, QWidget* parent);
    QColor color{0xF4, 0xC6, 0xD8};

    bool shown(int col) const;

    // The merged cell a column belongs to: its span, when the span's shown
    // columns stand side by side (no other shown column between them).
    std::optional<GridColumnSpan> spanOf(int col) const;

    // The rectangle a column's cell is drawn in.
    QRect cellRect(int col) const;

    // The room a cell's text has: the cell less the padding drawCell leaves.
    static QRect textRect(const QRect& cell) { return cell.adjusted(3, 0, -3, 0); }

    // What a column's cell shows: a merged cell its first column's text.
    QString shownText(int col) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTableView* m_view;
    GridModel* m_model;
    const QList<GridColumnSpan>& m_spans;
};
