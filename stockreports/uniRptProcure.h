#pragma once
// The purchase report windows: TfrmRptProcure01 "供应商供货汇总表" and
// TfrmRptProcure02 "材料采购汇总表" are the family's summary and detail
// windows (uniRptSales.h) on purchase lines; TfrmRptProcure1256
// "供应商应付款统计表" lists every supplier's payable, and its row button opens
// TfrmRptProcure1256_Det "应付款明细表(按供应商)", the supplier's ledger.

#include "uniRptSales.h"
#include "window/LedgerWindow.h"

class TfrmRptProcure1256 : public TfrmRptSummary {
    Q_OBJECT
public:
    explicit TfrmRptProcure1256(QWidget* parent = nullptr);

    void FormShow() override;
    void advgridButtonClick(int row) override;

protected:
    const report::Definition& currentDefinition() const override;
};

class TfrmRptProcure1256_Det : public TfrmRptLedger {
    Q_OBJECT
public:
    explicit TfrmRptProcure1256_Det(QWidget* parent = nullptr);
};

namespace procrpt {

// A purchase line's bill: a purchase (ftype 1) in the purchase editor, a
// purchase return (ftype 2) in the return editor, each after its kind's
// open right.
void OpenPurchaseBill(QWidget* parent, const QString& id);
// A payment of cqcgfukuan in the payment editor after its open right.
void OpenSupplierPayment(QWidget* parent, const QString& id);

const salesrpt::Member& SupplyMember();
const salesrpt::Member& MaterialMember();
const salesrpt::Member& PayablesMember();

// Registers the purchase report windows under their window keys.
void RegisterProcureReportWindows();

} // namespace procrpt
