#pragma once
// The drop-downs a person picks a name from (customer, supplier, salesman,
// driver, handler): their names in pinyin order, read again as the list
// opens, so a name added in another window since this one opened is offered.

#include "Sql.h"

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;

namespace namebox {

// The names in `column` of `table`'s rows matching `condition` (no user
// text: bound values go in `binds`), each once, non-empty, in pinyin order.
QStringList DistinctNames(const QString& table, const QString& column, const QString& condition = {},
                          const Binds& binds = {});

// The non-empty names `column` of a line table holds, in pinyin order: read
// off the column's index one name at a time (the lines are many, their names
// few), so a bill editor opens without reading every line. The column must
// lead an index of the table.
QStringList LineNames(const QString& table, const QString& column);
// The same for other texts (a payment style, a plate number), in their plain
// order.
QStringList LineValues(const QString& table, const QString& column);

// The shown partners of one kind (客户 or 供应商), each once, in pinyin
// order.
QStringList PartnerNames(const QString& type);

// The stamp of names read from a bill table: its newest bill (`key` is the
// table's indexed key, FInterID or FItemID).
QString NewestBill(const QString& table, const QString& key = QStringLiteral("FInterID"));

// `box` lists what `names` reads now (in the order shown), and again each
// time its drop-down opens (mouse on the arrow, F4, Alt+Down). `stamp`, a
// cheap value that changes when the names may have (NewestBill), spares
// reading the names again while it stays; without one they are read at
// every opening. The text typed or chosen stays; no change signal is sent.
// A database fault while the list opens leaves the list as it was.
void ListNames(QComboBox* box, std::function<QStringList()> names, std::function<QString()> stamp = {});

// Sets the list of `box`, keeping its text and sending no change signal;
// nothing happens when the list is already the same.
void SetNames(QComboBox* box, const QStringList& names);

} // namespace namebox
