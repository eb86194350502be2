// The line arithmetic of the bill editors on document lines: each row is one
// cell edit written like the worked examples (settings, the line before, the
// edited cell, the cells after). The product master is held in memory.

#include "BillDocument.h"
#include "BillFields.h"
#include "BillTotals.h"
#include "FakeProducts.h"
#include "LineArithmetic.h"
#include "LineCases.h"
#include "ProductToLine.h"

#include <QtTest>

using namespace bills;
using linecases::pairs;
using linecases::settingsFrom;

namespace {

// Applies single cell edits, product entries, weight shares and bill totals to lines in memory and
// compares the resulting cell texts. product and master build the stock of products, prices and
// customer factors, and editLine writes the starting cells into a new line before it hands that
// line to CellEdited. The data functions hold the cases as "field=value" text, which pairs splits
// both for filling the line and for checking it. The cell edit tables run the same call under
// different LineMath values, because discounted, order and stock lines follow different rules. A
// field must already hold the typed text when its edit is run.
ProductRow product(qint32 id, const QString& code, const QString& model, const QString& spec, const QString& perPiece,
                   const QString& weight)
{
    ProductRow p;
    p.modelId = id;
    p.bianma = code;
    p.name = QStringLiteral("铜芯线");
    p.xinghao = model;
    p.guige = spec;
    p.unit = QStringLiteral("米");
    p.unit2 = QStringLiteral("卷");
    p.linkProperty[0] = QStringLiteral("国标");
    p.cbPrice = QStringLiteral("7.5");
    p.factoryPrice = QStringLiteral("9.5");
    p.jianQty = perPiece;
    p.weight = weight;
    return p;
}

// Products 3 and 4 share the code C3 on purpose, so a lookup by that code is ambiguous. Product 2
// has no weight and product 3 has one that is not a number, which the weight cases need. The
// result is returned by value, so a test can change its own copy.
test::FakeProducts master()
{
    test::FakeProducts m;
    m.products << product(1, QStringLiteral("A1"), QStringLiteral("BV"), QStringLiteral("2.5"), QStringLiteral("50"),
                          QStringLiteral("0.5"))
               << product(2, QStringLiteral("B2"), QStringLiteral("BVR"), QStringLiteral("4"), QStringLiteral("100"),
                          QString())
               << product(3, QStringLiteral("C3"), QStringLiteral("RVV"), QStringLiteral("2*1"), QStringLiteral("20"),
                          QStringLiteral("abc"))
               << product(4, QStringLiteral("C3"), QStringLiteral("RVV"), QStringLiteral("3*1"), QString(), QString());
    m.prices.insert(test::FakeProducts::key(QStringLiteral("BV"), QStringLiteral("2.5")), QStringLiteral("100"));
    m.prices2.insert(test::FakeProducts::key(QStringLiteral("BV"), QStringLiteral("2.5")), QStringLiteral("8"));
    m.factors.insert(QStringLiteral("甲"), QStringLiteral("0.9"));
    // A factor of 0 is stored to show that it does not turn the proposed price into 0.
    m.factors.insert(QStringLiteral("乙"), QStringLiteral("0"));
    return m;
}

// The cell edit of `field` run on a line of `before`'s cells; the line is the
// document's only one.
EditOutcome editLine(BillDocument& doc, const QString& before, const QString& field, const QString& settings,
                     const QString& customer, LineMath math = LineMath::Discounted)
{
    BillLine& line = doc.addLine();
    // The typed text of the edited cell is part of `before`, so it has to be in the line before
    // CellEdited reads it.
    for (const auto& [k, v] : pairs(before))
        line.setText(k, v);
    test::FakeProducts m = master();
    return CellEdited(line, field, settingsFrom(settings), m, customer, math);
}

} // namespace

class TestLineArithmetic : public QObject {
    Q_OBJECT

private slots:
    void cellEdits_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("before"); // the line with the typed text in its cell
        QTest::addColumn<QString>("edited"); // the field edited
        QTest::addColumn<QString>("after");  // cells expected afterwards
        QTest::addColumn<bool>("totals");
        QTest::addColumn<QString>("warning");

