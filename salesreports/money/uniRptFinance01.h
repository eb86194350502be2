#pragma once
// TfrmRptFinance01 "帐户余额表": every account with its balance over all
// dates; "点击查看" opens TfrmRptFinance01_Det "账户收支明细表(按银行账号)",
// the account's ledger of the current year, whose double-click opens the
// voucher, receipt or payment behind a row.

#include "uniRptSales.h"

class TfrmRptFinance01 : public TfrmRptSummary {
    Q_OBJECT
public:
    explicit TfrmRptFinance01(QWidget* parent = nullptr);

    void FormShow() override;
    void advgridButtonClick(int row) override;
    void sbexcelClick() override;
};

class TfrmRptFinance01_Det : public ReportWindow {
    Q_OBJECT
public:
    explicit TfrmRptFinance01_Det(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void sbsearchClick();
    bool FillReport(); // false: no account, nothing searched
    void advgridDblClick();
    void sbexcelClick();
    void SpeedButton1Click();

    QPushButton* SpeedButton1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};

namespace moneyrpt {
const salesrpt::Member& AccountMember();
// The account numbers of the registered accounts, in key order.
QStringList RegisteredAccounts();
} // namespace moneyrpt
