// A number a clerk typed or a cell shows is read alike wherever a bill reads
// it: the line cells, the save checks and the balances taken from the bill
// all come to the one reader's answer, including the texts that are almost
// numbers (a unit after the figure, full-width digits, "inf").

#include "CellNumbers.h"
#include "MoneyFromBill.h"
#include "NumberText.h"
#include "SaveChecks.h"

#include <QtTest>

class TestShownNumbers : public QObject {
    Q_OBJECT
private slots:
    void readAlike_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("grouped") << "1,234.50" << true << 1234.5;
        QTest::newRow("blanks around") << " 12 " << true << 12.0;
        QTest::newRow("negative fraction") << "-0.5" << true << -0.5;
        QTest::newRow("exponent") << "1e3" << true << 1000.0;
        // Commas are dropped wherever they stand, as the grid has always read them.
        QTest::newRow("stray commas") << "1,2,3" << true << 123.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blanks only") << "   " << false << 0.0;
        QTest::newRow("comma only") << "," << false << 0.0;
        QTest::newRow("minus only") << "-" << false << 0.0;
        QTest::newRow("unit after") << "12元" << false << 0.0;
        QTest::newRow("currency before") << "￥12" << false << 0.0;
        // Full-width digits are refused, not read: the save names the cell
        // instead of storing a figure the clerk cannot see came through.
        QTest::newRow("full-width digits") << "１２３" << false << 0.0;
        // Never a number in a sum or a balance.
        QTest::newRow("infinity") << "inf" << false << 0.0;
        QTest::newRow("not a number") << "nan" << false << 0.0;
        QTest::newRow("overflow") << "1e999" << false << 0.0;
    }

    void readAlike()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const bool empty = QString(text).remove(QLatin1Char(',')).trimmed().isEmpty();

        bool parsed = !ok;
        QCOMPARE(numbertext::Parse(text, &parsed), value);
        QCOMPARE(parsed, ok);

        // A line cell: a blank one takes its default; a lone "," is a
        // mistyped figure there (the line step names it before any save).
        const bool blank = text.trimmed().isEmpty();
        const std::optional<double> cell = bills::cellnum::read(text, bills::cellnum::DiscountDefault);
        QCOMPARE(cell.has_value(), ok || blank);
        if (cell)
            QCOMPARE(*cell, blank ? 10.0 : value);

        // The save's number columns: an empty cell is a zero, not a fault.
        bool saved = !(ok || empty);
        QCOMPARE(bills::savechecks::cellValue(text, 'n', &saved).toDouble(), value);
        QCOMPARE(saved, ok || empty);

        // A balance shown on the bill: what is no number counts nothing.
        QCOMPARE(bills::money::FigureOf(text), value);
    }
};

QTEST_MAIN(TestShownNumbers)
#include "tst_shownnumbers.moc"
