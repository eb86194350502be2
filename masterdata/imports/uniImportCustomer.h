#pragma once
// TfrmImportCustomer "导入商户资料": customers and suppliers from a workbook
// sheet into one partner class (modal; opened by the partner browser).

#include "ImportWindow.h"

class TfrmImportCustomer : public ImportWindow {
    Q_OBJECT
public:
    explicit TfrmImportCustomer(QWidget* parent = nullptr);

protected:
    sheetimport::Outcome write(const sheetimport::Rows& rows, const sheetimport::Progress& progress) override;
};
