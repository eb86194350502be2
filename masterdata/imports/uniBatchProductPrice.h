#pragma once
// TfrmBatchProductPrice "批量更新物料价格": new prices for many products at
// once from a workbook sheet, matched by model and specification (modal;
// opened by the product browser).

#include "ImportWindow.h"

class TfrmBatchProductPrice : public ImportWindow {
    Q_OBJECT
public:
    explicit TfrmBatchProductPrice(QWidget* parent = nullptr);

protected:
    sheetimport::Outcome write(const sheetimport::Rows& rows, const sheetimport::Progress& progress) override;
};
