/*
 * Shows the recent prices of a grid line's product in a panel floating inside the grid. showForRow
 * takes model, specification and price from the line, ShowRecentPrices builds a query from them
 * and the settings callbacks, and fitToText sizes the panel to the resulting text. One event
 * filter serves the grid, whose resizing sends the panel back to its corner, and the title bar
 * with its caption, where it handles dragging and folding. m_open keeps the unfolded size for
 * setFolded to restore.
 */
#include "RecentPricePanel.h"

#include "BillFields.h"
#include "BillGrid.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "Sql.h"
#include "SysParas.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace bills {

namespace {

constexpr int kSide = 110;
constexpr int kTitle = 18;

} // namespace

RecentPricePanel::RecentPricePanel(BillGrid* grid, const QString& table, std::function<QString()> customer)
    : QFrame(grid), m_grid(grid), m_table(table), m_customer(std::move(customer))
{
    setObjectName(QStringLiteral("pjinqijiage"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#pjinqijiage { background: #FFFFE1; border: 1px solid #808080; }"));
    customerMode = [] { return SysParas.SHOW5CUSPRICE; };
    priceround = [] { return SysParas.priceround; };
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(1, 1, 1, 1);
    v->setSpacing(0);
    m_titleBar = new QWidget(this);
    m_titleBar->setFixedHeight(kTitle);
    m_titleBar->setStyleSheet(QStringLiteral("background: #0A246A; color: white"));
    m_titleBar->setCursor(Qt::SizeAllCursor);
    auto* h = new QHBoxLayout(m_titleBar);
    h->setContentsMargins(3, 0, 1, 0);
    h->setSpacing(1);
    auto* caption = new QLabel(RecentPricesCaption, m_titleBar);
    caption->setTextFormat(Qt::PlainText);
    h->addWidget(caption, 1);
    foldButton = new QToolButton(m_titleBar);
    foldButton->setObjectName(QStringLiteral("fold"));
    foldButton->setText(QStringLiteral("-"));
    foldButton->setToolTip(QStringLiteral("折叠"));
    closeButton = new QToolButton(m_titleBar);
    closeButton->setObjectName(QStringLiteral("close"));
    closeButton->setText(QStringLiteral("×"));
    closeButton->setToolTip(QStringLiteral("关闭"));
    for (QToolButton* b : {foldButton, closeButton}) {
        b->setAutoRaise(true);
        b->setFixedSize(kTitle - 2, kTitle - 2);
        h->addWidget(b);
    }
    v->addWidget(m_titleBar);
    l5price = new QLabel(this);
    l5price->setObjectName(QStringLiteral("l5price"));
    l5price->setTextFormat(Qt::PlainText);
    l5price->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l5price->setToolTip(RecentPricesHint);
    l5price->setContentsMargins(3, 2, 2, 2);
    v->addWidget(l5price, 1);
    m_open = QSize(kSide, kSide);
    resize(m_open);
    m_titleBar->installEventFilter(this);
    grid->installEventFilter(this);
    caption->installEventFilter(this);
    connect(foldButton, &QToolButton::clicked, this, [this] { setFolded(!m_folded); });
    connect(closeButton, &QToolButton::clicked, this, &QWidget::hide);
}

void RecentPricePanel::setFolded(bool on)
{
    m_folded = on;
    l5price->setVisible(!on);
    foldButton->setText(on ? QStringLiteral("+") : QStringLiteral("-"));
    foldButton->setToolTip(on ? QStringLiteral("展开") : QStringLiteral("折叠"));
    // Taken before resize changes it. QRect counts the right edge as x + width - 1, hence the + 1
    // in the move: a panel at x 100 and 110 wide has its right edge at 209, and 209 - 110 + 1 is
    // 100 again.
    const QPoint bottomRight = geometry().bottomRight();
    resize(m_open.width(), on ? kTitle + 2 : m_open.height());
    // Folding keeps the panel's lower edge where it was.
    move(bottomRight.x() - width() + 1, bottomRight.y() - height() + 1);
}

void RecentPricePanel::place()
{
    QWidget* p = parentWidget();
    if (!p)
        return;
    // In a grid of 600 by 400, a panel of 110 by 110 goes to (485, 270).
    move(p->width() - width() - 5, p->height() - height() - 20);
    raise();
}

void RecentPricePanel::showForRow(int row)
{
    if (row < 1)
        return;
    GridLines& lines = m_grid->lines();
    const int i = row - 1;
    // Rows past the last line stop here and leave the shown prices as they are, as do rows below
    // 1.
    if (i >= lines.lineCount())
        return;
    const QString model = lines.text(i, fld::FXINGHAO).trimmed();
    const QString spec = lines.text(i, fld::FGUIGE).trimmed();
    if (model.isEmpty() && spec.isEmpty())
        return;
    ShowRecentPrices(model, spec, lines.text(i, fld::FPRICE).trimmed());
}

void RecentPricePanel::ShowRecentPrices(const QString& model, const QString& spec, const QString& price)
{
    // Cleared before the read, so that a failure cannot leave the prices of another product on
    // show.
    l5price->clear();
    l5price->setToolTip(RecentPricesHint);
    RecentPriceQuery q;
    q.table = m_table;
    q.model = model;
    q.spec = spec;
    q.currentPrice = price;
    // The callbacks are public and may be unset; calling an empty std::function would throw, so
    // each has a fallback.
    q.customerMode = customerMode ? customerMode() : QString();
    q.customer = m_customer ? m_customer() : QString();
    q.priceround = priceround ? priceround() : QStringLiteral("#0.00");
    // A failing read leaves the panel empty: the clerk's work goes on.
    try {
        l5price->setText(RecentPricesText(q));
    } catch (const DbError& e) {
        // The box needs both a DbError and reportErrors; other standard exceptions leave the label
        // empty without a message. fitToText runs in each of these cases.
        if (reportErrors)
            ShowFault(this, DescribeFault(e));
    } catch (const std::exception&) {
    }
    fitToText();
}

void RecentPricePanel::fitToText()
{
    const QMargins m = contentsMargins() + layout()->contentsMargins();
    const QSize text = l5price->sizeHint();
    // kSide is the smallest width and height: with margins of 4 in all, a text 140 wide gives 144,
    // while one 60 wide stays at 110.
    const int w = qMax(kSide, text.width() + m.left() + m.right());
    const int h = qMax(kSide, kTitle + text.height() + m.top() + m.bottom());
    // Stored even while folded, so that unfolding later opens the panel at the size of the current
    // prices.
    m_open = QSize(w, h);
    if (m_folded)
        return;
    const QPoint bottomRight = geometry().bottomRight();
    resize(m_open);
    QPoint to(bottomRight.x() - w + 1, bottomRight.y() - h + 1);
    if (QWidget* p = parentWidget()) {
        // The inner qMax keeps the upper bound from falling below 0 when the grid is smaller than
        // the panel; the panel then starts at the grid's left or top edge.
        to.setX(qBound(0, to.x(), qMax(0, p->width() - w)));
        to.setY(qBound(0, to.y(), qMax(0, p->height() - h)));
    }
    move(to);
}

bool RecentPricePanel::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_grid) {
        if (e->type() == QEvent::Resize)
            place();
        return QFrame::eventFilter(watched, e);
    }
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton) {
            m_dragging = true;
            // The distance from the panel's corner to the mouse, which stays fixed during a drag.
            // If it is 200 across, moving the mouse 20 to the right moves the panel 20 too. Global
            // positions make it the same whether the title bar or the caption got the press.
            m_dragFrom = m->globalPosition().toPoint() - pos();
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            QPoint to = static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - m_dragFrom;
            if (QWidget* p = parentWidget()) {
                to.setX(qBound(0, to.x(), qMax(0, p->width() - width())));
                to.setY(qBound(0, to.y(), qMax(0, p->height() - height())));
            }
            move(to);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        break;
    case QEvent::MouseButtonDblClick:
        setFolded(!m_folded);
        return true;
    default:
        break;
    }
    return QFrame::eventFilter(watched, e);
}

} // namespace bills
