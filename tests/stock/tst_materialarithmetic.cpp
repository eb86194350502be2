// The price fill of the material bills beside the product stock bills, on
// document lines: a typed code, model or specification copies the product's
// purchase price while AutoGetJH is "1"; a product chosen in the picker
// takes its cost price under the same switch. AutoFillPrice belongs to the
// product stock bills alone. Each row is one edit of one kind.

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

// The figures are chosen to tell sources apart: cost 3.5, purchase 2.2 and sales 99 all differ,
// and the rows type 5 or 7 as their own price. A wrong source therefore shows up directly in
// FPRICE.
test::FakeProducts master()
{
    test::FakeProducts m;
    ProductRow p;
    p.modelId = 1;
    p.bianma = QStringLiteral("A1");
    p.name = QStringLiteral("铜杆");
    p.xinghao = QStringLiteral("T8");
    p.guige = QStringLiteral("8mm");
    p.unit = QStringLiteral("吨");
    p.cbPrice = QStringLiteral("3.5");
    p.procurePrice = QStringLiteral("2.2");
    m.products << p;
    // A sales price no stock bill may take.
    m.prices.insert(test::FakeProducts::key("T8", "8mm"), "99");
    return m;
}

} // namespace

// Qt Test pairs the slots by name: cellEdits_data fills a table and cellEdits runs once per row of
// it, and productEntry works the same way. Renaming one of a pair without the other breaks the
// link.
class TestMaterialArithmetic : public QObject {
    Q_OBJECT

private slots:
    void theKindsNameTheirPriceFill()
    {
        // Material bills hold two price sources. prices is the one for a chosen product (cost),
        // while stockPrices is the switch and price for a typed cell (purchase). Changing one must
        // not change the other.
        for (int t : {MaterialStockIn, MaterialStockOut}) {
            const BillKind& k = *bills::billKind(t);
            QCOMPARE(k.math, LineMath::Stock);
            QCOMPARE(k.prices, PriceFrom::Cost);
            QVERIFY(k.stockPrices.enabled == &BillSettings::AutoGetJH);
            QVERIFY(k.stockPrices.price == &ProductRow::procurePrice);
        }
        // The product kinds must keep a different switch and price, compared here as member
        // pointers, so no line or setting is needed to see a mix-up.
        for (int t : {ProductStockIn, ProductStockOut}) {
            const BillKind& k = *bills::billKind(t);
            QVERIFY(k.stockPrices.enabled == &BillSettings::AutoFillPrice);
            QVERIFY(k.stockPrices.price == &ProductRow::cbPrice);
        }
    }

    void cellEdits_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("after");

