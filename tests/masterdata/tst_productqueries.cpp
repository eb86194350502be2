// The statements of the product grids, without a database: the words of a
// search, the select list from the layout, bound words.

#include "ProductQueries.h"

#include <QtTest>

class TestProductQueries : public QObject {
    Q_OBJECT

private slots:
    void searchWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("two words, several blanks") << QStringLiteral("ab  cd") << QStringList{"ab", "cd"};
        QTest::newRow("blanks around") << QStringLiteral("  BV 2.5  ") << QStringList{"BV", "2.5"};
        QTest::newRow("one word") << QStringLiteral("电线") << QStringList{QStringLiteral("电线")};
        QTest::newRow("blank") << QStringLiteral("   ") << QStringList{};
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void searchWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(products::SearchWords(text), words);
    }

    void searchBindsEveryWordAndRequiresAll()
    {
        const products::Statement s =
            products::SearchProducts(QStringLiteral("FModelID,FName"), {QStringLiteral("a'b"), QStringLiteral("5%_\\")});
        // Typed text never reaches the statement.
        QVERIFY(!s.text.contains(QStringLiteral("a'b")));
        QCOMPARE(s.binds.size(), 2);
        QCOMPARE(s.binds.value(QStringLiteral("w0")).toString(), QStringLiteral("%a'b%"));
        QCOMPARE(s.binds.value(QStringLiteral("w1")).toString(), QStringLiteral("%5\\%\\_\\\\%"));
        // One condition per word, joined by and; each over the five columns.
        QCOMPARE(s.text.count(QStringLiteral(":w0")), 5);
        QCOMPARE(s.text.count(QStringLiteral(":w1")), 5);
        QVERIFY(s.text.contains(QStringLiteral(") and (")));
        QVERIFY(s.text.startsWith(QStringLiteral("select FModelID,FName from cqproduct where fhide=0 and ")));
        QVERIFY(s.text.contains(QStringLiteral("order by fxinghao asc,fguige asc")));
        QVERIFY(products::SearchProducts(QStringLiteral("FModelID"), {}).text.isEmpty());
    }

    void fieldListKeepsPlacesOfUnknownFields()
    {
        QCOMPARE(products::GridFieldList({QStringLiteral("FModelID"), QStringLiteral("FName"), QStringLiteral("FXinghao")}),
                 QStringLiteral("FModelID,FName,FXinghao"));
        // A field that is no column (or an attempt at SQL) keeps its column empty.
        QCOMPARE(products::GridFieldList({QStringLiteral("FModelID"), QStringLiteral("1;drop table cqproduct"),
                                          QStringLiteral("FGuige")}),
                 QStringLiteral("FModelID,'' AS fnone1,FGuige"));
        QCOMPARE(products::GridFieldList(QStringList{}), QStringLiteral("FModelID"));
        // Columns the upgrade adds count as columns.
        QCOMPARE(products::GridFieldList({QStringLiteral("FLinkProperty3"), QStringLiteral("FTCL")}),
                 QStringLiteral("FLinkProperty3,FTCL"));
    }

    void classListIsBound()
    {
        const products::Statement s = products::ClassProducts(QStringLiteral("FModelID"), 42);
        QCOMPARE(s.binds.value(QStringLiteral("class")).toInt(), 42);
        QVERIFY(s.text.contains(QStringLiteral("fhide=0 and FClassID=:class")));
        QVERIFY(s.text.contains(QStringLiteral("order by findex,FModelID")));
    }
};

QTEST_GUILESS_MAIN(TestProductQueries)
#include "tst_productqueries.moc"
