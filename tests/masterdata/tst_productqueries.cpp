// The statements of the product grids, without a database: the search over
// the five product columns with bound words, the select list from the layout.

#include "ProductQueries.h"
#include "Sql.h"

#include <QtTest>

class TestProductQueries : public QObject {
    Q_OBJECT

private slots:
    void searchBindsEveryWordAndRequiresAll()
    {
        const products::Statement s = products::SearchProducts(QStringLiteral("FModelID,FName"),
                                                               QStringLiteral(" a'b   5% "));
        // Typed text never reaches the statement.
        QVERIFY(!s.text.contains(QStringLiteral("a'b")));
        QCOMPARE(s.binds.size(), 2);
        // Without a connection the statement is SQLite's: the words bound as
        // typed, one test per word over the five columns, all required.
        QCOMPARE(s.binds.value(QStringLiteral("w0")).toString(), QStringLiteral("a'b"));
        QCOMPARE(s.text.count(QStringLiteral("merlo_has_word(:w1, FName, FBianma, ftiaoma, FXinghao, FGuige)")), 1);
        QVERIFY(s.text.contains(QStringLiteral(") AND (")));
        QVERIFY(s.text.startsWith(QStringLiteral("select FModelID,FName from cqproduct where fhide=0 and (")));
        // Models in pinyin order by the reading kept beside them (worked out
        // for a row without one), then the specification and the id.
        QVERIFY(s.text.endsWith(QStringLiteral("order by COALESCE(fmodelreading, merlo_name_reading(FXinghao, 1)), "
                                               "fguige asc, FModelID asc")));
    }

    void blankSearchGivesNoStatement_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("    ");
    }
    void blankSearchGivesNoStatement()
    {
        QFETCH(QString, text);
        QVERIFY(products::SearchProducts(QStringLiteral("FModelID"), text).text.isEmpty());
    }

    void fieldListKeepsPlacesOfUnknownFields()
    {
        QCOMPARE(products::GridFieldList({QStringLiteral("FModelID"), QStringLiteral("FName")}),
                 QStringLiteral("FModelID,FName"));
        // A layout field that is no column (LayoutFields empties it) keeps its place.
        QCOMPARE(products::GridFieldList({QStringLiteral("FModelID"), QString(), QStringLiteral("FGuige")}),
                 QStringLiteral("FModelID,'' AS blank2,FGuige"));
        QCOMPARE(products::GridFieldList(QStringList{}), QStringLiteral("FModelID"));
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