        // The typed price 7 gives way to 2.2, and the amount follows: 10 x 2.2 = 22.00.
        QTest::newRow("material in: a code takes the purchase price")
            << MaterialStockIn << "AutoGetJH=1;AutoFillPrice=0"
            << "FBIANMA=A1;FQTY=10;FPRICE=7"
            << "FBIANMA"
            << "FNAME=铜杆;FXINGHAO=T8;FGUIGE=8mm;FUNIT=吨;FPRICE=2.2;FAMOUNT=22.00";
        // The product's texts still arrive, but the price stays 7. The amount stays empty rather
        // than becoming 70.00, because without a price fill this edit does not work it out.
        QTest::newRow("product in: the same edit leaves the price") << ProductStockIn << "AutoGetJH=1;AutoFillPrice=0"
                                                                    << "FBIANMA=A1;FQTY=10;FPRICE=7"
                                                                    << "FBIANMA"
                                                                    << "FNAME=铜杆;FPRICE=7;FAMOUNT=";
        QTest::newRow("material in: AutoFillPrice plays no part") << MaterialStockIn << "AutoGetJH=0;AutoFillPrice=1"
                                                                  << "FBIANMA=A1;FQTY=10;FPRICE=7"
                                                                  << "FBIANMA"
                                                                  << "FNAME=铜杆;FPRICE=7;FAMOUNT=";
        // The same line as above with the switches swapped: 10 x 3.5 = 35.00.
        QTest::newRow("product in: AutoFillPrice takes the cost price")
            << ProductStockIn << "AutoGetJH=0;AutoFillPrice=1"
            << "FBIANMA=A1;FQTY=10;FPRICE=7"
            << "FBIANMA"
            << "FPRICE=3.5;FAMOUNT=35.00";
        // The typed t8 and 8MM differ in letter case from the master's T8 and 8mm and must still
        // find the product. 3 x 2.2 = 6.60.
        QTest::newRow("material out: a model and specification take the purchase price")
            << MaterialStockOut << "AutoGetJH=1"
            << "FXINGHAO=t8;FGUIGE=8MM;FQTY=3"
            << "FGUIGE"
            << "FBIANMA=A1;FPRICE=2.2;FAMOUNT=6.60";
        // The price becomes empty but the amount becomes 0.00, since the emptied price counts as
        // zero against the quantity 3. The old 6.60 must not survive.
        QTest::newRow("material out: a blanked model empties the price")
            << MaterialStockOut << "AutoGetJH=1"
            << "FXINGHAO=;FGUIGE=8mm;FQTY=3;FPRICE=2.2;FAMOUNT=6.60"
            << "FXINGHAO"
            << "FPRICE=;FAMOUNT=0.00";
        QTest::newRow("material in: a model of no product empties the price")
            << MaterialStockIn << "AutoGetJH=1"
            << "FXINGHAO=T9;FGUIGE=8mm;FQTY=3;FPRICE=2.2"
            << "FXINGHAO"
            << "FPRICE=;FAMOUNT=0.00;FBIANMA=";
        // Expecting 15 and not 15.00 shows that the amount was left alone, not worked out again to
        // the same value. The code is filled regardless of the switch.
        QTest::newRow("material in: without AutoGetJH a model leaves price and amount")
            << MaterialStockIn << "AutoGetJH=0"
            << "FXINGHAO=T8;FGUIGE=8mm;FQTY=3;FPRICE=5;FAMOUNT=15"
            << "FXINGHAO"
            << "FBIANMA=A1;FPRICE=5;FAMOUNT=15";
    }

    // The before cells already include the typed text, because CellEdited works on a line that
    // holds the edit. Cells not named in after are not compared, so a row must list whatever it
    // wants to guard.
    void cellEdits()
    {
        QFETCH(int, kind);
        QFETCH(QString, settings);
        QFETCH(QString, before);
        QFETCH(QString, edited);
        QFETCH(QString, after);
        const BillKind& k = *bills::billKind(kind);
        BillDocument doc;
        BillLine& line = doc.addLine();
        for (const auto& [f, v] : pairs(before))
            line.setText(f, v);
        test::FakeProducts m = master();
        // Math and price fill come from the kind's own entry, so each row tests that entry
        // together with the arithmetic.
        const EditOutcome out = CellEdited(line, edited, settingsFrom(settings), m, QString(), k.math, k.stockPrices);
        QVERIFY(out.error.isEmpty());
        for (const auto& [f, v] : pairs(after))
            QCOMPARE(line.text(f), v);
    }

    void productEntry_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("after");
        // A chosen product brings the cost price 3.5, where a typed code would bring 2.2 under the
        // same switch. The default quantity gives 2 x 3.5 = 7.00.
        QTest::newRow("material in: cost price, quantity and amount")
            << MaterialStockIn << "AutoGetJH=1;AutoFillPrice=0;TIAOMAINPUTQTY=2"
            << "FBIANMA=A1;FPRICE=3.5;FQTY=2.00;FAMOUNT=7.00";
        QTest::newRow("material out: no default quantity empties quantity and amount")
            << MaterialStockOut << "AutoGetJH=1;TIAOMAINPUTQTY="
            << "FPRICE=3.5;FQTY=;FAMOUNT=";
        // The switch governs quantity as well as price: the default quantity 2 is ignored and 9
        // stays, while the product's texts are still written.
        QTest::newRow("material in: AutoFillPrice alone fills nothing")
            << MaterialStockIn << "AutoGetJH=0;AutoFillPrice=1;TIAOMAINPUTQTY=2"
            << "FXINGHAO=T8;FPRICE=7;FQTY=9;FAMOUNT=63";
        QTest::newRow("product in: AutoGetJH alone fills nothing")
            << ProductStockIn << "AutoGetJH=1;AutoFillPrice=0;TIAOMAINPUTQTY=2"
            << "FXINGHAO=T8;FPRICE=7;FQTY=9;FAMOUNT=63";
    }

    // The line starts with 7 x 9 = 63, figures that no fill in the table produces, so an untouched
    // line and a filled one cannot be confused.
    void productEntry()
    {
        QFETCH(int, kind);
        QFETCH(QString, settings);
        QFETCH(QString, after);
        const BillKind& k = *bills::billKind(kind);
        BillDocument doc;
        BillLine& line = doc.addLine();
        line.setText(fld::FPRICE, "7");
        line.setText(fld::FQTY, "9");
        line.setText(fld::FAMOUNT, "63");
        test::FakeProducts m = master();
        FillLineFromProduct(line, m.byId(1), settingsFrom(settings), m, QString(), k);
        for (const auto& [f, v] : pairs(after))
            QCOMPARE(line.text(f), v);
    }
};

QTEST_GUILESS_MAIN(TestMaterialArithmetic)
#include "tst_materialarithmetic.moc"
