#pragma once
// A delivery note made from open order lines: the header taken from the
// first chosen order line and one note line per chosen order line with the
// quantity still open and the link to that order line. Written through
// LineValues, so the editor's grid row and a document line are filled alike;
// a field the line lacks is skipped. No widgets, nothing stored.

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace bills {
class LineValues;
struct BillSettings;
} // namespace bills

namespace orderimport {

// An order line by its order's FInterID and its FEntryID.
using LineKey = QPair<qint64, qint64>;

struct ImportHeader {
    QString customer;               // fcs
    QString address;                // faddress (the delivery address)
    QString memo;                   // fmemo
    QString salesman;               // fyewuyuan
    std::optional<QString> orderNo; // nothing: the order-number box stays as it is
};

// The header of the order line `key`. generalOrderNo (GENERALORDERNO): "0"
// the order's bill number, "1" its own number, anything else no number.
ImportHeader ReadImportHeader(const LineKey& key, const QString& generalOrderNo);

// Writes the order line `key` into `line`: product texts, the open quantity
// (a delivered quantity never recorded counts 0), price, amount (open
// quantity times price, from the stored values), cost, the weight of the
// open quantity (its share of the order line's weight), colour and derived
// quantities as stored, and the link
// FQuoteInterID / FQuoteEntryID. An order line that no longer exists gives
// empty texts, zero quantity, price and amount, and still the link.
void WriteImportedLine(bills::LineValues& line, const LineKey& key, const bills::BillSettings& patterns);

} // namespace orderimport
