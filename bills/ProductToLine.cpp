/*
 * Places a chosen product on a bill: TargetLine picks the row, FillLineFromProduct writes the
 * product's texts and then, if the kind's switch is on, its prices, default quantity and amounts.
 * The order inside the fill matters, since later steps read the model, specification and price
 * back from the line. FindBarcode comes before both and turns scanned text into a product id.
 */
#include "ProductToLine.h"

#include "BillFields.h"
#include "CellNumbers.h"
#include "LineArithmetic.h"

namespace bills {

using namespace fld;

int TargetLine(LineTable& lines)
{
    int last = -1;
    for (int i = 0; i < lines.lineCount(); ++i) {
        if (!lines.text(i, FXINGHAO).trimmed().isEmpty() || !lines.text(i, FGUIGE).trimmed().isEmpty())
            last = i;
    }
    if (lines.lineCount() == 0 || last == lines.lineCount() - 1)
        lines.appendLine();
    return last + 1;
}

void FillLineFromProduct(LineValues& line, const std::optional<ProductRow>& p, const BillSettings& s,
                         ProductLookup& lookup, const QString& customer, const BillKind& kind)
{
    // The order's lines carry no second unit, tax rate, second price or
    // amount before discount, and take the product's own cost.
    const bool plain = kind.math == LineMath::Simple;
    const bool costPriced = kind.prices == PriceFrom::Cost;
    // Purchase bills fill their prices under their own switch.
    const bool purchase = kind.prices == PriceFrom::Purchase;
    // Reads one text of the product through a member pointer, or gives an empty text when there is
    // no product, so the writes below also clear what the line held before.
    const auto v = [&](QString ProductRow::*m) { return p ? (*p).*m : QString(); };
    line.setText(FBIANMA, v(&ProductRow::bianma));
    line.setText(FNAME, v(&ProductRow::name));
    line.setText(FXINGHAO, v(&ProductRow::xinghao));
    line.setText(FGUIGE, v(&ProductRow::guige));
    line.setText(FUNIT, v(&ProductRow::unit));
    if (!plain)
        line.setText(FUNIT2, v(&ProductRow::unit2));
    if (kind.productEntry == ProductEntry::FactoryPrice)
        line.setText(FPRICE, v(&ProductRow::factoryPrice));
    if (!plain)
        line.setText(FSHUILV, s.DEFAULTSHUILV);
    for (int i = 1; i <= 5; ++i)
        line.setText(linkProperty(i), p ? p->linkProperty[i - 1] : QString());
    if (kind.productEntry == ProductEntry::FreshLine) {
        for (const QString& f : {FZHEKOU, FZHEKOUAMOUNT, FQTY2, FPRICE2})
            line.setText(f, QString());
    }
    // Everything after this test depends on the switch. When it is not "1", a factory price
    // written above stays, and so do the quantity and amounts unless the kind emptied them; when
    // it is, FPRICE is overwritten below.
    const QString& enabled = purchase ? s.AutoGetJH : costPriced ? s.*kind.stockPrices.enabled : s.AutoFillPrice;
    if (enabled != QLatin1String("1"))
        return;

    const QString model = line.trimmed(FXINGHAO);
    const QString spec = line.trimmed(FGUIGE);
    QString price, price2;
    if (costPriced)
        price = v(&ProductRow::cbPrice);
    else if (purchase)
        price = v(&ProductRow::procurePrice);
    else if (plain)
        line.setText(FGRCB, v(&ProductRow::cbPrice));
    else
        step::cost(line, model, spec, v(&ProductRow::cbPrice), s, lookup);
    // Without a model and a specification there is nothing to look a price up by, so an unknown
    // product ends with empty prices.
    if (!costPriced && !purchase && (!model.isEmpty() || !spec.isEmpty())) {
        price = lookup.price(model, spec, customer);
        if (!plain)
            price2 = lookup.lastPrice2(model, spec);
    }
    line.setText(FPRICE, price);
    if (!plain)
        line.setText(FPRICE2, price2);

    const auto qty = cellnum::figure(s.TIAOMAINPUTQTY, QString());
    // A blank or unreadable default quantity empties quantity and amounts, so no figures of the
    // line's former product remain beside the new one.
    if (s.TIAOMAINPUTQTY.trimmed().isEmpty() || !qty) {
        line.setText(FQTY, QString());
        line.setText(FAMOUNT, QString());
        if (!plain)
            line.setText(FAMOUNTBEFORE, QString());
        return;
    }
    line.setText(FQTY, cellnum::write(*qty, s.qtyround));
    // The price is read back from the cell so that the amount follows what the line holds. A price
    // of 2.5 and a quantity of 4 give 10; an empty price gives an empty amount, not 0.
    const QString priceCell = line.trimmed(FPRICE);
    const auto pv = cellnum::figure(priceCell, QString());
    const QString amount = priceCell.isEmpty() || !pv ? QString() : cellnum::write(*pv * *qty, s.jineround);
    line.setText(FAMOUNT, amount);
    if (!plain)
        line.setText(FAMOUNTBEFORE, amount);
}

std::optional<qint32> FindBarcode(const QString& text, const BillSettings& s, ProductLookup& lookup)
{
    const QString t = text.trimmed();
    // Length is measured after trimming, so blanks do not help a text reach the minimum, and an
    // empty text is refused even with a minimum of 0.
    if (t.isEmpty() || t.size() < s.barcodeMinLength)
        return std::nullopt;
    return lookup.byBarcode(t);
}

} // namespace bills
