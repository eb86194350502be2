// "引入" of the stock-out editors: a new bill made from open delivery-note lines.
#include "StockBillEditor.h"

#include "BillGrid.h"
#include "BillHeader.h"
#include "GridLines.h"
#include "MsgBox.h"
#include "SaleLineImport.h"
#include "uniImportSale.h"

using namespace bills;

void StockBillEditor::spImportClick()
{
    if (!importsDeliveryLines(kind().typeId) || !allowed(action::Edit))
        return;
    if (l_InterID != 0) {
        if (!MsgBox::question(this, QStringLiteral("您正在编辑单据，引入操作将放弃现有编辑，重新新增一张")
                                        + kind().displayNameText() + QStringLiteral("，继续吗？")))
            return;
        setDirty(false);
        spnewbillClick();
    } else if (!mayDiscard(QStringLiteral("从送货单引入"))) {
        return; // the lines typed into a new bill would be replaced
    }
    // Ends a cell edit in progress.
    const QString focus = kind().typeId == MaterialStockOut ? QStringLiteral("edzbbillno") : QStringLiteral("edmemo");
    if (QWidget* w = ptitle->control(focus))
        w->setFocus();

    TfrmImportSale picker(this);
    picker.l_type = 1;
    if (runImportPicker)
        runImportPicker(picker);
    else
        picker.exec();
    if (!picker.bOK)
        return;

    // Lines that vanished since they were listed are left out.
    QList<saleimport::SaleLineValues> found;
    for (int i = 0; i < picker.sInterID.size() && i < picker.sEntryID.size(); ++i) {
        bool okId = false, okEntry = false;
        const saleimport::LineKey key{picker.sInterID[i].toLongLong(&okId), picker.sEntryID[i].toLongLong(&okEntry)};
        if (!okId || !okEntry)
            continue;
        if (std::optional<saleimport::SaleLineValues> v = saleimport::ReadSaleLine(key))
            found << *v;
    }

    advgrid->resetLines(2);
    for (int i = 0; i < found.size(); ++i) {
        if (i > 0)
            advgrid->addLine();
        GridRow row = advgrid->lines().row(i + 1);
        saleimport::WriteImportedLine(row, found[i], controller().settings());
    }
    // The memo names the note of the last line brought in.
    if (!found.isEmpty())
        ptitle->setValue(QStringLiteral("fmemo"), saleimport::ImportMemo(found.back().billNo));
    setDirty(true);
    advgrid->renumber();
    RefreshTotals();
    SetEditMode(0);
}
