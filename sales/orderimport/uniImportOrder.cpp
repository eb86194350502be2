/*
 * Fills in the order side of the source-line picker: orderSetup gives the base its captions,
 * columns and export settings, the constructor adds a search box, and the overrides supply the
 * rows and customers. The dates and search words are read afresh on each listRows call.
 */
#include "uniImportOrder.h"

#include "BillKinds.h"
#include "HandlerGuard.h"
#include "OpenOrderLines.h"
#include "ReportRunner.h"
#include "SysParas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace orderimport;

namespace {

SourceLinePicker::Setup orderSetup()
{
    SourceLinePicker::Setup s;
    s.caption = QStringLiteral("将订单内容引入到送货单，快捷生成送货单");
    s.title = QStringLiteral(" 从订单引入");
    s.importHint = QStringLiteral("引入选中的订单");
    s.captions = Captions();
    s.qtyCol = ColQty;
    s.openCol = ColOpen;
    s.unitCol = ColUnit;
    s.exportSheet = QStringLiteral("未送货的订单-列表");
    // The rows are order lines, yet exporting them takes the delivery note's export right.
    s.exportPermission = bills::kindPermission(bills::DeliveryNote, bills::action::Export);
    s.exportLogged = true;
    return s;
}

} // namespace

TfrmImportOrder::TfrmImportOrder(QWidget* parent) : SourceLinePicker(orderSetup(), parent)
{
    setObjectName(QStringLiteral("frmImportOrder"));
    auto* l = new QLabel(QStringLiteral("检索内容:"), this);
    l->setTextFormat(Qt::PlainText);
    filterRow->addWidget(l);
    edsearchcontent = new QComboBox(this);
    edsearchcontent->setObjectName(QStringLiteral("edsearchcontent"));
    edsearchcontent->setEditable(true);
    // Enter starts a search and must not add the typed words to the customer list.
    edsearchcontent->setInsertPolicy(QComboBox::NoInsert);
    edsearchcontent->setToolTip(QStringLiteral("录入单据上的内容试试吧。可输入多个条件，以空格分隔"));
    edsearchcontent->setMinimumWidth(220);
    filterRow->addWidget(edsearchcontent, 1);
    connect(edsearchcontent->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { RunHandler(this, [this] { sprefreshClick(); }); });
}

void TfrmImportOrder::FormShow()
{
    // Kept because clear() wipes the edit text and filling an empty box selects its first item,
    // which would make that customer's name the filter.
    const QString text = edsearchcontent->currentText();
    edsearchcontent->clear();
    edsearchcontent->addItems(CustomerNames());
    edsearchcontent->setEditText(text);
    SourceLinePicker::FormShow();
}

std::shared_ptr<const PagedPickerRows> TfrmImportOrder::listRows()
{
    // The constructor runs the narrow pass, so a DbError can leave from here. Shape and cells
    // share qtyround because the sums add the figures as shown.
    return std::make_shared<const PagedPickerRows>(
        OpenOrderLineQuery(dtpfrom->date(), dtpend->date(), edsearchcontent->currentText().trimmed()),
        Shape(SysParas.qtyround, SysParas.priceround, report::FooterDecimals(SysParas.qtyround, SysParas.priceround)),
        LineCellsIn(SysParas.qtyround));
}

QStringList TfrmImportOrder::customersOf(const QList<qint64>& interIds)
{
    return CustomersOf(interIds);
}
