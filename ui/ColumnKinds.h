#pragma once
// What a grid column holds, for a workbook export: taken from the layout's
// field and the schema, never from the look of a cell. A code, barcode,
// model, specification, phone number or bill number is text even when it
// looks like a number; prices, quantities, amounts and weights are numbers.

#include "workbook/WorkbookWriter.h"

#include <QString>

// The kind of field `field` of layout `layout`. The layout's own table is
// asked first; a layout over a query (finders, statements) asks every table
// that has a column of that name. Number when the schema stores it as a
// number (or it is a price, quantity, amount or weight kept as text), Text
// when it stores it as text or a day; Auto for a name the schema does not know.
ColumnKind ColumnKindOf(const QString& layout, const QString& field);
