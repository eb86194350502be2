// Numbers through the precision patterns, and dates in the program's own
// short format whatever the desktop's locale.

#include "NumberFormat.h"
#include "NumberText.h"
#include "ShortDate.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

// Checks number formatting, rounding, parsing and short dates against fixed tables and against
// each other. Figures are pinned first by tables of expected results; then RoundHalfAway, its
// digit-by-digit counterpart and FormatNumber are run over many generated figures and must agree.
// The generators have fixed seeds, so a figure that fails comes back on the next run. The date
// test changes the process-wide default locale and puts it back before it compares.
class TestNumberFormat : public QObject {
    Q_OBJECT
private slots:
    void format_data();
    void format();
    void unknownPatternIsTwoDecimals();
    void roundHalfAway_data();
    void roundHalfAway();
    void roundsAsTheCellShows();
    void roundingMatchesTheDigits_data();
    void roundingMatchesTheDigits();
    void roundingMatchesTheDigitsOverManyFigures();
    void parse_data();
    void parse();
    void datesIgnoreTheLocale_data();
    void datesIgnoreTheLocale();
};

void TestNumberFormat::format_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("grouped two decimals") << 12345.6 << "#,##0.00"
                                          << "12,345.60";
    QTest::newRow("whole, half up") << 1234.5 << "#0"
                                    << "1235";
    QTest::newRow("negative half away") << -0.005 << "#0.00"
                                        << "-0.01";
    // The double nearest 1.005 lies slightly below it, so rounding the binary value would give
    // 1.00. The expected 1.01 follows the decimal figure as written.
    QTest::newRow("binary 1.005") << 1.005 << "#0.00"
                                  << "1.01";
    QTest::newRow("negative whole half") << -2.5 << "#0"
                                         << "-3";
    // A result of zero drops the minus sign: -0.004 shows as 0.00, not -0.00.
    QTest::newRow("rounds to zero, no sign") << -0.004 << "#0.00"
                                             << "0.00";
    QTest::newRow("one decimal") << 0.05 << "#0.0"
                                 << "0.1";
    QTest::newRow("three decimals") << 2.0005 << "#0.000"
                                    << "2.001";
    QTest::newRow("four decimals") << 1234.56 << "#0.0000"
                                   << "1234.5600";
    QTest::newRow("grouped whole") << 1234567.0 << "#,##0"
                                   << "1,234,567";
    QTest::newRow("grouped one decimal") << -1234.56 << "#,##0.0"
                                         << "-1,234.6";
    // The carry runs through the point and lengthens the whole part, so grouping has to be applied
    // after rounding: 999.9995 becomes 1,000.000.
    QTest::newRow("grouped three") << 999.9995 << "#,##0.000"
                                   << "1,000.000";
    QTest::newRow("grouped four") << 0.0 << "#,##0.0000"
                                  << "0.0000";
    QTest::newRow("carry into a new digit") << 99.995 << "#0.00"
                                            << "100.00";
    QTest::newRow("large") << 1e15 << "#,##0"
                           << "1,000,000,000,000,000";
    QTest::newRow("tiny") << 1e-7 << "#0.00"
                          << "0.00";
    QTest::newRow("settings example") << 1234.56 << "#,##0.00"
                                      << "1,234.56";
}

void TestNumberFormat::format()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(FormatNumber(value, pattern), expected);
}

void TestNumberFormat::unknownPatternIsTwoDecimals()
{
    // An unreadable pattern and an empty one both fall back to two decimals without grouping,
    // rather than failing.
    QCOMPARE(FormatNumber(3.14159, QStringLiteral("abc")), QStringLiteral("3.14"));
    QCOMPARE(FormatNumber(3.14159, QString()), QStringLiteral("3.14"));
}

void TestNumberFormat::roundHalfAway_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    QTest::newRow("2.675 to 2") << 2.675 << 2 << 2.68;
    QTest::newRow("-2.675 to 2") << -2.675 << 2 << -2.68;
    QTest::newRow("0.5 to 0") << 0.5 << 0 << 1.0;
    QTest::newRow("-0.5 to 0") << -0.5 << 0 << -1.0;
    QTest::newRow("1.005 to 2") << 1.005 << 2 << 1.01;
    QTest::newRow("12.345 to 2") << 12.345 << 2 << 12.35;
    QTest::newRow("0.125 to 2") << 0.125 << 2 << 0.13;
    // Taken to 15 significant digits the value reads 0.125000000000000, a half at the second
    // decimal, so it goes up to 0.13. The next row differs already in the eighth digit and stays
    // below.
    QTest::newRow("half in the 16th digit counts as 15") << 0.1249999999999999 << 2 << 0.13;
    QTest::newRow("below the half") << 0.12499999 << 2 << 0.12;
    QTest::newRow("carry") << 99.995 << 2 << 100.0;
    QTest::newRow("1000.005 to 2") << 1000.005 << 2 << 1000.01;
    QTest::newRow("-0.004 to 2") << -0.004 << 2 << 0.0;
    QTest::newRow("large whole") << 123456789012.5 << 0 << 123456789013.0;
}

