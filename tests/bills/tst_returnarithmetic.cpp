// The line arithmetic of the sales return on document lines: the discounted
// amount with the second quantity and price, and the discount steps, each
// row written like the worked examples (the line before, the edited cell,
// the cells after), patterns "#0.00".

#include "BillDocument.h"
#include "BillKinds.h"
#include "BillTotals.h"
#include "FakeProducts.h"
#include "LineArithmetic.h"
#include "LineCases.h"

#include <QtTest>

using namespace bills;
using linecases::pairs;
using linecases::settingsFrom;

namespace {

// Returned by value, so each data row works on its own copy and the prices typedModelPriced
// inserts reach no other row. The expected cells lean on these figures: cbPrice 7.5 comes back as
// FGRCB, and the unit and bianma fill FUNIT and FBIANMA.
test::FakeProducts master()
{
    test::FakeProducts m;
    ProductRow p;
    p.modelId = 1;
    p.bianma = QStringLiteral("A1");
    p.name = QStringLiteral("铜芯线");
    p.xinghao = QStringLiteral("BV");
    p.guige = QStringLiteral("2.5");
    p.unit = QStringLiteral("米");
    p.weight = QStringLiteral("0.5");
    p.cbPrice = QStringLiteral("7.5");
    m.products << p;
    return m;
}

// The price fill of a typed model or specification without the customer's
// factor (PRICEZHEKOU "0"), or with it ("1").
BillSettings priced(const QString& factor)
{
    // Starts from the same settings returnLines uses, so the two tests differ only in the two
    // fields set here.
    BillSettings s = settingsFrom(QString());
    s.AutoFillPrice = QStringLiteral("1");
    s.PRICEZHEKOU = factor;
    return s;
}

} // namespace

// Both tests take one path: the before cells are written with setText, CellEdited runs once for
// the edited column, and the after cells are compared as text. Cells not listed in after go
// unchecked, so a new side effect needs its own entry there to be noticed.
class TestReturnArithmetic : public QObject {
    Q_OBJECT
private slots:
    void returnLines_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("after");

