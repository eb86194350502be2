#pragma once
// What the product and material stock-in and stock-out editors share on top of the
// bill-editor framework: the header of department, warehouse, number, use,
// memo and date; the bottom bar with maker, handler and movement kind
// (cbstyle); the barcode bar above the grid; printing through the chooser
// with the bill kind as print function, the delivery-line import of the
// stock-out editors. The kinds (1, 2, 11 and 12 of billKinds())
// carry the rest: table, layout, permissions, arithmetic, sign, follow-ups,
// movement kinds, fixed name, import and print detail.

#include "BillEditor.h"

#include <functional>

class QComboBox;
class TfrmImportSale;

class StockBillEditor : public bills::BillEditor {
    Q_OBJECT
public:
    // The movement kinds of the kind ("正常入库", ... or "正常出库", ...).
    static QStringList styles(int typeId);
    // The window caption when the kind's display name is empty.
    static QString fixedName(int typeId);
    // The stock-out kinds, which start a bill from delivery-note lines.
    static bool importsDeliveryLines(int typeId);

    // "引入": a new bill made from open delivery-note lines.
    void spImportClick();
    // Runs the delivery-line picker modally (tests drive it); exec() when unset.
    std::function<void(TfrmImportSale&)> runImportPicker;

    QComboBox* cbstyle = nullptr;
    QWidget* pfunction = nullptr; // the bottom bar

protected:
    StockBillEditor(int typeId, QWidget* parent, qint64 interId);
    void extraHeaderControls() override;

private:
    void fillStockLists();
};
