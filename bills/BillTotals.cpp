/*
 * Sums a bill's quantity, amount and weight columns in exact decimal, writes each total in its
 * settings pattern, and spells the amount in Chinese words.
 */
#include "BillTotals.h"

#include "AmountWords.h"
#include "BillFields.h"
#include "CellNumbers.h"
#include "ExactDecimal.h"

namespace bills {

namespace {

// A column the layout lacks sums nothing and shows 0 in its pattern.
QString sum(const LineTable& lines, const QString& field, const QString& pattern)
{
    numbertext::ExactDecimal total;
    if (lines.has(field)) {
        for (int i = 0; i < lines.lineCount(); ++i) {
            const QString t = lines.text(i, field);
            if (t.isEmpty())
                continue;
            // Text that does not read as a number is skipped like an empty cell.
            if (const auto v = cellnum::read(t))
                total += numbertext::ExactDecimal::FromFigure(*v);
        }
    }
    return cellnum::write(total, pattern);
}

} // namespace

QString AmountWords(const QString& amountText)
{
    const auto v = cellnum::read(amountText);
    return v ? AmountToChinese(*v) : QString();
}

BillTotals ComputeTotals(const LineTable& lines, const BillSettings& s)
{
    BillTotals t;
    t.qty = sum(lines, fld::FQTY, s.qtyround);
    t.amount = sum(lines, fld::FAMOUNT, s.jineround);
    t.weight = sum(lines, fld::FWEIGHT, s.weighrround);
    // Read back from the formatted total, not the raw sum, so words and figure agree; t.amount
    // must be set first.
    t.words = AmountWords(t.amount);
    return t;
}

} // namespace bills
