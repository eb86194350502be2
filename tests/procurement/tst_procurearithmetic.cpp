// The purchase bill's line arithmetic and product entry on document lines:
// the stock bills' steps with the purchase price under AutoGetJH. Each row
// is one cell edit (settings, the line before, the edited cell, the cells
// afterwards). The product master is in memory; every product's purchase
// price differs from its cost price, so a wrong price column shows.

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

// Checks what one cell edit, or one chosen product, does to a purchase line, with no database and
// no window. The data rows are texts of the form "FIELD=value;FIELD=value": cellEdits() puts the
// "before" pairs on a new line, passes the edited field to CellEdited() with the products from
// master(), and compares the "after" pairs. A field that "after" does not name is not checked.
// productEntry() does the same with FillLineFromProduct() on a line that already has a price, a
// quantity and an amount.
ProductRow product(qint32 id, const QString& code, const QString& model, const QString& spec, const QString& purchase,
                   const QString& weight)
{
    ProductRow p;
    p.modelId = id;
    p.bianma = code;
    p.name = QStringLiteral("铜杆");
    p.xinghao = model;
    p.guige = spec;
    p.unit = QStringLiteral("公斤");
    p.linkProperty[0] = QStringLiteral("国标");
    p.cbPrice = QStringLiteral("1.5");
    p.procurePrice = purchase;
    p.jianQty = QStringLiteral("100");
    p.weight = weight;
    return p;
}

// Each product serves certain cases: A1 is found by its code and has a unit weight of 0.5; the two
// C3 products share a code and have no unit weight; PVC has no code, and its weight "x" is not a
// number. Changing one of them changes the expected texts below.
test::FakeProducts master()
{
    test::FakeProducts m;
    m.products << product(1, "A1", "TG", "8", "3.5", "0.5") << product(2, "C3", "RVV", "2*1", "4", "")
               << product(3, "C3", "RVV", "3*1", "5", "") << product(4, "", "PVC", "W", "6", "x");
    // A sales price a purchase line must never take.
    m.prices.insert(test::FakeProducts::key("TG", "8"), "99");
    return m;
}

const BillKind& procure()
{
    return *bills::billKind(ProcureIn);
}

} // namespace

class TestProcureArithmetic : public QObject {
    Q_OBJECT

private slots:
    // Pins the settings of the kind on which the other tests rest, since they pass procure() or
    // its math on. If one of these changes, this test names the cause where the others would only
    // show wrong figures.
    void theKindTakesThePurchasePrice()
    {
        QCOMPARE(procure().math, LineMath::Purchase);
        QCOMPARE(procure().prices, PriceFrom::Purchase);
        QCOMPARE(procure().listTable, QStringLiteral("cqcgbill"));
        // Compares pointers to members: it checks which switch the kind refers to, not the value
        // the switch has.
        QCOMPARE(procure().listSwitch, &TSysParas::cgdqslzy);
    }

