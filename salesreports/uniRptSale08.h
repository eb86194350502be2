#pragma once
// TfrmRptSale08 "客户应收款统计表": every customer with its receivable at
// the end day; "点击查看" opens TfrmRptSale08_Det "应收款明细表(按客户)",
// the customer's ledger of the period.

#include "uniRptSales.h"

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

class TfrmRptSale08_Det : public ReportWindow {
    Q_OBJECT
public:
    explicit TfrmRptSale08_Det(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void sbsearchClick();
    bool FillReport();
    void advgridDblClick();
    void sbexcelClick();
    void SpeedButton1Click();

    QPushButton* SpeedButton1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};

// The member of the receivables summary.
const salesrpt::Member& ReceivablesMember();
