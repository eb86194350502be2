// The search condition of the master-data lists and the partner name rule,
// without a database.

#include "MasterListQuery.h"
#include "PartnerStore.h"
#include "Sql.h"

#include <QtTest>

class TestMasterSearch : public QObject {
    Q_OBJECT

private slots:
    void wordSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("patterns");
        QTest::newRow("blank") << QStringLiteral("   ") << QStringList{};
        QTest::newRow("one word") << QStringLiteral("abc") << QStringList{QStringLiteral("%abc%")};
        QTest::newRow("blanks around and between")
            << QStringLiteral("  华南   线缆 ") << QStringList{QStringLiteral("%华南%"), QStringLiteral("%线缆%")};
        QTest::newRow("wildcards are plain text")
            << QStringLiteral("50% a_b x!y")
            << QStringList{QStringLiteral("%50!%%"), QStringLiteral("%a!_b%"), QStringLiteral("%x!!y%")};
        QTest::newRow("a quote stays a quote") << QStringLiteral("O'Neil") << QStringList{QStringLiteral("%O'Neil%")};
    }

    void wordSearch()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, patterns);
        const QStringList cols{QStringLiteral("fname"), QStringLiteral("fphone")};
        const masterlist::WordSearch s = masterlist::BuildWordSearch(text, cols);
        QCOMPARE(s.binds.size(), patterns.size());
        QStringList groups;
        for (int i = 0; i < patterns.size(); ++i) {
            QCOMPARE(s.binds.value(QStringLiteral("w%1").arg(i)).toString(), patterns[i]);
            const QString w = QStringLiteral("w%1").arg(i);
            groups << QStringLiteral("(%1 OR %2)").arg(sql::ciLike(QStringLiteral("fname"), w),
                                                      sql::ciLike(QStringLiteral("fphone"), w));
        }
        QCOMPARE(s.condition, groups.join(QStringLiteral(" AND ")));
        // No typed text ever reaches the statement itself.
        if (!text.trimmed().isEmpty())
            QVERIFY(!s.condition.contains(text.trimmed().split(' ').first()));
    }

    void caseBlindLikeByEngine()
    {
        // Without a PostgreSQL connection the statements are SQLite's.
        QCOMPARE(sql::ciLike(QStringLiteral("fname"), QStringLiteral("w0")), QStringLiteral("fname LIKE :w0 ESCAPE '!'"));
    }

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
