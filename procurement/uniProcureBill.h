#pragma once
// "采购进库单": the purchase stock-in editor, kind 112 of the bill-editor
// framework (cqcgbill ftype 1, layout "cqcgbill", permissions 1202xx). Its
// header names the supplier, warehouse, invoice and inspection result; its
// lines take the purchase price; its save can write that price back to the
// products and books the lines into material stock (kind 11 rows). The
// panel "pkuan" beside the totals pays the supplier on the spot.

#include "MoneyFromBill.h"
#include "ProcureBillEditor.h"

class QComboBox;
class QLineEdit;
class QToolButton;

class TfrmProcureBill : public ProcureBillEditor {
    Q_OBJECT
public:
    // interId 0: a new bill; otherwise the stored bill of that id.
    explicit TfrmProcureBill(QWidget* parent = nullptr, qint64 interId = 0);

    // --- the payment panel
    QWidget* pkuan = nullptr;
    QComboBox* edstyle = nullptr;
    QLineEdit* edwei = nullptr;
    QToolButton* btnshoukuan = nullptr;
    void btnshoukuanClick();
    void edweiDblClick();

protected:
    void extraHeaderControls() override;
    void extraFromDocument(const bills::BillDocument& d) override;
    void extraEditMode(bool edit) override;
    void extraNewBill() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void SaveFukuanFromBill(qint64 interId);
    // Shows the panel to users holding its permission, with the unpaid
    // amount of the number in the bill-number box.
    void refreshPanel();
    // A payment whose answer was lost: looked up before paying on its bill again.
    bills::money::LostWrite m_lostPayment{bills::money::Side::Payment};
};