        // Amount / amount before discount / discount amount.
        QTest::newRow("10 x 5") << "FQTY=10;FPRICE=5"
                                << "FPRICE"
                                << "FAMOUNT=50.00;FAMOUNTBEFORE=50.00;FZHEKOUAMOUNT=0.00";
        QTest::newRow("discount 9") << "FQTY=10;FPRICE=5;FZHEKOU=9"
                                    << "FZHEKOU"
                                    << "FAMOUNT=45.00;FAMOUNTBEFORE=50.00;FZHEKOUAMOUNT=5.00;FZHEKOU=9";
        // The rate bears on the main quantity only: 10 x 5 x 0.8 = 40, plus 2 x 3 = 6 at full
        // price, gives 46.00 against 56.00.
        QTest::newRow("discount 8 with a second quantity 2 at 3")
            << "FQTY=10;FPRICE=5;FZHEKOU=8;FQTY2=2;FPRICE2=3"
            << "FZHEKOU"
            << "FAMOUNT=46.00;FAMOUNTBEFORE=56.00;FZHEKOUAMOUNT=10.00;FQTY2=2;FPRICE2=3";
        // Pins the rounding. 0.333 x 0.95 = 0.31635 shows as 0.32 and 0.333 as 0.33; the discount
        // is the difference of those two shown figures, 0.01, where rounding the raw 0.01665 would
        // give 0.02.
        QTest::newRow("1 x 0.333 at 9.5") << "FQTY=1;FPRICE=0.333;FZHEKOU=9.5"
                                          << "FQTY"
                                          << "FAMOUNT=0.32;FAMOUNTBEFORE=0.33;FZHEKOUAMOUNT=0.01";
        // The discount steps at 4 x 25.
        QTest::newRow("rate 8.5") << "FQTY=4;FPRICE=25;FZHEKOU=8.5"
                                  << "FZHEKOU"
                                  << "FAMOUNT=85.00;FAMOUNTBEFORE=100.00;FZHEKOUAMOUNT=15.00;FZHEKOU=8.5";
        // An empty rate counts as 10, so the old 85.00 gives way to 100.00, yet the cell stays
        // empty and no 10 is written into it.
        QTest::newRow("rate cleared") << "FQTY=4;FPRICE=25;FZHEKOU=;FAMOUNT=85.00"
                                      << "FZHEKOU"
                                      << "FAMOUNT=100.00;FAMOUNTBEFORE=100.00;FZHEKOUAMOUNT=0.00;FZHEKOU=";
        // 85 is not read as 8.5: 100 x 85 / 10 = 850.00.
        QTest::newRow("rate 85 is taken as typed") << "FQTY=4;FPRICE=25;FZHEKOU=85"
                                                   << "FZHEKOU"
                                                   << "FAMOUNT=850.00;FZHEKOU=85";
        // A typed discount amount comes straight off FAMOUNTBEFORE and leaves the rate alone: 100
        // - 15 = 85, although the 9 still standing there would give 90.
        QTest::newRow("discount amount 15") << "FQTY=4;FPRICE=25;FAMOUNTBEFORE=100.00;FZHEKOU=9;FZHEKOUAMOUNT=15"
                                            << "FZHEKOUAMOUNT"
                                            << "FAMOUNT=85.00;FZHEKOUAMOUNT=15.00;FZHEKOU=9";
        // The amount is not held at zero: 100 - 120 = -20.00. The typed 120 is also rewritten with
        // two decimals.
        QTest::newRow("discount amount 120") << "FAMOUNTBEFORE=100.00;FZHEKOUAMOUNT=120"
                                             << "FZHEKOUAMOUNT"
                                             << "FAMOUNT=-20.00;FZHEKOUAMOUNT=120.00";
        QTest::newRow("discount amount cleared") << "FAMOUNTBEFORE=100.00;FZHEKOUAMOUNT=;FAMOUNT=85.00"
                                                 << "FZHEKOUAMOUNT"
                                                 << "FAMOUNT=100.00;FZHEKOUAMOUNT=";
        QTest::newRow("only the second quantity") << "FQTY=0;FPRICE=25;FQTY2=2;FPRICE2=3"
                                                  << "FQTY2"
                                                  << "FAMOUNT=6.00;FAMOUNTBEFORE=6.00;FZHEKOUAMOUNT=0.00";
        // The weight is 10 x 0.5 = 5.00; counting the second quantity as well would give 6.00.
        // Model and specification are set so that the product row, which holds the 0.5, can be
        // matched.
        QTest::newRow("second quantity weighs the main quantity")
            << "FXINGHAO=BV;FGUIGE=2.5;FQTY=10;FPRICE=1;FQTY2=2;FPRICE2=3"
            << "FQTY2"
            << "FWEIGHT=5.00;FQTY2=2";
    }

    void returnLines()
    {
        QFETCH(QString, before);
        QFETCH(QString, edited);
        QFETCH(QString, after);
        BillDocument doc(SalesReturn);
        BillLine& line = doc.addLine();
        for (const auto& [k, v] : pairs(before))
            line.setText(k, v);
        test::FakeProducts m = master();
        CellEdited(line, edited, settingsFrom(QString()), m, QString(), bills::billKind(SalesReturn)->math);
        for (const auto& [k, v] : pairs(after))
            QCOMPARE(line.text(k), v);
    }

    // A typed model takes its price only beside a specification on a
    // return; the delivery note prices it alone. The rows set the same line
    // on both kinds to show the difference.
    void typedModelPriced_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("after");

        // Old prices, cost and amount are set on purpose, so a row can tell a cell that was
        // emptied or replaced from one left as it was.
        const QString bareModel = "FXINGHAO=BV;FGUIGE=;FPRICE=5;FPRICE2=3;FQTY=2;FGRCB=1;FAMOUNT=10";
        QTest::newRow("return: a model without its specification is not priced")
            << 105 << "0"
            << "" << bareModel << "FXINGHAO"
            << "FPRICE=;FPRICE2=;FGRCB=1;FAMOUNT=0.00;FAMOUNTBEFORE=0.00;FUNIT=";
        // Price 4 is the one stored for BV with no specification, and 2 x 4 = 8.00. FGRCB is
        // emptied here, while the return above keeps its 1.
        QTest::newRow("delivery note: the same model is priced")
            << 103 << "0"
            << "" << bareModel << "FXINGHAO"
            << "FPRICE=4;FPRICE2=2;FGRCB=;FAMOUNT=8.00;FAMOUNTBEFORE=8.00";
        QTest::newRow("return: a model beside its specification is priced")
            << 105 << "0"
            << ""
            << "FXINGHAO=BV;FGUIGE=2.5;FQTY=2;FPRICE2=3"
            << "FXINGHAO"
            << "FPRICE=12.5;FPRICE2=11;FGRCB=7.5;FAMOUNT=25.00;FAMOUNTBEFORE=25.00;FUNIT=米;FBIANMA=A1";
        QTest::newRow("return: a specification without a model is priced") << 105 << "0"
                                                                           << ""
                                                                           << "FXINGHAO=;FGUIGE=2.5;FQTY=2"
                                                                           << "FGUIGE"
                                                                           << "FPRICE=3;FAMOUNT=6.00";
        // The edited column decides: the row above holds the same empty model and 2.5 but edits
        // FGUIGE and gets price 3, while emptying FXINGHAO clears both prices.
        QTest::newRow("return: the model emptied empties the price")
            << 105 << "0"
            << ""
            << "FXINGHAO=;FGUIGE=2.5;FPRICE=12.5;FPRICE2=11;FQTY=2;FAMOUNT=25.00"
            << "FXINGHAO"
            << "FPRICE=;FPRICE2=;FAMOUNT=0.00";
        // 4 x 0.9 = 3.6, and two of them make 7.20. FPRICE2 is emptied although a second price of
        // 2 is stored for this model.
        QTest::newRow("return with the customer's factor prices a model alone") << 105 << "1"
                                                                                << "甲" << bareModel << "FXINGHAO"
                                                                                << "FPRICE=3.6;FPRICE2=;FAMOUNT=7.20";
    }

    void typedModelPriced()
    {
        QFETCH(int, kind);
        QFETCH(QString, factor);
        QFETCH(QString, customer);
        QFETCH(QString, before);
        QFETCH(QString, edited);
        QFETCH(QString, after);
        BillDocument doc(kind);
        BillLine& line = doc.addLine();
        for (const auto& [k, v] : pairs(before))
            line.setText(k, v);
        test::FakeProducts m = master();
        using P = test::FakeProducts;
        // Each key combination has a different price, so the resulting FPRICE tells which lookup
        // was used.
        m.prices.insert(P::key("BV", ""), "4");
        m.prices.insert(P::key("BV", "2.5"), "12.5");
        m.prices.insert(P::key("", "2.5"), "3");
        m.prices2.insert(P::key("BV", ""), "2");
        m.prices2.insert(P::key("BV", "2.5"), "11");
        m.factors.insert("甲", "0.9");
        const EditOutcome out = CellEdited(line, edited, priced(factor), m, customer, bills::billKind(kind)->math);
        // Every row must ask for new totals, also those that end with an empty price, because the
        // line amount changes there too.
        QVERIFY(out.totals);
        for (const auto& [k, v] : pairs(after))
            QVERIFY2(line.text(k) == v, qPrintable(k + ": " + line.text(k) + " != " + v));
    }
};

// Runs without a GUI application object, so the code reached from here must not need widgets. The
// moc include below is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestReturnArithmetic)
#include "tst_returnarithmetic.moc"
