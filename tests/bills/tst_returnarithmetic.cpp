// The line arithmetic of the sales return on document lines: the discounted
// amount with the second quantity and price, and the discount steps, each
// row written like the worked examples (the line before, the edited cell,
// the cells after), patterns "#0.00".

#include "BillDocument.h"
#include "BillKinds.h"
#include "BillTotals.h"
#include "FakeProducts.h"
#include "LineArithmetic.h"

#include <QtTest>

using namespace bills;

namespace {

QList<QPair<QString, QString>> pairs(const QString& text)
{
    QList<QPair<QString, QString>> out;
    for (const QString& item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = item.indexOf(QLatin1Char('='));
        out.append({item.left(eq), item.mid(eq + 1)});
    }
    return out;
}

BillSettings plain()
{
    BillSettings s;
    s.AutoFillPrice = QStringLiteral("0");
    s.PRICEZHEKOU = QStringLiteral("0");
    s.CBPRICEFROM = QStringLiteral("0");
    s.AUTOCALQTY = QStringLiteral("0");
    s.TUIDAOSUANFA = QStringLiteral("0");
    s.GuigeToQty = QStringLiteral("0");
    s.GuigeToQtyFG = QStringLiteral("*");
    return s;
}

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
    m.products << p;
    return m;
}

} // namespace

class TestReturnArithmetic : public QObject {
    Q_OBJECT
private slots:
    void returnLines_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("after");

        // Amount / amount before discount / discount amount.
        QTest::newRow("10 x 5") << "FQTY=10;FPRICE=5" << "FPRICE"
                                << "FAMOUNT=50.00;FAMOUNTBEFORE=50.00;FZHEKOUAMOUNT=0.00";
        QTest::newRow("discount 9") << "FQTY=10;FPRICE=5;FZHEKOU=9" << "FZHEKOU"
                                    << "FAMOUNT=45.00;FAMOUNTBEFORE=50.00;FZHEKOUAMOUNT=5.00;FZHEKOU=9";
        QTest::newRow("discount 8 with a second quantity 2 at 3")
            << "FQTY=10;FPRICE=5;FZHEKOU=8;FQTY2=2;FPRICE2=3" << "FZHEKOU"
            << "FAMOUNT=46.00;FAMOUNTBEFORE=56.00;FZHEKOUAMOUNT=10.00;FQTY2=2;FPRICE2=3";
        QTest::newRow("1 x 0.333 at 9.5") << "FQTY=1;FPRICE=0.333;FZHEKOU=9.5" << "FQTY"
                                          << "FAMOUNT=0.32;FAMOUNTBEFORE=0.33;FZHEKOUAMOUNT=0.01";
        // The discount steps at 4 x 25.
        QTest::newRow("rate 8.5") << "FQTY=4;FPRICE=25;FZHEKOU=8.5" << "FZHEKOU"
                                  << "FAMOUNT=85.00;FAMOUNTBEFORE=100.00;FZHEKOUAMOUNT=15.00;FZHEKOU=8.5";
        QTest::newRow("rate cleared") << "FQTY=4;FPRICE=25;FZHEKOU=;FAMOUNT=85.00" << "FZHEKOU"
                                      << "FAMOUNT=100.00;FAMOUNTBEFORE=100.00;FZHEKOUAMOUNT=0.00;FZHEKOU=";
        QTest::newRow("rate 85 is taken as typed") << "FQTY=4;FPRICE=25;FZHEKOU=85" << "FZHEKOU"
                                                   << "FAMOUNT=850.00;FZHEKOU=85";
        QTest::newRow("discount amount 15") << "FQTY=4;FPRICE=25;FAMOUNTBEFORE=100.00;FZHEKOU=9;FZHEKOUAMOUNT=15"
                                            << "FZHEKOUAMOUNT" << "FAMOUNT=85.00;FZHEKOUAMOUNT=15.00;FZHEKOU=9";
        QTest::newRow("discount amount 120") << "FAMOUNTBEFORE=100.00;FZHEKOUAMOUNT=120" << "FZHEKOUAMOUNT"
                                             << "FAMOUNT=-20.00;FZHEKOUAMOUNT=120.00";
        QTest::newRow("discount amount cleared") << "FAMOUNTBEFORE=100.00;FZHEKOUAMOUNT=;FAMOUNT=85.00"
                                                 << "FZHEKOUAMOUNT" << "FAMOUNT=100.00;FZHEKOUAMOUNT=";
        QTest::newRow("only the second quantity") << "FQTY=0;FPRICE=25;FQTY2=2;FPRICE2=3" << "FQTY2"
                                                  << "FAMOUNT=6.00;FAMOUNTBEFORE=6.00;FZHEKOUAMOUNT=0.00";
        QTest::newRow("second quantity weighs the main quantity")
            << "FXINGHAO=BV;FGUIGE=2.5;FQTY=10;FPRICE=1;FQTY2=2;FPRICE2=3" << "FQTY2" << "FWEIGHT=5.00;FQTY2=2";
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
        CellEdited(line, edited, plain(), m, QString(), bills::billKind(SalesReturn)->math);
        for (const auto& [k, v] : pairs(after))
            QCOMPARE(line.text(k), v);
    }
};

QTEST_GUILESS_MAIN(TestReturnArithmetic)
#include "tst_returnarithmetic.moc"
