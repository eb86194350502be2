#pragma once
// "销售订单": the sales-order editor, the bill-editor framework on the
// order's kind (102, cqorderbill, layout "cqorderbill"). An order has no
// warehouse, receipt or sign-back; its lines take the plain arithmetic
// (amount = quantity x price), and its save refreshes what delivery notes
// drew from each line. Its own aids: the customer fill-in that leaves what
// the clerk typed, the recent prices of the current line, the barcode bar
// with its search and quick-pick buttons, and printing through the chooser.

#include "BillEditor.h"

#include <functional>

class QToolButton;
class Tfrmbillprintselect;
namespace bills {
class CustomerFillIn;
class RecentPricePanel;
}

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

    // --- the barcode bar: "搜索" and "快捷录入产品"
    QToolButton* sbsearch = nullptr;
    QToolButton* spselectproduct = nullptr;
    void sbsearchClick();
    void spselectproductClick();

    // Runs the print chooser modally (tests drive it); exec() by default.
    std::function<void(Tfrmbillprintselect&)> runChooser;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void extraHeaderControls() override;
};
