#pragma once
// TfrmSaleReportShoukuanDetail2, "应收款收款明细表(按合同)": the statement of
// one contract number, the twin of the customer statement.

#include "uniSaleReportShoukuanDetail.h"

class TfrmSaleReportShoukuanDetail2 : public TfrmSaleReportShoukuanDetail {
    Q_OBJECT
public:
    explicit TfrmSaleReportShoukuanDetail2(QWidget* parent = nullptr)
        : TfrmSaleReportShoukuanDetail(salereport::StatementKey::Contract, parent)
    {
    }
};