    void cellEdits_data()
    {
        // The values of each row below must follow the order of these columns. "totals" is whether
        // the edit asks for the totals to be worked out again.
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("totals");
        QTest::addColumn<QString>("warning");

        const QString none;
        // 2 + 3 = 5 pieces, times the pack of 100 is 500. The line has no price, and the amount
        // becomes 0.00 instead of staying empty.
        QTest::newRow("colours 2 and 3 by pack 100") << "AUTOCALQTY=1"
                                                     << "FPACK=100;FCQTY1=2;FCQTY3=3"
                                                     << "FCQTY3"
                                                     << "FJIANQTY=5.00;FQTY=500.00;FAMOUNT=0.00" << true << none;
        // Without a usable pack the pieces stay at 7, but the quantity of 9 does not survive: it
        // becomes a plain "0", not "0.00".
        QTest::newRow("colours with an empty pack leave the pieces")
            << "AUTOCALQTY=1"
            << "FPACK=;FJIANQTY=7;FCQTY1=2;FQTY=9"
            << "FCQTY1"
            << "FJIANQTY=7;FQTY=0;FAMOUNT=0.00" << true << none;
        QTest::newRow("colours with the pack abc leave the pieces") << "AUTOCALQTY=1"
                                                                    << "FPACK=abc;FJIANQTY=7;FCQTY1=2;FQTY=9"
                                                                    << "FCQTY1"
                                                                    << "FJIANQTY=7;FQTY=0;FAMOUNT=0.00" << true << none;
        // The price of 3 shows that the amount is worked out again from the zeroed quantity.
        QTest::newRow("colours under AUTOCALQTY 2 zero the quantity") << "AUTOCALQTY=2"
                                                                      << "FCQTY1=2;FQTY=9;FPRICE=3"
                                                                      << "FCQTY1"
                                                                      << "FQTY=0;FAMOUNT=0.00" << true << none;
        // TG 8 has a unit weight of 0.5, so weighing the new quantity of 4 would give 2.00; the
        // weight must stay at 1.00.
        QTest::newRow("colour edits never touch the weight") << "AUTOCALQTY=0"
                                                             << "FXINGHAO=TG;FGUIGE=8;FCQTY1=4;FWEIGHT=1.00"
                                                             << "FCQTY1"
                                                             << "FQTY=4.00;FWEIGHT=1.00" << true << none;
        // 3 × 2.5 = 7.50, and the parts go to FGUIGE1 and FGUIGE2. Unlike after a colour edit, the
        // amount of a line without a price stays empty here.
        QTest::newRow("specification 3*2.5") << "GuigeToQty=1"
                                             << "FXINGHAO=X;FGUIGE=3*2.5"
                                             << "FGUIGE"
                                             << "FQTY=7.50;FGUIGE1=3;FGUIGE2=2.5;FAMOUNT=" << true << none;
        // A separator at the end is accepted and adds no factor; one at the start is refused, as
        // the next case shows.
        QTest::newRow("specification 3* gives 3") << "GuigeToQty=1"
                                                  << "FXINGHAO=X;FGUIGE=3*"
                                                  << "FGUIGE"
                                                  << "FQTY=3.00;FGUIGE1=3" << true << none;
        // A refused specification empties the old quantity and amount, so no figures from the
        // former specification remain, and the totals are not asked for.
        QTest::newRow("specification *3 warns") << "GuigeToQty=1"
                                                << "FXINGHAO=X;FGUIGE=*3;FQTY=5;FAMOUNT=9"
                                                << "FGUIGE"
                                                << "FQTY=;FAMOUNT=" << false << "规格必须由数字和分隔符号[*]组成！";
        QTest::newRow("specification 3*x warns") << "GuigeToQty=1"
                                                 << "FXINGHAO=X;FGUIGE=3*x;FQTY=5;FAMOUNT=9"
                                                 << "FGUIGE"
                                                 << "FQTY=;FAMOUNT=" << false << "规格必须由数字和分隔符号[*]组成！";
        // 1 × 2 × 3 × 4 × 5 × 6 × 2 = 1440, so the sixth and seventh numbers count although they
        // are not written to a field. The "old" text shows that FGUIGE5 is overwritten.
        QTest::newRow("seven numbers multiply, five are written")
            << "GuigeToQty=1"
            << "FXINGHAO=X;FGUIGE=1*2*3*4*5*6*2;FGUIGE5=old"
            << "FGUIGE"
            << "FQTY=1440.00;FGUIGE1=1;FGUIGE4=4;FGUIGE5=5" << true << none;
        // The amount is 2 × 1234.5 = 2469.00. Reading the text only up to its comma would give a
        // price of 1.
        QTest::newRow("price 1,234.5 in its pattern, amount from 1234.5")
            << none << "FQTY=2;FPRICE=1,234.5"
            << "FPRICE"
            << "FPRICE=1234.50;FAMOUNT=2469.00" << true << none;
        QTest::newRow("quantity 1,200 at 2.5") << none << "FQTY=1,200;FPRICE=2.5"
                                               << "FQTY"
                                               << "FQTY=1200.00;FAMOUNT=3000.00" << true << none;
        // A code that finds one product replaces the name, the unit and the attributes, and also
        // clears FLINKPROPERTY2, which the product does not have. The price is taken as the
        // master's text "3.5", without the pattern, and 2 × 3.5 = 7.00.
        QTest::newRow("code of one product overwrites, purchase price")
            << "AutoGetJH=1"
            << "FBIANMA=A1;FQTY=2;FNAME=旧;FUNIT=卷;FLINKPROPERTY2=旧"
            << "FBIANMA"
            << "FNAME=铜杆;FXINGHAO=TG;FGUIGE=8;FUNIT=公斤;FLINKPROPERTY1=国标;FLINKPROPERTY2=;FPRICE=3.5;FAMOUNT=7.00"
            << true << none;
        // Only AutoGetJH brings in the purchase price. With it off, the texts are still filled and
        // the typed price of 8 stays, although AutoFillPrice is on.
        QTest::newRow("the stock bills' switch fills no purchase price") << "AutoFillPrice=1;AutoGetJH=0"
                                                                         << "FBIANMA=A1;FQTY=2;FPRICE=8"
                                                                         << "FBIANMA"
                                                                         << "FNAME=铜杆;FPRICE=8" << true << none;
        // C3 belongs to products 2 and 3, so neither is taken and the typed name stays.
        QTest::newRow("a code two products share changes only the totals")
            << "AutoGetJH=1"
            << "FBIANMA=C3;FNAME=旧"
            << "FBIANMA"
            << "FNAME=旧;FXINGHAO=;FPRICE=" << true << none;
        QTest::newRow("an empty code changes nothing, not even the totals") << "AutoGetJH=1"
                                                                            << "FBIANMA= ;FNAME=旧"
                                                                            << "FBIANMA"
                                                                            << "FNAME=旧" << false << none;
        // The lower-case "tg" still finds TG. The code K is replaced by A1, while the name and the
        // filled unit stay and only the empty attribute is set; 4 × 3.5 = 14.00.
        QTest::newRow("model fills empty unit and attributes, code, never the name")
            << "AutoGetJH=1"
            << "FXINGHAO=tg;FGUIGE=8;FBIANMA=K;FNAME=自定;FUNIT=卷;FQTY=4"
            << "FXINGHAO"
            << "FBIANMA=A1;FNAME=自定;FUNIT=卷;FLINKPROPERTY1=国标;FPRICE=3.5;FAMOUNT=14.00" << true << none;
        // Product 4 has an empty code, which must not wipe out the K already on the line; its unit
        // and price are still taken.
        QTest::newRow("a product without a code keeps the typed code")
            << "AutoGetJH=1"
            << "FXINGHAO=PVC;FGUIGE=W;FBIANMA=K"
            << "FGUIGE"
            << "FBIANMA=K;FUNIT=公斤;FPRICE=6" << true << none;
        // Without a model no product can be found, so the old price goes, and the amount falls to
        // 0.00 although the quantity is still 4.
        QTest::newRow("clearing the model empties the price") << "AutoGetJH=1"
                                                              << "FXINGHAO=;FGUIGE=8;FPRICE=3.5;FQTY=4"
                                                              << "FXINGHAO"
                                                              << "FPRICE=;FAMOUNT=0.00" << true << none;
        // 10 × 0.5 = 5.00.
        QTest::newRow("quantity weighs with the unit weight") << none << "FXINGHAO=TG;FGUIGE=8;FQTY=10"
                                                              << "FQTY"
                                                              << "FWEIGHT=5.00;FAMOUNT=0.00" << true << none;
        // Product 2 exists but has an empty unit weight, so the former 3 is removed; in the next
        // case the weight "x" leaves it alone.
        QTest::newRow("no unit weight empties the weight") << none << "FXINGHAO=RVV;FGUIGE=2*1;FQTY=10;FWEIGHT=3"
                                                           << "FQTY"
                                                           << "FWEIGHT=" << true << none;
        QTest::newRow("a unit weight that is no number leaves the weight")
            << none << "FXINGHAO=PVC;FGUIGE=W;FQTY=10;FWEIGHT=3"
            << "FQTY"
            << "FWEIGHT=3" << true << none;
    }

