#pragma once
// The drop-down lists of a bill line's cells: product names, models and
// specifications (from the product master or from earlier bills, by the
// kind's list switch), units, colours, packs, companies and remembered memo
// texts. The line's own name and model narrow the lists; they reach the
// statement only as bound values.

#include "BillKinds.h"
#include "BillSettings.h"

#include <QString>
#include <QStringList>

namespace bills {

// The list of `field` for a line holding `name` and `model` (both as typed).
// A field without a list gives an empty list; so does a failing statement
// (the cell then edits as plain text), unless the kind reports lookup
// errors: then the DbError is thrown.
QStringList LineListItems(const BillKind& kind, const BillSettings& s, const QString& field, const QString& name,
                          const QString& model);

// Whether `field` is edited with a list although its layout names another
// editor (the memo columns while memo memory is on).
bool HasMemoList(const BillSettings& s, const QString& field);

} // namespace bills
