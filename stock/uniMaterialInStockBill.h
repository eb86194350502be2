#pragma once
// "材料进库单": the material stock-in editor, kind 11 of the bill-editor
// framework (cqstockbill ftype 11, layout "cqstockbillYCL", permissions
// 1302xx): no customer, warehouse remembered under "11", prices from the
// product while AutoGetJH is "1", print function 11 with the bill's rows.

#include "StockBillEditor.h"

class TfrmMaterialInStockBill : public StockBillEditor {
    Q_OBJECT
public:
    // interId 0: a new bill; otherwise the stored bill of that id.
    explicit TfrmMaterialInStockBill(QWidget* parent = nullptr, qint64 interId = 0);
};
