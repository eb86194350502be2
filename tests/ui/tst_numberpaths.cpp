// One table of numbers through every path that shows them: the platform
// formatter itself, the screen (cell patterns and a grid footer) and the
// report engine (a printed parameter). A printed total and the same total
// on the screen must read alike, and every reader of a number text reads
// the same figure.

#include "GridLayouts.h"
#include "Lookups.h"
#include "NumberFormat.h"
#include "NumberText.h"
#include "SysParas.h"
#include "grid/StringGrid.h"
#include "reportengine/NumberPattern.h"
#include "reportengine/ReportDocument.h"
#include "workbook/WorkbookWriter.h"

#include <QtTest>

#include <cmath>

namespace {

bool isScreenPattern(const QString& p)
{
    static const QStringList screen = {"#0",    "#0.0",    "#0.00",    "#0.000",    "#0.0000",
                                       "#,##0", "#,##0.0", "#,##0.00", "#,##0.000", "#,##0.0000"};
    return screen.contains(p);
}

QString printedParameter(double value, const QString& pattern)
{
    report::Parameter p;
    p.name = QStringLiteral("合计金额");
    p.type = report::Parameter::Type::Number;
    p.setNumber(value);
    p.format = pattern;
    report::ReportDocument doc(report::ReportTemplate(), report::ReportData(), {p});
    return doc.parameterText(QStringLiteral("合计金额"));
}

} // namespace

class TestNumberPaths : public QObject {
    Q_OBJECT
private slots:
    void cases_data();
    void cases();
    void parseAgreesEverywhere_data();
    void parseAgreesEverywhere();
};

void TestNumberPaths::cases_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::newRow("binary 1.005") << 1.005 << "#0.00"
                                  << "1.01";
    QTest::newRow("binary 2.675") << 2.675 << "#0.00"
                                  << "2.68";
    QTest::newRow("negative 2.675") << -2.675 << "#0.00"
                                    << "-2.68";
    QTest::newRow("-0.5 whole, away from zero") << -0.5 << "#0"
                                                << "-1";
    QTest::newRow("0.5 whole") << 0.5 << "#0"
                               << "1";
    QTest::newRow("-2.5 whole") << -2.5 << "#0"
                                << "-3";
    QTest::newRow("1e15 grouped") << 1e15 << "#,##0"
                                  << "1,000,000,000,000,000";
    QTest::newRow("1e15 two decimals") << 1e15 << "#0.00"
                                       << "1000000000000000.00";
    QTest::newRow("1e15 grouped two decimals") << 1e15 << "#,##0.00"
                                               << "1,000,000,000,000,000.00";
    QTest::newRow("15 digits half") << 123456789012.345 << "#,##0.00"
                                    << "123,456,789,012.35";
    QTest::newRow("grouped two decimals") << 1234567.891 << "#,##0.00"
                                          << "1,234,567.89";
    QTest::newRow("carry into a new digit") << 99.995 << "#0.00"
                                            << "100.00";
    QTest::newRow("carry and group") << 999.9995 << "#,##0.000"
                                     << "1,000.000";
    QTest::newRow("negative rounding to zero") << -0.004 << "#0.00"
                                               << "0.00";
    QTest::newRow("zero, four decimals") << 0.0 << "#,##0.0000"
                                         << "0.0000";
    QTest::newRow("one decimal") << 0.05 << "#0.0"
                                 << "0.1";
    QTest::newRow("three decimals") << 2.0005 << "#0.000"
                                    << "2.001";
    QTest::newRow("tiny") << 1e-7 << "#0.00"
                          << "0.00";
    QTest::newRow("prefix and suffix") << 1001.0 << "￥#,##0.00元"
                                       << "￥1,001.00元";
    QTest::newRow("negative with prefix") << -12.5 << "￥#0.00"
                                          << "-￥12.50";
    QTest::newRow("suffix only, whole") << 2.5 << "#0元"
                                        << "3元";
    QTest::newRow("optional decimals") << 3.1 << "#0.0##"
                                       << "3.1";
    QTest::newRow("optional decimals cut") << 3.14159 << "#0.0##"
                                           << "3.142";
    QTest::newRow("leading zeros") << 7.0 << "000"
                                   << "007";
}

