/*
 * Draws a table's column header in two rows while bands are set, and as Qt's plain header
 * otherwise. The band list drives both size and painting: sizeHint doubles the height for it, and
 * rowHeight halves the viewport again to place bands above captions. Each section under a band
 * paints its own slice of that band and leaves the lower half to QHeaderView.
 */
#include "GridBands.h"

#include <QPainter>
#include <QStyleOptionHeader>

#include <climits>

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("gridHeader"));
    // A band's caption is centred over all its columns: a change to any of
    // them moves it, also over the sections left of the change.
    const auto repaint = [this] {
        if (!m_bands.isEmpty())
            viewport()->update();
    };
    connect(this, &QHeaderView::sectionResized, this, repaint);
    connect(this, &QHeaderView::sectionMoved, this, repaint);
}

void GridHeader::setBands(const QList<HeaderBand>& bands)
{
    // Only going from no bands to some, or back, changes the height. Swapping one non-empty list
    // for another needs just the repaint.
    const bool rowsChange = bands.isEmpty() != m_bands.isEmpty();
    m_bands = bands;
    if (rowsChange) {
        updateGeometry();
        // The table view takes the new height from here.
        emit geometriesChanged();
    }
    viewport()->update();
}

int GridHeader::bandOf(int logical) const
{
    // Where bands overlap, the first in the list wins.
    for (int i = 0; i < m_bands.size(); ++i) {
        if (logical >= m_bands[i].firstCol && logical <= m_bands[i].lastCol)
            return i;
    }
    return -1;
}

int GridHeader::rowHeight() const
{
    return viewport()->height() / 2;
}

QRect GridHeader::bandRect(int index) const
{
    if (index < 0 || index >= m_bands.size())
        return {};
    int left = INT_MAX;
    int right = INT_MIN;
    // Columns are logical numbers, so after a move the leftmost and rightmost edges must be
    // searched for among the visible ones.
    for (int c = m_bands[index].firstCol; c <= m_bands[index].lastCol && c < count(); ++c) {
        if (isSectionHidden(c) || sectionSize(c) <= 0)
            continue;
        const int x = sectionViewportPosition(c);
        left = std::min(left, x);
        right = std::max(right, x + sectionSize(c));
    }
    return left < right ? QRect(left, 0, right - left, rowHeight()) : QRect(0, 0, 0, 0);
}

QRect GridHeader::captionRect(int logical) const
{
    if (logical < 0 || logical >= count() || isSectionHidden(logical) || sectionSize(logical) <= 0)
        return {};
    const QRect whole(sectionViewportPosition(logical), 0, sectionSize(logical), viewport()->height());
    if (bandOf(logical) < 0)
        return whole;
    return whole.adjusted(0, rowHeight(), 0, 0);
}

QSize GridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    if (!m_bands.isEmpty())
        s.setHeight(s.height() * 2);
    return s;
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const
{
    const int band = bandOf(logical);
    if (band < 0 || !rect.isValid()) {
        QHeaderView::paintSection(painter, rect, logical);
        return;
    }
    const int half = rect.height() / 2;
    const QRect top(rect.left(), rect.top(), rect.width(), half);
    // The lower part takes the odd pixel: a height of 25 gives 12 above and 13 below, matching
    // captionRect.
    const QRect bottom(rect.left(), rect.top() + half, rect.width(), rect.height() - half);

    // The band's part over this column: the whole band drawn, clipped to the
    // section, so the parts of all its columns make one cell.
    QRect whole = bandRect(band);
    whole.moveTop(rect.top());
    whole.setHeight(half);
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = whole;
    opt.section = logical;
    opt.text = m_bands[band].caption;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    // The sort arrow belongs to the column, so it is left to the lower half.
    opt.sortIndicator = QStyleOptionHeader::None;
    painter->save();
    painter->setClipRect(top);
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();

    QHeaderView::paintSection(painter, bottom, logical);
}
