// SQLite's page cache set aside at the start: after the program's start-up
// (the check of the SQLite library opens a connection first) the pages a
// connection of the program's size caches come from the room set aside,
// and each returns there when its connection closes.

#include "SqliteConnection.h"
#include "SqliteLibrary.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

sqlite3_int64 pooledPages()
{
    sqlite3_int64 now = 0;
    sqlite3_int64 highest = 0;
    sqlite3_status64(SQLITE_STATUS_PAGECACHE_USED, &now, &highest, 0);
    return now;
}

bool run(sqlite3* db, const char* statement)
{
    return sqlite3_exec(db, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

class TestSqlitePageCache : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // As the program starts: the library checked before any file opens.
        QCOMPARE(sql::SqliteLibraryProblem(), QString());
        sql::ConfigureSqlite();
    }

    void aFilesPagesComeFromTheRoomSetAside_data()
    {
        QTest::addColumn<int>("cacheKiB");
        QTest::addColumn<int>("leastPooled");
        // About 6 MB of rows: the program's connection keeps them all; a read
        // helper's small cache only its own few.
        QTest::newRow("the program's connection") << sql::kPageCacheKiB << 1200;
        QTest::newRow("a read helper") << sql::kReaderCacheKiB << 40;
    }
    void aFilesPagesComeFromTheRoomSetAside()
    {
        QFETCH(int, cacheKiB);
        QFETCH(int, leastPooled);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray file = folder.filePath(QStringLiteral("pages.db")).toUtf8();
        const sqlite3_int64 before = pooledPages();
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(file.constData(), &db), SQLITE_OK);
            QVERIFY(run(db, "CREATE TABLE t (v TEXT)"));
            QVERIFY(run(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                            "INSERT INTO t SELECT printf('%.1000c', 'x') FROM n"));
            sqlite3_close(db);
        }
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        QVERIFY(run(db, QByteArray("PRAGMA cache_size = -" + QByteArray::number(cacheKiB)).constData()));
        QVERIFY(run(db, "SELECT sum(length(v)) FROM t"));
        const sqlite3_int64 held = pooledPages() - before;
        QVERIFY2(held >= leastPooled, qPrintable(QStringLiteral("%1 pages pooled").arg(held)));
        QVERIFY(held <= cacheKiB / 4 + 1);
        sqlite3_close(db);
        QCOMPARE(pooledPages(), before);
    }
};

QTEST_GUILESS_MAIN(TestSqlitePageCache)
#include "tst_sqlitepagecache.moc"
