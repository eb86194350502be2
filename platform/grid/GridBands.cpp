#include "GridBands.h"

#include "StringGrid.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

GridHeaderBands::GridHeaderBands(StringGrid& grid)
    : QWidget(&grid)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("gridHeaderBands"));
    setFixedHeight(grid.view()->horizontalHeader()->sizeHint().height());
    if (auto* lay = qobject_cast<QBoxLayout*>(grid.layout()))
        lay->insertWidget(0, this);
    QHeaderView* hh = grid.view()->horizontalHeader();
    const auto repaint = [this] { update(); };
    connect(hh, &QHeaderView::sectionResized, this, repaint);
    connect(hh, &QHeaderView::sectionMoved, this, repaint);
    connect(hh, &QHeaderView::geometriesChanged, this, repaint);
    connect(grid.view()->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void GridHeaderBands::setBands(const QList<HeaderBand>& bands)
{
    m_bands = bands;
    update();
}

QRect GridHeaderBands::bandRect(int index) const
{
    if (index < 0 || index >= m_bands.size())
        return {};
    const QHeaderView* hh = m_grid.view()->horizontalHeader();
    const int offset = m_grid.view()->viewport()->geometry().left();
    int left = INT_MAX;
    int right = INT_MIN;
    for (int c = m_bands[index].firstCol; c <= m_bands[index].lastCol && c < hh->count(); ++c) {
        if (hh->isSectionHidden(c) || hh->sectionSize(c) <= 0)
            continue;
        const int x = offset + hh->sectionViewportPosition(c);
        left = std::min(left, x);
        right = std::max(right, x + hh->sectionSize(c));
    }
    return left < right ? QRect(left, 0, right - left, height()) : QRect();
}

void GridHeaderBands::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QHeaderView* hh = m_grid.view()->horizontalHeader();
    const int offset = m_grid.view()->viewport()->geometry().left();
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setClipRect(QRect(offset, 0, m_grid.view()->viewport()->width(), height()));
    p.setPen(palette().color(QPalette::Mid));
    // Cells of the columns no band covers, then the bands over theirs.
    for (int c = 1; c < hh->count(); ++c) {
        if (hh->isSectionHidden(c) || hh->sectionSize(c) <= 0)
            continue;
        bool covered = false;
        for (const HeaderBand& b : m_bands)
            covered = covered || (c >= b.firstCol && c <= b.lastCol);
        if (!covered)
            p.drawRect(QRect(offset + hh->sectionViewportPosition(c), 0, hh->sectionSize(c), height()).adjusted(0, 0, -1, -1));
    }
    for (int i = 0; i < m_bands.size(); ++i) {
        const QRect r = bandRect(i);
        if (r.isEmpty())
            continue;
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, m_bands[i].caption);
    }
}
