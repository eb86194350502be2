#pragma once
// TfrmRptSale10 "销售利润统计表": per product what was sold in the period
// against what came into stock, with the choice of which stock-ins count.
// No name filter and no drill-down.

#include "uniRptSales.h"

class QRadioButton;

class TfrmRptSale10 : public TfrmRptSummary {
    Q_OBJECT
public:
    explicit TfrmRptSale10(QWidget* parent = nullptr);

    QLabel* lhint = nullptr;
    QRadioButton* r0 = nullptr; // 成品入库
    QRadioButton* r1 = nullptr; // 采购、原料入库
    QRadioButton* r2 = nullptr; // both

protected:
    report::Filters currentFilters() const override;
};

namespace salesrpt {
const Member& ProfitMember();
}
