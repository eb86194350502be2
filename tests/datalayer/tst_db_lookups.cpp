// Single-value queries and nested transactions.
#include "FuncLibFixtures.h"
#include "Lookups.h"
#include "TestDb.h"

#include <QtTest>

#include <memory>

using namespace fixtures;

// Runs the single-value lookups and the nested Transaction guard against a live test database. One
// TestDb is opened before the first test and shared until the last, while init() clears the tables
// before each test, so a test builds its own rows and does not depend on the order of the others.
// Rows go in through sql::exec; a lookup is then called and its text or count compared. Where a
// DbError is expected, a row count afterwards shows that the refused statement changed nothing.
class TestLookups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(); }
    void init() { clear({"cqunit", "cqproduct", "cqsalebill"}); }
    void cleanupTestCase() { m_db.reset(); }

    void nextIdOfEmptyTable();
    void nextIdAfterLargest();
    void nextIdWithCondition();
    void fieldValueOfMissingRow();
    void fieldValueOfNumberHasNoGrouping();
    void recordCount();
    void identifiersOnlyFromSchema_data();
    void identifiersOnlyFromSchema();
    void conditionIsOneStatement();
    void sqlValueRunsOnlySelects();
    void hostileValuesAreBound();
    void nestedTransactionRollsBackAlone();
    void outerRollbackUndoesInnerCommit();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestLookups::nextIdOfEmptyTable()
{
    // Without rows there is no largest id to add to, so numbering starts at 1.
    QCOMPARE(GetNextID("cqunit", "FItemID"), QString("1"));
}

void TestLookups::nextIdAfterLargest()
{
    // The larger id goes in first, so 42 can come only from 41 + 1, not from the last row (3 + 1)
    // or the number of rows (2 + 1).
    sql::exec("INSERT INTO cqunit (FItemID, FName) VALUES (41, '米'), (3, '卷')");
    QCOMPARE(GetNextID("cqunit", "FItemID"), QString("42"));
}

void TestLookups::nextIdWithCondition()
{
    sql::exec("INSERT INTO cqproduct (FModelID, FClassID, FIndex) VALUES (1, 1, 5), (2, 2, 9), (3, 1, 7)");
    // Class 1 holds 5 and 7, which gives 8; if the condition were dropped, the 9 of class 2 would
    // give 10. Class 3 has no rows and starts at 1, like an empty table.
    QCOMPARE(GetNextID("cqproduct", "FIndex", "WHERE FClassID = :cls", {{"cls", 1}}), QString("8"));
    QCOMPARE(GetNextID("cqproduct", "FIndex", "WHERE FClassID = :cls", {{"cls", 3}}), QString("1"));
}

void TestLookups::fieldValueOfMissingRow()
{
    // QString() compares equal to an empty text, so either result is accepted; a missing row is
    // not an error.
    QCOMPARE(GetFieldValue("cqunit", "FName", "WHERE FItemID = :id", {{"id", 5}}), QString());
}

void TestLookups::fieldValueOfNumberHasNoGrouping()
{
    sql::exec("INSERT INTO cqproduct (FModelID, FSalePrice1, FFactoryPrice) VALUES (1, 12345.5, 1000)");
    // The text must be plain digits that can be read back as a number: no 12,345.5 here and no
    // added decimals on the 1000 below.
    QCOMPARE(GetFieldValue("cqproduct", "FSalePrice1", "WHERE FModelID = 1"), QString("12345.5"));
    QCOMPARE(GetFieldValue("cqproduct", "FFactoryPrice", "WHERE FModelID = 1"), QString("1000"));
}

void TestLookups::recordCount()
{
    sql::exec("INSERT INTO cqunit (FItemID, FName) VALUES (1, '米'), (2, NULL), (3, '卷')");
    // A condition that matches nothing counts 0 and does not throw.
    QCOMPARE(GetRecordCountOf("cqunit", "FName", "WHERE FItemID > :id", {{"id", 100}}), 0);
    QCOMPARE(GetRecordCountOf("cqunit", "FName"), 2); // NULL names are not counted
    QCOMPARE(GetRecordCountOf("cqunit", "FItemID"), 3);
}

// Each row runs identifiersOnlyFromSchema() once, with init() before it. Two rows are merely
// unknown names; the other two carry a DELETE that would empty cqproduct if the name were put into
// the SQL unchecked.
void TestLookups::identifiersOnlyFromSchema_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("unknown table") << "nosuchtable"
                                   << "FItemID";
    QTest::newRow("unknown column") << "cqunit"
                                    << "FNoSuch";
    QTest::newRow("statement in the table") << "cqunit; DELETE FROM cqproduct"
                                            << "FItemID";
    // Placed inside a call such as MAX(...), this text closes the bracket, completes the select
    // and turns whatever follows into a comment.
    QTest::newRow("statement in the column") << "cqunit"
                                             << "FItemID) FROM cqunit; DELETE FROM cqproduct; --";
}

void TestLookups::identifiersOnlyFromSchema()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    // This row gives the DELETE something to remove, so the final count of 1 shows that none of
    // the three calls ran it.
    sql::exec("INSERT INTO cqproduct (FModelID) VALUES (1)");
    // A table or column name cannot be a bound parameter, so a name the schema does not know has
    // to be refused.
    QVERIFY_THROWS_EXCEPTION(DbError, GetNextID(table, column));
    QVERIFY_THROWS_EXCEPTION(DbError, GetFieldValue(table, column));
    QVERIFY_THROWS_EXCEPTION(DbError, GetRecordCountOf(table, column));
    QCOMPARE(count("cqproduct"), 1);
}

