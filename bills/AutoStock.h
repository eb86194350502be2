#pragma once
// The automatic stock rows a bill causes: a delivery note takes its goods out
// of stock, a sales return brings them back, purchase bills move materials.
// One writer serves them all; a rule says what differs (source table, stock
// kind, style, memo, sign). The rows are tagged with the source bill's kind
// (fautotypeid) and id (fautoid), so that they are replaced, voided and
// deleted with their source. Every function here writes inside the caller's
// transaction (or its own when there is none).

#include "AutoStockRows.h"
#include "BillKinds.h"

#include <QDate>
#include <QString>

namespace bills {

namespace autostock {

struct Written {
    qint64 stockInterId = 0;
    QString stockBillNo;
    int rows = 0;
};

// Replaces the automatic stock rows of the stored source bill `sourceId` of
// `kind` (its table, its autoStock rule): a new id and number of the stock
// kind, the old rows deleted, the source lines marked wholly moved (FOutQty
// := FQty), one row per stored source line dated `today`, made by
// `userName`, born audited. Without prices (withPrice false) fprice and
// famount stay empty. outQtyWritten: the source lines were just written
// with FOutQty = FQty already (the save puts it in with the rows), so they
// are not written again.
Written Write(const BillKind& kind, qint64 sourceId, const QString& sourceBillNo, bool withPrice,
              const QString& userName, const QDate& today = QDate::currentDate(), bool outQtyWritten = false);

// The memo text of the rows: "由销售送货单:" + number + "自动生成".
QString MemoOf(const AutoStockRule& rule, const QString& sourceBillNo);

} // namespace autostock

} // namespace bills
