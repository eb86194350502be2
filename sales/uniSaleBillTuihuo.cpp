#include "uniSaleBillTuihuo.h"

#include "BillFields.h"
#include "BillParas.h"
#include "CustomerFill.h"
#include "CustomerFillIn.h"
#include "HandlerGuard.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "RecentPricePanel.h"
#include "SysParas.h"
#include "uniBillPrintSelect.h"

namespace {

// "预览F7" / "打印F8": the chooser on print function 105 with the stored
// return; no direct print and no printed-by pair. The log row follows the
// chooser's closing, printed or not.
bool printReturn(QWidget* parent, qint64 interId, const QString& billNo, bool preview,
                 const std::function<void(Tfrmbillprintselect&)>& run)
{
    if (!HasPermission(bills::billKind(bills::SalesReturn)->permission(bills::action::Export))) {
        MsgBox::information(parent, bills::NoPermission);
        return false;
    }
    if (interId <= 0) {
        MsgBox::information(parent, QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));
        return false;
    }
    Tfrmbillprintselect chooser(parent);
    chooser.l_DATASQL.clear();
    chooser.l_InterID = QString::number(interId);
    chooser.l_GongnengID = bills::SalesReturn;
    chooser.l_IfPreview = preview ? 1 : 0;
    if (run)
        run(chooser);
    else
        chooser.exec();
    AddOperationLog(BillParas.name(kindid::SalesReturn), QStringLiteral("打印"), billNo);
    return chooser.l_Printed;
}

} // namespace

TfrmSaleBillTuihuo::TfrmSaleBillTuihuo(QWidget* parent, qint64 interId)
    : bills::BillEditor(*bills::billKind(bills::SalesReturn), parent)
{
    setObjectName(QStringLiteral("frmSaleBillTuihuo"));
    setWindowTitle(QStringLiteral("销售退货单"));
    installPrinting([this](QWidget* parent, qint64 id, const QString& billNo, bool preview) {
        PrintOutcome r;
        r.printed = printReturn(parent, id, billNo, preview, runPrintChooser);
        return r;
    });
    RunHandler(this, [this, interId] {
        FormShow();
        if (interId != 0) {
            l_InterID = interId;
            GetBillStatus();
        }
    });
}

void TfrmSaleBillTuihuo::extraHeaderControls()
{
    customerFill = new bills::CustomerFillIn(ptitle, kind().table, this);
    customerFill->editing = [this] { return b_IfEdit; };
    // The customer picker belongs to the delivery note; a return has none.
    customerFill->pickCustomer = nullptr;
    // The order's short fill-in; a return overwrites every box it names.
    customerFill->fillFromName = [this](const QString& name) {
        return bills::FillContactFromName(name, SysParas.CSINFOSOURCE.trimmed(), kind().table);
    };
    connect(customerFill, &bills::CustomerFillIn::filled, this, [this] { setDirty(true); });

    pjinqijiage = new bills::RecentPricePanel(advgrid, kind().table, [this] { return header(bills::fld::FCS); });
    pjinqijiage->setVisible(controller().settings().showRecentPrices);
    pjinqijiage->place();
    connect(advgrid, &StringGrid::currentCellChanged, this,
            [this](int col, int row, int, int) { advgridCellChanging(col, row); });
    // After the line arithmetic of the edited cell (connected before this).
    connect(advgrid, &StringGrid::cellValidate, this, [this](int col, int row) { advgridCellChanging(col, row); });
}

void TfrmSaleBillTuihuo::advgridCellChanging(int newCol, int newRow)
{
    Q_UNUSED(newCol);
    if (!pjinqijiage || !controller().settings().showRecentPrices)
        return;
    pjinqijiage->showForRow(newRow);
}
