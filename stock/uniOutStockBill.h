#pragma once
// "产品出仓单": the product stock-out editor, kind 2 of the bill-editor
// framework (cqstockbill ftype 2, permissions 1301xx). Quantities, amounts,
// weights, pieces and colour quantities are stored negative and shown
// positive; a save refreshes the shipped quantities of every delivery-note
// line the bill points at, before and after.

#include "StockBillEditor.h"

class TfrmOutStockBill : public StockBillEditor {
    Q_OBJECT
public:
    explicit TfrmOutStockBill(QWidget* parent = nullptr, qint64 interId = 0);
};