void TestNumberFormat::roundHalfAway()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    // QCOMPARE on doubles allows a tiny relative difference and takes 0.0 and -0.0 as equal. The
    // bit-for-bit comparison is left to sameDouble further down.
    QCOMPARE(RoundHalfAway(value, decimals), expected);
}

// Whatever way the rounding takes, it gives the figure the written cell
// shows: sums of shown figures must match the cells.
void TestNumberFormat::roundsAsTheCellShows()
{
    const QString patterns[] = {"#0", "#0.0", "#0.00", "#0.000", "#0.0000"};
    QRandomGenerator rnd(5);
    QList<double> values;
    for (int i = 0; i < 20000; ++i) {
        // The scale sets where the half falls: with d = 2 and whole = 267 the first value is
        // 2.675, a half at the second decimal.
        const int d = int(rnd.bounded(5));
        const double scale = std::pow(10.0, d);
        const double whole = double(rnd.bounded(2000000)) - 1000000;
        // Halves of the next decimal, a hair either side, and plain figures
        // from tiny to large.
        values << (whole + 0.5) / scale << std::nextafter((whole + 0.5) / scale, 1e300)
               << std::nextafter((whole + 0.5) / scale, -1e300)
               << rnd.generateDouble() * std::pow(10.0, rnd.bounded(16)) - 1
               << (whole / 7.0) * std::pow(10.0, int(rnd.bounded(12)) - 6);
    }
    // Edges the generator is unlikely to hit: both zeros, figures whose digits fill a double, and
    // 1.0049999999999999, which is the same double as 1.005.
    values << 0.0 << -0.0 << 1e15 << 4.5e15 << 123456789012345.67 << -2.675 << 1.0049999999999999;
    for (double v : values) {
        for (int d = 0; d < 5; ++d) {
            // Reading the shown text back gives the double nearest to it, so the plain != below
            // asks for exact equality. It still lets 0.0 and -0.0 pass as one.
            const double shown = FormatNumber(v, patterns[d]).toDouble();
            const double rounded = RoundHalfAway(v, d);
            // The cell's own short way is held against the digits as well.
            if (rounded != shown || numbertext::RoundHalfAwayByDigits(v, d) != shown)
                QFAIL(qPrintable(QStringLiteral("%1 to %2 decimals: %3, the cell shows %4")
                                     .arg(v, 0, 'g', 17)
                                     .arg(d)
                                     .arg(rounded, 0, 'g', 17)
                                     .arg(shown, 0, 'g', 17)));
        }
    }
}

namespace {

// The same double, sign of zero included.
bool sameDouble(double a, double b)
{
    // Plain == would take 0.0 and -0.0 as the same and would call two NaNs different, hence the
    // sign check and the separate NaN case.
    return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
}

} // namespace

void TestNumberFormat::roundingMatchesTheDigits_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::newRow("1.005") << 1.005 << 2;
    QTest::newRow("1.015") << 1.015 << 2;
    QTest::newRow("0.285") << 0.285 << 2;
    QTest::newRow("8.345") << 8.345 << 2;
    QTest::newRow("-8.345") << -8.345 << 2;
    QTest::newRow("1.0005 to 3") << 1.0005 << 3;
    QTest::newRow("just under one half") << 0.4995 << 3;
    QTest::newRow("a half in the fourth place") << 12.34565 << 4;
    QTest::newRow("999999.995") << 999999.995 << 2;
    QTest::newRow("12345678.905") << 12345678.905 << 2;
    // From here on the rows leave everyday amounts: many digits before the point, signed zeros,
    // ten decimals, a negative count of decimals and infinity. No expected result is given, as the
    // two roundings are held against each other.
    QTest::newRow("above the short way") << 123456789012.345 << 2;
    QTest::newRow("1e15 and a half") << 1e15 + 0.5 << 0;
    QTest::newRow("tiny negative") << -0.001 << 2;
    QTest::newRow("negative zero") << -0.0 << 2;
    QTest::newRow("many decimals") << 1.23456789012 << 10;
    QTest::newRow("negative decimals") << 2.5 << -1;
    // In doubles 0.1 * 3 is 0.30000000000000004, a sum's usual noise, which one decimal must take
    // away in both roundings alike.
    QTest::newRow("three times 0.1") << 0.1 * 3 << 1;
    QTest::newRow("a product") << 157.0 * 3.35 << 2;
    QTest::newRow("infinity") << qInf() << 2;
}

