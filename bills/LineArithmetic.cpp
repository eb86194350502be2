/*
 * Recomputes a bill line after one of its cells was edited. CellEdited picks the arithmetic by
 * LineMath: Simple goes to the order namespace, Stock and Purchase go to stockmath, and the rest
 * run through the step functions. The line itself is the shared state: a step reads cell texts as
 * exact figures and writes rounded texts, which the following steps read again, so quantity and
 * price must be in place before the amount. The step functions report failure by their return
 * value, while the order functions also name the offending text in the outcome.
 */
#include "LineArithmetic.h"

#include "BillFields.h"
#include "CellNumbers.h"
#include "ExactDecimal.h"
#include "Lookups.h"
#include "NumberText.h"
#include "StockArithmetic.h"

#include <cmath>

namespace bills {

using namespace fld;
using numbertext::ExactDecimal;

namespace {

// A cell's figure: what the arithmetic multiplies and sums, exactly.
std::optional<ExactDecimal> fig(const LineValues& line, const QString& field, const QString& def = cellnum::ZeroDefault)
{
    return cellnum::figure(line.text(field), def);
}

bool isOne(const QString& v)
{
    return v == QLatin1String("1");
}

// A divisor of 0 (or one that is no number) divides by 1, never into inf.
ExactDecimal divisorOf(const BillSettings& s)
{
    const ExactDecimal d = ExactDecimal::FromFigure(s.divisor);
    return d.isZero() ? ExactDecimal::FromWhole(1) : d;
}

// The four derived cells under the kind's formula (TUIDAOSUANFA), before
// the divisor; none for a formula that is not one of the six.
std::optional<ExactDecimal> derivedFormula(const ExactDecimal (&f)[4], const BillSettings& s)
{
    // With cells 2, 3, 4, 5 the formulas "0" to "5" give 120, 14, -10, -4, 26 and 15.
    const auto [a, b, c, d] = f;
    const QString& t = s.TUIDAOSUANFA;
    if (t == QLatin1String("0"))
        return a * b * c * d;
    if (t == QLatin1String("1"))
        return a + b + c + d;
    if (t == QLatin1String("2"))
        return a - b - c - d;
    if (t == QLatin1String("3"))
        return a + b - c - d;
    if (t == QLatin1String("4"))
        return a * b + c * d;
    if (t == QLatin1String("5"))
        return a * b + c + d;
    return std::nullopt;
}

// The derived quantity of both arithmetics: the four derived cells read
// (a blank one is 1 under the product formula, except the edited cell, and
// 0 otherwise), the kind's formula over the divisor written to FQTY and
// the quantity as written times `price` to FAMOUNT. `bad` names the first
// cell that is not a number (nothing written then); `written` is false
// for a formula that is not one of the six (the quantity stays empty).
struct Derived {
    std::optional<QString> bad;
    bool written = false;
};

Derived derive(LineValues& line, const QString& edited, const ExactDecimal& price, const BillSettings& s)
{
    const bool product = s.TUIDAOSUANFA == QLatin1String("0");
    ExactDecimal f[4];
    for (int i = 0; i < 4; ++i) {
        const QString field = derivedQty(i + 1);
        const bool isEdited = field.compare(edited, Qt::CaseInsensitive) == 0;
        // Under the product formula cells 2, blank, 3, blank give 2 x 1 x 3 x 1 = 6. If one of the
        // blanks is the cell just edited it counts 0, so emptying a cell brings the quantity to 0.
        const auto v = fig(line, field, product && !isEdited ? QStringLiteral("1.00") : cellnum::ZeroDefault);
        if (!v)
            return {field};
        f[i] = *v;
    }
    const auto x = derivedFormula(f, s);
    if (!x)
        return {};
    // The amount below is taken from this rounded text and not from the exact quotient, so it
    // agrees with the quantity shown: 10 over a divisor of 3 is written 3.33 in a two-decimal
    // pattern, and at price 3 the amount is 9.99.
    const QString qty = cellnum::write(*x / divisorOf(s), s.qtyround);
    line.setText(FQTY, qty);
    line.setText(FAMOUNT, cellnum::write(*cellnum::figure(qty) * price, s.jineround));
    return {std::nullopt, true};
}

void clear(LineValues& line, std::initializer_list<QString> fields)
{
    for (const QString& f : fields)
        line.setText(f, QString());
}

void writeProductProperties(LineValues& line, const std::optional<ProductRow>& p)
{
    // The cells are numbered from 1 and the array from 0. Without a product the five cells are
    // emptied, so properties of an earlier product do not linger.
    for (int i = 1; i <= 5; ++i)
        line.setText(linkProperty(i), p ? p->linkProperty[i - 1] : QString());
}

// Pieces times a quantity per piece, then amount and weight; a failure empties
// the derived cells. The totals step follows either way.
void piecesTimes(LineValues& line, const QString& piecesText, const QString& perText, const BillSettings& s,
                 ProductLookup& lookup)
{
    // Blank texts count 0 here, so a product without a quantity per piece gives a quantity of 0
    // and not a failure.
    const auto pieces = cellnum::figure(piecesText);
    const auto per = cellnum::figure(perText);
    if (pieces && per) {
        const QString qty = cellnum::write(*pieces * *per, s.qtyround);
        // Has to be written before step::amount, which reads the quantity from the line and not
        // from a parameter.
        line.setText(FQTY, qty);
        if (step::amount(line, s)) {
            step::weight(line, *cellnum::figure(qty), s, lookup);
            return;
        }
    }
    // Also reached when step::amount fails, so the quantity just written is taken out again.
    clear(line, {FQTY, FQTY2, FAMOUNT, FAMOUNTBEFORE, FZHEKOUAMOUNT});
}

// The edited cell in its pattern, unless it is empty.
void reformat(LineValues& line, const QString& field, const QString& pattern)
{
    const QString t = line.trimmed(field);
    // A blank cell would be read as 0.00 and would then show a number nobody typed.
    if (t.isEmpty())
        return;
    if (const auto v = cellnum::read(t))
        line.setText(field, cellnum::write(*v, pattern));
}

EditOutcome stop()
{
    // Ends the line step without a message: both texts are empty.
    return {false, QString(), QString()};
}

namespace order {
// Declared ahead because amountOf needs it before the body of the order namespace follows.
bool amount(LineValues& line, const BillSettings& s);
}

// The amount of the kind's arithmetic.
bool amountOf(LineValues& line, const BillSettings& s, bool simple)
{
    return simple ? order::amount(line, s) : step::amount(line, s);
}

// simple: the order's lines, with no second unit, tax rate or second
// price, and the product's cost price as the cost.
EditOutcome byCode(LineValues& line, const BillSettings& s, ProductLookup& lookup, const QString& customer,
                   bool simple = false)
{
    const QString code = line.trimmed(FBIANMA);
    if (code.isEmpty())
        return stop();
    // The product is filled in only when exactly one has this code; with none or several the line
    // keeps what it holds.
    if (lookup.countByCode(code) != 1)
        return {};
    const std::optional<ProductRow> p = lookup.byCode(code);
    if (!p)
        return {};
    // The product's texts replace the cells even when they are blank, unlike byModel, which skips
    // blank units and codes.
    line.setText(FNAME, p->name);
    line.setText(FXINGHAO, p->xinghao);
    line.setText(FGUIGE, p->guige);
    line.setText(FUNIT, p->unit);
    if (!simple) {
        line.setText(FUNIT2, p->unit2);
        line.setText(FSHUILV, s.DEFAULTSHUILV);
    }
    writeProductProperties(line, p);
    if (!isOne(s.AutoFillPrice))
        return {};
    const QString model = p->xinghao.trimmed();
    const QString spec = p->guige.trimmed();
    if (simple)
        line.setText(FGRCB, p->cbPrice);
    else
        step::cost(line, model, spec, p->cbPrice, s, lookup);
    QString price, price2;
    // Without a model and a specification there is nothing to look a price up by, and the price
    // cells are then emptied below.
    if (!model.isEmpty() || !spec.isEmpty()) {
        price = lookup.price(model, spec, customer);
        if (!simple)
            price2 = lookup.lastPrice2(model, spec);
    }
    line.setText(FPRICE, price);
    if (!simple)
        line.setText(FPRICE2, price2);
    // Comes last because it reads the price cells just written.
    if (!amountOf(line, s, simple))
        return stop();
    return {};
}

// What the steps of byModel share: the edit, the line's model and
// specification, and the product of them (looked up once, on first need).
struct ModelEdit {
    ModelEdit(LineValues& line, const QString& field, const BillSettings& s, ProductLookup& lookup,
              const QString& customer, LineMath math)
        : line(line), field(field), s(s), lookup(lookup), customer(customer), math(math)
    {
    }

