/*
 * Adds a customer box to SourceLinePicker and supplies its rows from open sale lines. FormShow
 * fills the box and sets the title, then hands over to the base. Leaving the box calls the base's
 * sprefreshClick, while listRows reads l_type, both dates and the customer text anew at each call.
 */
#include "uniImportSale.h"

#include "HandlerGuard.h"
#include "OpenOrderLines.h"
#include "OpenSaleLines.h"
#include "ReportRunner.h"
#include "SysParas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace saleimport;

namespace {

// The title given here is only a start: FormShow replaces it according to l_type.
SourceLinePicker::Setup saleSetup()
{
    SourceLinePicker::Setup s;
    s.caption = QStringLiteral("将送货单(或退货单)内容引入到出仓单，快捷生成出仓单");
    s.title = QStringLiteral(" 从送货单引入");
    s.importHint = QStringLiteral("引入选中的送货单");
    s.captions = Captions();
    s.qtyCol = ColQty;
    s.openCol = ColOpen;
    s.unitCol = ColUnit;
    s.exportSheet = QStringLiteral("已开送货单未出仓-列表");
    return s;
}

} // namespace

TfrmImportSale::TfrmImportSale(QWidget* parent) : SourceLinePicker(saleSetup(), parent)
{
    setObjectName(QStringLiteral("frmImportSale"));
    auto* l = new QLabel(QStringLiteral("客户名称:"), this);
    l->setTextFormat(Qt::PlainText);
    filterRow->addWidget(l);
    edcs = new QComboBox(this);
    edcs->setObjectName(QStringLiteral("edcs"));
    // The box must be editable before lineEdit() is used below, since a QComboBox that is not
    // editable returns null there.
    edcs->setEditable(true);
    edcs->setInsertPolicy(QComboBox::NoInsert);
    edcs->setMinimumWidth(200);
    filterRow->addWidget(edcs, 1);
    // Enter moves on to the dates; leaving the box lists again.
    edcs->lineEdit()->installEventFilter(this);
    // Moving the focus makes the line edit lose it, so Enter also lists again, through
    // eventFilter.
    connect(edcs->lineEdit(), &QLineEdit::returnPressed, this, [this] { dtpfrom->setFocus(); });
}

bool TfrmImportSale::eventFilter(QObject* watched, QEvent* e)
{
    // The visibility test keeps a focus loss while the dialog is hidden from starting a query. The
    // event itself still goes on to the base.
    if (watched == edcs->lineEdit() && e->type() == QEvent::FocusOut && isVisible())
        RunHandler(this, [this] { sprefreshClick(); });
    return SourceLinePicker::eventFilter(watched, e);
}

void TfrmImportSale::FormShow()
{
    edcs->clear();
    edcs->addItems(orderimport::CustomerNames());
    // Adding items to an empty combo box selects the first one, so the text is cleared afterwards;
    // otherwise the first customer would stand as the filter.
    edcs->setEditText(QString());
    pResult->setText(l_type == 2 ? QStringLiteral(" 从退货单引入") : QStringLiteral(" 从送货单引入"));
    SourceLinePicker::FormShow();
}

std::shared_ptr<const orderimport::PagedPickerRows> TfrmImportSale::listRows()
{
    return std::make_shared<const orderimport::PagedPickerRows>(
        OpenSaleLineQuery(l_type, dtpfrom->date(), dtpend->date(), edcs->currentText().trimmed()),
        Shape(SysParas.qtyround, report::FooterDecimals(SysParas.qtyround, SysParas.priceround)),
        LineCellsIn(SysParas.qtyround));
}

QStringList TfrmImportSale::customersOf(const QList<qint64>& interIds)
{
    return CustomersOf(interIds);
}
