// "引入" of the delivery-note editor: a new note made from open order lines.
#include "uniSaleBill.h"

#include "BillParas.h"
#include "MsgBox.h"
#include "OrderLineImport.h"
#include "SysParas.h"
#include "uniImportOrder.h"

#include <QLineEdit>

void TfrmSaleBill::spImportClick()
{
    if (!allowed(bills::action::Edit))
        return;
    if (l_InterID != 0) {
        if (!MsgBox::question(this, QStringLiteral("您正在编辑单据，引入操作将放弃现有编辑，重新新增一张")
                                        + BillParas.name(kindid::DeliveryNote) + QStringLiteral("，继续吗？")))
            return;
        // The question above was the one about dropping the edits.
        setDirty(false);
        spnewbillClick();
    } else if (!mayDiscard(QStringLiteral("从订单引入"))) {
        return; // the lines typed into a new note would be replaced
    }
    // Ends a cell edit in progress.
    if (QWidget* own = ptitle->control(QStringLiteral("edzbbillno")))
        own->setFocus();

    TfrmImportOrder picker(this);
    if (runImportPicker)
        runImportPicker(picker);
    else
        picker.exec();
    if (!picker.bOK || picker.sInterID.isEmpty())
        return;

    QList<orderimport::LineKey> keys;
    for (int i = 0; i < picker.sInterID.size() && i < picker.sEntryID.size(); ++i)
        keys << orderimport::LineKey{picker.sInterID[i].toLongLong(), picker.sEntryID[i].toLongLong()};

    advgrid->resetLines(2);
    const orderimport::ImportHeader h = orderimport::ReadImportHeader(keys.front(), SysParas.GENERALORDERNO.trimmed());
    ptitle->setValue(QStringLiteral("fcs"), h.customer);
    ptitle->setValue(QStringLiteral("faddress"), h.address);
    ptitle->setValue(QStringLiteral("fmemo"), h.memo);
    ptitle->setValue(QStringLiteral("fyewuyuan"), h.salesman);
    if (h.orderNo)
        ptitle->setValue(QStringLiteral("forderno"), *h.orderNo);
    setDirty(true);

    bills::GridLines& lines = advgrid->lines();
    for (int i = 0; i < keys.size(); ++i) {
        if (i > 0)
            advgrid->addLine();
        bills::GridRow row = lines.row(i + 1);
        orderimport::WriteImportedLine(row, keys[i], controller().settings());
    }
    advgrid->renumber();
    RefreshTotals();
    SetEditMode(0);
}
