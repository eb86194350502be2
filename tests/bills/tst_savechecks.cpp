// Which rows a save keeps, which columns it refuses and how cells are bound.
#include "BillTestKit.h"
#include "SaveChecks.h"

#include <QtTest>

using namespace bills;

class TestSaveChecks : public QObject {
    Q_OBJECT
private slots:
    void lineCounts_data();
    void lineCounts();
    void requiredColumns_data();
    void requiredColumns();
    void cellValue_data();
    void cellValue();
};

void TestSaveChecks::lineCounts_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("spec");
    QTest::addColumn<bool>("counts");
    QTest::newRow("1 model only") << "1"
                                  << ""
                                  << "BV"
                                  << "" << true;
    QTest::newRow("1 spec only") << "1"
                                 << ""
                                 << ""
                                 << "2.5" << true;
    QTest::newRow("1 name only") << "1"
                                 << "电线"
                                 << " "
                                 << "" << false;
    QTest::newRow("2 model only") << "2"
                                  << ""
                                  << "BV"
                                  << "" << false;
    QTest::newRow("2 both") << "2"
                            << ""
                            << "BV"
                            << "2.5" << true;
    QTest::newRow("3 name only") << "3"
                                 << "电线"
                                 << ""
                                 << "" << true;
    QTest::newRow("3 blanks") << "3"
                              << "  "
                              << " "
                              << "  " << false;
    QTest::newRow("other value") << "4"
                                 << "电线"
                                 << "BV"
                                 << "2.5" << false;
    QTest::newRow("padded rule") << " 2 "
                                 << ""
                                 << "BV"
                                 << "2.5" << true;
}

void TestSaveChecks::lineCounts()
{
    QFETCH(QString, rule);
    QFETCH(QString, name);
    QFETCH(QString, model);
    QFETCH(QString, spec);
    QFETCH(bool, counts);
    BillLine l;
    l.setText("fname", name);
    l.setText("fxinghao", model);
    l.setText("fguige", spec);
    QCOMPARE(savechecks::lineCounts(l, rule), counts);
}

void TestSaveChecks::requiredColumns_data()
{
    // Two lines; cells as "qty1;qty2" and "price1;price2", text "t1;t2".
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("all filled") << "1;2"
                                << "3;4"
                                << "a;b"
                                << "";
    QTest::newRow("0.00 on line 2") << "1;0.00"
                                    << "3;4"
                                    << "a;b"
                                    << "【数量】列数据录入不完整，请检查！";
    QTest::newRow("empty float") << ";2"
                                 << "3;4"
                                 << "a;b"
                                 << "【数量】列数据录入不完整，请检查！";
    QTest::newRow("grouped zero") << "1;0,000.00"
                                  << "3;4"
                                  << "a;b"
                                  << "【数量】列数据录入不完整，请检查！";
    QTest::newRow("rightmost of two") << "0;2"
                                      << "3;0"
                                      << "a;b"
                                      << "【单价】列数据录入不完整，请检查！";
    QTest::newRow("blank text rightmost") << "0;2"
                                          << "3;4"
                                          << "a; "
                                          << "【备注】列数据录入不完整，请检查！";
    QTest::newRow("not a number stops") << "0;2"
                                        << "abc;4"
                                        << ";b"
                                        << "【数量】列数据录入不完整，请检查！";
    QTest::newRow("not a number first") << "x;2"
                                        << "0;4"
                                        << "a;b"
                                        << "";
}

void TestSaveChecks::requiredColumns()
{
    QFETCH(QString, qty);
    QFETCH(QString, price);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    const GridColumns cols{billkit::column("fname", "名称"), billkit::column("fqty", "数量", "edFloat", -1),
                           billkit::column("fprice", "单价", "edFloat", -1),
                           billkit::column("fdescription", "备注", QString(), -1)};
    BillLine a, b;
    const auto put = [&](const QString& field, const QString& cells) {
        a.setText(field, cells.section(';', 0, 0));
        b.setText(field, cells.section(';', 1, 1));
    };
    put("fqty", qty);
    put("fprice", price);
    put("fdescription", text);
    const Refusal r = savechecks::requiredColumns({&a, &b}, cols);
    QCOMPARE(r.text, refusal);
    QCOMPARE(r.warning, !refusal.isEmpty());
}

void TestSaveChecks::cellValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<char>("kind");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("grouped") << " 1,200.50 " << 'n' << true << QVariant(1200.5);
    QTest::newRow("empty number") << "" << 'n' << true << QVariant(0.0);
    QTest::newRow("words") << "12abc" << 'n' << false << QVariant();
    QTest::newRow("sql text") << "1); drop table x;--" << 'n' << false << QVariant();
    QTest::newRow("infinite") << "1e999" << 'n' << false << QVariant();
    QTest::newRow("order id") << " 7 " << 'i' << true << QVariant(qint64(7));
    QTest::newRow("empty id") << "" << 'i' << true << QVariant(qint64(0));
    QTest::newRow("bad id") << "7.5" << 'i' << false << QVariant();
    QTest::newRow("text kept") << " O'Neil " << 't' << true << QVariant(QStringLiteral(" O'Neil "));
    QTest::newRow("day") << "2026-12-01" << 'd' << true << QVariant(QDate(2026, 12, 1));
    QTest::newRow("bad day") << "2026-13-01" << 'd' << false << QVariant();
}

void TestSaveChecks::cellValue()
{
    QFETCH(QString, text);
    QFETCH(char, kind);
    QFETCH(bool, ok);
    QFETCH(QVariant, value);
    bool parsed = false;
    const QVariant v = savechecks::cellValue(text, kind, &parsed);
    QCOMPARE(parsed, ok);
    if (ok)
        QCOMPARE(v, value);
}

QTEST_GUILESS_MAIN(TestSaveChecks)
#include "tst_savechecks.moc"
