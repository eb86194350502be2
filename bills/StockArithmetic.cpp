/*
 * Recomputes a stock line after one cell was edited. The edited field picks the path: a code or
 * model fills in product texts and, if the settings say so, the price; pieces, pack, specification
 * or colour quantities lead to a new quantity; quantity and price lead to the amount. Each step
 * writes its figure into the line as formatted text and the next one reads it back from there, so
 * the order of the steps matters. The caller supplies which setting and which product price apply.
 */
#include "StockArithmetic.h"

#include "BillFields.h"
#include "CellNumbers.h"
#include "Lookups.h"

namespace bills::stockmath {

using namespace fld;

namespace {

bool isOne(const QString& v)
{
    return v == QLatin1String("1");
}

EditOutcome notANumber(const QString& text)
{
    return {false, QString(), notANumberText(text.trimmed())};
}

// FAMOUNT := quantity x price; the outcome names a text that is not a number.
EditOutcome amount(LineValues& line, const BillSettings& s)
{
    // Quantity is read before price, so when both are bad the quantity is the one named. On either
    // failure the old amount stays in the line. 3 at a price of 2.5 gives 7.50 under the pattern
    // #0.00.
    const auto q = cellnum::figure(line.text(FQTY));
    if (!q)
        return notANumber(line.text(FQTY));
    const auto p = cellnum::figure(line.text(FPRICE));
    if (!p)
        return notANumber(line.text(FPRICE));
    line.setText(FAMOUNT, cellnum::write(*q * *p, s.jineround));
    return {};
}

// Pieces times a quantity per piece, then amount and weight. Anything that
// does not work out empties quantity and amount, silently.
void piecesTimes(LineValues& line, const QString& perText, const BillSettings& s, ProductLookup& lookup)
{
    const auto pieces = cellnum::figure(line.text(FJIANQTY));
    const auto per = cellnum::figure(perText);
    if (pieces && per) {
        // Amount and weight use this rounded text, not the raw product. 3 pieces of 2.346 under a
        // two-decimal pattern become 7.04, and at a price of 10 the amount is 70.40, not 70.38.
        const QString qty = cellnum::write(*pieces * *per, s.qtyround);
        line.setText(FQTY, qty);
        // Reads the quantity back from the line, so it must follow the setText above. An
        // unreadable price fails here and falls through to the clearing below.
        if (amount(line, s).error.isEmpty()) {
            step::weight(line, *cellnum::figure(qty), s, lookup);
            return;
        }
    }
    line.setText(FQTY, QString());
    line.setText(FAMOUNT, QString());
}

EditOutcome byCode(LineValues& line, const BillSettings& s, ProductLookup& lookup, const StockPrices& prices)
{
    const QString code = line.trimmed(FBIANMA);
    // A blank code returns before any look-up and leaves the texts and price of the line as they
    // are.
    if (code.isEmpty())
        return {false, QString(), QString()};
    // Only a code that names exactly one product fills the line; with none or several it stays as
    // typed.
    if (lookup.countByCode(code) != 1)
        return {};
    const std::optional<ProductRow> p = lookup.byCode(code);
    // Gives an empty text when the second look-up finds no product, so the fields are then cleared
    // instead of keeping those of an earlier code.
    const auto v = [&](QString ProductRow::*m) { return p ? (*p).*m : QString(); };
    line.setText(FNAME, v(&ProductRow::name));
    line.setText(FXINGHAO, v(&ProductRow::xinghao));
    line.setText(FGUIGE, v(&ProductRow::guige));
    line.setText(FUNIT, v(&ProductRow::unit));
    for (int i = 1; i <= 5; ++i)
        line.setText(linkProperty(i), p ? p->linkProperty[i - 1] : QString());
    // prices holds member pointers: one selects the setting that switches price filling on, the
    // other the product price to take.
    if (!isOne(s.*prices.enabled))
        return {};
    line.setText(FPRICE, v(prices.price));
    return amount(line, s);
}

EditOutcome byModel(LineValues& line, const QString& field, const BillSettings& s, ProductLookup& lookup,
                    const StockPrices& prices)
{
    const QString edited = line.trimmed(field);
    std::optional<ProductRow> p;
    if (!edited.isEmpty()) {
        p = lookup.byModel(line.trimmed(FXINGHAO), line.trimmed(FGUIGE));
        if (p) {
            // Unit and link properties are filled only where blank, unlike byCode, which
            // overwrites them. The code is replaced whenever the product has one.
            if (line.trimmed(FUNIT).isEmpty())
                line.setText(FUNIT, p->unit);
            if (!p->bianma.isEmpty())
                line.setText(FBIANMA, p->bianma);
            for (int i = 1; i <= 5; ++i) {
                if (line.trimmed(linkProperty(i)).isEmpty())
                    line.setText(linkProperty(i), p->linkProperty[i - 1]);
            }
        }
    }
    if (isOne(s.*prices.enabled)) {
        // A blank model or one of no product empties the price.
        line.setText(FPRICE, p ? (*p).*prices.price : QString());
        // An unreadable quantity or price ends the edit here, before a specification is turned
        // into a quantity.
        if (const EditOutcome a = amount(line, s); !a.error.isEmpty())
            return a;
    }
    if (field == FGUIGE && isOne(s.GuigeToQty)) {
        // Cleared before the derivation, so a blank specification or a zero divisor cannot leave
        // the former quantity and amount behind.
        line.setText(FAMOUNT, QString());
        line.setText(FQTY, QString());
        // A blank specification is no quantity of 1 / divisor: both stay empty.
        if (edited.isEmpty())
            return {};
        // A divisor of 0 is a setting to correct, not one to guess at.
        if (s.divisorZero)
            return {false, badSpecificationText(s.GuigeToQtyFG), QString()};
        return step::quantityFromSpecification(line, s);
    }
    return {};
}

EditOutcome colours(LineValues& line, const BillSettings& s)
{
    // The old figures go first, so the amount stays blank if a colour cell turns out not to be a
    // number.
    line.setText(FAMOUNT, QString());
    line.setText(FQTY, QString());
    if (const auto bad = step::colourSum(line, s))
        return notANumber(line.text(*bad));
    // A sum left blank becomes 0, which gives the amount a figure to multiply.
    if (line.trimmed(FQTY).isEmpty())
        line.setText(FQTY, QStringLiteral("0"));
    return amount(line, s);
}

// The edited number in its pattern, unless it is empty.
void reformat(LineValues& line, const QString& field, const QString& pattern)
{
    const QString t = line.trimmed(field);
    if (t.isEmpty())
        return;
    // A text that cannot be read as a number stays as typed.
    if (const auto v = cellnum::read(t))
        line.setText(field, cellnum::write(*v, pattern));
}

} // namespace

EditOutcome edited(LineValues& line, const QString& f, const BillSettings& s, ProductLookup& lookup,
                   const StockPrices& prices)
{
    if (f == FBIANMA)
        return byCode(line, s, lookup, prices);
    if (f == FXINGHAO || f == FGUIGE)
        return byModel(line, f, s, lookup, prices);
    if (f == FJIANQTY) {
        // Setting 0 multiplies by the product's own quantity per piece, setting 1 by the pack
        // typed on the line; any other value leaves the quantity alone.
        if (s.AUTOCALQTY == QLatin1String("0")) {
            const std::optional<ProductRow> p = lookup.byModel(line.trimmed(FXINGHAO), line.trimmed(FGUIGE));
            const QString per = p ? p->jianQty.trimmed() : QString();
            // A missing product or a blank quantity per piece counts as 0, so 12 pieces give a
            // quantity of 0, not a blank one.
            piecesTimes(line, per.isEmpty() ? QStringLiteral("0") : per, s, lookup);
        } else if (s.AUTOCALQTY == QLatin1String("1") && IsNumeric(line.trimmed(FPACK))) {
            piecesTimes(line, line.trimmed(FPACK), s, lookup);
        }
        return {};
    }
    if (f == FPACK) {
        // The pack matters only under setting 1, and one that is not numeric leaves the present
        // quantity standing.
        if (s.AUTOCALQTY == QLatin1String("1") && IsNumeric(line.trimmed(FPACK)))
            piecesTimes(line, line.trimmed(FPACK), s, lookup);
        return {};
    }
    if (f == FQTY) {
        if (const EditOutcome a = amount(line, s); !a.error.isEmpty())
            return a;
        // The dereference relies on amount having read this same text just before, so the two must
        // keep their order.
        step::weight(line, *cellnum::figure(line.text(FQTY)), s, lookup);
        // Comes last, so amount and weight are worked out from the figure as typed and only the
        // cell takes the pattern.
        reformat(line, FQTY, s.qtyround);
        return {};
    }
    if (f == FPRICE) {
        if (const EditOutcome a = amount(line, s); !a.error.isEmpty())
            return a;
        reformat(line, FPRICE, s.priceround);
        return {};
    }
    if (f.startsWith(QLatin1String("FCQTY"))) {
        bool ok = false;
        // The digits after the prefix are the colour number: FCQTY3 gives 3, while FCQTY11 or a
        // bare FCQTY falls through and changes nothing.
        const int k = f.mid(5).toInt(&ok);
        if (ok && k >= 1 && k <= 10)
            return colours(line, s);
    }
    return {};
}

} // namespace bills::stockmath
