#pragma once
// "销售订单": the sales-order editor, the bill-editor framework on the
// order's kind (102, cqorderbill, layout "cqorderbill"). An order has no
// warehouse, receipt or sign-back; its lines take the plain arithmetic
// (amount = quantity x price), and its save refreshes what delivery notes
// drew from each line.

#include "BillEditor.h"

class TfrmOrderBill : public bills::BillEditor {
    Q_OBJECT
public:
    // interId 0: a new order; otherwise the stored order of that id.
    explicit TfrmOrderBill(QWidget* parent = nullptr, qint64 interId = 0);
};
