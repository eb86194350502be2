#pragma once
// The editor of every stock kind (a registry row whose lines are cqstockbill
// rows: "产品进仓单", "产品出仓单", "材料进库单", "材料出库单", ...) on top of
// the bill-editor framework: the header of department, warehouse, number,
// use, memo and date; the bottom bar with maker, handler and movement kind
// (cbstyle); the barcode bar above the grid; printing through the chooser
// with the bill kind as print function, the delivery-line import of the
// stock-out kinds. The kind's registry row carries the rest: window key,
// table, layout, permissions, arithmetic, sign, follow-ups, movement kinds,
// fixed name, import and print detail. A stock kind has no class of its own.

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

    // The editor of the stock kind `typeId`; interId 0: a new bill,
    // otherwise the stored bill of that id.
    StockBillEditor(int typeId, QWidget* parent = nullptr, qint64 interId = 0);

protected:
    void extraHeaderControls() override;

private:
    void fillStockLists();
};

// Registers the editor of every stock kind (bills::stockKinds()) under the kind's window key
// (app/RegisterWindows.cpp calls it at start-up).
void RegisterStockBillWindows();
