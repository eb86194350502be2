#pragma once
// "销售(送货)单": the delivery-note editor, the bill-editor framework on the
// delivery note's kind (103, cqsalebill ftype 1, layout "cqsalebill"), with
// the aids of the delivery note: the receipt taken on the note, the customer
// fill-in of the header, the recent prices of the current line and the stock
// pop-up, the company's own header captions and the banner picture.

#include "BillEditor.h"
#include "MoneyFromBill.h"

#include <functional>

class TfrmImportOrder;
namespace bills {
class CustomerFillIn;
class ReceiptPanel;
class RecentPricePanel;
} // namespace bills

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
    // --- the receipt taken on the note
    bills::ReceiptPanel* pkuan = nullptr;
    void btnshoukuanClick();
    void edweiDblClick();
    // Checks the amount box and records the receipt on stored note `interId`.
    void SaveShoukuanFromBill(qint64 interId);

    // --- the customer fill-in (edcsExit, edcsbianmaExit, edcsDblClick)
    bills::CustomerFillIn* customerFill = nullptr;

    // --- recent prices
    bills::RecentPricePanel* pjinqijiage = nullptr;
    void advgridCellChanging(int newCol, int newRow);

    // --- header captions and the banner
    void ShowBillTitle();
    void N5Click();         // "单据标题文字设置"
    void aptitleDblClick(); // replaces the banner picture
    // The picture file the administrator picks ("" cancelled); tests answer it.
    std::function<QString()> pickBannerFile;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void extraHeaderControls() override;
    void receiptPrompt() override;
    void extraToDocument(bills::BillDocument& d) const override;
    void extraFromDocument(const bills::BillDocument& d) override;
    void extraEditMode(bool edit) override;
    void extraNewBill() override;

private:
    // A receipt whose answer was lost: looked up before money is taken on
    // its note again.
    bills::money::LostWrite m_lostReceipt{bills::money::Side::Receipt};
};
