// The partner name rule and column lists, without a database.

#include "PartnerStore.h"

#include <QtTest>

class TestMasterSearch : public QObject {
    Q_OBJECT

private slots:
    void latinUpper_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("latin") << QStringLiteral("abc-Xyz") << QStringLiteral("ABC-XYZ");
        QTest::newRow("chinese kept") << QStringLiteral("华南abc") << QStringLiteral("华南ABC");
        QTest::newRow("other letters kept") << QStringLiteral("äöü ａｂ") << QStringLiteral("äöü ａｂ");
    }

    void latinUpper()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(partners::LatinUpper(in), out);
    }

    void columnOrders()
    {
        // The insert writes fparentid first and ends with fhide and findex;
        // the update leaves fadddate, fhide and findex alone.
        QCOMPARE(partners::InsertColumns().size(), 34);
        QCOMPARE(partners::InsertColumns().first(), QStringLiteral("fparentid"));
        QCOMPARE(partners::InsertColumns().last(), QStringLiteral("findex"));
        QCOMPARE(partners::UpdateColumns().size(), 31);
        for (const char* kept : {"fadddate", "fhide", "findex"})
            QVERIFY(!partners::UpdateColumns().contains(QString::fromLatin1(kept)));
        QCOMPARE(partners::SearchColumns().size(), 10);
        QCOMPARE(partners::PriceStyles().size(), 7);
    }
};

QTEST_GUILESS_MAIN(TestMasterSearch)
#include "tst_mastersearch.moc"
