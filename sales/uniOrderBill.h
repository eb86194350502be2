#pragma once
// "销售订单": the sales-order editor, the bill-editor framework on the
// order's kind (102, cqorderbill, layout "cqorderbill"). An order has no
// warehouse, receipt or sign-back; its lines take the plain arithmetic
// (amount = quantity x price), and its save refreshes what delivery notes
// drew from each line. Its own aids: the customer fill-in that leaves what
// the clerk typed, the recent prices of the current line, and printing
// through the chooser.

#include "BillEditor.h"

#include <functional>

class QToolButton;
class Tfrmbillprintselect;
namespace bills {
class CustomerFillIn;
class RecentPricePanel;
} // namespace bills

class TfrmOrderBill : public bills::BillEditor {
    Q_OBJECT
public:
    // interId 0: a new order; otherwise the stored order of that id.
    explicit TfrmOrderBill(QWidget* parent = nullptr, qint64 interId = 0);

    // --- the customer fill-in (edcsExit)
    bills::CustomerFillIn* customerFill = nullptr;

    // --- recent prices
    bills::RecentPricePanel* pjinqijiage = nullptr;
    void advgridCellChanging(int newCol, int newRow);

    // Runs the print chooser modally (tests drive it); exec() by default.
    std::function<void(Tfrmbillprintselect&)> runChooser;

protected:
    void extraHeaderControls() override;
};