        const QString none;
        // 1,200 is read as 1200, and 1200 x 2.5 = 3000.00. The cell is written back by the
        // quantity pattern, which has no grouping here, so the comma goes.
        QTest::newRow("quantity with thousands separator")
            << none << none << "FQTY=1,200;FPRICE=2.5"
            << "FQTY"
            << "FAMOUNT=3000.00;FAMOUNTBEFORE=3000.00;FZHEKOUAMOUNT=0.00;FQTY=1200.00" << true << none;
        // FZHEKOU 9 means nine tenths and applies to the main quantity alone: 10 x 10 x 0.9 + 3 x
        // 2 = 96. Without the discount it is 106, and the difference of 10 is FZHEKOUAMOUNT.
        QTest::newRow("discount with second quantity")
            << none << none << "FQTY=10;FPRICE=10;FZHEKOU=9;FQTY2=3;FPRICE2=2"
            << "FZHEKOU"
            << "FAMOUNT=96.00;FAMOUNTBEFORE=106.00;FZHEKOUAMOUNT=10.00;FZHEKOU=9" << true << none;
        // The amount uses the price as typed, 100 x 3.14159 = 314.159. Rounding the price to 3.14
        // first would give 314.00.
        QTest::newRow("price rounded after the amount") << none << none << "FQTY=100;FPRICE=3.14159"
                                                        << "FPRICE"
                                                        << "FAMOUNT=314.16;FPRICE=3.14" << true << none;
        // A typed discount amount is simply taken off, 100 - 5 = 95, and FZHEKOU keeps its 9
        // instead of being worked back from it.
        QTest::newRow("discount amount") << none << none << "FAMOUNTBEFORE=100.00;FZHEKOU=9;FZHEKOUAMOUNT=5"
                                         << "FZHEKOUAMOUNT"
                                         << "FAMOUNT=95.00;FZHEKOUAMOUNT=5.00;FZHEKOU=9" << true << none;
        QTest::newRow("quantity not a number recomputes nothing") << none << none << "FQTY=abc;FPRICE=2;FAMOUNT=7.00"
                                                                  << "FQTY"
                                                                  << "FQTY=abc;FAMOUNT=7.00" << false << none;
        // The amount is 4 x 1 + 2 x 1.5 = 7. The weight is 4 x 0.5 = 2.00, so the second quantity
        // adds to the amount but not to the weight.
        QTest::newRow("second quantity typed stays as typed and weighs the main quantity")
            << none << none << "FXINGHAO=BV;FGUIGE=2.5;FQTY=4;FPRICE=1;FQTY2=2;FPRICE2=1.5"
            << "FQTY2"
            << "FAMOUNT=7.00;FQTY2=2;FWEIGHT=2.00" << true << none;
        // The list price 100 times the factor 0.9 gives 90. With a customer factor in force
        // FPRICE2 is emptied, although the master holds 8 for this product.
        QTest::newRow("customer factor on the proposed price")
            << "AutoFillPrice=1;PRICEZHEKOU=1"
            << "甲"
            << "FXINGHAO=BV;FGUIGE=2.5;FPRICE2=9"
            << "FXINGHAO"
            << "FPRICE=90;FPRICE2=;FGRCB=7.5;FUNIT=米;FBIANMA=A1;FLINKPROPERTY1=国标" << true << none;
        QTest::newRow("customer factor 0 counts as full price") << "AutoFillPrice=1;PRICEZHEKOU=1"
                                                                << "乙"
                                                                << "FXINGHAO=BV;FGUIGE=2.5"
                                                                << "FGUIGE"
                                                                << "FPRICE=100" << true << none;
        // The unit is filled before the missing customer ends the edit, so the line is partly
        // changed: FPRICE keeps 5 and no totals are asked for.
        QTest::newRow("customer factor without a customer stops")
            << "AutoFillPrice=1;PRICEZHEKOU=1" << none << "FXINGHAO=BV;FGUIGE=2.5;FPRICE=5"
            << "FXINGHAO"
            << "FPRICE=5;FUNIT=米" << false << none;
        // Without PRICEZHEKOU the factor of 甲 is not used. The second price 8 is filled but adds
        // nothing to 2 x 100, since there is no second quantity.
        QTest::newRow("prices without factor") << "AutoFillPrice=1"
                                               << "甲"
                                               << "FXINGHAO=BV;FGUIGE=2.5;FQTY=2"
                                               << "FGUIGE"
                                               << "FPRICE=100;FPRICE2=8;FAMOUNT=200.00;FSHUILV=" << true << none;
        // For a model the master does not know, the unit and code stay while the properties of the
        // former product are cleared.
        QTest::newRow("unknown model keeps units and code, empties properties")
            << none << none << "FXINGHAO=ZZ;FGUIGE=9;FUNIT=卷;FBIANMA=K;FLINKPROPERTY1=旧"
            << "FXINGHAO"
            << "FUNIT=卷;FBIANMA=K;FLINKPROPERTY1=" << true << none;
        // The parts multiply to 2 x 3 x 50 = 300 and are also kept one by one in FGUIGE1 to
        // FGUIGE3. With no price on the line, the discount and both amounts are emptied rather
        // than left stale.
        QTest::newRow("quantity from the specification")
            << "GuigeToQty=1" << none << "FXINGHAO=X;FGUIGE=2*3*50;FZHEKOU=9;FAMOUNTBEFORE=5"
            << "FGUIGE"
            << "FQTY=300.00;FGUIGE1=2;FGUIGE2=3;FGUIGE3=50;FZHEKOU=;FZHEKOUAMOUNT=;FAMOUNTBEFORE=;FAMOUNT=" << true
            << none;
        QTest::newRow("specification with a price")
            << "GuigeToQty=1" << none << "FXINGHAO=X;FGUIGE=2*50;FPRICE=2"
            << "FGUIGE"
            << "FQTY=100.00;FGUIGE1=2;FGUIGE2=50;FAMOUNT=200.00" << true << none;
        // The old quantity 5 is emptied along with the warning, so it cannot stand beside a
        // specification it does not belong to.
        QTest::newRow("bad specification warns") << "GuigeToQty=1" << none << "FXINGHAO=X;FGUIGE=3*x;FQTY=5"
                                                 << "FGUIGE"
                                                 << "FQTY=" << false << "规格必须由数字和分隔符号[*]组成！";
        // An empty specification has no factors, and the quantity becomes 1.00 rather than empty
        // or 0.
        QTest::newRow("specification emptied") << "GuigeToQty=1" << none << "FXINGHAO=X;FGUIGE="
                                               << "FGUIGE"
                                               << "FQTY=1.00" << true << none;
        // Empty factors count as 1, so the quantity is 2 x 1 x 1 x 1 = 2.00. FQTY2 is emptied, and
        // without a price the amount is written as 0.00.
        QTest::newRow("derived quantity, product, empty factors count 1")
            << "TUIDAOSUANFA=0" << none << "FTDQTY1=2;FQTY2=4"
            << "FTDQTY1"
            << "FQTY=2.00;FQTY2=;FTDQTY1=2.00;FAMOUNT=0.00" << true << none;
        // Formula 4 adds two products: 2 x 3 + 4 x 5 = 26, and 26 x 2 = 52.
        QTest::newRow("derived quantity, formula 4")
            << "TUIDAOSUANFA=4" << none << "FTDQTY1=2;FTDQTY2=3;FTDQTY3=4;FTDQTY4=5;FPRICE=2"
            << "FTDQTY4"
            << "FQTY=26.00;FAMOUNT=52.00" << true << none;
        // The sum 1 + 2 is divided by 1 in place of the 0, which keeps the division possible.
        QTest::newRow("derived quantity, divisor 0 reads 1")
            << "TUIDAOSUANFA=1;divisor=0" << none << "FTDQTY1=1;FTDQTY2=2"
            << "FTDQTY2"
            << "FQTY=3.00" << true << none;
        // The discount 9 is emptied by the colour edit, so the amount is the full 30 x 2 = 60 and
        // not 54.
        QTest::newRow("colour quantities") << "AUTOCALQTY=0" << none << "FCQTY1=10;FCQTY2=20;FZHEKOU=9;FPRICE=2"
                                           << "FCQTY2"
                                           << "FQTY=30.00;FZHEKOU=;FAMOUNT=60.00;FAMOUNTBEFORE=60.00" << true << none;
        // With AUTOCALQTY=1 the colours count pieces: 2 + 3 = 5 goes to FJIANQTY, and 5 x 100 =
        // 500 to FQTY.
        QTest::newRow("colour quantities count pieces of a pack")
            << "AUTOCALQTY=1" << none << "FPACK=100;FCQTY1=2;FCQTY3=3"
            << "FCQTY3"
            << "FJIANQTY=5.00;FQTY=500.00" << true << none;
        // A pack that cannot be read empties both pieces and quantity, yet the totals are still
        // refreshed because the old 9 no longer counts.
        QTest::newRow("colour quantities with a pack that is not a number")
            << "AUTOCALQTY=1" << none << "FPACK=箱;FCQTY1=2;FQTY=9"
            << "FCQTY1"
            << "FJIANQTY=;FQTY=" << true << none;
        // With AUTOCALQTY=0 the pieces are multiplied by the product's own 50 per piece: 4 x 50 =
        // 200, which weighs 200 x 0.5 = 100.
        QTest::newRow("pieces times the product's quantity per piece, and weight")
            << "AUTOCALQTY=0" << none << "FXINGHAO=BV;FGUIGE=2.5;FJIANQTY=4;FPRICE=1"
            << "FJIANQTY"
            << "FQTY=200.00;FWEIGHT=100.00;FAMOUNT=200.00" << true << none;
        QTest::newRow("pieces, product without weight empties the weight")
            << "AUTOCALQTY=0" << none << "FXINGHAO=BVR;FGUIGE=4;FJIANQTY=2;FWEIGHT=9"
            << "FJIANQTY"
            << "FQTY=200.00;FWEIGHT=" << true << none;
        // A weight of "abc" leaves the cell as it was, whereas the empty weight in the row above
        // clears it.
        QTest::newRow("pieces, weight not a number keeps the weight")
            << "AUTOCALQTY=0" << none << "FXINGHAO=RVV;FGUIGE=2*1;FJIANQTY=1;FWEIGHT=9"
            << "FJIANQTY"
            << "FQTY=20.00;FWEIGHT=9" << true << none;
        QTest::newRow("pieces times the line's pack") << "AUTOCALQTY=1" << none << "FPACK=100;FJIANQTY=3"
                                                      << "FJIANQTY"
                                                      << "FQTY=300.00" << true << none;
        // Pieces that are not a number empty everything that follows from them, the second
        // quantity included.
        QTest::newRow("pieces not a number empty the quantities")
            << "AUTOCALQTY=1" << none << "FPACK=100;FJIANQTY=x;FQTY=5;FQTY2=1;FAMOUNT=3"
            << "FJIANQTY"
            << "FQTY=;FQTY2=;FAMOUNT=" << true << none;
        // The code brings in model, specification and prices first, so the amount can use the new
        // price: 3 x 100 = 300.
        QTest::newRow("product code fills the line")
            << "AutoFillPrice=1;DEFAULTSHUILV=13" << none << "FBIANMA=A1;FQTY=3"
            << "FBIANMA"
            << "FNAME=铜芯线;FXINGHAO=BV;FGUIGE=2.5;FUNIT=米;FUNIT2=卷;FSHUILV=13;FGRCB=7.5;FPRICE=100;FPRICE2=8;FAMOUNT=300.00"
            << true << none;
        // Neither product with the code C3 is picked, and the name already on the line stays. The
        // totals are refreshed all the same.
        QTest::newRow("a code two products share fills nothing") << "AutoFillPrice=1" << none << "FBIANMA=C3;FNAME=旧"
                                                                 << "FBIANMA"
                                                                 << "FNAME=旧;FXINGHAO=" << true << none;
        // The cell holds a single space, which counts as empty.
        QTest::newRow("code emptied does nothing, not even totals") << none << none << "FBIANMA= "
                                                                    << "FBIANMA"
                                                                    << "FNAME=" << false << none;
        // The grouping of qtyround reaches the quantity cell alone; the amount has its own pattern
        // and shows no comma.
        QTest::newRow("thousands pattern") << "qtyround=#,##0.00" << none << "FQTY=1234.5;FPRICE=1"
                                           << "FQTY"
                                           << "FQTY=1,234.50;FAMOUNT=1234.50" << true << none;
        // A column with no arithmetic behind it leaves the quantity unformatted at 2 and the
        // amount empty.
        QTest::newRow("memo column only refreshes totals") << none << none << "FCOLOR=红;FQTY=2"
                                                           << "FCOLOR"
                                                           << "FCOLOR=红;FQTY=2;FAMOUNT=" << true << none;
    }

    void cellEdits()
    {
        QFETCH(QString, settings);
        QFETCH(QString, customer);
        QFETCH(QString, before);
        QFETCH(QString, edited);
        QFETCH(QString, after);
        QFETCH(bool, totals);
        QFETCH(QString, warning);

        BillDocument doc;
        const EditOutcome out = editLine(doc, before, edited, settings, customer);
        // Just the cells named in `after` are compared, so a case says nothing about other cells
        // that may have changed.
        for (const auto& [k, v] : pairs(after))
            QCOMPARE(doc.lines()[0].text(k), v);
        QCOMPARE(out.totals, totals);
        QCOMPARE(out.warning, warning);
    }

    // The order's plain arithmetic (amount = quantity x price) on a line
    // with the order's columns only; "error" says a not-a-number error is
    // reported.
    void orderCellEdits_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("totals");
        QTest::addColumn<bool>("error");

        QTest::newRow("quantity 3 at 2.5") << ""
                                           << "FQTY=3;FPRICE=2.5"
                                           << "FQTY"
                                           << "FAMOUNT=7.50;FQTY=3.00" << true << false;
        // 2.346 x 10 = 23.46 uses the quantity as typed; the rounded 2.35 would give 23.50.
        QTest::newRow("amount from the typed quantity, cell rounded") << ""
                                                                      << "FQTY=2.346;FPRICE=10"
                                                                      << "FQTY"
                                                                      << "FAMOUNT=23.46;FQTY=2.35" << true << false;
        QTest::newRow("price typed") << ""
                                     << "FQTY=4;FPRICE=1,200"
                                     << "FPRICE"
                                     << "FAMOUNT=4800.00;FPRICE=1200.00" << true << false;
        // Nothing on the line changes. Unlike the discounted lines, whose cases look at the
        // warning text, the order cases expect an error text here.
        QTest::newRow("quantity not a number") << ""
                                               << "FQTY=abc;FPRICE=2;FAMOUNT=7.00;FWEIGHT=1"
                                               << "FQTY"
                                               << "FQTY=abc;FAMOUNT=7.00;FWEIGHT=1" << false << true;
        QTest::newRow("colours add up") << "AUTOCALQTY=0"
                                        << "FCQTY1=4;FCQTY2=3;FPRICE=2.5"
                                        << "FCQTY2"
                                        << "FQTY=7.00;FAMOUNT=17.50;FCQTY2=3" << true << false;
        // 1.001 + 1.004 = 2.005 rounds to 2.01, and the amount follows that figure: 2.01 x 2 =
        // 4.02, where the unrounded sum would give 4.01. The typed colour cell is not rounded.
        QTest::newRow("colours ending in half a hundredth round up") << "AUTOCALQTY=0"
                                                                     << "FCQTY1=1.001;FCQTY2=1.004;FPRICE=2"
                                                                     << "FCQTY2"
                                                                     << "FQTY=2.01;FAMOUNT=4.02;FCQTY2=1.004" << true
                                                                     << false;
        QTest::newRow("colours count pieces of a pack") << "AUTOCALQTY=1"
                                                        << "FPACK=100;FCQTY1=4;FCQTY2=3;FPRICE=2.5"
                                                        << "FCQTY2"
                                                        << "FJIANQTY=7.00;FQTY=700.00;FAMOUNT=1750.00" << true << false;
        // An unreadable pack writes a bare "0", not "0.00" from the pattern, and leaves the pieces
        // at 5. Discounted lines empty both cells in this situation.
        QTest::newRow("colours with a pack that is no number write 0")
            << "AUTOCALQTY=1"
            << "FPACK=100米;FJIANQTY=5;FCQTY1=4;FPRICE=2.5;FQTY=9"
            << "FCQTY1"
            << "FJIANQTY=5;FQTY=0;FAMOUNT=0.00" << true << false;
        // The pack is read more strictly than a typed quantity or price: its comma makes it no
        // number, so 1,000 is not taken as 1000.
        QTest::newRow("colours with a grouped pack write 0") << "AUTOCALQTY=1"
                                                             << "FPACK=1,000;FCQTY1=4;FPRICE=2.5"
                                                             << "FCQTY1"
                                                             << "FQTY=0;FAMOUNT=0.00" << true << false;
        // 1.4 + 1.4 = 2.8 is rounded to 3 before it is priced, giving 7.50; 2.8 itself would give
        // 7.00.
        QTest::newRow("colours: the amount follows the rounded quantity") << "AUTOCALQTY=0;qtyround=#0"
                                                                          << "FCQTY1=1.4;FCQTY2=1.4;FPRICE=2.5"
                                                                          << "FCQTY2"
                                                                          << "FQTY=3;FAMOUNT=7.50" << true << false;
        // The figures that depended on the bad colour are emptied, while the weight stays and no
        // totals are asked for.
        QTest::newRow("colour not a number") << "AUTOCALQTY=0"
                                             << "FCQTY1=4;FCQTY5=abc;FPRICE=2.5;FQTY=4;FAMOUNT=10.00;FWEIGHT=2"
                                             << "FCQTY5"
                                             << "FQTY=;FAMOUNT=;FWEIGHT=2" << false << true;
        QTest::newRow("derived, product") << "TUIDAOSUANFA=0"
                                          << "FTDQTY1=2;FTDQTY2=3;FPRICE=5"
                                          << "FTDQTY1"
                                          << "FQTY=6.00;FAMOUNT=30.00;FTDQTY1=2.00" << true << false;
        QTest::newRow("derived, sum") << "TUIDAOSUANFA=1"
                                      << "FTDQTY1=2;FTDQTY2=3;FPRICE=5"
                                      << "FTDQTY1"
                                      << "FQTY=5.00;FAMOUNT=25.00" << true << false;
        // Formula 2 subtracts the other three from the first: 10 - 3 - 2 - 1 = 4.
        QTest::newRow("derived, formula 2") << "TUIDAOSUANFA=2"
                                            << "FTDQTY1=10;FTDQTY2=3;FTDQTY3=2;FTDQTY4=1;FPRICE=5"
                                            << "FTDQTY1"
                                            << "FQTY=4.00" << true << false;
        // Formula 3 adds the second instead: 10 + 3 - 2 - 1 = 10.
        QTest::newRow("derived, formula 3") << "TUIDAOSUANFA=3"
                                            << "FTDQTY1=10;FTDQTY2=3;FTDQTY3=2;FTDQTY4=1;FPRICE=5"
                                            << "FTDQTY1"
                                            << "FQTY=10.00" << true << false;
        // The fourth cell is empty and counts 0 here, so 2 x 3 + 4 x 0 = 6. In the plain product
        // of formula 0 an empty cell counts 1.
        QTest::newRow("derived, formula 4") << "TUIDAOSUANFA=4"
                                            << "FTDQTY1=2;FTDQTY2=3;FTDQTY3=4;FPRICE=5"
                                            << "FTDQTY1"
                                            << "FQTY=6.00" << true << false;
        // The same three cells that give 6 under formula 4 give 10 under formula 5, which keeps
        // the two apart.
        QTest::newRow("derived, formula 5") << "TUIDAOSUANFA=5"
                                            << "FTDQTY1=2;FTDQTY2=3;FTDQTY3=4;FPRICE=5"
                                            << "FTDQTY1"
                                            << "FQTY=10.00" << true << false;
        // The divisor is applied to the finished product: 2000 x 3 / 1000 = 6.
        QTest::newRow("derived, divisor 1000") << "TUIDAOSUANFA=0;divisor=1000"
                                               << "FTDQTY1=2000;FTDQTY2=3;FPRICE=5"
                                               << "FTDQTY1"
                                               << "FQTY=6.00;FAMOUNT=30.00" << true << false;
        // 0.26 is rounded to 0.3 first, so the amount is 1.50 and not 1.30.
        QTest::newRow("derived, one decimal") << "TUIDAOSUANFA=0;qtyround=#0.0"
                                              << "FTDQTY1=0.26;FPRICE=5"
                                              << "FTDQTY1"
                                              << "FQTY=0.3;FAMOUNT=1.50" << true << false;
        // With FTDQTY1 itself cleared the product is 0.00, not 3 as it would be if that cell
        // counted 1. The old 6 must not survive.
        QTest::newRow("derived, cleared") << "TUIDAOSUANFA=0"
                                          << "FTDQTY1=;FTDQTY2=3;FPRICE=5;FQTY=6"
                                          << "FTDQTY1"
                                          << "FQTY=0.00;FAMOUNT=0.00" << true << false;
        QTest::newRow("derived, not a number") << "TUIDAOSUANFA=1"
                                               << "FTDQTY1=x;FPRICE=5;FQTY=6;FAMOUNT=30"
                                               << "FTDQTY1"
                                               << "FQTY=;FAMOUNT=" << false << true;
        // 3 x 50 = 150 is worked out as on discounted lines, but the weight stays at 9 instead of
        // becoming 75.
        QTest::newRow("pieces never touch the weight") << "AUTOCALQTY=0"
                                                       << "FXINGHAO=BV;FGUIGE=2.5;FJIANQTY=3;FPRICE=2;FWEIGHT=9"
                                                       << "FJIANQTY"
                                                       << "FQTY=150.00;FAMOUNT=300.00;FWEIGHT=9" << true << false;
        // A model edit respects what was entered: the unit 卷 and the second property stay, while
        // the code and the empty first property are filled. The name is not written.
        QTest::newRow("model fills only the empty unit and properties")
            << ""
            << "FXINGHAO=BV;FGUIGE=2.5;FUNIT=卷;FLINKPROPERTY1=;FLINKPROPERTY2=旧"
            << "FGUIGE"
            << "FUNIT=卷;FBIANMA=A1;FLINKPROPERTY1=国标;FLINKPROPERTY2=旧;FNAME=" << true << false;
        QTest::newRow("model priced: cost is the product's cost price")
            << "AutoFillPrice=1;CBPRICEFROM=1"
            << "FXINGHAO=BV;FGUIGE=2.5;FQTY=2"
            << "FXINGHAO"
            << "FPRICE=100;FGRCB=7.5;FAMOUNT=200.00" << true << false;
        // Entering the code replaces the unit 卷 by the product's 米, where a model edit would have
        // kept it.
        QTest::newRow("code fills the line, priced")
            << "AutoFillPrice=1"
            << "FBIANMA=A1;FQTY=3;FUNIT=卷"
            << "FBIANMA"
            << "FNAME=铜芯线;FXINGHAO=BV;FGUIGE=2.5;FUNIT=米;FGRCB=7.5;FPRICE=100;FAMOUNT=300.00" << true << false;
        // 3 x 0.3333 = 0.9999 rounds to 1.00, while the pieces stay as typed.
        QTest::newRow("pieces with a small pack") << "AUTOCALQTY=1"
                                                  << "FPACK=0.3333;FJIANQTY=3;FPRICE=2"
                                                  << "FJIANQTY"
                                                  << "FQTY=1.00;FAMOUNT=2.00;FJIANQTY=3" << true << false;
    }

    void orderCellEdits()
    {
        QFETCH(QString, settings);
        QFETCH(QString, before);
        QFETCH(QString, edited);
        QFETCH(QString, after);
        QFETCH(bool, totals);
        QFETCH(bool, error);

        BillDocument doc;
        // The column list has to be set before editLine adds its line, since it decides which
        // cells that line can hold.
        QStringList fields{"FBIANMA", "FNAME",   "FXINGHAO", "FGUIGE",   "FUNIT", "FPACK",          "FQTY",
                           "FPRICE",  "FAMOUNT", "FWEIGHT",  "FJIANQTY", "FGRCB", "FLINKPROPERTY1", "FLINKPROPERTY2"};
        for (int i = 1; i <= 10; ++i)
            fields << fld::colourQty(i);
        for (int i = 1; i <= 4; ++i)
            fields << fld::derivedQty(i);
        doc.setLineFields(fields);
        const EditOutcome out = editLine(doc, before, edited, settings, QString(), LineMath::Simple);
        const BillLine& line = doc.lines()[0];
        for (const auto& [k, v] : pairs(after))
            QCOMPARE(line.text(k), v);
        QCOMPARE(out.totals, totals);
        // The wording of the error is left open; the case fixes only whether there is one.
        QCOMPARE(!out.error.isEmpty(), error);
        // The order has no discounted amounts: nothing beside its columns appears.
        QVERIFY(!line.has(fld::FAMOUNTBEFORE));
        QVERIFY(!line.has(fld::FZHEKOUAMOUNT));
    }

    // Lines whose exact figure ends in half a unit of its column's last
    // decimal: each shows the figure rounded once, half away from zero, as
    // the reports round the stored lines. A difference of near figures, a
    // part taken off by a negative second quantity, a quotient: where binary
    // fractions land just below the half.
    void halfUnitsRoundAway_data()
    {
        // LineMath travels through the table as an int and is cast back in the test, as QFETCH
        // needs a type that Qt's meta-type system knows.
        QTest::addColumn<int>("math");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("after");

        const int discounted = int(LineMath::Discounted);
        const int simple = int(LineMath::Simple);
        const int stock = int(LineMath::Stock);
        // 3 x 0.335 is exactly 1.005, but the nearest double lies just below it and would round to
        // 1.00.
        QTest::newRow("3 x 0.335") << discounted << "" << "FQTY=3;FPRICE=0.335"
                                   << "FQTY"
                                   << "FAMOUNT=1.01;FAMOUNTBEFORE=1.01;FZHEKOUAMOUNT=0.00";
        // Half a unit goes away from zero on returns too: -1.005 becomes -1.01, not -1.00.
        QTest::newRow("a return: -3 x 0.335") << discounted << "" << "FQTY=-3;FPRICE=0.335"
                                              << "FQTY"
                                              << "FAMOUNT=-1.01;FAMOUNTBEFORE=-1.01";
        QTest::newRow("order, 7.5 x 1.15") << simple << "" << "FQTY=7.5;FPRICE=1.15"
                                           << "FQTY"
                                           << "FAMOUNT=8.63";
        QTest::newRow("stock bill, 0.1 x 0.15") << stock << "" << "FQTY=0.1;FPRICE=0.15"
                                                << "FPRICE"
                                                << "FAMOUNT=0.02";
        // 2.4 x 0.45 x 0.85 = 0.918, less 9.03 x 0.1 = 0.903, leaves 0.015 and so 0.02. Before the
        // discount it is 1.08 - 0.903 = 0.177, shown as 0.18, and the discount is 0.162, shown as
        // 0.16.
        QTest::newRow("discount with a second quantity taken off")
            << discounted << "" << "FQTY=2.4;FPRICE=0.45;FZHEKOU=8.5;FQTY2=-9.03;FPRICE2=0.1"
            << "FZHEKOU"
            << "FAMOUNT=0.02;FAMOUNTBEFORE=0.18;FZHEKOUAMOUNT=0.16";
        // 96.80 - 95.435 = 1.365 gives 1.37. Rounding the typed discount to 95.44 first would
        // leave 1.36.
        QTest::newRow("amount from a typed discount amount")
            << discounted << "" << "FAMOUNTBEFORE=96.80;FZHEKOUAMOUNT=95.435"
            << "FZHEKOUAMOUNT"
            << "FAMOUNT=1.37";
        // 8.125 - 8.05 = 0.075 becomes 0.08, and the amount is priced from that rounded quantity:
        // 0.80, not 0.75.
        QTest::newRow("derived quantity, a + b - c - d") << discounted << "TUIDAOSUANFA=3"
                                                         << "FTDQTY1=8.125;FTDQTY3=8.05;FPRICE=10"
                                                         << "FTDQTY1"
                                                         << "FQTY=0.08;FAMOUNT=0.80";
        QTest::newRow("order, derived quantity, a - b - c - d") << simple << "TUIDAOSUANFA=2"
                                                                << "FTDQTY1=1000.005;FTDQTY2=1000;FPRICE=1"
                                                                << "FTDQTY2"
                                                                << "FQTY=0.01;FAMOUNT=0.01";
        // 1.005 x 3 / 3 has to come back to exactly 1.005 to round to 1.01, so the division must
        // not lose the half.
        QTest::newRow("specification over a divisor of 3")
            << discounted << "GuigeToQty=1;divisor=3" << "FXINGHAO=X;FGUIGE=1.005*3;FPRICE=1"
            << "FGUIGE"
            << "FQTY=1.01;FAMOUNT=1.01";
        // The colours make 3 pieces, and 3 x 0.335 = 1.005 becomes 1.01.
        QTest::newRow("colours times a pack") << discounted << "AUTOCALQTY=1" << "FPACK=0.335;FCQTY1=1;FCQTY2=2"
                                              << "FCQTY2"
                                              << "FJIANQTY=3.00;FQTY=1.01";
    }

    void halfUnitsRoundAway()
    {
        QFETCH(int, math);
        QFETCH(QString, settings);
        QFETCH(QString, before);
        QFETCH(QString, edited);
        QFETCH(QString, after);

        BillDocument doc;
        editLine(doc, before, edited, settings, QString(), LineMath(math));
        const BillLine& line = doc.lines()[0];
        // The message names the field and both texts, because one row checks several cells.
        for (const auto& [k, v] : pairs(after))
            QVERIFY2(line.text(k) == v, qPrintable(k + ": " + line.text(k) + " != " + v));
    }

    // The dropped FZHEKOU leaves the amount at 2 x 3 = 6.00; a discount of 5 would have made it
    // 3.00. The three stored values at the end show that the edit added no cell of its own.
    void aMissingColumnIsNeitherReadNorWritten()
    {
        BillDocument doc;
        doc.setLineFields({QStringLiteral("FQTY"), QStringLiteral("FPRICE"), QStringLiteral("FAMOUNT")});
        BillLine& line = doc.addLine();
        line.setText(fld::FQTY, QStringLiteral("2"));
        line.setText(fld::FPRICE, QStringLiteral("3"));
        line.setText(fld::FZHEKOU, QStringLiteral("5")); // not a column: dropped, reads as full price
        test::FakeProducts m = master();
        CellEdited(line, fld::FQTY, settingsFrom(QString()), m, QString());
        QCOMPARE(line.text(fld::FAMOUNT), QStringLiteral("6.00"));
        QVERIFY(!line.has(fld::FAMOUNTBEFORE));
        QCOMPARE(line.text(fld::FAMOUNTBEFORE), QString());
        QCOMPARE(line.values().size(), 3);
    }

    // A product entered by its id (picker or barcode) on a line that held
    // another product with a discount and second figures: what each sales
    // kind writes, keeps and empties.
    void productEntry_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("after");

        // These pieces are joined into the expected text of the rows without price fill. They
        // separate what the product overwrites from the figures that must outlive the former
        // product.
        const QString productCells = "FBIANMA=A1;FNAME=铜芯线;FXINGHAO=BV;FGUIGE=2.5;FUNIT=米;FLINKPROPERTY1=国标;";
        const QString figuresKept = "FQTY=9;FAMOUNT=63;FAMOUNTBEFORE=70;FGRCB=1;";
        const QString discountKept = "FZHEKOU=9;FZHEKOUAMOUNT=5;FQTY2=2;FPRICE2=3";

        QTest::newRow("delivery note, no price fill: discount and second figures emptied")
            << 103 << 1 << "DEFAULTSHUILV=13"
            << productCells + figuresKept + "FUNIT2=卷;FSHUILV=13;FPRICE=7;FZHEKOU=;FZHEKOUAMOUNT=;FQTY2=;FPRICE2=";
        // The cost 6.25 is the average price, chosen by CBPRICEFROM=1, and not the product's 7.5.
        // The quantity becomes 2, so both amounts are 2 x 12.5 = 25.
        QTest::newRow("delivery note, priced with a default quantity of 2")
            << 103 << 1 << "AutoFillPrice=1;TIAOMAINPUTQTY=2;CBPRICEFROM=1"
            << "FGRCB=6.25;FPRICE=12.5;FPRICE2=8;FQTY=2.00;FAMOUNT=25.00;FAMOUNTBEFORE=25.00;FZHEKOU=;FQTY2=";
        // An order leaves the second unit and the tax rate alone, even with DEFAULTSHUILV set.
        QTest::newRow("order, no price fill: the product cells only")
            << 102 << 1 << "DEFAULTSHUILV=13"
            << productCells + figuresKept + "FUNIT2=旧;FSHUILV=6;FPRICE=7;" + discountKept;
        // The order takes the cost 7.5 even though CBPRICEFROM=1 and an average exists.
        // FAMOUNTBEFORE keeps its old 70, as the order does not work it out.
        QTest::newRow("order, priced: the product's cost, no second price")
            << 102 << 1 << "AutoFillPrice=1;TIAOMAINPUTQTY=1;CBPRICEFROM=1;DEFAULTSHUILV=13"
            << "FGRCB=7.5;FPRICE=12.5;FQTY=1.00;FAMOUNT=12.50;FAMOUNTBEFORE=70;FUNIT2=旧;FSHUILV=6;" + discountKept;
        // An empty TIAOMAINPUTQTY does not mean "keep": the old 9 and its amount are cleared,
        // since they belonged to the former product.
        QTest::newRow("order, no default quantity clears quantity and amount")
            << 102 << 1 << "AutoFillPrice=1;TIAOMAINPUTQTY="
            << "FQTY=;FAMOUNT=;FAMOUNTBEFORE=70;FPRICE=12.5";
        // Without price fill a return still gets a price, the product's factory price 9.5, where
        // the delivery note keeps the old 7.
        QTest::newRow("return, no price fill: factory price, tax rate, discount kept")
            << 105 << 1 << "DEFAULTSHUILV=13"
            << productCells + figuresKept + "FUNIT2=卷;FSHUILV=13;FPRICE=9.5;" + discountKept;
        // The discount and second quantity stay in their cells but do not enter the amount: it is
        // 1 x 12.5 = 12.50, without the nine tenths or the 2 x 8.
        QTest::newRow("return, priced with a default quantity of 1")
            << 105 << 1 << "AutoFillPrice=1;TIAOMAINPUTQTY=1;CBPRICEFROM=1"
            << "FGRCB=6.25;FPRICE=12.5;FPRICE2=8;FQTY=1.00;FAMOUNT=12.50;FAMOUNTBEFORE=12.50;FZHEKOU=9;FZHEKOUAMOUNT=5;"
               "FQTY2=2";
        QTest::newRow("return, no default quantity clears quantity and both amounts")
            << 105 << 1 << "AutoFillPrice=1;TIAOMAINPUTQTY="
            << "FQTY=;FAMOUNT=;FAMOUNTBEFORE=;FPRICE=12.5;FZHEKOU=9";
        // Id 99 is not in the master. The cells that describe a product are emptied, but quantity,
        // cost and discount stay.
        QTest::newRow("return, unknown product: product cells and factory price emptied")
            << 105 << 99 << ""
            << "FBIANMA=;FNAME=;FXINGHAO=;FGUIGE=;FUNIT=;FUNIT2=;FLINKPROPERTY1=;FPRICE=;FQTY=9;FGRCB=1;"
                   + discountKept;
        // The default quantity is written even for an unknown product; with no price to multiply,
        // both amounts are empty instead of 0.00.
        QTest::newRow("return, unknown product priced: prices emptied, no amount")
            << 105 << 99 << "AutoFillPrice=1;TIAOMAINPUTQTY=1"
            << "FPRICE=;FPRICE2=;FGRCB=;FQTY=1.00;FAMOUNT=;FAMOUNTBEFORE=";
    }

    void productEntry()
    {
        QFETCH(int, kind);
        QFETCH(int, id);
        QFETCH(QString, settings);
        QFETCH(QString, after);

        BillDocument doc(kind);
        BillLine& line = doc.addLine();
        // Every cell starts with a value unlike the new product's, so a kept, a replaced and an
        // emptied cell can be told apart.
        for (const auto& [k, v] : pairs("FBIANMA=Z9;FNAME=旧线;FXINGHAO=RV;FGUIGE=1;FUNIT=卷;FUNIT2=旧;FSHUILV=6;"
                                        "FLINKPROPERTY1=旧;FPRICE=7;FQTY=9;FAMOUNT=63;FAMOUNTBEFORE=70;FGRCB=1;"
                                        "FZHEKOU=9;FZHEKOUAMOUNT=5;FQTY2=2;FPRICE2=3"))
            line.setText(k, v);
        test::FakeProducts m = master();
        // This replaces the 100 from master for this test. The average is added here because
        // master holds none.
        m.prices.insert(test::FakeProducts::key("BV", "2.5"), "12.5");
        m.averages.insert(test::FakeProducts::key("BV", "2.5"), "6.25");
        // billKind is dereferenced at once, so each kind in the table must be one it knows.
        FillLineFromProduct(line, m.byId(id), settingsFrom(settings), m, QString(), *bills::billKind(kind));
        for (const auto& [k, v] : pairs(after))
            QVERIFY2(line.text(k) == v, qPrintable(k + ": " + line.text(k) + " != " + v));
    }

    // A line brought in from another bill weighs what its quantity weighs.
    void weightOfPart_data()
    {
        QTest::addColumn<double>("weight");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("part");
        QTest::addColumn<double>("expected");
        // The share is weight x part / quantity: 90 x 10 / 30 = 30.
        QTest::newRow("10 of 30 rolls") << 90.0 << 30.0 << 10.0 << 30.0;
        QTest::newRow("the whole line") << 12.5 << 100.0 << 100.0 << 12.5;
        QTest::newRow("70 of 100 metres") << 12.5 << 100.0 << 70.0 << 8.75;
        // The result keeps its full precision; rounding to the column's decimals is left to the
        // caller.
        QTest::newRow("a third, not rounded here") << 10.0 << 3.0 << 1.0 << 10.0 / 3.0;
        QTest::newRow("nothing left") << 50.0 << 10.0 << 0.0 << 0.0;
        // A quantity of 0 cannot be divided by, so the whole weight is returned.
        QTest::newRow("no quantity to share by") << 50.0 << 0.0 << 0.0 << 50.0;
        QTest::newRow("no weight") << 0.0 << 10.0 << 6.0 << 0.0;
        // The signs of quantity and part cancel, so the share keeps the sign of the weight: -20 x
        // -2 / -8 = -5.
        QTest::newRow("a return stored negative") << -20.0 << -8.0 << -2.0 << -5.0;
    }
    void weightOfPart()
    {
        QFETCH(double, weight);
        QFETCH(double, quantity);
        QFETCH(double, part);
        QFETCH(double, expected);
        using numbertext::ExactDecimal;
        const ExactDecimal w = WeightOfPart(ExactDecimal::FromFigure(weight), ExactDecimal::FromFigure(quantity),
                                            ExactDecimal::FromFigure(part));
        // QCOMPARE allows doubles a tiny relative difference, which the case of a third relies on.
        QCOMPARE(w.toDouble(), expected);
    }

    void totalsAndWords_data()
    {
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("jineround");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("plain") << QStringList{"1", "", "2.5"} << QStringList{"1000", "", "234.5"} << "#0.00"
                               << "3.50"
                               << "1234.50"
                               << "壹仟贰佰叁拾肆元伍角整";
        // jineround shapes the amount alone: the quantity stays ungrouped, and the words are the
        // same as for the plain pattern.
        QTest::newRow("grouped") << QStringList{"1,000"} << QStringList{"1,234.5"} << "#,##0.00"
                                 << "1000.00"
                                 << "1,234.50"
                                 << "壹仟贰佰叁拾肆元伍角整";
        // Cells that are not numbers are passed over without spoiling the sum, so 2 and 1 remain.
        QTest::newRow("text cells count nothing") << QStringList{"abc", "2"} << QStringList{"x", "1"} << "#0.00"
                                                  << "2.00"
                                                  << "1.00"
                                                  << "壹元整";
        QTest::newRow("empty") << QStringList{""} << QStringList{""} << "#0.00"
                               << "0.00"
                               << "0.00"
                               << "零元";
    }

    void totalsAndWords()
    {
        QFETCH(QStringList, quantities);
        QFETCH(QStringList, amounts);
        QFETCH(QString, jineround);
        BillSettings s;
        s.jineround = jineround;
        BillDocument doc;
        // Both lists are read with the same index, so a row needs as many amounts as quantities.
        for (int i = 0; i < quantities.size(); ++i) {
            BillLine& l = doc.addLine();
            l.setText(fld::FQTY, quantities[i]);
            l.setText(fld::FAMOUNT, amounts[i]);
        }
        const BillTotals t = ComputeTotals(doc, s);
        // QTEST compares with the named column of the current row, which is why these three are
        // not fetched above.
        QTEST(t.qty, "qty");
        QTEST(t.amount, "amount");
        QTEST(t.words, "words");
        // No line has a weight, and the total is still a formatted 0.00 rather than an empty text.
        QCOMPARE(t.weight, QStringLiteral("0.00"));
    }
};

QTEST_GUILESS_MAIN(TestLineArithmetic)
#include "tst_linearithmetic.moc"
