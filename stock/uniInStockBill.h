#pragma once
// "产品进仓单": the product stock-in editor, kind 1 of the bill-editor
// framework (cqstockbill ftype 1, layout "cqstockbill", permissions 1300xx).

#include "StockBillEditor.h"

class TfrmInStockBill : public StockBillEditor {
    Q_OBJECT
public:
    // interId 0: a new bill; otherwise the stored bill of that id.
    explicit TfrmInStockBill(QWidget* parent = nullptr, qint64 interId = 0);
};