    LineValues& line;
    const QString& field;
    const BillSettings& s;
    ProductLookup& lookup;
    const QString& customer;
    const LineMath math;
    // Members are initialised in declaration order, so simple must follow math, and the three
    // texts below must follow line and field. Those texts are copies: later writes to the line do
    // not change them.
    const bool simple = math == LineMath::Simple;
    const QString edited = line.trimmed(field);
    const QString model = line.trimmed(FXINGHAO);
    const QString spec = line.trimmed(FGUIGE);
    std::optional<ProductRow> p;
    bool looked = false;

    const std::optional<ProductRow>& product()
    {
        // The separate flag also remembers a lookup that found nothing, which an empty p alone
        // could not tell from one not yet made.
        if (!looked) {
            p = lookup.byModel(model, spec);
            looked = true;
        }
        return p;
    }
};

// Unit, code, tax rate and properties from the product of the typed model.
void fillFromProduct(ModelEdit& e)
{
    LineValues& line = e.line;
    // Refers to the member that e.product() fills, so p may be used only after that call has
    // returned a product.
    const std::optional<ProductRow>& p = e.p;
    if (!e.edited.isEmpty() && e.simple) {
        // The order fills only what is empty; the code follows the product.
        if (e.product()) {
            if (line.trimmed(FUNIT).isEmpty())
                line.setText(FUNIT, p->unit);
            if (!p->bianma.isEmpty())
                line.setText(FBIANMA, p->bianma);
            for (int i = 1; i <= 5; ++i) {
                if (line.trimmed(linkProperty(i)).isEmpty())
                    line.setText(linkProperty(i), p->linkProperty[i - 1]);
            }
        }
    } else if (!e.edited.isEmpty()) {
        // The default tax rate is set even when no product matches the typed model.
        line.setText(FSHUILV, e.s.DEFAULTSHUILV);
        if (e.product()) {
            // Blank product texts do not overwrite what the line already has, but the link
            // properties below are replaced in any case.
            if (!p->unit.isEmpty())
                line.setText(FUNIT, p->unit);
            if (!p->unit2.isEmpty())
                line.setText(FUNIT2, p->unit2);
            if (!p->bianma.isEmpty())
                line.setText(FBIANMA, p->bianma);
        }
        writeProductProperties(line, e.product());
    }
}

// Price, second price and cost of the model, then the amount. False: the
// line step stops.
bool fillPrice(ModelEdit& e)
{
    LineValues& line = e.line;
    const BillSettings& s = e.s;
    ProductLookup& lookup = e.lookup;
    const QString& model = e.model;
    const QString& spec = e.spec;
    const bool simple = e.simple;
    // Both stay empty unless a branch below fills them, so emptying the model or specification
    // cell, or a PRICEZHEKOU other than "0" and "1", clears the prices.
    QString price, price2;
    const QString productCost = [&] { return e.product() ? e.p->cbPrice : QString(); }();
    if (s.PRICEZHEKOU == QLatin1String("0")) {
        // A return prices a typed model only once its specification is
        // there as well; until then price and second price stay empty.
        const bool priced = !e.edited.isEmpty()
                            && !(e.math == LineMath::Returned && e.field.compare(FXINGHAO, Qt::CaseInsensitive) == 0
                                 && spec.isEmpty());
        if (priced) {
            price = lookup.price(model, spec, e.customer);
            if (simple) {
                line.setText(FGRCB, productCost);
            } else {
                price2 = lookup.lastPrice2(model, spec);
                step::cost(line, model, spec, productCost, s, lookup);
            }
        }
    } else if (s.PRICEZHEKOU == QLatin1String("1")) {
        // This pricing depends on the customer's factor, so without a customer the step ends
        // before the price cells are touched.
        if (e.customer.isEmpty())
            return false;
        ExactDecimal factor = ExactDecimal::FromWhole(1);
        // A factor that is blank, zero or not a number leaves the factor at 1, so the price is not
        // wiped out.
        if (const auto f = cellnum::figure(lookup.customerFactor(e.customer)); f && !f->isZero())
            factor = *f;
        if (!e.edited.isEmpty()) {
            price = lookup.price(model, spec, e.customer);
            // The blank test is needed because figure reads an empty price as 0, which would turn
            // "no price known" into "0". A price of 100 with factor 0.9 becomes "90", without a
            // pattern.
            if (const auto v = cellnum::figure(price); v && !price.trimmed().isEmpty())
                price = cellnum::general((factor * *v).toDouble());
            if (simple)
                line.setText(FGRCB, productCost);
            else
                step::cost(line, model, spec, productCost, s, lookup);
        }
    }
    line.setText(FPRICE, price);
    if (!simple)
        line.setText(FPRICE2, price2);
    return amountOf(line, s, simple);
}

EditOutcome byModel(LineValues& line, const QString& field, const BillSettings& s, ProductLookup& lookup,
                    const QString& customer, LineMath math)
{
    ModelEdit e(line, field, s, lookup, customer, math);
    // The product's cells come first, then price and amount, then the quantity from the
    // specification, which clears the amount and computes it anew from the price set here. A
    // failed price step skips that last part.
    fillFromProduct(e);
    if (isOne(s.AutoFillPrice) && !fillPrice(e))
        return stop();
    if (field.compare(FGUIGE, Qt::CaseInsensitive) == 0 && isOne(s.GuigeToQty))
        return step::quantityFromSpecification(line, s);
    return {};
}

bool startsWith(const QString& field, const QString& head, int from, int to, int* n)
{
    if (!field.startsWith(head, Qt::CaseInsensitive))
        return false;
    bool ok = false;
    // For the head "FCQTY" the field "FCQTY10" gives 10; "FCQTY" alone has no number, and
    // "FCQTY11" is beyond the range the caller passes. n is written only on success.
    const int i = field.mid(head.size()).toInt(&ok);
    if (!ok || i < from || i > to)
        return false;
    *n = i;
    return true;
}

// The order's arithmetic: amount = quantity x price, no discount, no
// second quantity; the steps clear only amount and quantity.
namespace order {

// The first of `fields` whose text is not a number, as an error outcome.
EditOutcome failed(const LineValues& line, std::initializer_list<QString> fields)
{
    for (const QString& f : fields) {
        // Blank cells read as 0 and are therefore not blamed. The order of the list decides which
        // of several bad cells is reported.
        if (!cellnum::read(line.text(f)))
            return {false, QString(), notANumberText(line.trimmed(f))};
    }
    return {false, QString(), notANumberText(QString())};
}

bool amount(LineValues& line, const BillSettings& s)
{
    const auto q = fig(line, FQTY);
    const auto p = fig(line, FPRICE);
    // Both cells are read before anything is written, so a failure leaves the amount as it was.
    if (!q || !p)
        return false;
    line.setText(FAMOUNT, cellnum::write(*q * *p, s.jineround));
    return true;
}

EditOutcome colours(LineValues& line, const BillSettings& s)
{
    // Cleared before the checks, so a refused edit leaves amount and quantity empty and not at
    // values that no longer fit the colours.
    clear(line, {FAMOUNT, FQTY});
    const auto price = fig(line, FPRICE);
    if (!price)
        return failed(line, {FPRICE});
    // The order reads the colour cells only when their sum is written.
    const bool summed = s.AUTOCALQTY == QLatin1String("0")
                        || (s.AUTOCALQTY == QLatin1String("1") && IsNumeric(line.trimmed(FPACK)));
    if (summed) {
        if (const auto bad = step::colourSum(line, s))
            return failed(line, {*bad});
    }
    // Still empty when the colours were not summed; the quantity then becomes 0 and so does the
    // amount.
    if (line.trimmed(FQTY).isEmpty())
        line.setText(FQTY, QStringLiteral("0"));
    if (!amount(line, s))
        return failed(line, {FQTY});
    return {};
}

EditOutcome derived(LineValues& line, const QString& edited, const BillSettings& s)
{
    clear(line, {FAMOUNT, FQTY});
    // The price is checked before the derived cells, so if both are bad the message names the
    // price.
    const auto price = fig(line, FPRICE);
    if (!price)
        return failed(line, {FPRICE});
    const Derived d = derive(line, edited, *price, s);
    if (d.bad)
        return failed(line, {*d.bad});
    // With a formula that is not known nothing was computed, and the edited cell also stays as
    // typed.
    if (d.written)
        reformat(line, edited, s.qtyround);
    return {};
}

// Pieces times a quantity per piece, then the amount; the weight is never touched.
EditOutcome piecesTimes(LineValues& line, const QString& perText, const BillSettings& s)
{
    const auto pieces = cellnum::figure(line.trimmed(FJIANQTY));
    const auto per = cellnum::figure(perText);
    if (!pieces || !per)
        return {false, QString(), notANumberText(!pieces ? line.trimmed(FJIANQTY) : perText)};
    // Written before the price is checked, so with a bad price the new quantity stays while the
    // old amount is not replaced.
    line.setText(FQTY, cellnum::write(*pieces * *per, s.qtyround));
    if (!amount(line, s))
        return failed(line, {FPRICE});
    return {};
}

EditOutcome edited(LineValues& line, const QString& f, const BillSettings& s, ProductLookup& lookup,
                   const QString& customer)
{
    int n = 0;
    // The comparisons expect f in upper case, as CellEdited passes it.
    if (f == FBIANMA)
        return byCode(line, s, lookup, customer, true);
    if (f == FXINGHAO || f == FGUIGE)
        return byModel(line, f, s, lookup, customer, LineMath::Simple);
    if (f == FQTY || f == FPRICE) {
        if (!amount(line, s))
            return failed(line, {FQTY, FPRICE});
        if (f == FQTY) {
            // The dereference holds because amount has just read the same cell successfully.
            // Reformatting comes after, so amount and weight use the quantity as typed.
            step::weight(line, *fig(line, FQTY), s, lookup);
            reformat(line, FQTY, s.qtyround);
        } else {
            reformat(line, FPRICE, s.priceround);
        }
        return {};
    }
    if (f == FJIANQTY) {
        if (s.AUTOCALQTY == QLatin1String("0")) {
            const std::optional<ProductRow> p = lookup.byModel(line.trimmed(FXINGHAO), line.trimmed(FGUIGE));
            // An unknown product passes an empty text, which counts 0 per piece.
            return piecesTimes(line, p ? p->jianQty.trimmed() : QString(), s);
        }
        if (s.AUTOCALQTY == QLatin1String("1") && IsNumeric(line.trimmed(FPACK)))
            return piecesTimes(line, line.trimmed(FPACK), s);
        return {};
    }
    if (f == FPACK) {
        if (s.AUTOCALQTY == QLatin1String("1") && IsNumeric(line.trimmed(FPACK)))
            return piecesTimes(line, line.trimmed(FPACK), s);
        return {};
    }
    if (startsWith(f, QStringLiteral("FTDQTY"), 1, 4, &n))
        return derived(line, f, s);
    if (startsWith(f, QStringLiteral("FCQTY"), 1, 10, &n))
        return colours(line, s);
    return {};
}

} // namespace order

} // namespace

QString notANumberText(const QString& text)
{
    return QStringLiteral("“%1”不是有效的数字。").arg(text);
}

QString badSpecificationText(const QString& separator)
{
    return QStringLiteral("规格必须由数字和分隔符号[") + separator + QStringLiteral("]组成！");
}

namespace step {

bool amount(LineValues& line, const BillSettings& s)
{
    const auto q = fig(line, FQTY);
    const auto p = fig(line, FPRICE);
    const auto q2 = fig(line, FQTY2);
    const auto p2 = fig(line, FPRICE2);
    // The discount is in tenths of the full price: 10, the default for a blank cell, takes nothing
    // off and 9 takes off a tenth.
    const auto z = fig(line, FZHEKOU, cellnum::DiscountDefault);
    // All five cells are read before the first write, so a bad one leaves the three amount cells
    // unchanged.
    if (!q || !p || !q2 || !p2 || !z)
        return false;
    const ExactDecimal second = *q2 * *p2;
    // With 3 x 10 at discount 9 and a second unit of 2 x 1.5, the amount is 27 + 3 = 30 and the
    // amount before discount is 33. The discount does not touch the second unit.
    const QString amountText = cellnum::write(*q * *p * *z / ExactDecimal::FromWhole(10) + second, s.jineround);
    const QString beforeText = cellnum::write(*q * *p + second, s.jineround);
    line.setText(FAMOUNT, amountText);
    line.setText(FAMOUNTBEFORE, beforeText);
    // Taken from the two rounded texts, so the three cells shown add up exactly: 33 - 30 = 3.
    line.setText(FZHEKOUAMOUNT,
                 cellnum::write(*cellnum::figure(beforeText) - *cellnum::figure(amountText), s.jineround));
    return true;
}

void weight(LineValues& line, const ExactDecimal& q, const BillSettings& s, ProductLookup& lookup)
{
    // A line without a weight cell is left alone, which also saves the product lookup.
    if (!line.has(FWEIGHT))
        return;
    const std::optional<ProductRow> p = lookup.byModel(line.trimmed(FXINGHAO), line.trimmed(FGUIGE));
    const QString w = p ? p->weight.trimmed() : QString();
    if (w.isEmpty()) {
        line.setText(FWEIGHT, QString());
        return;
    }
    // A product weight that is not a number leaves the cell as it is, whereas a blank one or an
    // unknown product has emptied it above.
    if (const auto v = cellnum::figure(w))
        line.setText(FWEIGHT, cellnum::write(q * *v, s.weighrround));
}

void cost(LineValues& line, const QString& model, const QString& specification, const QString& productCost,
          const BillSettings& s, ProductLookup& lookup)
{
    // "0" takes the product's own cost, "1" the average of purchases and "2" the average of
    // stock-in. A blank average falls back to the product's cost, and another setting leaves the
    // cell unchanged.
    if (s.CBPRICEFROM == QLatin1String("0")) {
        line.setText(FGRCB, productCost);
    } else if (s.CBPRICEFROM == QLatin1String("1") || s.CBPRICEFROM == QLatin1String("2")) {
        const CostSource src = s.CBPRICEFROM == QLatin1String("1") ? CostSource::Purchases : CostSource::StockIn;
        const QString avg = lookup.averageCost(src, model, specification, s.stockPriceTop).trimmed();
        line.setText(FGRCB, avg.isEmpty() ? productCost : avg);
    }
}

EditOutcome quantityFromSpecification(LineValues& line, const BillSettings& s)
{
    // The discount is cleared too, so the amount below can be quantity times price without it. The
    // cells stay empty if the specification is refused.
    clear(line, {FZHEKOU, FZHEKOUAMOUNT, FAMOUNT, FAMOUNTBEFORE, FQTY});
    const QStringList parts = SplitByString(line.trimmed(FGUIGE), s.GuigeToQtyFG);
    ExactDecimal product = ExactDecimal::FromWhole(1);
    // With the separator "*" and a divisor of 1, "2*3*4" gives a quantity of 24. One part that is
    // not numeric refuses the whole text.
    for (const QString& part : parts) {
        if (!IsNumeric(part))
            return {false, badSpecificationText(s.GuigeToQtyFG), QString()};
        product = product * ExactDecimal::FromFigure(numbertext::Parse(part));
    }
    const ExactDecimal q = product / divisorOf(s);
    if (!std::isfinite(q.toDouble()))
        return {false, badSpecificationText(s.GuigeToQtyFG), QString()};
    line.setText(FQTY, cellnum::write(q, s.qtyround));
    const QString price = line.trimmed(FPRICE);
    // A blank price is not taken as 0 here: the amount stays empty.
    if (!price.isEmpty()) {
        const auto p = cellnum::figure(price);
        if (!p)
            return {false, badSpecificationText(s.GuigeToQtyFG), QString()};
        // Multiplied before the division, so a quotient that ends is exact.
        line.setText(FAMOUNT, cellnum::write(product * *p / divisorOf(s), s.jineround));
    }
    // Only the first five parts have cells of their own; further parts still count in the product.
    for (int i = 0; i < parts.size() && i < 5; ++i)
        line.setText(guigePart(i + 1), parts[i]);
    return {};
}

bool derivedQuantity(LineValues& line, const QString& edited, const BillSettings& s)
{
    // The discount and the second quantity go as well, because derive computes the amount from
    // quantity and price alone.
    clear(line, {FZHEKOU, FZHEKOUAMOUNT, FAMOUNT, FAMOUNTBEFORE, FQTY, FQTY2});
    const auto price = fig(line, FPRICE);
    if (!price)
        return false;
    // Only a cell that is not a number is a failure; an unknown formula returns true with the
    // quantity left empty.
    return !derive(line, edited, *price, s).bad;
}

std::optional<QString> colourSum(LineValues& line, const BillSettings& s)
{
    // Exact, so ten colours' quantities give the cells' own total.
    ExactDecimal sum;
    for (int i = 1; i <= 10; ++i) {
        const auto v = fig(line, colourQty(i));
        // Returns the name of the first bad cell before anything is written; an empty optional
        // therefore means success.
        if (!v)
            return colourQty(i);
        sum += *v;
    }
    if (s.AUTOCALQTY == QLatin1String("0")) {
        line.setText(FQTY, cellnum::write(sum, s.qtyround));
    } else if (s.AUTOCALQTY == QLatin1String("1")) {
        // Here the colours count pieces: a sum of 12 with 5 per pack writes 12 to FJIANQTY and 60
        // to FQTY. A pack that is not numeric leaves both cells unwritten.
        const QString pack = line.trimmed(FPACK);
        if (IsNumeric(pack)) {
            line.setText(FJIANQTY, cellnum::write(sum, s.qtyround));
            line.setText(FQTY, cellnum::write(sum * ExactDecimal::FromFigure(numbertext::Parse(pack)), s.qtyround));
        }
    }
    return std::nullopt;
}

bool colourQuantities(LineValues& line, const BillSettings& s)
{
    clear(line, {FZHEKOU, FZHEKOUAMOUNT, FAMOUNT, FAMOUNTBEFORE, FQTY});
    // The amount reads the quantity that colourSum writes, so the order of the two matters. If no
    // quantity was written, the cleared cell counts 0. The second quantity is kept and still adds
    // its part.
    return !colourSum(line, s) && amount(line, s);
}

} // namespace step

EditOutcome CellEdited(LineValues& line, const QString& field, const BillSettings& s, ProductLookup& lookup,
                       const QString& customer, LineMath math, const StockPrices& stockPrices)
{
    // The dispatch below and in the called namespaces compares field names exactly, so the letter
    // case is settled once here.
    const QString f = field.toUpper();
    if (math == LineMath::Simple)
        return order::edited(line, f, s, lookup, customer);
    if (math == LineMath::Stock)
        return stockmath::edited(line, f, s, lookup, stockPrices);
    // Purchases share the stock arithmetic but bring their own price source; the caller's
    // stockPrices is not used for them.
    if (math == LineMath::Purchase)
        return stockmath::edited(line, f, s, lookup, stockmath::PurchasePrice);
    int n = 0;
    if (f == FBIANMA)
        return byCode(line, s, lookup, customer);
    if (f == FXINGHAO || f == FGUIGE)
        return byModel(line, f, s, lookup, customer, math);
    if (f == FJIANQTY) {
        const QString pieces = line.trimmed(FJIANQTY);
        if (s.AUTOCALQTY == QLatin1String("0")) {
            const std::optional<ProductRow> p = lookup.byModel(line.trimmed(FXINGHAO), line.trimmed(FGUIGE));
            // A failure needs no answer here, because piecesTimes has then emptied the derived
            // cells itself.
            piecesTimes(line, pieces, p ? p->jianQty.trimmed() : QString(), s, lookup);
        } else if (s.AUTOCALQTY == QLatin1String("1")) {
            const QString pack = line.trimmed(FPACK);
            if (IsNumeric(pack))
                piecesTimes(line, pieces, pack, s, lookup);
        }
        return {};
    }
    if (f == FPACK) {
        const QString pack = line.trimmed(FPACK);
        if (s.AUTOCALQTY == QLatin1String("1") && IsNumeric(pack))
            piecesTimes(line, line.trimmed(FJIANQTY), pack, s, lookup);
        return {};
    }
    if (f == FQTY) {
        if (!step::amount(line, s))
            return stop();
        // Uses the quantity as typed; the cell is put into its pattern only afterwards.
        step::weight(line, *fig(line, FQTY), s, lookup);
        reformat(line, FQTY, s.qtyround);
        return {};
    }
    if (f == FPRICE) {
        if (!step::amount(line, s))
            return stop();
        // The amount was computed from the typed price: 1.004 x 100 at full price gives 100.40,
        // although a two-decimal pattern then shows the price as 1.00.
        reformat(line, FPRICE, s.priceround);
        return {};
    }
    if (f == FQTY2 || f == FPRICE2 || f == FZHEKOU) {
        if (!step::amount(line, s))
            return stop();
        if (f == FQTY2) {
            // The weight follows the first quantity even when the second one was edited.
            if (const auto q = fig(line, FQTY))
                step::weight(line, *q, s, lookup);
        }
        return {};
    }
    if (f == FZHEKOUAMOUNT) {
        const auto before = fig(line, FAMOUNTBEFORE);
        const auto off = fig(line, FZHEKOUAMOUNT);
        if (!before || !off)
            return stop();
        // The typed discount amount leads here: 33 before discount less 3 gives 30. The discount
        // rate in FZHEKOU is not recomputed.
        line.setText(FAMOUNT, cellnum::write(*before - *off, s.jineround));
        reformat(line, FZHEKOUAMOUNT, s.jineround);
        return {};
    }
    if (startsWith(f, QStringLiteral("FTDQTY"), 1, 4, &n)) {
        if (!step::derivedQuantity(line, f, s))
            return stop();
        // Done last, since derive has to read the cell as typed and tells the edited cell apart by
        // its name.
        reformat(line, f, s.qtyround);
        return {};
    }
    if (startsWith(f, QStringLiteral("FCQTY"), 1, 10, &n)) {
        if (!step::colourQuantities(line, s))
            return stop();
        return {};
    }
    return {};
}

ExactDecimal WeightOfPart(const ExactDecimal& weight, const ExactDecimal& quantity, const ExactDecimal& part)
{
    // A zero quantity cannot be divided by, and the full quantity returns the weight itself
    // without any division. Both cases give the whole weight.
    if (quantity.isZero() || part == quantity)
        return weight;
    // A weight of 10 for a quantity of 4 gives a part of 3 the weight 30 / 4 = 7.5; multiplying
    // first leaves the division as the last step.
    return weight * part / quantity;
}

} // namespace bills
