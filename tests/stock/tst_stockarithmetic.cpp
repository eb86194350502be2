// The product stock bills' line arithmetic and product entry on document
// lines: each row is one cell edit (settings, the line with the typed text,
// the edited cell, the cells afterwards). The product master is in memory.

#include "BillDocument.h"
#include "BillFields.h"
#include "BillKinds.h"
#include "FakeProducts.h"
#include "LineArithmetic.h"
#include "LineCases.h"
#include "ProductToLine.h"

#include <QtTest>

using namespace bills;
using linecases::pairs;
using linecases::settingsFrom;

namespace {

// Figures are passed as text, and an empty one means the product has no such value. Only the first
// link property is set, which lets a row show that a line's second one is cleared.
ProductRow product(qint32 id, const QString& code, const QString& model, const QString& spec, const QString& cost,
                   const QString& perPiece, const QString& weight)
{
    ProductRow p;
    p.modelId = id;
    p.bianma = code;
    p.name = QStringLiteral("电线");
    p.xinghao = model;
    p.guige = spec;
    p.unit = QStringLiteral("米");
    p.linkProperty[0] = QStringLiteral("国标");
    p.cbPrice = cost;
    p.jianQty = perPiece;
    p.weight = weight;
    return p;
}

// A1 belongs to one product, while C3 is shared by two with different specifications, so a lookup
// by C3 is ambiguous. The RVV products lack a quantity per piece and a weight.
test::FakeProducts master()
{
    test::FakeProducts m;
    m.products << product(1, "A1", "BV", "2.5", "1.5", "100", "0.5") << product(2, "C3", "RVV", "2*1", "3", "", "")
               << product(3, "C3", "RVV", "3*1", "4", "", "");
    // A sales price the stock bills must never take.
    m.prices.insert(test::FakeProducts::key("BV", "2.5"), "99");
    return m;
}

} // namespace

