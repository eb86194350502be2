#pragma once
// The sales kept per customer, product and month: cqsalemonthsum holds one
// row per customer, description, model, specification, unit and month of
// the sale lines (cqsalebill) that are not void, with their quantity,
// amount, profit (quantity times price less the cost, an empty cost 0),
// for each of them the number of lines that have it (a line without a
// quantity or price has no profit), and the number of lines. The texts are the lines' as stored: NULL and the
// empty text, letter case and blanks tell rows apart exactly as a grouping
// of the lines does. Kept by the database itself through statement triggers
// on the sale lines, so every save, void, delete and cost run keeps it
// without knowing of it; a row goes with its last line. Lines without a day
// count in no month. PostgreSQL only: SQLite groups the lines themselves
// faster than it would read the kept rows, so a save there pays nothing for
// them (no table, no triggers).
//
// The sums are doubles, as the lines' figures are: a grouping of a year's
// rows sums them several times faster than decimals. Each write adds the
// net change of its lines (netted as decimals, so an update
// that changes no figure writes nothing), off by at most a unit in the
// last place of the larger of the sum and the change: after many edits a
// sum of 100,000 is off by about 1e-11 an edit, never near a cent. No step
// rounds to fewer places: rounding a profit of many decimals would drift
// faster.

#include "Sql.h"

#include <QDate>
#include <QStringList>

namespace salemonthsums {

QString Table();
// The texts a row is kept by, as the lines name them, then its sums and
// for each sum the number of lines that have the figure.
const QStringList& TextColumns();
const QStringList& SumColumns();
const QStringList& CountColumns();
// The sums as a grouping of the lines gives them, named as SumColumns():
// NULL where none of the row's lines has the figure.
QStringList ShownSums();
QString MonthColumn();
QString LinesColumn();

// A sale line's profit as the table sums it and the reports show it:
// quantity times price less the cost, an empty cost 0 (NULL without a
// quantity or price). `row`: the lines' alias, or none.
QString LineProfit(const QString& row = QString());

// The month of a day column as the table keeps it ("yyyy-MM").
QString MonthOf(const QString& dayColumn);
QString MonthKey(const QDate& day);

// The table with its key, the triggers' function and the triggers; none on
// SQLite.
QStringList CreateStatements(Dialect d);
// The triggers' names as the database lists them (lower case).
QStringList TriggerNames();
// Fills the (empty) table from every line in one statement.
QString FillStatement();

// For the upgrade, inside its transaction: makes the table when it is
// missing and every missing trigger, and when anything was missing fills
// the table from the lines afresh (sums that went without a trigger cannot
// be trusted). Returns the number of things made: 0 when all was there,
// and always on SQLite.
int AddMissing(const QSqlDatabase& db);

// A period split into the whole months the table answers and the days
// around them that only the lines do. `months` is empty when the period
// holds no whole month.
struct PeriodParts {
    QString firstMonth; // "yyyy-MM", both included
    QString lastMonth;
    QList<QPair<QDate, QDate>> days; // from..to, both included: at most two
    bool hasMonths() const { return !firstMonth.isEmpty(); }
};
PeriodParts SplitPeriod(const QDate& from, const QDate& to);

} // namespace salemonthsums
