#pragma once
// What the product stock-in and stock-out editors share on top of the
// bill-editor framework: the header of department, warehouse, number, use,
// memo and date; the bottom bar with maker, handler and movement kind
// (cbstyle); the barcode bar above the grid; printing through the chooser
// with the bill kind as print function. The kinds (1 and 2 of billKinds())
// carry the rest: table, layout, permissions, arithmetic, sign, follow-ups.

#include "BillEditor.h"

class QComboBox;

class StockBillEditor : public bills::BillEditor {
    Q_OBJECT
public:
    // The movement kinds of the kind ("正常入库", ... or "正常出库", ...).
    static QStringList styles(int typeId);

    QComboBox* cbstyle = nullptr;
    QWidget* ptools = nullptr;    // the barcode bar
    QWidget* pfunction = nullptr; // the bottom bar

protected:
    StockBillEditor(int typeId, QWidget* parent, qint64 interId);
    void extraHeaderControls() override;

private:
    void fillStockLists();
};
