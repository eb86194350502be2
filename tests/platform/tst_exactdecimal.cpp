// Exact decimals of stored figures: each figure its 15-digit form, sums and
// products exact, whatever the order, and the result shown with one
// rounding half away from zero.

#include "ExactDecimal.h"
#include "NumberText.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using numbertext::ExactDecimal;

class TestExactDecimal : public QObject {
    Q_OBJECT
private slots:
    void figureIsItsShortForm_data();
    void figureIsItsShortForm();
    void figureIsPrintfsFifteenDigits_data();
    void figureIsPrintfsFifteenDigits();
    void profitEndingInHalfACent_data();
    void profitEndingInHalfACent();
    void sumDoesNotDependOnOrder();
    void bigAndSmallInOneSum();
    void quotient_data();
    void quotient();
    void writtenFigureReadBack_data();
    void writtenFigureReadBack();
};

void TestExactDecimal::figureIsItsShortForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("tenth") << 0.1 << "0.1";
    // The nearest double is slightly less than 1.005; going by its binary value would lose the
    // half cent before any rounding to cents.
    QTest::newRow("binary below the half cent") << 1.005 << "1.005";
    QTest::newRow("negative") << -12.345 << "-12.345";
    QTest::newRow("whole") << 1000000.0 << "1000000";
    QTest::newRow("15 digits") << 0.333333333333333 << "0.333333333333333";
    QTest::newRow("a third: its 15 digits") << 1.0 / 3 << "0.333333333333333";
    // The text is written out in full, never with an exponent, for tiny and huge figures alike.
    QTest::newRow("tiny") << 1.5e-12 << "0.0000000000015";
    QTest::newRow("huge") << 1.23e20 << "123000000000000000000";
    QTest::newRow("zero") << 0.0 << "0";
}

void TestExactDecimal::figureIsItsShortForm()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(ExactDecimal::FromFigure(value).text(), text);
}

