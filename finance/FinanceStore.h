#pragma once
// Saving and loading a one-row finance bill, and the recent list of a kind.
// A save is one transaction: the stored row read again under the table's
// lock (still there, saved by nobody else since it was loaded, state), the
// old row deleted and the new one inserted with a new save stamp
// (bills/SaveStamp.h), key and number drawn inside it, and its log row. A
// refusal comes back as text with the box to focus; nothing is written then.

#include "FinanceKinds.h"
#include "ReportDef.h"
#include "SaveStamp.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <optional>

namespace finance {

// The boxes of a bill by the column they are written to (kind.columns);
// fdate as "yyyy-MM-dd", famount as shown.
using Values = QMap<QString, QString>;

struct SaveResult {
    bool saved = false;
    QString refusal;     // information box; empty when saved
    QString focus;       // the column whose box takes the focus after the refusal
    bool failed = false; // the database failed: nothing changed (warning box)
    qint64 id = 0;       // the bill's key after the save
    QString billNo;      // its number after the save
    QString stamp;       // its save stamp after the save
    // Set when the COMMIT got no answer and the bill could not be looked up:
    // what the save wrote, for the editor to look up before saving again.
    std::optional<bills::savestamp::LostSave> lost;
};

// id 0: a new bill (key and a fresh number of the kind are taken inside the
// transaction). A stored bill is written again only while its row holds
// `stamp` (Loaded::stamp, or SaveResult::stamp of the last save); a bill
// deleted or saved elsewhere meanwhile is refused. Texts are trimmed; the
// amount loses its ","; the expense voucher stores minus its absolute value.
SaveResult Save(const FinanceKind& kind, qint64 id, const Values& values, const QString& stamp = QString());

// Whether a save whose answer was lost (SaveResult::lost) stored the bill.
bills::savestamp::LostState LookUpLostSave(const FinanceKind& kind, const bills::savestamp::LostSave& lost);

// The lock texts of a stored state; empty when the state allows a save.
QString LockText(const QString& state);

struct Loaded {
    bool found = false;
    Values values; // every column of kind.columns except the key; famount as the editor shows it
    QString state;
    QString stamp; // the save stamp, for the next Save
};
// The stored row. The expense voucher shows the absolute amount.
Loaded Load(const FinanceKind& kind, qint64 id);

// The recent list (and the finder's list) of a kind: the layout's columns,
// the kind's rows of the days from..to of every state, void ones included,
// the amount as its absolute value, summed in the footer. finderOrder: newest
// first, as the finder lists them.
report::Definition RecentList(const FinanceKind& kind, bool finderOrder = false);

} // namespace finance
