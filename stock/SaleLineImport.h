#pragma once
// A stock-out line drawn from a delivery-note line: the product texts, the
// quantity still open, the note's price, the amount of the two and what
// that quantity weighs (its share of the note line's weight), with the link
// FSaleInterID / FSaleEntryID back to it. Written through LineValues, so
// the editor's grid row and a document line are filled alike; a field the
// line lacks is skipped. No widgets, nothing stored.

#include <QPair>
#include <QString>

#include <optional>

namespace bills {
class LineValues;
struct BillSettings;
} // namespace bills

namespace saleimport {

// A delivery-note line by its note's FInterID and its FEntryID.
using LineKey = QPair<qint64, qint64>;

// What a stock-out line takes of a delivery-note line.
struct SaleLineValues {
    QString texts[8]; // fbianma, fname, fxinghao, fguige, fcolor, fpack, funit, fdescription
    double open = 0;  // fqty - foutqty; a shipped quantity never recorded counts 0
    double price = 0;
    double qty = 0;    // the note line's fqty
    double weight = 0; // the note line's, for all of fqty
    QString billNo; // the note's number
    LineKey key;
};

// The delivery-note line `key`; nothing when it no longer exists.
std::optional<SaleLineValues> ReadSaleLine(const LineKey& key);

// Writes the line into `line` in the editor's patterns.
void WriteImportedLine(bills::LineValues& line, const SaleLineValues& source, const bills::BillSettings& patterns);

// The memo of a bill drawn from the note `billNo`.
QString ImportMemo(const QString& billNo);

} // namespace saleimport