    void cellEdits()
    {
        QFETCH(QString, settings);
        QFETCH(QString, before);
        QFETCH(QString, edited);
        QFETCH(QString, after);
        QFETCH(bool, totals);
        QFETCH(QString, warning);

        BillDocument doc;
        BillLine& line = doc.addLine();
        // The "before" pairs already hold the new text of the edited cell, so CellEdited() is told
        // only which field changed, as after a real edit.
        for (const auto& [k, v] : pairs(before))
            line.setText(k, v);
        test::FakeProducts m = master();
        const EditOutcome out = CellEdited(line, edited, settingsFrom(settings), m, QString(), procure().math);
        for (const auto& [k, v] : pairs(after))
            QCOMPARE(line.text(k), v);
        QCOMPARE(out.totals, totals);
        QCOMPARE(out.warning, warning);
        // A refused specification comes back as a warning; the error text stays empty in those
        // cases too.
        QVERIFY(out.error.isEmpty());
    }

    // A product chosen in the picker or scanned takes the purchase price.
    void productEntry_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("after");
        // The default quantity of 2 replaces the 9 on the line and is written in its pattern as
        // 2.00; 2 × 3.5 = 7.00.
        QTest::newRow("purchase price and default quantity") << "AutoGetJH=1;TIAOMAINPUTQTY=2"
                                                             << "FBIANMA=A1;FPRICE=3.5;FQTY=2.00;FAMOUNT=7.00";
        // An empty default does not mean keeping the old figures: the 9 and the 63 are both
        // cleared.
        QTest::newRow("no default quantity empties quantity and amount") << "AutoGetJH=1;TIAOMAINPUTQTY="
                                                                         << "FPRICE=3.5;FQTY=;FAMOUNT=";
        // With AutoGetJH off the default quantity is not applied either, so 7, 9 and 63 all stay.
        QTest::newRow("without AutoGetJH only the texts change") << "AutoGetJH=0;AutoFillPrice=1;TIAOMAINPUTQTY=2"
                                                                 << "FXINGHAO=TG;FPRICE=7;FQTY=9;FAMOUNT=63";
    }

    void productEntry()
    {
        QFETCH(QString, settings);
        QFETCH(QString, after);
        BillDocument doc;
        BillLine& line = doc.addLine();
        // The starting figures agree with each other, 7 × 9 = 63, and differ from what the product
        // gives, so the checks can tell a kept value from a filled one.
        line.setText(fld::FPRICE, "7");
        line.setText(fld::FQTY, "9");
        line.setText(fld::FAMOUNT, "63");
        test::FakeProducts m = master();
        // Takes the whole kind, where CellEdited() is given only its math.
        FillLineFromProduct(line, m.byId(1), settingsFrom(settings), m, QString(), procure());
        for (const auto& [k, v] : pairs(after))
            QCOMPARE(line.text(k), v);
    }
};

// No widgets are used, so the guiless main is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestProcureArithmetic)
#include "tst_procurearithmetic.moc"
