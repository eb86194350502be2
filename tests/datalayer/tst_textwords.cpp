// Text lists, number tests and amount words: no database.
#include "AmountWords.h"
#include "Lookups.h"
#include "WordSearch.h"

#include <QDate>
#include <QDateTime>
#include <QtTest>

// Tests functions that turn text into pieces or values into text, without files or shared state,
// so the order of the tests does not matter. Rules with many cases use a table: the _data function
// lists input and expected result, and its namesake calls the function once per row. The two
// amount tests overlap on purpose, since AmountToChinese and GetAmountDigits both have to round to
// the fen and drop the sign.
class TestTextWords : public QObject {
    Q_OBJECT
private slots:
    void isNumeric_data();
    void isNumeric();
    void splitComma_data();
    void splitComma();
    void splitByString();
    void splitBySpace_data();
    void splitBySpace();
    void fieldText();
    void amountToChinese_data();
    void amountToChinese();
    void amountDigits_data();
    void amountDigits();
};

void TestTextWords::isNumeric_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::newRow("decimal with blanks") << " 12.5 " << true;
    QTest::newRow("negative integer") << "-42" << true;
    QTest::newRow("exponent") << "1.5e3" << true;
    QTest::newRow("plus sign") << "+7" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("grouping comma") << "1,234.5" << false;
    // Qt's own conversion to double accepts "nan" and "inf", so a successful conversion is not
    // enough to call a text numeric.
    QTest::newRow("not a number word") << "nan" << false;
    QTest::newRow("infinity word") << "inf" << false;
    QTest::newRow("two points") << "1.2.3" << false;
    QTest::newRow("full-width digits") << "１２" << false;
}

void TestTextWords::isNumeric()
{
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QCOMPARE(IsNumeric(text), numeric);
}

void TestTextWords::splitComma_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("empty") << "" << QStringList{};
    // A comma at the end closes the last piece and starts no new one, while a comma at the front
    // or a doubled one does give an empty piece.
    QTest::newRow("two and trailing comma") << "a,b," << QStringList{"a", "b"};
    QTest::newRow("two commas in a row") << "a,,b" << QStringList{"a", "", "b"};
    QTest::newRow("leading comma") << ",a" << QStringList{"", "a"};
    QTest::newRow("not trimmed") << " a , b" << QStringList{" a ", " b"};
    QTest::newRow("no comma") << "abc" << QStringList{"abc"};
}

void TestTextWords::splitComma()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    QCOMPARE(SplitComma(text), pieces);
}

void TestTextWords::splitByString()
{
    // A two-character separator: the next piece starts right after all of it.
    QCOMPARE(SplitByString("2x*x3x*x4", "x*x"), (QStringList{"2", "3", "4"}));
    // The search runs from left to right and does not step back: of the three stars the first two
    // separate, and the third belongs to the next piece.
    QCOMPARE(SplitByString("a**b***c", "**"), (QStringList{"a", "b", "*c"}));
    QCOMPARE(SplitByString("1*2*", "*"), (QStringList{"1", "2"}));
    // An empty separator never matches, so the text comes back whole.
    QCOMPARE(SplitByString("abc", ""), (QStringList{"abc"}));
}

void TestTextWords::splitBySpace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("two words") << "BV 2.5" << QStringList{"BV", "2.5"};
    QTest::newRow("three blanks between") << "BV   2.5" << QStringList{"BV", "2.5"};
    // A run of blanks is one break, and a break at either end has an empty word beside it. Blanks
    // alone are thus one break between two empty words. Empty text gives one empty word, where
    // SplitComma gives none.
    QTest::newRow("blanks only") << "   " << QStringList{"", ""};
    QTest::newRow("empty") << "" << QStringList{""};
    QTest::newRow("leading blank") << " BV" << QStringList{"", "BV"};
    QTest::newRow("trailing blank") << "BV " << QStringList{"BV", ""};
    QTest::newRow("full-width blank does not split") << "BV　2.5" << QStringList{"BV　2.5"};
}

void TestTextWords::splitBySpace()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(SplitBySpace(text), words);
}

