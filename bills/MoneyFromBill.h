#pragma once
// Money taken or paid on a stored bill, one writer for both sides: a receipt
// on a delivery note (cqsaleshoukuan) and a payment on a purchase stock-in
// bill (cqcgfukuan). The row names the bill by its stored number and copies
// its partner, salesman, invoice number (and a receipt its contract number),
// never what a window shows. The open amount is read again inside the
// writing transaction, under the lock of the money table that its saves,
// state commands and other such rows hold, so the row is written against the
// remainder as it is at that moment and two machines never both take the
// same remainder.

#include "SaveStamp.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace bills::money {

enum class Side { Receipt, Payment };

// The number stored on bill `billId` of the side's bill table; "" when it
// has no row or the id is not a stored one.
QString StoredBillNo(Side side, qint64 billId);

// The open amount of the bill numbered `billNo`: its non-void amounts less
// the non-void receipts or payments naming it, in the amount pattern ("0"
// for no number).
QString Open(Side side, const QString& billNo);

// A figure in the amount pattern read back as a number: with "#0" an open
// 100.40 compares as 100, as the user sees it.
double FigureOf(const QString& formatted);

struct Request {
    Side side = Side::Receipt;
    qint64 billId = 0;
    double amount = 0;
    QString style; // stored trimmed
    QString user;
    QDate day = QDate::currentDate();
    // The open amount (in the amount pattern) the user was asked about and
    // agreed to exceed. Unset: the amount may not exceed the open amount.
    // Set: it may, as long as the open amount read under the lock is still
    // the one agreed to.
    std::optional<QString> agreedOpen;
    // Further statements of the same transaction (an operation log row).
    std::function<void()> alongside;
};

enum class Outcome {
    Written,
    NoBill,  // the bill has no stored row (deleted meanwhile)
    Settled, // nothing is open on it any more
    TooMuch, // the amount exceeds what is open now
    Failed,  // the database refused; nothing was written
    Unknown, // the connection broke at the commit and the row could not be looked up
};

struct Result {
    Outcome outcome = Outcome::Failed;
    // Unknown: the row the lost COMMIT carried, for the window to look up
    // before it takes money again (LookUpLost).
    std::optional<savestamp::LostSave> lost;
    QString openNow;   // the open amount read under the lock, in the pattern
    QString openAfter; // after a written row, in the pattern
    qint64 id = 0;     // the written row's key
    QString number;    // and its new number
    // Failed: the database's words, shown in the window's one box after its
    // own (a storage failure then counts as told and gets no second box).
    QString why;
};

// Writes one row of `request.amount` (which the caller has checked to be a
// positive number) on the stored bill: the day, a new number of the side's
// kind, the bill's stored number and copied columns, the side's memo,
// "未审核", ftype 1 and the trimmed style. Anything but Written leaves no
// row.
Result Write(const Request& request);

// Whether the row of a write whose answer was lost (Result::lost) is stored:
// its key with its number.
savestamp::LostState LookUpLost(Side side, const savestamp::LostSave& lost);

// What a window keeps of its write whose answer was lost (Result::lost),
// with the bill it was taken on: before money is taken on that bill again
// the write is looked up (once its session has ended), so an amount typed
// once is never stored twice.
class LostWrite {
public:
    explicit LostWrite(Side side) : m_side(side) {}

    struct Settled {
        bool settled = false; // true: nothing more to do this time but say `text`
        bool done = false;    // the lost write was stored; `text` names its number
        QString text;
    };
    // Before a write on bill `billId`. The kept write of that bill: stored,
    // it is forgotten (settled, done); still not known, it is kept (settled,
    // the text says nothing is written this time); not stored, it is
    // forgotten and money is taken as now. A write kept for another bill is
    // forgotten.
    Settled settle(qint64 billId);
    // After a write on `billId`: its lost row, or nothing to keep.
    void keep(qint64 billId, const std::optional<savestamp::LostSave>& lost);
    void forget() { m_lost.reset(); }
    bool kept() const { return m_lost.has_value(); }

private:
    Side m_side;
    std::optional<savestamp::LostSave> m_lost;
    qint64 m_billId = 0;
};

} // namespace bills::money
