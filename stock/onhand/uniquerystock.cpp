/*
 * Hosts one StockOnHandPanel with queryWindow switched on. The panel is built in the constructor,
 * but its FormShow waits for the first show event and runs once.
 */
#include "uniquerystock.h"

#include "HandlerGuard.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
constexpr int kMinimumWidth = 794;
}

Tfrmquerystock::Tfrmquerystock(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmquerystock"));
    setWindowTitle(QStringLiteral("仓库存货查询"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    StockOnHandPanel::Mode mode;
    mode.queryWindow = true;
    panel = new StockOnHandPanel(mode, this);
    v->addWidget(panel);
    // 786 is below kMinimumWidth, so resizeEvent widens the window to 794.
    resize(786, 453);
}

void Tfrmquerystock::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    // Set before FormShow runs, so a show event arriving meanwhile returns early.
    m_shown = true;
    // The first search runs as the window appears.
    RunHandler(this, [this] { panel->FormShow(); });
}

void Tfrmquerystock::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (width() < kMinimumWidth)
        resize(kMinimumWidth, height());
}
