#pragma once
// A PostgreSQL result taken whole (a query that is not forward only) read
// straight from libpq's rows: each cell is decoded only when asked, the
// common types by hand with the driver's own results (text, whole numbers,
// decimals), a text equal to the one above it in its column shared rather
// than decoded again; every other type and every NULL through the driver.
// A long report reads tens of thousands of rows this way without a second
// copy of them and without a text per repeated name.

#include <QSqlQuery>
#include <QSqlResult>

namespace sql {

// `whole`: an executed select on PostgreSQL, not forward only, taken over
// by the result returned (its rows stay libpq's). Null, and `whole` left
// as it is, when the driver gives no libpq result or decimals are asked in
// another precision than doubles.
QSqlResult* PgRowsOf(QSqlQuery& whole);

// A decimal text as libpq gives it ("-12.50") read as the driver reads it
// (correctly rounded): false where the quick way cannot promise that (too
// many digits, an exponent, NaN), which the driver then reads.
bool PgQuickDecimal(const char* text, double* value);

} // namespace sql
