#pragma once
// TfrmRptFinance02 "收入统计表" and TfrmRptFinance03 "支出统计表": the
// vouchers of the period totalled by item or by handler; "点击查看" opens
// the voucher list of that item or handler (TfrmRptFinance02_Det /
// TfrmRptFinance03_Det), whose double-click opens the voucher.

#include "MoneyReportDefs.h"
#include "uniRptSales.h"

class QRadioButton;

namespace moneyrpt {

// What tells the two reports apart.
struct VoucherReport {
    Voucher kind;
    QString windowKey;
    QString detailKey;
    QString caption;       // "收入统计表"
    QString itemHeader;    // "收入项目"
    QString detailCaption; // "收入明细表(按项目)"
    QString itemLabel;     // "收入项目:"
    QString emptyItem;     // "必须输入【收入项目】！"
    int viewId;
    int exportId;
    int editorKind; // the voucher's bill kind: its editor and open right
};
const VoucherReport& VoucherReportOf(Voucher kind);
const salesrpt::Member& VoucherMember(Voucher kind);

} // namespace moneyrpt

class TfrmRptFinance02 : public TfrmRptSummary {
    Q_OBJECT
public:
    explicit TfrmRptFinance02(QWidget* parent = nullptr);

    void FormShow() override;
    void advgridButtonClick(int row) override;
    void sbexcelClick() override;

    QComboBox* edstyle = nullptr; // the item box (the summary's name box)
    QComboBox* edjingshou = nullptr;
    QRadioButton* rbstyle = nullptr;
    QRadioButton* rbjingshou = nullptr;

protected:
    TfrmRptFinance02(moneyrpt::Voucher kind, QWidget* parent);
    const report::Definition& currentDefinition() const override;
    report::Filters currentFilters() const override;
    moneyrpt::GroupBy grouping() const;

private:
    moneyrpt::Voucher m_kind;
};

class TfrmRptFinance03 : public TfrmRptFinance02 {
    Q_OBJECT
public:
    explicit TfrmRptFinance03(QWidget* parent = nullptr);
};

// The vouchers of one item (l_Index 1) or handler (2) in the period.
class TfrmRptFinanceVoucherDet : public ReportWindow {
    Q_OBJECT
public:
    TfrmRptFinanceVoucherDet(moneyrpt::Voucher kind, int index, QWidget* parent = nullptr);

    int l_Index = 1;
    QString l_xiangmu;

    void FormShow();
    void sbsearchClick();
    bool FillReport();
    void advgridDblClick();
    void sbexcelClick();
    void SpeedButton1Click();

    QLabel* lc = nullptr;
    QComboBox* edstyle = nullptr;
    QPushButton* SpeedButton1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    const moneyrpt::VoucherReport& m_report;
    bool m_shown = false;
};
