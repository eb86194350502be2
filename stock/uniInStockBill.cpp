/*
 * Passes interId, 0 included, on to StockBillEditor with kind bills::ProductStockIn.
 */
#include "uniInStockBill.h"

TfrmInStockBill::TfrmInStockBill(QWidget* parent, qint64 interId)
    : StockBillEditor(bills::ProductStockIn, parent, interId)
{
    setObjectName(QStringLiteral("frmInStockBill"));
}
