#pragma once
// A PostgreSQL result read straight from libpq's rows, taken whole or a row
// at a time: each cell is decoded only when asked, the common types by hand
// with the driver's own results (texts, whole numbers, figures, days, moments,
// truth values and their NULLs), a text met before in its column shared rather
// than decoded again; every other type through the driver. A long report
// reads tens of thousands of rows this way without a second copy of them
// and without a text per repeated name.

#include <QSqlQuery>
#include <QSqlResult>

namespace sql {

// `source`: an executed select on PostgreSQL, taken over by the result
// returned: read whole when it is not forward only (its rows stay
// libpq's), else a row at a time as the driver takes them from the server.
// Null, and `source` left as it is, when the driver gives no libpq result
// or decimals are asked in another precision than doubles.
QSqlResult* PgRowsOf(QSqlQuery& source);
// `source` read straight from libpq's rows where PgRowsOf can take it,
// else `source` as it is.
QSqlQuery PgRowsOrAsIs(QSqlQuery& source);

// A figure as libpq writes it ("-12.50", "5260670.3599999985", "1e+20")
// read as the driver reads it, to the nearest double; false for anything
// else (NaN, the infinities, a figure beyond doubles), which the driver
// then reads.
bool PgDecimal(const char* text, int length, double* value);

} // namespace sql