class TestStockArithmetic : public QObject {
    Q_OBJECT

private slots:
    void cellEdits_data()
    {
        // The values of each row must follow this column order and these types. The last three
        // columns describe the outcome CellEdited returns, not cells.
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("totals");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("error");

        // Serves two columns: as settings it sets nothing, as warning it expects none.
        const QString none;
        // The specification is multiplied out and divided: 2.5 x 4 x 100 = 1000, over 1000 is
        // 1.00, and at price 3 the amount is 3.00.
        QTest::newRow("specification 2.5*4*100 by 1000 at price 3")
            << "GuigeToQty=1;divisor=1000"
            << "FXINGHAO=X;FGUIGE=2.5*4*100;FPRICE=3"
            << "FGUIGE"
            << "FQTY=1.00;FGUIGE1=2.5;FGUIGE2=4;FGUIGE3=100;FAMOUNT=3.00" << true << none << false;
        // The sixth number has no part cell of its own but still counts: 1 x 2 x 3 x 4 x 5 x 6 =
        // 720.
        QTest::newRow("six numbers fill the first five parts")
            << "GuigeToQty=1"
            << "FXINGHAO=X;FGUIGE=1*2*3*4*5*6"
            << "FGUIGE"
            << "FGUIGE1=1;FGUIGE5=5;FQTY=720.00" << true << none << false;
        // The old 5 and 9 are cleared, so no quantity stays that belongs to another specification.
        // This is a warning with totals false, not an error.
        QTest::newRow("3*x warns and leaves quantity and amount empty")
            << "GuigeToQty=1"
            << "FXINGHAO=X;FGUIGE=3*x;FQTY=5;FAMOUNT=9"
            << "FGUIGE"
            << "FQTY=;FAMOUNT=" << false << "规格必须由数字和分隔符号[*]组成！" << false;
        // Blank is not treated as malformed: there is no warning and totals are refreshed. The
        // part cell keeps its old 7.
        QTest::newRow("a blank specification is no quantity") << "GuigeToQty=1;divisor=1000"
                                                              << "FXINGHAO=X;FGUIGE=;FQTY=5;FAMOUNT=9;FGUIGE1=7"
                                                              << "FGUIGE"
                                                              << "FQTY=;FAMOUNT=;FGUIGE1=7" << true << none << false;
        // The comma is read as a thousands separator, and the quantity is written back without it:
        // 1200 x 2.5 = 3000.00.
        QTest::newRow("quantity 1,200 at 2.5") << none << "FQTY=1,200;FPRICE=2.5"
                                               << "FQTY"
                                               << "FAMOUNT=3000.00;FQTY=1200.00" << true << none << false;
        QTest::newRow("price typed, rewritten in its pattern") << "priceround=#0.000"
                                                               << "FQTY=4;FPRICE=2.5"
                                                               << "FPRICE"
                                                               << "FAMOUNT=10.00;FPRICE=2.500" << true << none << false;
        // Model and specification find the product, whose weight gives 10 x 0.5 = 5.00. Without a
        // price the amount is 0.00, not empty.
        QTest::newRow("quantity weighs with the product's weight")
            << none << "FXINGHAO=BV;FGUIGE=2.5;FQTY=10"
            << "FQTY"
            << "FWEIGHT=5.00;FAMOUNT=0.00" << true << none << false;
        // An error leaves the line as typed, even the amount 7.00 that no longer fits, and asks
        // for no totals.
        QTest::newRow("a quantity that is not a number is reported, cells kept")
            << none << "FQTY=abc;FPRICE=2;FAMOUNT=7.00"
            << "FQTY"
            << "FQTY=abc;FAMOUNT=7.00" << false << none << true;
        // A typed code overwrites cells that already hold text, the unit included, and clears the
        // second link property the product lacks. 2 x 1.5 = 3.00.
        QTest::newRow("code of one product overwrites, price from the cost")
            << "AutoFillPrice=1"
            << "FBIANMA=A1;FQTY=2;FNAME=旧;FUNIT=卷;FLINKPROPERTY2=旧"
            << "FBIANMA"
            << "FNAME=电线;FXINGHAO=BV;FGUIGE=2.5;FUNIT=米;FLINKPROPERTY1=国标;FLINKPROPERTY2=;FPRICE=1.5;FAMOUNT=3.00"
            << true << none << false;
        QTest::newRow("code without price fill leaves the price") << none << "FBIANMA=A1;FPRICE=8"
                                                                  << "FBIANMA"
                                                                  << "FNAME=电线;FPRICE=8" << true << none << false;
        // With two products to choose from, none is taken: the name stays, the model stays empty,
        // and neither warning nor error is given.
        QTest::newRow("a code two products share only refreshes totals")
            << "AutoFillPrice=1"
            << "FBIANMA=C3;FNAME=旧"
            << "FBIANMA"
            << "FNAME=旧;FXINGHAO=" << true << none << false;
        QTest::newRow("a code of no product only refreshes totals") << "AutoFillPrice=1"
                                                                    << "FBIANMA=ZZ;FNAME=旧"
                                                                    << "FBIANMA"
                                                                    << "FNAME=旧" << true << none << false;
        // Differs from an unknown code in its outcome: totals is false here and true there.
        QTest::newRow("clearing the code does nothing") << "AutoFillPrice=1"
                                                        << "FBIANMA= ;FNAME=旧"
                                                        << "FBIANMA"
                                                        << "FNAME=旧" << false << none << false;
        // The code K is replaced, but the unit 卷 stays, whereas a typed code would overwrite it. 4
        // x 1.5 = 6.00.
        QTest::newRow("model fills code, and unit only where empty")
            << "AutoFillPrice=1"
            << "FXINGHAO=bv;FGUIGE=2.5;FBIANMA=K;FUNIT=卷;FQTY=4"
            << "FXINGHAO"
            << "FBIANMA=A1;FUNIT=卷;FLINKPROPERTY1=国标;FPRICE=1.5;FAMOUNT=6.00" << true << none << false;
        QTest::newRow("blanking the model empties the price") << "AutoFillPrice=1"
                                                              << "FXINGHAO=;FGUIGE=2.5;FPRICE=1.5;FQTY=4"
                                                              << "FXINGHAO"
                                                              << "FPRICE=;FAMOUNT=0.00" << true << none << false;
        // The colour cells hold pieces here, and the empty second one counts as zero: 2 + 3 = 5
        // pieces, times the pack of 100 is 500.
        QTest::newRow("colours by pack: pieces and quantity")
            << "AUTOCALQTY=1"
            << "FPACK=100;FCQTY1=2;FCQTY3=3"
            << "FCQTY3"
            << "FJIANQTY=5.00;FQTY=500.00;FAMOUNT=0.00" << true << none << false;
        // A missing pack replaces the old quantity 9 with a plain 0, without the two decimals
        // other rows show.
        QTest::newRow("colours by pack without a pack") << "AUTOCALQTY=1"
                                                        << "FPACK=;FCQTY1=2;FQTY=9;FPRICE=2"
                                                        << "FCQTY1"
                                                        << "FQTY=0;FAMOUNT=0.00" << true << none << false;
        // With AUTOCALQTY at 0 the colour cells are quantities themselves: 4 + 3 = 7, and 7 x 2 =
        // 14.00.
        QTest::newRow("colours add up") << "AUTOCALQTY=0"
                                        << "FCQTY1=4;FCQTY2=3;FPRICE=2"
                                        << "FCQTY2"
                                        << "FQTY=7.00;FAMOUNT=14.00" << true << none << false;
        QTest::newRow("pieces of a product without a quantity per piece")
            << "AUTOCALQTY=0"
            << "FXINGHAO=RVV;FGUIGE=2*1;FJIANQTY=4;FPRICE=2"
            << "FJIANQTY"
            << "FQTY=0.00;FAMOUNT=0.00" << true << none << false;
        // The chain runs from pieces to quantity to amount and weight: 2 x 100 = 200, 200 x 1 =
        // 200.00 and 200 x 0.5 = 100.00.
        QTest::newRow("pieces times the product's quantity per piece")
            << "AUTOCALQTY=0"
            << "FXINGHAO=BV;FGUIGE=2.5;FJIANQTY=2;FPRICE=1"
            << "FJIANQTY"
            << "FQTY=200.00;FAMOUNT=200.00;FWEIGHT=100.00" << true << none << false;
        // Unlike a quantity that is not a number, bad pieces give no error: the figures that
        // depend on them are emptied and totals are refreshed.
        QTest::newRow("pieces not a number empty quantity and amount") << "AUTOCALQTY=1"
                                                                       << "FPACK=100;FJIANQTY=x;FQTY=5;FAMOUNT=3"
                                                                       << "FJIANQTY"
                                                                       << "FQTY=;FAMOUNT=" << true << none << false;
        // The quantity stays 2 and not 2.00, and the amount stays empty, so the edit touches no
        // figure.
        QTest::newRow("a memo only refreshes totals") << none << "FCOLOR=红;FQTY=2"
                                                      << "FCOLOR"
                                                      << "FCOLOR=红;FQTY=2;FAMOUNT=" << true << none << false;
    }

