/*
 * Paints one model row, the footer, under the table view. Horizontal positions are asked of the
 * view's header on each paint, so the cells follow scrolling, resizing and reordering without any
 * copy kept here. A column first passes shown(), then spanOf() decides whether it is drawn alone
 * or merged, and cellRect() turns that into a rectangle which painting and shownText() both use,
 * so both fit the text to the same width.
 */
#include "GridFooter.h"

#include "Contrast.h"
#include "FittedText.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QTableView>

#include <algorithm>
#include <climits>

// The span list is held by reference: it must outlive this widget, and changes to it take effect
// at the next paint. The widget starts hidden.
GridFooter::GridFooter(QTableView* view, GridModel* model, const QList<GridColumnSpan>& spans, QWidget* parent)
    : QWidget(parent), m_view(view), m_model(model), m_spans(spans)
{
    setObjectName(QStringLiteral("gridFooter"));
    setFixedHeight(view->verticalHeader()->defaultSectionSize() + 2);
    hide();
}

bool GridFooter::shown(int col) const
{
    const QHeaderView* hh = m_view->horizontalHeader();
    return col > 0 && col < m_model->gridCols() && !hh->isSectionHidden(col) && hh->sectionSize(col) > 0;
}

std::optional<GridColumnSpan> GridFooter::spanOf(int col) const
{
    const QHeaderView* hh = m_view->horizontalHeader();
    for (const GridColumnSpan& s : m_spans) {
        if (col < s.first || col > s.second)
            continue;
        int lo = INT_MAX, hi = INT_MIN, count = 0;
        for (int c = s.first; c <= s.second; ++c) {
            if (!shown(c))
                continue;
            lo = std::min(lo, hh->visualIndex(c));
            hi = std::max(hi, hh->visualIndex(c));
            ++count;
        }
        int between = 0;
        // Counts the shown columns, of the span or not, from lo to hi. Span 2..4 at positions 2,
        // 3, 4 gives 3 against count 3 and is merged; another column dragged in between gives 4,
        // and each is drawn alone. A single shown column is never merged.
        for (int v = lo; count > 1 && v <= hi; ++v) {
            if (shown(hh->logicalIndex(v)))
                ++between;
        }
        if (count > 1 && between == count)
            return s;
        return std::nullopt;
    }
    return std::nullopt;
}

QRect GridFooter::cellRect(int col) const
{
    if (!shown(col))
        return {};
    const QHeaderView* hh = m_view->horizontalHeader();
    const int left = m_view->viewport()->geometry().left();
    const auto own = [&](int c) {
        return QRect(left + hh->sectionViewportPosition(c), 0, hh->sectionSize(c), height());
    };
    const auto span = spanOf(col);
    if (!span)
        return own(col);
    QRect r;
    for (int c = span->first; c <= span->second; ++c) {
        if (shown(c))
            r = r.isNull() ? own(c) : r.united(own(c));
    }
    return r;
}

QString GridFooter::shownText(int col) const
{
    const int row = m_model->footerRow();
    const QRect r = cellRect(col);
    if (row < 0 || r.isEmpty())
        return QString();
    const auto span = spanOf(col);
    return fittedtext::Fit(m_model->cell(span ? span->first : col, row), font(), textRect(r).width());
}

void GridFooter::paintEvent(QPaintEvent*)
{
    const int row = m_model->footerRow();
    if (row < 0)
        return;
    QPainter p(this);
    p.fillRect(rect(), color);
    p.setPen(palette().color(QPalette::Mid));
    const QHeaderView* vh = m_view->verticalHeader();
    const int left = m_view->viewport()->geometry().left();
    auto drawCell = [&](int col, QRect r) {
        p.setPen(palette().color(QPalette::Mid));
        // The outline of a one-pixel pen falls one pixel beyond the rectangle to the right and
        // below, hence the -1.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        const QColor bg = m_model->effectiveColor(col, row);
        if (bg.isValid())
            p.fillRect(r.adjusted(1, 1, -1, -1), bg);
        // The skin's text where it reads on the row's colour, else
        // black or white: a light skin text vanishes on the pink row.
        p.setPen(contrast::ReadableOn(bg.isValid() ? bg : color, palette().color(QPalette::WindowText)));
        // A sum cut to its head or tail would read as another sum.
        const QRect textRect = GridFooter::textRect(r);
        p.drawText(textRect, int(m_model->effectiveAlignment(col, row)) | Qt::TextSingleLine,
                   fittedtext::Fit(m_model->cell(col, row), font(), textRect.width()));
    };
    if (vh->isVisible())
        drawCell(0, QRect(vh->geometry().left(), 0, vh->width(), height()));
    // Set after column 0 is drawn, which lies outside the viewport; from here on, columns scrolled
    // partly out cannot paint over it.
    p.setClipRect(QRect(left, 0, m_view->viewport()->width(), height()));
    QList<GridColumnSpan> drawn;
    for (int c = 1; c < m_model->gridCols(); ++c) {
        if (!shown(c))
            continue;
        const auto span = spanOf(c);
        if (!span) {
            drawCell(c, cellRect(c));
            continue;
        }
        // A merged cell once, with its first column's text.
        if (drawn.contains(*span))
            continue;
        drawn << *span;
        // The rectangle is asked for c, not the span's first column, which may be hidden and would
        // then give an empty one.
        drawCell(span->first, cellRect(c));
    }
}