void TestTextWords::fieldText()
{
    QCOMPARE(FieldText(QVariant(42.0)), QString("42"));
    QCOMPARE(FieldText(QVariant(12.5)), QString("12.5"));
    // Qt's default of six significant digits would turn this into an exponent and lose the cents.
    QCOMPARE(FieldText(QVariant(12345678.25)), QString("12345678.25"));
    QCOMPARE(FieldText(QVariant(qint64(41))), QString("41"));
    QCOMPARE(FieldText(QVariant(QDate(2013, 5, 8))), QString("2013-05-08"));
    // A time of exactly midnight is left out, so a plain date kept in a date-time field reads like
    // a date.
    QCOMPARE(FieldText(QVariant(QDateTime(QDate(2013, 5, 8), QTime(0, 0)))), QString("2013-05-08"));
    QCOMPARE(FieldText(QVariant(QDateTime(QDate(2013, 5, 8), QTime(9, 3, 7)))), QString("2013-05-08 09:03:07"));
    QCOMPARE(FieldText(QVariant()), QString());
}

void TestTextWords::amountToChinese_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    QTest::newRow("1") << 1.0 << "壹元整";
    QTest::newRow("100") << 100.0 << "壹佰元整";
    QTest::newRow("1001") << 1001.0 << "壹仟零壹元整";
    QTest::newRow("10001") << 10001.0 << "壹万零壹元整";
    QTest::newRow("1000000") << 1000000.0 << "壹佰万元整";
    QTest::newRow("100000001") << 100000001.0 << "壹亿零壹元整";
    QTest::newRow("100010000") << 100010000.0 << "壹亿零壹万元整";
    // A run of zeros is worded once, also across the groups of four digits: 100|2003 gives one 零
    // after 万 and one inside 2003. 整 closes an amount only when it has no fen.
    QTest::newRow("1002003.04") << 1002003.04 << "壹佰万零贰仟零叁元零肆分";
    QTest::newRow("0.5") << 0.5 << "伍角整";
    QTest::newRow("0.05") << 0.05 << "伍分";
    QTest::newRow("1.05") << 1.05 << "壹元零伍分";
    // The zero before the jiao comes from the empty units place; 0.5 has no yuan at all and gets
    // none.
    QTest::newRow("100.1") << 100.1 << "壹佰元零壹角整";
    // In binary 0.29 times 100 is slightly below 29, so cutting off instead of rounding would give
    // 28 fen.
    QTest::newRow("0.29") << 0.29 << "贰角玖分";
    QTest::newRow("0") << 0.0 << "零元";
    QTest::newRow("10") << 10.0 << "壹拾元整";
    QTest::newRow("largest") << 9999999999999.99 << "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
    // Beyond thirteen digits before the point there are no words, and the result is empty instead
    // of wrong or cut short.
    QTest::newRow("above largest") << 10000000000000.0 << "";
    QTest::newRow("third decimal rounds to fen") << 12.345 << "壹拾贰元叁角伍分";
    QTest::newRow("third decimal rounds down") << 12.344 << "壹拾贰元叁角肆分";
    QTest::newRow("below half a fen") << 0.004 << "零元";
    QTest::newRow("negative worded from absolute value") << -1001.0 << "壹仟零壹元整";
    QTest::newRow("not a number") << std::nan("") << "";
}

void TestTextWords::amountToChinese()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(AmountToChinese(amount), words);
}

void TestTextWords::amountDigits_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QStringList>("digits");
    // Zero is listed from the units down to the fen, the reverse of the other rows, which start at
    // the fen and go up.
    QTest::newRow("0") << 0.0 << QStringList{"零,个位", "零,角位", "零,分位"};
    QTest::newRow("1234.5") << 1234.5 << QStringList{"零,分位", "伍,角位", "肆,个位", "叁,十位", "贰,百位", "壹,千位"};
    QTest::newRow("negative uses the absolute value")
        << -1234.5 << QStringList{"零,分位", "伍,角位", "肆,个位", "叁,十位", "贰,百位", "壹,千位"};
    QTest::newRow("0.29") << 0.29 << QStringList{"玖,分位", "贰,角位", "零,个位"};
    // 0.125 is exact in binary, so this is a true half, and it goes up to 0.13.
    QTest::newRow("third decimal rounds") << 0.125 << QStringList{"叁,分位", "壹,角位", "零,个位"};
    // Two places after the point and nine before it make eleven entries; the leading 1 of the
    // ten-digit amount is dropped.
    QTest::newRow("digits above the ninth are not listed")
        << 1234567890.0 << QStringList{"零,分位", "零,角位",   "零,个位",   "玖,十位",   "捌,百位", "柒,千位",
                                       "陆,万位", "伍,十万位", "肆,百万位", "叁,千万位", "贰,亿位"};
}

void TestTextWords::amountDigits()
{
    QFETCH(double, amount);
    QFETCH(QStringList, digits);
    QCOMPARE(GetAmountDigits(amount), digits);
}

QTEST_GUILESS_MAIN(TestTextWords)
#include "tst_textwords.moc"
