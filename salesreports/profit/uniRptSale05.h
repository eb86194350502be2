#pragma once
// TfrmRptSale05 "客户销售ABC分析" and TfrmRptSale06 "产品销售ABC分析": the
// period's net sales ranked, running sums and shares, classes A, B and C by
// the thresholds that "更改ABC分类比例" keeps (administrators only).

#include "ProfitReportDefs.h"
#include "uniRptSales.h"

class QRadioButton;

class TfrmRptSale05 : public TfrmRptSummary {
    Q_OBJECT
public:
    explicit TfrmRptSale05(QWidget* parent = nullptr);

    void sbbilvClick();

    QRadioButton* rbqty = nullptr;
    QRadioButton* rbamount = nullptr;
    QPushButton* sbbilv = nullptr;

protected:
    TfrmRptSale05(salesrpt::AbcKey key, QWidget* parent);
    report::Filters currentFilters() const override;
    void FillReport() override;

private:
    salesrpt::AbcKey m_key;
};

class TfrmRptSale06 : public TfrmRptSale05 {
    Q_OBJECT
public:
    explicit TfrmRptSale06(QWidget* parent = nullptr);
};

namespace salesrpt {
const Member& AbcMember(AbcKey key);
// The message when a threshold is not a number: the classes stay empty.
inline const QString kAbcThresholdsUnusable = QStringLiteral("ABC分类比例设置有误，不能分类！请检查【ABC分类设定】。");
} // namespace salesrpt
