#pragma once
// "销售(送货)单": the delivery-note editor, the bill-editor framework on the
// delivery note's kind (103, cqsalebill ftype 1, layout "cqsalebill").

#include "BillEditor.h"

#include <functional>

class TfrmImportOrder;

class TfrmSaleBill : public bills::BillEditor {
    Q_OBJECT
public:
    // interId 0: a new note; otherwise the stored note of that id.
    explicit TfrmSaleBill(QWidget* parent = nullptr, qint64 interId = 0);

    // "引入": a new note from the open order lines the user picks
    // (uniSaleBillImport.cpp).
    void spImportClick();
    // Runs the order-line picker modally (tests drive it); exec() by default.
    std::function<void(TfrmImportOrder&)> runImportPicker;
};
