// The pure pieces of the commission and ABC reports: a rate read from the
// product's free text, the thresholds read from their parameter texts, and
// the class of a share against them (both ends included).
#include "profit/ProfitReportDefs.h"

#include <QtTest>

using namespace salesrpt;

// Tests three pure functions from tables: each _data slot fills the rows, and the slot with the
// same name minus the suffix runs once per row. The class rows pass through ReadAbcThresholds
// before AbcClass, so a fault in reading thresholds shows there as well. The slots share no state,
// so their order does not matter.
class TestProfitHelpers : public QObject {
    Q_OBJECT
private slots:
    void commissionRate_data();
    void commissionRate();
    void thresholds_data();
    void thresholds();
    void abcClass_data();
    void abcClass();
};

void TestProfitHelpers::commissionRate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("rate");
    QTest::newRow("decimal") << "0.05" << 0.05;
    QTest::newRow("blanks around") << " 0.1 " << 0.1;
    QTest::newRow("negative") << "-0.02" << -0.02;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("percent sign") << "5%" << 0.0;
    QTest::newRow("words") << "abc" << 0.0;
    // A decimal comma makes the text unreadable and gives 0, neither 0.05 nor 5; the thresholds
    // below do accept a comma between thousands.
    QTest::newRow("comma") << "0,05" << 0.0;
    QTest::newRow("infinite") << "inf" << 0.0;
    QTest::newRow("not a number") << "nan" << 0.0;
}

void TestProfitHelpers::commissionRate()
{
    QFETCH(QString, text);
    QFETCH(double, rate);
    QCOMPARE(CommissionRate(text), rate);
}

void TestProfitHelpers::thresholds_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("b");
    QTest::newRow("plain") << QStringList{"70", "90", "100"} << true << 90.0;
    QTest::newRow("blanks and separators") << QStringList{" 70 ", "1,090", "100"} << true << 1090.0;
    QTest::newRow("one empty") << QStringList{"70", "", "100"} << false << 0.0;
    // A bad third text clears ok but leaves b at 90, so ok has to be looked at before a threshold
    // is used.
    QTest::newRow("one word") << QStringList{"70", "90", "百"} << false << 90.0;
}

void TestProfitHelpers::thresholds()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, ok);
    QFETCH(double, b);
    const AbcThresholds t = ReadAbcThresholds(texts[0], texts[1], texts[2]);
    QCOMPARE(t.ok, ok);
    QCOMPARE(t.b, b);
}

void TestProfitHelpers::abcClass_data()
{
    QTest::addColumn<double>("share");
    QTest::addColumn<QString>("cls");
    QTest::newRow("below A") << 12.5 << "A";
    QTest::newRow("A included") << 70.0 << "A";
    QTest::newRow("just past A") << 70.01 << "B";
    QTest::newRow("B included") << 90.0 << "B";
    QTest::newRow("C") << 99.99 << "C";
    QTest::newRow("C included") << 100.0 << "C";
    // 100.01 is above the last threshold and gets the empty class. There is no lower end: -5 in
    // the next row is still A.
    QTest::newRow("past C") << 100.01 << "";
    QTest::newRow("negative share") << -5.0 << "A";
}

void TestProfitHelpers::abcClass()
{
    QFETCH(double, share);
    QFETCH(QString, cls);
    QCOMPARE(AbcClass(share, ReadAbcThresholds(QStringLiteral("70"), QStringLiteral("90"), QStringLiteral("100"))),
             cls);
}

QTEST_GUILESS_MAIN(TestProfitHelpers)
#include "tst_profithelpers.moc"
