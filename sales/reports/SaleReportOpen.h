#pragma once
// Opening the bill behind a row of the statements and the statistics window:
// a delivery note or a return in the editor of its own kind, a receipt in
// the receipt editor, each after that editor's open permission. An editor
// that is not built yet opens nothing and says so.

#include <QString>

class QWidget;

namespace salereport {

// A bill in the editor registered under a window key, after the editor's
// view permission; a key not registered yet says "尚未提供".
void OpenBillIn(QWidget* parent, const QString& key, int permission, const QString& id);

// A bill of cqsalebill by its FInterID: ftype 1 in the delivery-note editor
// (110210), ftype 2 in the sales-return editor (110310). True when an
// editor opened.
bool OpenSaleBill(QWidget* parent, const QString& id);
// A sales order of cqorderbill by its FInterID in the order editor (110110).
void OpenOrderBill(QWidget* parent, const QString& id);
// A receipt of cqsaleshoukuan by its FInterID (110410).
void OpenSaleReceipt(QWidget* parent, const QString& id);

inline constexpr int ExportPermission = 110513;

} // namespace salereport