void TestNumberFormat::roundingMatchesTheDigits()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    const double fast = numbertext::RoundHalfAway(value, decimals);
    const double digits = numbertext::RoundHalfAwayByDigits(value, decimals);
    // Seventeen significant digits in the message tell any two doubles apart, so a difference in
    // the last bit can be read from it.
    QVERIFY2(sameDouble(fast, digits),
             qPrintable(QStringLiteral("%1 vs %2").arg(fast, 0, 'g', 17).arg(digits, 0, 'g', 17)));
}

// Quantities times prices, sums of them and figures right at one half in
// every scale: the short way and the digits never differ by one bit.
void TestNumberFormat::roundingMatchesTheDigitsOverManyFigures()
{
    QRandomGenerator rnd(20241214);
    for (int i = 0; i < 200000; ++i) {
        double value = 0;
        // The four kinds of figure take turns, 50000 of each.
        switch (i % 4) {
        case 0:
            // A quantity from 1 to 5000 times a price from 0.50 to 2000.49.
            value = (1 + rnd.bounded(5000)) * (0.5 + rnd.bounded(200000) / 100.0);
            break;
        case 1:
            // Thousandths from -1000 to 1000, moved by half a hundredth: 1.230 becomes 1.235, a
            // half at the second decimal.
            value = (rnd.bounded(2000001) - 1000000) / 1000.0 + 0.005;
            break;
        case 2:
            value = rnd.generateDouble() * std::pow(10.0, rnd.bounded(12)) * (rnd.bounded(2) ? -1 : 1);
            break;
        default:
            // Halves at a scale of their own: 267.5 over 100 is 2.675.
            value = (rnd.bounded(100000) + 0.5) / std::pow(10.0, rnd.bounded(5));
            break;
        }
        // Drawn apart from the scale above, so a half meets its own decimal place in about one
        // case of five and the others land beside it.
        const int decimals = int(rnd.bounded(5));
        const double fast = numbertext::RoundHalfAway(value, decimals);
        const double digits = numbertext::RoundHalfAwayByDigits(value, decimals);
        if (!sameDouble(fast, digits))
            QFAIL(qPrintable(QStringLiteral("%1 to %2: %3 vs %4")
                                 .arg(value, 0, 'g', 17)
                                 .arg(decimals)
                                 .arg(fast, 0, 'g', 17)
                                 .arg(digits, 0, 'g', 17)));
    }
}

void TestNumberFormat::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // Blanks around the figure and thousands commas are accepted.
    QTest::newRow("grouped") << " 12,345.60 " << true << 12345.6;
    QTest::newRow("negative") << "-3" << true << -3.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
}

void TestNumberFormat::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // Starts as the opposite of what is expected, so the test fails if ParseNumber leaves the flag
    // unset. Text that is no number must also return 0.0.
    bool good = !ok;
    QCOMPARE(ParseNumber(text, &good), value);
    QCOMPARE(good, ok);
}

void TestNumberFormat::datesIgnoreTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("German desktop") << "de_DE";
    QTest::newRow("US desktop") << "en_US";
    QTest::newRow("Chinese desktop") << "zh_CN";
    // Qt's Arabic (Egypt) locale has digits of its own, so this row would show a date written
    // through the locale even if the field order were right.
    QTest::newRow("Arabic desktop") << "ar_EG";
}

void TestNumberFormat::datesIgnoreTheLocale()
{
    QFETCH(QString, locale);
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    SetShortDateFormat(QStringLiteral("yyyy-MM-dd"));
    const QString day = FormatShortDate(QDate(2013, 5, 8));
    const QString stamp = FormatShortDate(QDateTime(QDate(2013, 5, 8), QTime(23, 59)));
    // Put back before the comparisons: a failing QCOMPARE returns from the test at once and would
    // leave the other locale in force for what runs next.
    QLocale::setDefault(before);
    QCOMPARE(day, QStringLiteral("2013-05-08"));
    // The time is dropped without rounding: one minute before midnight still gives the same day.
    QCOMPARE(stamp, QStringLiteral("2013-05-08"));
    // A null date shows as empty text.
    QCOMPARE(FormatShortDate(QDate()), QString());
}

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