void TestNumberPaths::cases()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, text);

    QCOMPARE(numbertext::Format(value, pattern), text);
    // The report engine: the pattern function and a printed parameter.
    QCOMPARE(report::formatNumber(value, pattern), text);
    QCOMPARE(printedParameter(value, pattern), text);

    if (!isScreenPattern(pattern))
        return; // the screen knows its ten precision patterns only
    QCOMPARE(FormatNumber(value, pattern), text);
    // A grid footer over one cell that shows the value as a query gives it.
    QCOMPARE(gridlayouts::SumTexts({gridlayouts::CellText(value)}, pattern), text);
    StringGrid grid;
    grid.setColCount(2);
    grid.setRowCount(3);
    grid.setCells(1, 1, gridlayouts::CellText(value));
    const QString saved = SysParas.jineround;
    SysParas.jineround = pattern;
    const QString footer = GetGridColumnSum(grid, 1, 3);
    SysParas.jineround = saved;
    QCOMPARE(footer, text);
}

// What the one reader takes, and every reader of a typed or shown number
// coming to its answer: a cell, an amount box, a printed field, a report
// parameter and an export's number column. Blanks around, "," anywhere, a
// sign, a point and an exponent; never "inf" or "nan".
void TestNumberPaths::parseAgreesEverywhere_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("grouped thousands") << "1,000" << true << 1000.0;
    QTest::newRow("grouped with blanks") << " 12,345.60 " << true << 12345.6;
    QTest::newRow("blanks around") << " 1.5 " << true << 1.5;
    QTest::newRow("negative") << "-3" << true << -3.0;
    QTest::newRow("minus zero is zero") << "-0" << true << 0.0;
    QTest::newRow("exponent") << "1e3" << true << 1000.0;
    QTest::newRow("large exponent") << "1e15" << true << 1e15;
    QTest::newRow("negative exponent") << "2.5E-2" << true << 0.025;
    QTest::newRow("plus sign") << "+7" << true << 7.0;
    QTest::newRow("no leading digit") << ".5" << true << 0.5;
    QTest::newRow("leading zeros") << "007" << true << 7.0;
    QTest::newRow("infinity is no number") << "inf" << false << 0.0;
    QTest::newRow("negative infinity") << "-inf" << false << 0.0;
    QTest::newRow("infinity spelt out") << "Infinity" << false << 0.0;
    QTest::newRow("NaN is no number") << "nan" << false << 0.0;
    QTest::newRow("too large") << "1e999" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks") << "   " << false << 0.0;
    QTest::newRow("blank inside") << "1 000" << false << 0.0;
    QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("unit after") << "12元" << false << 0.0;
    QTest::newRow("full-width digits") << "１２" << false << 0.0;
}

void TestNumberPaths::parseAgreesEverywhere()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    bool parsed = !ok;
    const double v = numbertext::Parse(text, &parsed);
    QCOMPARE(parsed, ok);
    QCOMPARE(v, value);
    QVERIFY(v != 0 || !std::signbit(v)); // "-0" is read as 0, no sign

    bool screenOk = !ok;
    QCOMPARE(ParseNumber(text, &screenOk), value);
    QCOMPARE(screenOk, ok);
    // The plain form alone: a pack or a sheet's figure has no commas.
    QCOMPARE(IsNumeric(text), ok && !text.contains(QLatin1Char(',')));
    // An amount box, a printed field and an export's number column leave
    // the figure they had when the text is no number.
    for (const auto& read : {numbertext::ParseAmount, report::parseNumber, NumberOfCell}) {
        double figure = -1;
        QCOMPARE(read(text, &figure), ok);
        QCOMPARE(figure, ok ? value : -1.0);
    }
    // A number parameter shows the figure; any other text stays text.
    report::Parameter p;
    p.type = report::Parameter::Type::Number;
    p.setText(text);
    QCOMPARE(p.value, ok ? QVariant(value) : QVariant(text));
}

QTEST_MAIN(TestNumberPaths)
#include "tst_numberpaths.moc"
