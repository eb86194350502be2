#pragma once
// TfrmRptSale07 "销售订单统计表": the sales orders of a period by customer,
// by product, or the list of order lines not yet fully delivered; the first
// two open the order lines behind a row, and those the order itself.

#include "uniRptSales.h"

class QRadioButton;

class TfrmRptSale07 : public TfrmRptSummary {
    Q_OBJECT
public:
    explicit TfrmRptSale07(QWidget* parent = nullptr);

    enum View { ByCustomer = 0, ByProduct = 1, OpenLines = 2 };
    View view() const;

    void rbcsClick();
    void rbitemClick();
    void rbnosaleClick();
    void advgridButtonClick(int row) override;

    QRadioButton* rbcs = nullptr;
    QRadioButton* rbitem = nullptr;
    QRadioButton* rbnosale = nullptr;

protected:
    const report::Definition& currentDefinition() const override;

private:
    void switchView();
};
