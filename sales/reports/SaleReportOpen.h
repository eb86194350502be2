#pragma once
// Opening the bill behind a row of the statements and the statistics window:
// a delivery note or a return in the editor of its own kind, a receipt in
// the receipt editor, each after that editor's open permission. An editor
// that is not built yet opens nothing and says so.

#include <QString>

class QWidget;

namespace salereport {

// A bill of a kind (bills/BillKinds) in the kind's editor, after the
// kind's open right; an editor not registered yet says "尚未提供".
void OpenBillIn(QWidget* parent, int typeId, const QString& id);
// A bill of a table whose kinds share it, told apart by the row's ftype
// (cqsalebill: delivery note or return; cqcgbill: purchase stock-in or
// return). True when an editor opened.
bool OpenBillOfRows(QWidget* parent, const QString& table, const QString& id);

// A bill of cqsalebill by its FInterID in the editor of its own kind. True
// when an editor opened.
bool OpenSaleBill(QWidget* parent, const QString& id);
// A sales order of cqorderbill by its FInterID in the order editor.
void OpenOrderBill(QWidget* parent, const QString& id);
// A receipt of cqsaleshoukuan by its FInterID in the receipt editor.
void OpenSaleReceipt(QWidget* parent, const QString& id);

// The statements' export right: the 对账单 report module's.
int ExportPermission();

} // namespace salereport
