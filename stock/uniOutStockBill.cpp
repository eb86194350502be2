/*
 * Passes interId, 0 included, on to StockBillEditor with kind bills::ProductStockOut.
 */
#include "uniOutStockBill.h"

TfrmOutStockBill::TfrmOutStockBill(QWidget* parent, qint64 interId)
    : StockBillEditor(bills::ProductStockOut, parent, interId)
{
    setObjectName(QStringLiteral("frmOutStockBill"));
}
