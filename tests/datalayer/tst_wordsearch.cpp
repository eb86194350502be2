// The condition of a search box that the lists and finders share, without a
// database.

#include "WordSearch.h"

#include <QtTest>

// Checks how sql::BuildWordSearch turns typed text into a LIKE condition with bound values,
// without opening a database. A data row pairs a text with the patterns expected in the binds w0,
// w1 and so on, and the test rebuilds the whole condition from the number of patterns. Words are
// joined with AND and columns with OR, so blank text must give no binds and an empty condition.
class TestWordSearch : public QObject {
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
        // The condition declares '!' as its ESCAPE character, so %, _ and ! in the typed text get
        // one in front: 50% becomes %50!%%, where just the outer % signs are wildcards.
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
        const sql::WordSearch s = sql::BuildWordSearch(text, cols);
        QCOMPARE(s.binds.size(), patterns.size());
        QStringList groups;
        for (int i = 0; i < patterns.size(); ++i) {
            QCOMPARE(s.binds.value(QStringLiteral("w%1").arg(i)).toString(), patterns[i]);
            groups << QStringLiteral("(UPPER(fname) LIKE UPPER(:w%1) ESCAPE '!' OR UPPER(fphone) LIKE UPPER(:w%1) ESCAPE '!')")
                          .arg(i);
        }
        QCOMPARE(s.condition, groups.join(QStringLiteral(" AND ")));
        // No typed text ever reaches the statement itself.
        if (!text.trimmed().isEmpty())
            QVERIFY(!s.condition.contains(text.trimmed().split(' ').first()));
    }
};

QTEST_GUILESS_MAIN(TestWordSearch)
#include "tst_wordsearch.moc"