void TestLookups::conditionIsOneStatement()
{
    sql::exec("INSERT INTO cqproduct (FModelID) VALUES (1)");
    // The first half is a valid condition that matches the row, so the refusal is due to the
    // second statement.
    const QString tail = "WHERE FModelID = 1; DELETE FROM cqproduct";
    QVERIFY_THROWS_EXCEPTION(DbError, GetNextID("cqproduct", "FModelID", tail));
    QVERIFY_THROWS_EXCEPTION(DbError, GetFieldValue("cqproduct", "FModelID", tail));
    QVERIFY_THROWS_EXCEPTION(DbError, GetRecordCountOf("cqproduct", "FModelID", tail));
    QCOMPARE(count("cqproduct"), 1);
}

void TestLookups::sqlValueRunsOnlySelects()
{
    sql::exec("INSERT INTO cqunit (FItemID, FName) VALUES (1, '米')");
    QCOMPARE(GetSQLValue("SELECT FName FROM cqunit WHERE FItemID = :id", {{"id", 1}}), QString("米"));
    QCOMPARE(GetSQLValue("SELECT FName FROM cqunit WHERE FItemID = :id", {{"id", 2}}), QString());
    QVERIFY_THROWS_EXCEPTION(DbError, GetSQLValue("DELETE FROM cqunit"));
    QVERIFY_THROWS_EXCEPTION(DbError, GetSQLValue("SELECT 1; DELETE FROM cqunit"));
    // PostgreSQL allows a DELETE inside WITH, so this reads like a query yet would remove rows;
    // SQLite does not know the form. Either way a DbError must come out.
    QVERIFY_THROWS_EXCEPTION(DbError, GetSQLValue("WITH d AS (DELETE FROM cqunit RETURNING 1) SELECT COUNT(*) FROM d"));
    QCOMPARE(count("cqunit"), 1);
}

void TestLookups::hostileValuesAreBound()
{
    // FItemID is the position in hostileTexts(), counted from 1. The second loop counts again in
    // the same way, so the list must have the same order on each call.
    int id = 0;
    for (const QString& text : hostileTexts())
        sql::exec("INSERT INTO cqunit (FItemID, FName) VALUES (:id, :name)", {{"id", ++id}, {"name", text}});
    id = 0;
    for (const QString& text : hostileTexts()) {
        ++id;
        QCOMPARE(GetFieldValue("cqunit", "FItemID", "WHERE FName = :name", {{"name", text}}), QString::number(id));
        // Exactly one match means that the text was compared as a whole value, not as a pattern or
        // as SQL. It also needs the texts to differ from one another.
        QCOMPARE(GetRecordCountOf("cqunit", "FItemID", "WHERE FName = :name", {{"name", text}}), 1);
        QCOMPARE(GetFieldValue("cqunit", "FName", "WHERE FItemID = :id", {{"id", id}}), text);
    }
    QCOMPARE(count("cqunit"), hostileTexts().size());
}

void TestLookups::nestedTransactionRollsBackAlone()
{
    {
        Transaction outer;
        sql::exec("INSERT INTO cqunit (FItemID, FName) VALUES (1, 'outer')");
        {
            Transaction inner;
            sql::exec("INSERT INTO cqunit (FItemID, FName) VALUES (2, 'inner')");
            // no commit: only the inner insert goes
        }
        try {
            // Id 1 is taken by the outer insert, so the exec throws and failing is destroyed
            // before the handler runs, undoing its own level. On PostgreSQL a failed statement
            // blocks the transaction until such a rollback.
            Transaction failing;
            sql::exec("INSERT INTO cqunit (FItemID, FName) VALUES (1, 'duplicate key')");
            failing.commit();
            QFAIL("a duplicate key must fail");
        } catch (const DbError&) {
        }
        // The outer transaction is still usable after the failed inner one.
        sql::exec("INSERT INTO cqunit (FItemID, FName) VALUES (3, 'after')");
        outer.commit();
    }
    // Rows 1 and 3 remain: 2 went with inner, and the duplicate was not stored.
    QCOMPARE(GetSQLValue("SELECT COUNT(*) FROM cqunit"), QString("2"));
    QCOMPARE(GetFieldValue("cqunit", "FName", "WHERE FItemID = 3"), QString("after"));
    // A new transaction after all that is an outermost one again.
    {
        Transaction t;
        sql::exec("INSERT INTO cqunit (FItemID, FName) VALUES (4, 'x')");
    }
    QCOMPARE(count("cqunit"), 2);
}

void TestLookups::outerRollbackUndoesInnerCommit()
{
    {
        Transaction outer;
        {
            Transaction inner;
            sql::exec("INSERT INTO cqunit (FItemID, FName) VALUES (1, 'inner')");
            // An inner commit only hands its work to the enclosing level; outer ends without a
            // commit, so the row goes too.
            inner.commit();
        }
    }
    QCOMPARE(count("cqunit"), 0);
}

// Builds a main() without a GUI. The .moc include below is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestLookups)
#include "tst_db_lookups.moc"
