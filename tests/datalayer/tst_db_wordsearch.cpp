// The search words against stored lines: the same lines on both engines
// (SQLite through the program's own word test, PostgreSQL through ILIKE over
// the columns joined).

#include "FuncLibFixtures.h"
#include "Sql.h"
#include "TestDb.h"
#include "WordSearch.h"

#include <QtTest>

#include <memory>

using namespace fixtures;

class TestDbWordSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        clear({"cqsalebill"});
        // id: fcs, fmemo, fxinghao
        const QList<QVariantList> rows = {
            {1, QStringLiteral("华南线缆ABC公司"), QVariant(), QStringLiteral("BV")},
            {2, QStringLiteral("abc"), QStringLiteral("50% 预付"), QStringLiteral("RVV")},
            {3, QVariant(), QVariant(), QVariant()},
            {4, QStringLiteral("xa"), QStringLiteral("bx"), QStringLiteral("a_b")},
            {5, QStringLiteral("500"), QStringLiteral("x!y"), QStringLiteral("aXb")},
            {6, QStringLiteral("Ab\nC"), QStringLiteral(""), QStringLiteral("ｂｖ")},
        };
        for (const QVariantList& r : rows) {
            sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, fcs, fmemo, fxinghao) "
                                     "VALUES (:id, 1, :cs, :memo, :xh)"),
                      {{"id", r[0]}, {"cs", r[1]}, {"memo", r[2]}, {"xh", r[3]}});
        }
    }
    void cleanupTestCase() { m_db.reset(); }

    void matchedLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("ASCII letters in any case") << "aBc" << QList<int>{1, 2};
        QTest::newRow("Chinese text") << "线缆" << QList<int>{1};
        QTest::newRow("full-width letters are other letters") << "ｂｖ" << QList<int>{6};
        QTest::newRow("words in different columns") << "abc 预付" << QList<int>{2};
        QTest::newRow("every word must be found") << "abc 线缆 预付" << QList<int>{};
        QTest::newRow("never across two columns") << "ab" << QList<int>{1, 2, 6};
        QTest::newRow("% is plain text") << "50%" << QList<int>{2};
        QTest::newRow("_ is plain text") << "a_b" << QList<int>{4};
        QTest::newRow("! is plain text") << "x!y" << QList<int>{5};
        QTest::newRow("nothing") << "zz" << QList<int>{};
        QTest::newRow("the separator PostgreSQL joins with") << QString("x") + QChar(0x1F) + "a" << QList<int>{};
    }
    void matchedLines()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, ids);
        const sql::WordSearch w = sql::BuildWordSearch(text, {"fcs", "fmemo", "fxinghao"});
        QSqlQuery q = sql::exec(QStringLiteral("SELECT FInterID FROM cqsalebill WHERE %1 ORDER BY FInterID").arg(w.condition),
                                w.binds);
        QList<int> got;
        while (q.next())
            got << q.value(0).toInt();
        QCOMPARE(got, ids);
    }

private:
    std::unique_ptr<TestDb> m_db;
};

QTEST_GUILESS_MAIN(TestDbWordSearch)
#include "tst_db_wordsearch.moc"
