#pragma once
// What the purchase stock-in and purchase return editors share on top of
// the bill-editor framework: the header of supplier, number, warehouse,
// date, invoice and inspection result; the barcode strip above the grid;
// printing through the chooser on the bill kind with the bill's stored rows.
// The kinds (112 and 114 of billKinds()) carry the rest: table, layout,
// permissions, arithmetic, sign, follow-ups, automatic stock rows.

#include "BillEditor.h"

#include <functional>

class Tfrmbillprintselect;

class ProcureBillEditor : public bills::BillEditor {
    Q_OBJECT
public:
    // Runs the print chooser modally (tests drive it); exec() by default.
    std::function<void(Tfrmbillprintselect&)> runPrintChooser;

protected:
    ProcureBillEditor(int typeId, QWidget* parent);
    // The way in, called by the concrete editor once it is complete (its
    // own header controls are built by FormShow): a new bill, or the
    // stored bill `interId`.
    void open(qint64 interId);
    void extraHeaderControls() override;
};