// printf's "%.14e" of a value written out in plain decimals: the rounding
// every engine's figure is held to.
QString printfFigure(double value)
{
    // The longest result has 22 characters: sign, digit, point, 14 digits, the e, its sign and
    // three exponent digits. With the closing zero it fits easily.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    const QString t = QString::fromLatin1(buffer);
    const bool negative = t.startsWith(QLatin1Char('-'));
    const qsizetype e = t.indexOf(QLatin1Char('e'));
    // Leaves the 15 significant digits without sign or point. For 1.005, printf gives
    // 1.00500000000000e+00, so the digits are 100500000000000 and the point comes after the first.
    QString digits = t.mid(negative ? 1 : 0, e - (negative ? 1 : 0)).remove(QLatin1Char('.'));
    int point = t.mid(e + 1).toInt() + 1; // digits before the point
    // Trailing zeros carry no value in the plain form. One digit is always kept, so zero stays "0"
    // instead of becoming empty.
    while (digits.endsWith(QLatin1Char('0')) && digits.size() > 1)
        digits.chop(1);
    // Three places for the point: 0.05 has digits 5 and point -1, giving one zero after "0."; 1200
    // has digits 12 and point 4, giving two zeros at the end; 1.005 has digits 1005 and point 1,
    // so the point goes inside.
    if (point <= 0)
        digits = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
    else if (point >= digits.size())
        digits += QString(point - digits.size(), QLatin1Char('0'));
    else
        digits.insert(point, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

// Figures that do not come back from a few decimals (products of a
// quantity and a price, thirds, values next to a tie at the 15th digit, all
// magnitudes) are taken as printf rounds them.
void TestExactDecimal::figureIsPrintfsFifteenDigits_data()
{
    QTest::addColumn<QList<double>>("values");
    QRandomGenerator random(93);
    QList<double> products, bits, ties;
    for (int i = 0; i < 20000; ++i) {
        // Quantities of 1 to 500 at prices of 0.50 to 20.49. The multiplication is done in binary,
        // so many products carry a remainder far behind the decimals.
        products << double(1 + random.bounded(500)) * (0.5 + random.bounded(2000) / 100.0);
        products << -double(random.bounded(100000)) / 1000.0 * (random.bounded(100000) / 10000.0);
    }
    for (int i = 0; i < 20000; ++i) {
        double v;
        quint64 word = random.generate64();
        // Random bits taken as a double reach all magnitudes, down to subnormal numbers. Copying
        // the bytes is the defined way to do this; infinities and NaN have no decimal form and are
        // skipped, so the list may be shorter than the loop.
        std::memcpy(&v, &word, sizeof v);
        if (std::isfinite(v))
            bits << v;
    }
    for (int i = 0; i < 20000; ++i) {
        // 16 significant digits ending in 5: the double lies just above or
        // below the tie.
        const double whole = double(random.bounded(Q_INT64_C(1000000000000000)) * 10 + 5);
        // Dividing by 1 up to 10 to the 19th spreads the near ties over many magnitudes, and the
        // quotient is again only the nearest double.
        ties << whole / std::pow(10.0, double(random.bounded(20)));
    }
    QTest::newRow("quantity times price") << products;
    QTest::newRow("any double") << bits;
    QTest::newRow("next to a tie") << ties;
    // 5e-324 is the smallest positive double and 1.7976931348623157e308 the largest, so the texts
    // run past 300 places. 0.1 + 0.2 has to come back as 0.3.
    QTest::newRow("thirds and powers") << QList<double>{
        1.0 / 3, 2.0 / 3, 1e-300, 5e-324, 1.7976931348623157e308, 0.1 + 0.2, 1e22, 1e23, 123456789012345678.0};
}

void TestExactDecimal::figureIsPrintfsFifteenDigits()
{
    QFETCH(QList<double>, values);
    for (const double v : values) {
        const QString expected = printfFigure(v);
        // Seventeen digits identify a double exactly, so the one failing value among thousands can
        // be set up again from the message.
        if (ExactDecimal::FromFigure(v).text() != expected)
            QFAIL(qPrintable(QStringLiteral("%1: %2, not %3")
                                 .arg(QString::number(v, 'g', 17), ExactDecimal::FromFigure(v).text(), expected)));
    }
}

// quantity × (price − cost) against the exact figure and its shown cents.
void TestExactDecimal::profitEndingInHalfACent_data()
{
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("cost");
    QTest::addColumn<QString>("exact");
    QTest::addColumn<QString>("shown");
    // 0.5 * (10.21 - 10.2) = 0.5 * 0.01 = 0.005, a true half cent, shown as 0.01.
    QTest::newRow("two-decimal prices") << 0.5 << 10.21 << 10.2 << "0.005"
                                        << "0.01";
    QTest::newRow("prices' difference a few units off in binary") << 1.5 << 4.35 << 1.2 << "4.725"
                                                                  << "4.73";
    QTest::newRow("three-decimal quantity") << 12.345 << 1.1 << 0.0 << "13.5795"
                                            << "13.58";
    // 2.5 * (1.2 - 1.203) = 2.5 * -0.003 = -0.0075; a loss is rounded by its size, to -0.01.
    QTest::newRow("loss") << 2.5 << 1.2 << 1.203 << "-0.0075"
                          << "-0.01";
    // A large quantity magnifies a tiny difference: 1000000 * 0.000000015 = 0.015, shown as 0.02.
    QTest::newRow("big quantity") << 1000000.0 << 3.000000015 << 3.0 << "0.015"
                                  << "0.02";
}

void TestExactDecimal::profitEndingInHalfACent()
{
    QFETCH(double, qty);
    QFETCH(double, price);
    QFETCH(double, cost);
    QFETCH(QString, exact);
    QFETCH(QString, shown);
    // Price and cost are converted before the subtraction. Subtracting the doubles first could
    // leave a binary remainder in the difference that 15 digits still show, and the quantity would
    // multiply it.
    const ExactDecimal p = ExactDecimal::FromFigure(qty)
                           * (ExactDecimal::FromFigure(price) - ExactDecimal::FromFigure(cost));
    QCOMPARE(p.text(), exact);
    QCOMPARE(numbertext::Format(p.toDouble(), QStringLiteral("#0.00")), shown);
}

// Many figures of two and three decimals whose exact sum ends in half a
// cent: every order gives it, where doubles summed in turn may not.
void TestExactDecimal::sumDoesNotDependOnOrder()
{
    QRandomGenerator random(90);
    std::vector<double> figures;
    ExactDecimal expected;
    for (int i = 0; i < 2000; ++i) {
        // Whole thousandths from -1000.000 to 999.999, so positive and negative figures largely
        // cancel while the sum is built.
        const double f = double(qint64(random.bounded(2000000)) - 1000000) / 1000.0;
        figures.push_back(f);
        expected += ExactDecimal::FromFigure(f);
    }
    // Brought to end in half a cent.
    const ExactDecimal toHalf = ExactDecimal::FromFigure(0.005) - expected;
    // A zero here would mean that the figures already added up to 0.005, and the balancing figure
    // would change nothing.
    QVERIFY(!toHalf.isZero());
    // Going through a double loses nothing here: 2000 figures of at most 1000 stay within 2000000,
    // so the balance has at most 10 digits. A sum of 12.34, for example, is balanced by -12.335.
    figures.push_back(toHalf.toDouble());
    expected += ExactDecimal::FromFigure(toHalf.toDouble());
    QCOMPARE(expected.text(), QStringLiteral("0.005"));
    for (int round = 0; round < 5; ++round) {
        // Five different orders of the same figures; the exact sum has to be 0.005 each time and
        // be shown as 0.01.
        std::shuffle(figures.begin(), figures.end(), random);
        ExactDecimal sum;
        for (double f : figures)
            sum += ExactDecimal::FromFigure(f);
        QCOMPARE(sum.text(), expected.text());
        QCOMPARE(numbertext::Format(sum.toDouble(), QStringLiteral("#0.00")), QStringLiteral("0.01"));
    }
}

void TestExactDecimal::bigAndSmallInOneSum()
{
    // The sum is 123456789012.340005, 18 digits and more than a double can hold. Taking the big
    // figure away again must leave the small one whole.
    ExactDecimal sum = ExactDecimal::FromFigure(123456789012.34) + ExactDecimal::FromFigure(0.000005);
    sum += ExactDecimal::FromFigure(-123456789012.34);
    QCOMPARE(sum.text(), QStringLiteral("0.000005"));
    QCOMPARE(numbertext::Format(sum.toDouble(), QStringLiteral("#0.00000")), QStringLiteral("0.00001"));
    // The product has 31 digits, so results are not cut to the 15 digits of the figures that went
    // in.
    const ExactDecimal many = ExactDecimal::FromFigure(1e15) * ExactDecimal::FromFigure(1e15);
    QCOMPARE(many.text(), QStringLiteral("1") + QString(30, QLatin1Char('0')));
}

// A quotient that ends is exact; one that does not keeps 30 significant
// digits, its last rounded half away from zero.
void TestExactDecimal::quotient_data()
{
    QTest::addColumn<double>("dividend");
    QTest::addColumn<double>("divisor");
    QTest::addColumn<QString>("text");
    QTest::newRow("ends: 3.015 / 3") << 3.015 << 3.0 << "1.005";
    QTest::newRow("ends: over a thousand") << 0.015 << 1000.0 << "0.000015";
    QTest::newRow("whole") << 6.0 << 0.5 << "12";
    // Thirty threes: leading zeros before the first significant digit are not counted.
    QTest::newRow("a third") << 1.0 << 3.0 << "0.333333333333333333333333333333";
    QTest::newRow("two thirds, last digit up") << 2.0 << 3.0 << "0.666666666666666666666666666667";
    QTest::newRow("negative, away from zero") << -2.0 << 3.0 << "-0.666666666666666666666666666667";
    QTest::newRow("both negative") << -1.5 << -0.25 << "6";
    QTest::newRow("large by small") << 123456789012.34 << 0.0001 << "1234567890123400";
    QTest::newRow("nothing to divide") << 0.0 << 7.0 << "0";
    // Dividing by zero gives zero and raises nothing. The result cannot be told from that of a
    // zero dividend, so a caller to whom it matters has to test the divisor itself.
    QTest::newRow("no divisor") << 5.0 << 0.0 << "0";
}

void TestExactDecimal::quotient()
{
    QFETCH(double, dividend);
    QFETCH(double, divisor);
    QFETCH(QString, text);
    QCOMPARE((ExactDecimal::FromFigure(dividend) / ExactDecimal::FromFigure(divisor)).text(), text);
}

// A sum kept as text is read back exactly, beyond the 15 digits a double
// carries; anything but plain decimals is no figure.
void TestExactDecimal::writtenFigureReadBack_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read"); // empty: not a figure
    QTest::newRow("decimals") << "-12.345"
                              << "-12.345";
    QTest::newRow("whole") << "1200"
                           << "1200";
    QTest::newRow("twenty digits") << "123456789012.12345678"
                                   << "123456789012.12345678";
    // Text is given back in one normal form: no plus sign, no trailing zeros, a zero before a bare
    // point, and no minus on zero.
    QTest::newRow("trailing zeros") << "+0.50"
                                    << "0.5";
    QTest::newRow("no whole part") << ".25"
                                   << "0.25";
    QTest::newRow("zero") << "-0"
                          << "0";
    // The limit for written figures: 37 digits are read and 38 are refused, not rounded or cut.
    QTest::newRow("37 digits") << QString(37, QLatin1Char('9')) << QString(37, QLatin1Char('9'));
    QTest::newRow("38 digits") << QString(38, QLatin1Char('9')) << "";
    // 42 characters, but only the 37 after the leading zeros count towards the limit.
    QTest::newRow("leading zeros do not count")
        << QString(5, QLatin1Char('0')) + QString(37, QLatin1Char('1')) << QString(37, QLatin1Char('1'));
    QTest::newRow("exponent") << "1e5"
                              << "";
    QTest::newRow("blank") << " 1"
                           << "";
    QTest::newRow("two points") << "1.2.3"
                                << "";
    QTest::newRow("sign alone") << "-"
                                << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestExactDecimal::writtenFigureReadBack()
{
    QFETCH(QString, written);
    QFETCH(QString, read);
    // Kept in a variable so that the bytes outlive the call, which takes a pointer and a length.
    const QByteArray text = written.toLatin1();
    // Starts at 7, a value no row expects, to show what a refused text does to the target.
    ExactDecimal d = ExactDecimal::FromWhole(7);
    const bool ok = ExactDecimal::FromText(text.constData(), int(text.size()), &d);
    QCOMPARE(ok, !read.isEmpty());
    // A refused text must leave the target untouched: for "1e5" FromText returns false and d still
    // reads 7, not 1 or 0.
    QCOMPARE(d.text(), ok ? read : QStringLiteral("7"));
}

QTEST_GUILESS_MAIN(TestExactDecimal)
#include "tst_exactdecimal.moc"
