#include "uniProcureBill.h"

#include "BillFields.h"
#include "BillParas.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "PrintParaFields.h"
#include "ProcurePayment.h"
#include "SysParas.h"
#include "uniBillPrintSelect.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using namespace bills;

namespace {

constexpr qint32 kPanelPermission = 120217; // the panel is shown
constexpr qint32 kPayPermission = 120411;   // a payment is written

// "预览F7" / "打印F8": the chooser on print function 112 with the stored
// rows of the bill and the print parameters as constant columns; the log
// row follows the chooser whether or not it printed.
bool printProcureBill(QWidget* parent, qint64 interId, const QString& billNo, bool preview,
                      const std::function<void(Tfrmbillprintselect&)>& run)
{
    const BillKind& k = *bills::billKind(ProcureIn);
    if (!HasPermission(k.permission(action::Print))) {
        MsgBox::information(parent, NoPermission);
        return false;
    }
    if (interId <= 0) {
        MsgBox::information(parent, QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));
        return false;
    }
    Tfrmbillprintselect chooser(parent);
    chooser.l_DATASQL = QStringLiteral("select ") + GetPrintParaFields() +
                        QStringLiteral(" * from cqcgbill where FInterID = :id order by FEntryID");
    chooser.l_DATABINDS = {{QStringLiteral("id"), interId}};
    chooser.l_InterID = QString::number(interId);
    chooser.l_GongnengID = ProcureIn;
    chooser.l_IfPreview = preview ? 1 : 0;
    if (run)
        run(chooser);
    else
        chooser.exec();
    AddOperationLog(k.displayNameText(), QStringLiteral("打印"), billNo);
    return chooser.l_Printed;
}

} // namespace

TfrmProcureBill::TfrmProcureBill(QWidget* parent, qint64 interId)
    : BillEditor(*bills::billKind(ProcureIn), parent)
{
    setObjectName(QStringLiteral("frmProcureBill"));
    setWindowTitle(QStringLiteral("采购进库单"));
    installPrinting([this](QWidget* parent, qint64 id, const QString& billNo, bool preview) {
        PrintOutcome r;
        r.printed = printProcureBill(parent, id, billNo, preview, runPrintChooser);
        return r;
    });
    // No import and no sign back on a purchase bill, no caption layout.
    spImport->setVisible(false);
    sbqianhui->setVisible(false);
    for (QAction* a : pm1->actions()) {
        if (a->text() == QLatin1String("单据标题文字设置"))
            a->setVisible(false);
    }
    RunHandler(this, [this, interId] {
        FormShow();
        if (interId != 0) {
            l_InterID = interId;
            GetBillStatus();
        }
    });
    if (ptools)
        ptools->setVisible(controller().settings().barcode);
    RunHandler(this, [this] { refreshPanel(); });
}

void TfrmProcureBill::extraHeaderControls()
{
    auto* v = qobject_cast<QVBoxLayout*>(layout());
    // Three rows of header fields.
    ptitleBox->setFixedHeight(80);

    ptools = new QWidget(this);
    ptools->setObjectName(QStringLiteral("ptools"));
    auto* th = new QHBoxLayout(ptools);
    th->setContentsMargins(6, 0, 6, 0);
    th->addWidget(tiaomaBox);
    th->addStretch();
    if (v)
        v->insertWidget(v->indexOf(advgrid), ptools);
    if (QComboBox* cs = ptitle->combo(QStringLiteral("edcs"))) {
        cs->setInsertPolicy(QComboBox::NoInsert);
        cs->setStyleSheet(QStringLiteral("QComboBox { background: rgb(255,255,172); }"));
    }
    if (QLineEdit* no = ptitle->edit(QStringLiteral("edBillNo"))) {
        no->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(255,255,172); color: maroon; font-weight: bold; }"));
    }

    // The payment panel at the right of the totals.
    pkuan = new QWidget(bottomPanel());
    pkuan->setObjectName(QStringLiteral("pkuan"));
    auto* ph = new QHBoxLayout(pkuan);
    ph->setContentsMargins(8, 0, 4, 0);
    ph->setSpacing(4);
    auto* styleLabel = new QLabel(QStringLiteral("付款方式:"), pkuan);
    styleLabel->setTextFormat(Qt::PlainText);
    edstyle = new QComboBox(pkuan);
    edstyle->setObjectName(QStringLiteral("edstyle"));
    edstyle->setEditable(true);
    edstyle->setInsertPolicy(QComboBox::NoInsert);
    edstyle->addItems({QStringLiteral("现金"), QStringLiteral("转账"), QStringLiteral("电汇")});
    edstyle->setEditText(QString());
    auto* amountLabel = new QLabel(QStringLiteral("付款金额:"), pkuan);
    amountLabel->setTextFormat(Qt::PlainText);
    edwei = new QLineEdit(pkuan);
    edwei->setObjectName(QStringLiteral("edwei"));
    edwei->setToolTip(QStringLiteral("本单未收款金额，双击刷新"));
    edwei->installEventFilter(this);
    btnshoukuan = new QToolButton(pkuan);
    btnshoukuan->setObjectName(QStringLiteral("btnshoukuan"));
    btnshoukuan->setText(QStringLiteral("付\n款"));
    btnshoukuan->setAutoRaise(true);
    btnshoukuan->setCursor(Qt::PointingHandCursor);
    connect(btnshoukuan, &QToolButton::clicked, this, [this] { RunHandler(this, [this] { btnshoukuanClick(); }); });
    ph->addWidget(styleLabel);
    ph->addWidget(edstyle);
    ph->addWidget(amountLabel);
    ph->addWidget(edwei);
    ph->addWidget(btnshoukuan);
    if (auto* bh = qobject_cast<QBoxLayout*>(bottomPanel()->layout()))
        bh->addWidget(pkuan);
    pkuan->setVisible(HasPermission(kPanelPermission));
}

bool TfrmProcureBill::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == edwei && e->type() == QEvent::MouseButtonDblClick) {
        RunHandler(this, [this] { edweiDblClick(); });
        return true;
    }
    return BillEditor::eventFilter(watched, e);
}

void TfrmProcureBill::refreshPanel()
{
    if (!pkuan)
        return;
    const bool may = HasPermission(kPanelPermission);
    pkuan->setVisible(may);
    if (may)
        edwei->setText(procure::payment::Unpaid(header(fld::FBILLNO)));
}

void TfrmProcureBill::extraFromDocument(const BillDocument& d)
{
    Q_UNUSED(d);
    // A loaded or just saved bill shows what is left to pay on it.
    refreshPanel();
}

void TfrmProcureBill::extraEditMode(bool edit)
{
    if (pkuan)
        pkuan->setEnabled(edit);
}

void TfrmProcureBill::extraNewBill()
{
    if (edwei)
        edwei->clear();
}

void TfrmProcureBill::edweiDblClick()
{
    if (pkuan && pkuan->isVisible())
        edwei->setText(procure::payment::Unpaid(header(fld::FBILLNO)));
}

void TfrmProcureBill::btnshoukuanClick()
{
    if (!HasPermission(kPayPermission)) {
        MsgBox::information(this, NoPermission);
        return;
    }
    SaveFukuanFromBill(l_InterID);
}

void TfrmProcureBill::SaveFukuanFromBill(qint64 interId)
{
    const procure::payment::Outcome o =
        procure::payment::Pay(interId, edwei->text(), edstyle->currentText(), SysParas.UserName);
    if (o.done)
        edwei->setText(o.unpaidAfter);
    MsgBox::information(this, o.text);
    if (o.focusAmount)
        edwei->setFocus();
}
