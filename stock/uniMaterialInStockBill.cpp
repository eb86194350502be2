/*
 * Opens StockBillEditor with kind bills::MaterialStockIn, passing interId on unchanged.
 */
#include "uniMaterialInStockBill.h"

TfrmMaterialInStockBill::TfrmMaterialInStockBill(QWidget* parent, qint64 interId)
    : StockBillEditor(bills::MaterialStockIn, parent, interId)
{
    setObjectName(QStringLiteral("frmMaterialInStockBill"));
}
