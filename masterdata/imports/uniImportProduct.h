#pragma once
// TfrmImportProduct "导入产品资料": products from a workbook sheet into one
// product class (modal; opened by the product browser).

#include "ImportWindow.h"

class TfrmImportProduct : public ImportWindow {
    Q_OBJECT
public:
    explicit TfrmImportProduct(QWidget* parent = nullptr);

protected:
    sheetimport::Outcome write(const sheetimport::Rows& rows, const sheetimport::Progress& progress) override;
};
