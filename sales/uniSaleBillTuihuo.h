#pragma once
// "销售退货单": the sales-return editor, the bill-editor framework on the
// return's kind (105, cqsalebill ftype 2, layout "cqsalebill"). A return is
// a delivery note with the signs turned: its figures are stored negative
// and shown positive, and its save brings the goods back into the chosen
// warehouse through the automatic stock-in rows (STHAUTO). It has the
// warehouse and driver boxes, the short customer fill-in that overwrites,
// the recent prices of the current line and the print chooser of kind 105.

#include "BillEditor.h"

#include <functional>

class Tfrmbillprintselect;
namespace bills {
class CustomerFillIn;
class RecentPricePanel;
} // namespace bills

class TfrmSaleBillTuihuo : public bills::BillEditor {
    Q_OBJECT
public:
    // interId 0: a new return; otherwise the stored return of that id.
    explicit TfrmSaleBillTuihuo(QWidget* parent = nullptr, qint64 interId = 0);

    // --- the customer fill-in (edcsExit)
    bills::CustomerFillIn* customerFill = nullptr;

    // --- recent prices
    bills::RecentPricePanel* pjinqijiage = nullptr;
    void advgridCellChanging(int newCol, int newRow);

    // Runs the print chooser modally (tests drive it); exec() by default.
    std::function<void(Tfrmbillprintselect&)> runPrintChooser;

protected:
    void extraHeaderControls() override;
};
