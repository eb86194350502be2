#pragma once
// "材料出库单": the material stock-out editor, kind 12 of the bill-editor
// framework (cqstockbill ftype 12, layout "cqstockbillYCL", permissions
// 1303xx). Quantities, amounts, weights, pieces and colour quantities are
// stored negative and shown positive; "引入" starts a bill from open
// delivery-note lines, whose links the lines keep (nothing in the notes
// changes).

#include "StockBillEditor.h"

class TfrmMaterialOutStockBill : public StockBillEditor {
    Q_OBJECT
public:
    explicit TfrmMaterialOutStockBill(QWidget* parent = nullptr, qint64 interId = 0);
};
