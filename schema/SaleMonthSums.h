#pragma once
// The sales kept per customer, product and month: cqsalemonthsum holds one
// row per customer, description, model, specification, unit and month of
// the sale lines (cqsalebill) that count (not void, with a day), with their
// quantity, amount and profit (LineProfit), for each of them the number of
// lines that have it, and the number of lines. A text a line lacks is kept
// as the empty text: NULL and '' are one empty name, as every report groups
// them; letter case and blanks tell rows apart as a grouping does. Kept by
// the database itself through statement triggers on the sale lines, so
// every save, void, delete and cost run keeps it without knowing of it; a
// row goes with its last line. PostgreSQL only: SQLite groups the lines
// themselves faster than it would read that many kept rows (a year's
// 350,000 grouped per customer cost it more than the million lines).
//
// SQLite keeps instead only what the customers' balances read, the amount
// per customer and month (CustomerMonths: cqsalecsmonth, a few thousand
// rows for a year), by row triggers on the same lines; a save pays an
// upsert per line for it.
//
// The sums are exact decimals (numeric; on SQLite the exact figure's text,
// sql::ExactText) of the lines' figures, each taken as its 15-digit form: a
// row equals the exact sums of its current lines after any sequence of
// writes, whatever came and went before.

#include "Sql.h"
#include "TriggerSets.h"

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

// A sale line's profit, the one rule the finder, the statistics, the
// statements and the kept sums share: quantity times price less the cost,
// an empty cost 0, in exact decimals (sql::ExactMargin); a line without a
// quantity or without a price has no profit (NULL), not a loss.
// `row`: the lines' alias, or none.
QString LineProfit(Dialect d, const QString& row = QString());
// Its exact sum over a group's lines.
QString ProfitSum(Dialect d, const QString& row = QString());
// The same profit of one line's values read back; invalid for none.
QVariant ProfitOf(const QVariant& qty, const QVariant& price, const QVariant& cost);

// A name text as every order and group takes it: NULL and the empty text
// are one empty name.
QString EmptyNameOf(const QString& text);

// The month of a day column as the table keeps it ("yyyy-MM"); the first
// on PostgreSQL.
QString MonthOf(const QString& dayColumn);
QString MonthOf(Dialect d, const QString& dayColumn);
QString MonthKey(const QDate& day);

// The table the sale lines' amounts per customer and month are read from:
// rows of fcs (the empty text for none), fmonth and famount, several a
// customer and month on PostgreSQL (this table), one on SQLite.
QString CustomerMonths(Dialect d);

// The table with its key, the triggers' function and the triggers; on
// SQLite the customers' months with their triggers.
QStringList CreateStatements(Dialect d);
// The triggers' names as the database lists them (lower case).
QStringList TriggerNames();
QStringList CustomerMonthTriggerNames();
// Fills the (empty) table from every line in one statement.
QString FillStatement();

// For the upgrade, inside its transaction: makes the table when it is
// missing and every missing trigger, and when anything was missing fills
// the table from the lines afresh (sums that went without a trigger cannot
// be trusted); on SQLite the same for the customers' months. Returns the
// number of things made: 0 when all was there. What it made again and
// filled is added to `changes`.
int AddMissing(const QSqlDatabase& db, triggersets::Changes* changes = nullptr);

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
