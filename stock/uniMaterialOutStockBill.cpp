/*
 * Opens StockBillEditor with kind bills::MaterialStockOut, passing interId on unchanged.
 */
#include "uniMaterialOutStockBill.h"

TfrmMaterialOutStockBill::TfrmMaterialOutStockBill(QWidget* parent, qint64 interId)
    : StockBillEditor(bills::MaterialStockOut, parent, interId)
{
    setObjectName(QStringLiteral("frmMaterialOutStockBill"));
}
