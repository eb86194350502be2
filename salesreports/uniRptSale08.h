#pragma once
// TfrmRptSale08 "客户应收款统计表": every customer with its receivable at
// the end day; "点击查看" opens TfrmRptSale08_Det "应收款明细表(按客户)",
// the customer's ledger of the period.

#include "uniRptSales.h"
#include "window/LedgerWindow.h"

class TfrmRptSale08 : public TfrmRptSummary {
    Q_OBJECT
public:
    explicit TfrmRptSale08(QWidget* parent = nullptr);

    void FormShow() override;
    void edcsbianmaExit();
    void advgridButtonClick(int row) override;

    QComboBox* edcsbianma = nullptr;

protected:
    const report::Definition& currentDefinition() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The customer's ledger: the ledger window on the customer side.
class TfrmRptSale08_Det : public TfrmRptLedger {
    Q_OBJECT
public:
    explicit TfrmRptSale08_Det(QWidget* parent = nullptr);
};

// The member of the receivables summary.
const salesrpt::Member& ReceivablesMember();
