#pragma once
// What the bill controller asks of the store that reads and writes bills.
// The controller runs without one (a new bill can be typed but not saved);
// the store that saves, loads and changes states plugs in here.

#include "BillDocument.h"
#include "BillKinds.h"

#include <QString>

#include <optional>

namespace bills {

// A refusal shown to the user instead of acting: its text, the header
// field or line column to focus, whether it warns (else informs), and the
// line it names (from 0; -1 none).
struct Refusal {
    QString text;
    QString focus;
    bool warning = false;
    int line = -1;
};

struct SaveResult {
    std::optional<Refusal> refusal; // set: nothing was written
    qint64 interId = 0;             // the stored bill's id
    QString billNo;                 // the number it was stored under
};

class BillPersistence {
public:
    virtual ~BillPersistence() = default;
    // The stored bill; nothing when no row has the id.
    virtual std::optional<BillDocument> load(const BillKind& kind, qint64 interId) = 0;
    // Writes the bill whole or not at all.
    virtual SaveResult save(const BillKind& kind, BillDocument& doc) = 0;
};

} // namespace bills
