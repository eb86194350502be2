#pragma once
// The stored stock balance: cqstockonhand holds one row per distinct item of
// the stock bill lines (cqstockbill) at the finest grain any stock-on-hand
// view shows, with the sums those views show and the amount (for the
// movement summary's opening balance), kept by the database itself
// through triggers on cqstockbill. Every writer of stock lines (bill saves,
// automatic stock rows, voids, deletes, data clearing, imports) keeps it
// exact without knowing of it.
//
// An item is a line's model, specification, name, unit, batch, warehouse,
// place, colour and pack, each without letter case and outer blanks, NULL
// as the empty text: a product stays one item whatever case or blanks a
// line was typed with, and no stored line is rewritten for it. The balance
// keys its rows by those folded texts and shows beside them, for each, the
// first by code of the texts its lines came with, without outer blanks
// (a product's own upper-case model before a line's typed lower case). Void lines ("已作废") never
// count; a row goes when its last counting line goes. A sum over no numbers
// is kept as 0, which the views show as they show an empty sum. Each step
// rounds a sum to 9 decimals, so adding and taking away the same figures
// leaves the sum exactly where it was.

#include "Sql.h"
#include "TriggerSets.h"

#include <QStringList>

namespace stockbalance {

// The table, its key columns (in the order of its key), the lines' text
// columns they fold (in the same order; the table shows them under those
// names) and its sums.
QString Table();
const QStringList& KeyColumns();
const QStringList& TextColumns();
const QStringList& SumColumns();
// The key column of a text column (fxinghao: kxinghao).
QString KeyOf(const QString& textColumn);
// A text as an item tells it apart: upper case, no outer blanks, NULL as
// the empty text. Lines grouped by it are grouped as the balance's items.
QString Folded(const QString& expression);
// An aggregate of a group's texts that shows one of them alike on both
// engines: the first by code.
QString ShownText(Dialect d, const QString& expression);
// The count of the counting lines of a row.
QString LinesColumn();

// The table with its key and the triggers (on PostgreSQL with their
// function), for a new database.
QStringList CreateStatements(Dialect d);
// PostgreSQL: the statistics object that tells the planner how many items
// the default view groups the rows into.
QString GroupsStatistics();
QString StatisticsStatement();
// PostgreSQL: the index of the key in the texts' bytes order (COLLATE "C"),
// the order stock on hand lists its rows in.
QString OrderIndexStatement();

// The triggers' names, as the database lists them (lower case).
QStringList TriggerNames(Dialect d);

// Fills the (empty) table from every line in one statement.
QString FillStatement(Dialect d);

// PostgreSQL keeps the balance per statement: one statement's lines (its
// transition tables) are grouped by item and each item's net change is
// written once, by merlo_stockonhand_net(). Databases made before kept it
// per line with merlo_stockonhand(); RowTriggerNames are the names of that
// form, RowTriggerStatements make it as an older copy of the program does
// (for tests of the upgrade). The statement triggers take over the per-line
// names, so an older copy opening the database misses none of its triggers
// and leaves the set alone. ReplaceRowTriggers, a step of the upgrade inside
// its transaction, drops every trigger of the older form (one per row, or
// one calling merlo_stockonhand()), then that function when nothing calls it
// any more, and, when exactly the whole per-line set was there, puts the
// statement triggers in its place with the balance kept as it is; otherwise
// AddMissing makes them and fills it afresh. Returns the number of older
// triggers dropped: 0 when the statement set is in place, and on SQLite,
// whose triggers stay per line.
QStringList RowTriggerStatements();
QStringList RowTriggerNames();
int ReplaceRowTriggers(const QSqlDatabase& db);

// For the upgrade, inside its transaction: creates the table when it is
// missing and every missing trigger, and a sum column an older balance lacks
// (its triggers then made again, as they did not keep it); a balance keyed
// by the texts as stored is made again; when any was missing, the table is
// filled from the lines afresh (a table that went
// without its triggers cannot be trusted). Returns the number of things added: 0 when all was
// there, so a second run changes nothing. What it made again and filled is
// added to `changes`.
int AddMissing(const QSqlDatabase& db, triggersets::Changes* changes = nullptr);

} // namespace stockbalance
