#pragma once
// What the stages of a bill's save share (BillStore.cpp checks, parses and
// places the bill, BillRows.cpp writes its rows, BillFollowUps.cpp runs the
// follow-ups); private to them.

#include "BillStore.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

namespace bills {

// Header columns whose values are not the header's texts.
const QString kAmountColumn = QStringLiteral("FSelfShoukuanAmount");
const QString kReceiptDate = QStringLiteral("FSelfShoukuanDate");

inline bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A line column the save writes: its field, its caption (named in a
// refusal) and how it is bound ('n', 'i', 'd' or 't').
struct SavedColumn {
    QString field;
    QString caption;
    char kind;
};

// The stored values a re-save keeps: creation time and who printed when.
struct Kept {
    QString createdAt;
    QString printedBy;
    QString printedAt;
};

// What a save carries from stage to stage: the copy being written (the
// caller's document takes it only on success), its lines and their values.
struct SaveWork {
    SaveWork(const BillKind& kind, const SaveOptions& options, const BillDocument& doc)
        : kind(kind), options(options), work(doc), isNew(doc.interId <= 0)
    {
    }

    const BillKind& kind;
    const SaveOptions& options;
    BillDocument work;
    const bool isNew;
    QList<SavedColumn> lineColumns; // the saved line columns, in grid order
    QList<BillLine> kept;           // the rows that are lines
    double amount = 0;
    QVariant receiptDay;
    QList<QVariantList> lineValues; // one list per kept line, in lineColumns' order
    QDateTime now;
    Kept stored;                 // what a re-save keeps of the old rows
    QSet<qint64> orders;         // orders the old rows quoted
    QSet<qint64> shippedNotes;   // delivery notes the old rows drew from
    bool outQtyWithRows = false; // the lines' delivered quantity went in with them
};

// A step after the rows are written, with what it must read of the old rows
// before a re-save deletes them.
struct FollowUp {
    void (*before)(SaveWork&); // null: reads nothing
    void (*after)(SaveWork&);
};

// A note that makes its stock rows (the kind has an automatic kind and the
// user switched it on).
bool makesStockRows(const BillKind& kind, const SaveOptions& options);

// The follow-ups of a save of the kind, in the order they run: the one place
// that says which a kind (and the user's switches for it) asks for.
QList<FollowUp> followUpsOf(const BillKind& kind, const SaveOptions& options);

// Every line as a row with the header and a new save stamp; the printing
// columns a re-save keeps go back.
void writeRows(SaveWork& w);

} // namespace bills
