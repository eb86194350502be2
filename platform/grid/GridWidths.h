#pragma once
// The widths of the grid's columns on screen: each column's width from the
// model laid on the view, a width the user drags kept as the user's, and
// columns of figures and codes widened to what they show before the view
// paints them. It watches the view for the rows coming into sight (shown,
// grown, scrolled, painted, a cell changed, the bold current cell): those
// are told to a long list's filler and measured first. It knows the model,
// the view, its delegate, header and footer, and nothing of StringGrid.

#include "GridFooter.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRect>
#include <QStyleOptionViewItem>

#include <climits>
#include <functional>
#include <utility>

class GridDelegate;
class GridHeader;
class GridModel;
class QTableView;

class GridWidths : public QObject {
public:
    // spans: the footer's merged cells, whose figures need no room of one
    // column.
    GridWidths(GridModel* model, QTableView* view, GridDelegate* delegate, GridHeader* header, GridFooter* footer,
               const QList<GridColumnSpan>& spans, QObject* parent);

    // A column's width as the grid's own (the user's drag forgotten), laid
    // on the view; 0 keeps the column out of sight.
    void setWidth(int col, int width);
    // The model's width and hidden state of a column, or of all, laid on the view.
    void apply(int col);
    void applyAll();
    // Column widths set inside `change` reach the view at once after it.
    void change(const std::function<void()>& change);

    // Columns of figures and codes sized to what they show (StringGrid::
    // setFitFigureColumns tells the rule).
    void setFitFigures(bool on) { m_fitFigures = on; }
    bool fitFigures() const { return m_fitFigures; }
    // Widens the columns (all with -1) to the rows written so far and those
    // in sight, as a fill does.
    void widenFigures(int only = -1);

    // The drawing options of a data cell at its column's width.
    QStyleOptionViewItem cellOption(int col, int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A figure of this column was drawn cut by this many pixels (what the
    // widening before a paint did not foresee).
    void noteCutFigure(int col, int missing);
    void widenCutColumns();
    // The grid rows the view shows at its size and scroll now (first >
    // last: none, as in a grid not shown).
    std::pair<int, int> rowsInSight() const;
    // The rows in sight written if they wait, and the columns firstCol..
    // lastCol widened to every figure of those among rows firstRow..lastRow,
    // measured as the paint will draw them. `painting`: the part of the
    // view a paint about to start draws (the paint draws the new widths).
    void fitInSight(int firstRow = 1, int lastRow = INT_MAX, int firstCol = 1, int lastCol = INT_MAX,
                    const QRect& painting = {});
    // The width the footer cell's figure needs (0 for a text or a merged cell).
    int footerFigureWidth(int col) const;

    GridModel* m_model;
    QTableView* m_view;
    // The view's viewport, whose events the filter reads. Kept apart: the
    // viewport is deleted by the view's destructor, after the view has
    // stopped being a scroll area, so its last events must not ask the view.
    QWidget* m_viewport;
    GridDelegate* m_delegate;
    GridHeader* m_header;
    GridFooter* m_footer;
    const QList<GridColumnSpan>& m_spans;
    bool m_fitFigures = true;
    // The view's columns resized by us, not dragged by the user.
    bool m_applying = false;
    // Columns whose figures were found without room, with the pixels the
    // widest of them lacked: widened once painting is done.
    QHash<int, int> m_cutColumns;
};
