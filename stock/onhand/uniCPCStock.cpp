/*
 * Hosts one StockOnHandPanel in a modal dialog preset with a model and specification. The
 * constructor fills the two boxes, and the first show event runs the panel's FormShow, so the
 * presets are in place before it reads them. Later show events do nothing more.
 */
#include "uniCPCStock.h"

#include "HandlerGuard.h"

#include <QComboBox>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
constexpr int kMinimumWidth = 794;
}

TfrmCPCStock::TfrmCPCStock(QWidget* parent, const QString& model, const QString& spec) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCPCStock"));
    setWindowTitle(QStringLiteral("仓库存货查询"));
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
    setModal(true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    panel = new StockOnHandPanel(StockOnHandPanel::Mode{}, this);
    v->addWidget(panel);
    panel->edxinghao->setEditText(model);
    panel->edguige->setEditText(spec);
    resize(kMinimumWidth, 453);
}

void TfrmCPCStock::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Show events can come again, for instance after minimising. The flag is set before the
    // handler runs, so a show event during FormShow cannot start it twice.
    if (m_shown)
        return;
    m_shown = true;
    RunHandler(this, [this] { panel->FormShow(); });
}

void TfrmCPCStock::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Narrowing to 700 resizes back to 794 and keeps the height; the nested event then finds 794
    // and stops.
    if (width() < kMinimumWidth)
        resize(kMinimumWidth, height());
}
