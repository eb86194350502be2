#pragma once
// Opening receivables of customers and opening payables to suppliers: rows
// of ftype 2 in the receipt or payment table, the entered amount stored
// negated so the balance functions add it. They share the table's key
// sequence with the receipts or payments. An opening carries the state
// "未审核", so every balance counts it. No log rows are written.

#include "ReportRunner.h"

#include <QDate>
#include <QList>
#include <QString>

namespace finance {

enum class OpeningSide { Customer, Supplier };

struct OpeningRow {
    qint64 id = 0;
    QString name;
    QString salesman;
    double amount = 0; // as entered (the stored famount negated)
    QDate date;
    QString memo;
};

QString OpeningTable(OpeningSide side);

// The openings of a side in key order.
QList<OpeningRow> LoadOpenings(OpeningSide side);

// The list the window shows: key, name, salesman, the amount with the
// amount pattern, day, memo; at least one (empty) row. Its footer sums the
// amounts as their cells show them, with the decimals they show, as the
// report family's lists of amounts do.
report::Table OpeningList(const QList<OpeningRow>& rows, const report::Patterns& patterns);

// One stored opening; id 0 when there is none.
OpeningRow LoadOpening(OpeningSide side, qint64 id);

struct OpeningSaveResult {
    bool saved = false;
    QString refusal;
    bool focusAmount = false; // else the name box
    bool failed = false;      // the database failed; nothing changed
    qint64 id = 0;
};

// id 0: a new opening. The amount is taken as typed (trimmed, no "," removed).
OpeningSaveResult SaveOpening(OpeningSide side, qint64 id, const QString& name, const QString& salesman,
                              const QString& amountText, const QDate& date, const QString& memo);

// Deletes the opening (only rows of ftype 2).
void DeleteOpening(OpeningSide side, qint64 id);

} // namespace finance
