#pragma once
// Grid layouts as data: the rows of picxGridsetting that lay out a grid, one
// row per column, found by layout name, and the sums a footer shows. The
// widget side (laying a grid out, exporting it) is ui/GridLayouts.h.

#include "grid/TCols.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace gridlayouts {

// The visible rows (fhide = 0) of a layout in findex order.
QList<TCols> LoadLayout(const QString& layout);

// Where a column stands now: written back as FIndex and FWidth of its row.
struct ColumnPlace {
    qint32 itemId = 0;
    int index = 0;
    int width = 0;
};
// All places in one transaction.
void SaveLayoutPlaces(const QList<ColumnPlace>& places);

// The values of one column of picxGridsetting over a layout's visible rows,
// in findex order. Table and column must be known to the schema.
QStringList LayoutValues(const QString& layout, const QString& table, const QString& column);

// The pattern of a sum kind: 1 quantity, 2 price, 3 amount, 4 weight; empty
// for any other kind.
QString PatternOfKind(int kind);

// The sum of cell texts: blanks trimmed, "," removed; empty cells and cells
// that are not numbers count 0. Formatted with `pattern`.
QString SumTexts(const QStringList& cells, const QString& pattern);

// Text of a query value as a grid cell shows it (days as yyyy-MM-dd).
QString CellText(const QVariant& v);

// The stored columns whose texts name a bill, a product or a partner (bill
// numbers, order and invoice numbers, product codes and bar codes, models
// and specifications, customer codes, batch numbers, plates, phones, stamps): a
// part of one reads as another, so they show whole. Case-blind.
bool NamesSomething(const QString& field);

} // namespace gridlayouts

// LayoutValues joined by ",".
QString GetGridSettingList(const QString& layout, const QString& table, const QString& column);
