#pragma once
// Sums and products of figures in exact decimals on both engines: each
// stored figure taken as its 15-significant-digit form, the result exact
// (PostgreSQL numeric, SQLite the program's own functions over
// numbertext::ExactDecimal), so the same lines give the same cents in any
// order. The result reaches the program as the double nearest to it, which
// numbertext rounds once on its 15-digit form.

#include "Connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;

namespace sql {

// The sum of `expression` over a group's rows; NULL over rows without one.
QString ExactSum(Dialect d, const QString& expression);
// The same in the dialect of the program's own connection.
QString ExactSum(const QString& expression);

// `terms` added as exact decimals (a term may carry its own sign: "-x");
// NULL when any term is NULL, as SQL's own +.
QString ExactAdd(const QStringList& terms);
QString ExactAdd(Dialect d, const QStringList& terms);

// SQLite: the same sum and addition with the exact figure as its text
// ("-12.345"), for a sum the database keeps: a kept text is read back
// exactly by every function here, beyond the 15 digits a double holds, so
// a kept sum stays the exact sum of its lines after any number of writes.
QString ExactText(const QStringList& terms);
QString ExactTextSum(const QString& expression);

// A sale line's margin, the one rule of the program: quantity times the
// price less the cost, an empty cost counting 0; no margin (NULL) for a
// line without a quantity or without a price (an unpriced line is not
// sold at a loss). The columns' expressions are given.
QString ExactMargin(Dialect d, const QString& qty, const QString& price, const QString& cost);
// Its sum over a group's lines, NULL where no line has one.
QString ExactMarginSum(Dialect d, const QString& qty, const QString& price, const QString& cost);
// The same rule on values read back: an invalid QVariant for no margin.
QVariant MarginOf(const QVariant& qty, const QVariant& price, const QVariant& cost);

// Gives a SQLite connection merlo_exact_sum(x), merlo_exact_add(x, ...),
// merlo_exact_text(x, ...), merlo_exact_text_sum(x), merlo_margin(q, p, c)
// and merlo_margin_sum(q, p, c); every connection the program opens gets
// them.
void AddExactFunctions(sqlite3* db);

} // namespace sql