    void cellEdits()
    {
        QFETCH(QString, settings);
        QFETCH(QString, before);
        QFETCH(QString, edited);
        QFETCH(QString, after);
        QFETCH(bool, totals);
        QFETCH(QString, warning);
        QFETCH(bool, error);

        BillDocument doc;
        BillLine& line = doc.addLine();
        for (const auto& [k, v] : pairs(before))
            line.setText(k, v);
        test::FakeProducts m = master();
        // The price fill is left to the parameter's default. The rows with AutoFillPrice=1 pin
        // that default to the cost price under that switch.
        const EditOutcome out = CellEdited(line, edited, settingsFrom(settings), m, QString(), LineMath::Stock);
        for (const auto& [k, v] : pairs(after))
            QCOMPARE(line.text(k), v);
        QCOMPARE(out.totals, totals);
        QCOMPARE(out.warning, warning);
        // Only the presence of an error text is checked, so its wording may change freely, while
        // the warning above must match to the letter.
        QCOMPARE(!out.error.isEmpty(), error);
    }

    // A product chosen in the picker or scanned: the stock bills take the
    // cost price as stored, never a sales price.
    void productEntry_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("after");
        // The default quantity replaces the 9 on the line, and the amount follows: 2 x 1.5 = 3.00.
        QTest::newRow("cost price and default quantity") << "AutoFillPrice=1;TIAOMAINPUTQTY=2"
                                                         << "FBIANMA=A1;FPRICE=1.5;FQTY=2.00;FAMOUNT=3.00";
        QTest::newRow("no default quantity clears quantity and amount") << "AutoFillPrice=1;TIAOMAINPUTQTY="
                                                                        << "FPRICE=1.5;FQTY=;FAMOUNT=";
        // The default quantity 2 is ignored as well, since price, quantity and amount are filled
        // together or not at all.
        QTest::newRow("without price fill the figures stay") << "AutoFillPrice=0;TIAOMAINPUTQTY=2"
                                                             << "FXINGHAO=BV;FPRICE=7;FQTY=9;FAMOUNT=63";
    }

    // The starting figures 7, 9 and 63 agree with each other, so a partial fill would show as a
    // mismatch. The kind is fixed to ProductStockIn, and its whole entry is passed.
    void productEntry()
    {
        QFETCH(QString, settings);
        QFETCH(QString, after);
        BillDocument doc;
        BillLine& line = doc.addLine();
        line.setText(fld::FPRICE, "7");
        line.setText(fld::FQTY, "9");
        line.setText(fld::FAMOUNT, "63");
        test::FakeProducts m = master();
        FillLineFromProduct(line, m.byId(1), settingsFrom(settings), m, QString(), *bills::billKind(ProductStockIn));
        for (const auto& [k, v] : pairs(after))
            QCOMPARE(line.text(k), v);
        // Holds for each row, also where the cost price is written to FPRICE: this cell must stay
        // empty.
        QVERIFY(line.text(fld::FGRCB).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStockArithmetic)
#include "tst_stockarithmetic.moc"
