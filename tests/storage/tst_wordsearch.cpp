// The condition of a search box that the lists and finders share, without a
// database.

#include "Sql.h"
#include "WordSearch.h"

#include <QtTest>

class TestWordSearch : public QObject {
    Q_OBJECT

private slots:
    void wordSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("blank") << QStringLiteral("   ") << QStringList{};
        QTest::newRow("one word") << QStringLiteral("abc") << QStringList{QStringLiteral("abc")};
        QTest::newRow("blanks around and between")
            << QStringLiteral("  华南   线缆 ") << QStringList{QStringLiteral("华南"), QStringLiteral("线缆")};
        QTest::newRow("wildcards are plain text")
            << QStringLiteral("50% a_b x!y")
            << QStringList{QStringLiteral("50%"), QStringLiteral("a_b"), QStringLiteral("x!y")};
        QTest::newRow("a quote stays a quote") << QStringLiteral("O'Neil") << QStringList{QStringLiteral("O'Neil")};
    }

    void wordSearch()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        const QStringList cols{QStringLiteral("fname"), QStringLiteral("fphone")};
        // Without a connection a statement is SQLite's: one call per word,
        // the word bound as typed.
        const sql::WordSearch s = sql::BuildWordSearch(text, cols);
        QCOMPARE(s.binds.size(), words.size());
        QStringList groups;
        for (int i = 0; i < words.size(); ++i) {
            QCOMPARE(s.binds.value(QStringLiteral("w%1").arg(i)).toString(), words[i]);
            groups << QStringLiteral("(merlo_has_word(:w%1, fname, fphone))").arg(i);
        }
        QCOMPARE(s.condition, groups.join(QStringLiteral(" AND ")));
        // No typed text ever reaches the statement itself.
        if (!text.trimmed().isEmpty())
            QVERIFY(!s.condition.contains(text.trimmed().split(' ').first()));
    }

    // The LIKE value of PostgreSQL's form: % _ and ! taken as typed.
    void containsPattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("plain") << QStringLiteral("华南") << QStringLiteral("%华南%");
        QTest::newRow("percent") << QStringLiteral("50%") << QStringLiteral("%50!%%");
        QTest::newRow("underscore") << QStringLiteral("a_b") << QStringLiteral("%a!_b%");
        QTest::newRow("escape") << QStringLiteral("x!y") << QStringLiteral("%x!!y%");
    }
    void containsPattern()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QCOMPARE(sql::ContainsPattern(text), pattern);
    }

    // A long list of columns is split over calls within SQLite's limit of
    // a function's arguments; a column is tested once.
    void manyColumns()
    {
        QStringList cols;
        for (int i = 0; i < 230; ++i)
            cols << QStringLiteral("c%1").arg(i);
        const sql::WordSearch s = sql::BuildWordSearch(QStringLiteral("x"), cols);
        QCOMPARE(s.condition.count(QStringLiteral("merlo_has_word(")), 3);
        for (const QString& c : cols)
            QCOMPARE(s.condition.count(QRegularExpression(QStringLiteral("\\b%1\\b").arg(c))), 1);
    }
};

QTEST_GUILESS_MAIN(TestWordSearch)
#include "tst_wordsearch.moc"
