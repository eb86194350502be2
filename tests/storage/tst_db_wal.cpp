// The SQLite file in write-ahead-log mode: readers beside a writer, and the
// log files beside the database through backup, restore, compaction and the
// creation of a new database.

#include "DamagedFiles.h"
#include "DatabaseCreator.h"
#include "DbFaults.h"
#include "DbMaintenance.h"
#include "LogCheckpoints.h"
#include "StorageFaults.h"
#include "SysParas.h"
#include "TestDb.h"
#include "WalLog.h"
#include "ThisTest.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <sqlite3.h>

#include <sys/fsuid.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

bool sideFileExists(const QString& db, const char* suffix)
{
    return QFileInfo::exists(db + QLatin1String(suffix));
}

qint64 sideFileSize(const QString& db, const char* suffix)
{
    return QFileInfo(db + QLatin1String(suffix)).size();
}

// The file format's write and read versions: 1 rollback journal, 2 write-ahead log.
QPair<int, int> headerVersions(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {-1, -1};
    const QByteArray header = f.read(20);
    return header.size() == 20 ? qMakePair(int(header.at(18)), int(header.at(19))) : qMakePair(-1, -1);
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void addBill(const QSqlDatabase& db, qint64 id)
{
    for (int e = 1; e <= 3; ++e)
        sql::exec(db,
                  QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, fbillno, fmemo, FBillStatus) "
                                 "VALUES (:id, :e, :no, :memo, '')"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("e"), e},
                   {QStringLiteral("no"), QString::number(id)},
                   {QStringLiteral("memo"), QString(200, QLatin1Char('m'))}});
}

// Pages in the log file: its header, then each page with a header of its own.
// The file is never shortened: once the log is copied into the database,
// the next commit writes from its beginning again.
int logPages(const QString& db)
{
    const qint64 size = sideFileSize(db, "-wal");
    const qint64 page = sql::scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    return size <= 32 ? 0 : int((size - 32) / (page + 24));
}

// Pages the log holds now (asked by a passive checkpoint, which copies them).
int pagesInLog(const QSqlDatabase& db)
{
    QSqlQuery q = sql::exec(db, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    return q.next() ? q.value(1).toInt() : -1;
}

// Runs `writes` as the program runs a save: inside the event loop, in one
// turn of it.
void inEventLoop(const std::function<void()>& writes)
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        writes();
        loop.quit();
    });
    loop.exec();
}

// Another process saving bills into the file at `path`, each bill's key
// printed once committed, until it is stopped (at the latest when this goes).
class BillWriter {
public:
    explicit BillWriter(const QString& path) : m_stop(m_folder.filePath(QStringLiteral("stop")))
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        testmain::startThisTest(process, {QStringLiteral("--write-bills"), path, m_stop});
    }
    ~BillWriter() { stop(); }
    bool stop()
    {
        QFile f(m_stop);
        f.open(QIODevice::WriteOnly);
        f.close();
        return process.state() == QProcess::NotRunning || process.waitForFinished(60000);
    }
    QProcess process;

private:
    QTemporaryDir m_folder;
    QString m_stop;
};

// A database opened on its own connection, closed at the end.
class Opened {
public:
    explicit Opened(const QString& path)
    {
        static int n = 0;
        m_name = QStringLiteral("opened-%1").arg(++n);
        QString error;
        if (!openConnection(m_name, path, false, &error))
            throw std::runtime_error(error.toStdString());
    }
    ~Opened()
    {
        {
            QSqlDatabase d = db();
            sql::forgetStatements(d);
            d.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// The second process: reads the number of bills with a short wait for
// locks, and prints it.
int readBills(const QString& path)
{
    QString error;
    if (!openConnection(QStringLiteral("reader"), path, false, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    const QSqlDatabase db = QSqlDatabase::database(QStringLiteral("reader"), false);
    try {
        sql::exec(db, QStringLiteral("PRAGMA busy_timeout = 2000"));
        const int n = sql::scalar(db, QStringLiteral("SELECT COUNT(DISTINCT FInterID) FROM cqsalebill")).toInt();
        std::printf("%d\n", n);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 3;
    }
    return 0;
}

// The other second process: saves bills one transaction each and prints the
// number of every bill once it is committed, until the stop file appears.
int writeBills(const QString& path, const QString& stopFile)
{
    QString error;
    if (!openConnection(QStringLiteral("writer"), path, false, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    const QSqlDatabase db = QSqlDatabase::database(QStringLiteral("writer"), false);
    for (int i = 0; i < 100000 && !QFileInfo::exists(stopFile); ++i) {
        Transaction t(db);
        const qint64 id = t.nextKey(QStringLiteral("cqsalebill"), QStringLiteral("FInterID"));
        addBill(db, id);
        t.commit();
        std::printf("%lld\n", id);
        std::fflush(stdout);
        QThread::msleep(2);
    }
    return 0;
}

// Statements run straight on the file, its log copied in at the end.
void runOnTheFile(const QString& path, const char* statements)
{
    sqlite3* lite = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &lite, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(lite, statements, nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_close(lite), SQLITE_OK);
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int colours(const QSqlDatabase& db)
{
    return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM cqcolor")).toInt();
}

} // namespace

class TestWal : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (testOnPostgres())
            QSKIP("the write-ahead log of a SQLite file");
    }

    void openedInWalModeWithFullSync()
    {
        TestDb db;
        QCOMPARE(sql::scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(sql::scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2); // FULL
        QVERIFY(sql::scalar(QStringLiteral("PRAGMA busy_timeout")).toInt() >= 5000);
    }

    // The first process holds a write transaction large enough to spill
    // pages out of its cache (which, with a rollback journal, locks every
    // reader out); a second process, waiting at most two seconds for a lock,
    // still reads the committed bills.
    void readerIsNotBlockedByAWriter()
    {
        TestDb db;
        for (int id = 1; id <= 5; ++id)
            addBill(db.db(), id);
        sql::exec(QStringLiteral("PRAGMA cache_size = 10"));
        Transaction t;
        for (int id = 6; id <= 400; ++id)
            addBill(db.db(), id);
        QProcess reader;
        reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        testmain::startThisTest(reader, {QStringLiteral("--read-bills"), db.address()});
        QVERIFY(reader.waitForFinished(30000));
        QCOMPARE(reader.exitCode(), 0);
        QCOMPARE(reader.readAllStandardOutput().trimmed(), QByteArray("5"));
        t.commit();
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(DISTINCT FInterID) FROM cqsalebill")).toInt(), 400);
    }

    // A backup taken while another process saves bills holds every bill
    // committed before it began, each whole, passes the integrity check, and
    // is one file.
    void backupDuringWritesHoldsEveryCommittedBill()
    {
        TestDb db;
        QTemporaryDir folder;
        BillWriter w(db.address());
        QProcess& writer = w.process;
        QVERIFY(writer.waitForStarted());
        const QString backups = folder.filePath(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(backups));

        for (int round = 0; round < 3; ++round) {
            // wait for some bills, then note the last one committed
            qint64 committed = 0;
            while (committed < 20 * (round + 1)) {
                QVERIFY(writer.waitForReadyRead(60000));
                while (writer.canReadLine())
                    committed = writer.readLine().trimmed().toLongLong();
            }
            const MaintenanceResult r = BackupDatabase(backups, QDateTime(QDate(2024, 1, 1), QTime(0, 0, round)));
            QVERIFY2(r.ok, qPrintable(r.error));

            // one file in the rollback-journal mode (header versions 1), no log it needs
            QCOMPARE(headerVersions(r.file), qMakePair(1, 1));
            Opened copy(r.file);
            QCOMPARE(sql::scalar(copy.db(), QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            const qint64 bills =
                sql::scalar(copy.db(), QStringLiteral("SELECT COUNT(DISTINCT FInterID) FROM cqsalebill")).toLongLong();
            QVERIFY2(bills >= committed, qPrintable(QStringLiteral("%1 < %2").arg(bills).arg(committed)));
            QCOMPARE(sql::scalar(copy.db(), QStringLiteral("SELECT MAX(FInterID) FROM cqsalebill")).toLongLong(),
                     bills);
            QCOMPARE(sql::scalar(copy.db(), QStringLiteral("SELECT COUNT(*) FROM cqsalebill")).toLongLong(), 3 * bills);
        }
        QVERIFY(w.stop());
        QCOMPARE(writer.exitCode(), 0);
        // nothing but the backups themselves in their folder
        QCOMPARE(filesIn(backups),
                 (QStringList{QStringLiteral("20240101000000.mlo"), QStringLiteral("20240101000001.mlo"),
                              QStringLiteral("20240101000002.mlo")}));
    }

    // The log of a file another process is saving into, read again and
    // again while it grows and starts over: never taken for a log that cut
    // off saves, and no copy of it kept.
    void aLogBeingWrittenIsNeverDamage()
    {
        TestDb db;
        BillWriter writer(db.address());
        QVERIFY(writer.process.waitForReadyRead(60000));
        const QString logFolder = QFileInfo(db.address()).absolutePath();
        int judged = 0;
        for (int read = 0; read < 400; ++read) {
            wallog::Scan scan;
            QString copy;
            if (!wallog::copyAndScan(db.address(), &scan, &copy))
                continue;
            ++judged;
            QVERIFY2(scan.lostCommits == 0, qPrintable(QStringLiteral("read %1: frame %2 of %3 breaks the log, %4 saves lost")
                                                     .arg(read)
                                                     .arg(scan.readable + 1)
                                                     .arg(scan.frames)
                                                     .arg(scan.lostCommits)));
            QVERIFY(copy.isEmpty());
        }
        QVERIFY(judged > 0);
        QCOMPARE(QDir(logFolder).entryList({QStringLiteral("*-wal.*")}, QDir::Files), QStringList());
    }

    // Bills written after the backup sit in the log when the backup comes
    // back; afterwards the database file alone is the backup and the log is
    // empty, and closing leaves no log files.
    void restoreLeavesNoStaleLog()
    {
        TestDb db;
        for (int id = 1; id <= 3; ++id)
            addBill(db.db(), id);
        QTemporaryDir folder;
        const MaintenanceResult backup = BackupDatabase(folder.path(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        QVERIFY2(backup.ok, qPrintable(backup.error));

        sql::exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        for (int id = 4; id <= 60; ++id)
            addBill(db.db(), id);
        const QString path = db.address();
        QVERIFY(sideFileSize(path, "-wal") > 0);

        const MaintenanceResult r = RestoreDatabase(backup.file);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(DISTINCT FInterID) FROM cqsalebill")).toInt(), 3);
        QCOMPARE(sideFileSize(path, "-wal"), 0);

        // The file alone, copied elsewhere, is the restored database.
        QTemporaryDir other;
        const QString alone = other.filePath(QStringLiteral("alone.db"));
        QVERIFY(QFile::copy(path, alone));
        {
            Opened copy(alone);
            QCOMPARE(sql::scalar(copy.db(), QStringLiteral("SELECT COUNT(DISTINCT FInterID) FROM cqsalebill")).toInt(),
                     3);
            QCOMPARE(sql::scalar(copy.db(), QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        }

        addBill(sql::defaultDb(), 4);
        db.data().Close();
        QVERIFY(!sideFileExists(path, "-wal"));
        QVERIFY(!sideFileExists(path, "-shm"));
        Opened again(path);
        QCOMPARE(sql::scalar(again.db(), QStringLiteral("SELECT COUNT(DISTINCT FInterID) FROM cqsalebill")).toInt(), 4);
    }

    // Commits of their own past SQLite's limit of 1000 pages, with no event
    // loop turning in between (a save and its repaint): none of them waits
    // for the log to be copied into the file. Once the loop turns it is
    // copied, and the next commit writes the log from its beginning.
    void savesLeaveTheLogToTheEventLoop()
    {
        TestDb db;
        const QString path = db.address();
        qint64 id = 0;
        inEventLoop([&] {
            while (logPages(path) < 1100 && id < 300)
                addBill(db.db(), ++id);
        });
        QVERIFY2(logPages(path) >= 1100, qPrintable(QString::number(logPages(path))));
        QCoreApplication::processEvents();
        addBill(db.db(), ++id);
        QVERIFY2(pagesInLog(db.db()) < 100, "the log was not copied when the event loop turned");
    }

    // A copy of the log into the file that fails (the disk gives way under
    // it) turns the connection read-only and is told once: the log would
    // otherwise grow without end in silence.
    void aFailedCopyOfTheLogIsToldOnce()
    {
        storagefaults::install();
        TestDb db;
        static QStringList noticed;
        noticed.clear();
        dbfault::setReadOnlyNotice([](const QString& text, const QString&) { noticed << text; });
        const auto unset = qScopeGuard([] {
            storagefaults::failWrites(0);
            dbfault::setReadOnlyNotice(nullptr);
            dbfault::takeUntoldReadOnly();
        });
        qDeleteAll(db.data().findChildren<sql::LogCheckpoints*>(Qt::FindDirectChildrenOnly));
        sql::LogCheckpoints copies(db.db(), {2, 100000}, nullptr);
        qint64 id = 0;
        inEventLoop([&] {
            for (int i = 0; i < 3; ++i)
                addBill(db.db(), ++id);
            // The saves are in the log; the copy after them fails.
            storagefaults::failWrites(SQLITE_IOERR_WRITE);
        });
        QCoreApplication::processEvents();
        storagefaults::failWrites(0);
        QCOMPARE(noticed, QStringList{dbfault::refusal(dbfault::checkpointFailedReason())});
        QCOMPARE(sql::readOnlyReason(db.db()), dbfault::checkpointFailedReason());
        // The saves made stay; the next is refused in the same words, and
        // nothing more is told.
        QCOMPARE(sql::scalar(db.db(), QStringLiteral("SELECT COUNT(DISTINCT FInterID) FROM cqsalebill")).toInt(), 3);
        try {
            addBill(db.db(), ++id);
            QFAIL("a save after the failed copy was taken");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), dbfault::refusal(dbfault::checkpointFailedReason()));
        }
        QCoreApplication::processEvents();
        QCOMPARE(noticed.size(), 1);
    }

    // The copy waits for the paint the save asked for: a window's paint
    // request (posted at low priority) waiting when the commit asks for the
    // copy is served first.
    void theCopyWaitsForTheRepaint()
    {
        TestDb db;
        Opened other(db.address());
        const sql::LogCheckpoints checkpoints(other.db(), {20, 100000}, nullptr);
        struct Window : QObject {
            const sql::LogCheckpoints* log = nullptr;
            int copiedWhenPainted = -1;
            bool event(QEvent* e) override
            {
                if (e->type() != QEvent::UpdateRequest)
                    return QObject::event(e);
                copiedWhenPainted = log->copiedLater();
                return true;
            }
        } window;
        window.log = &checkpoints;
        inEventLoop([&] {
            for (qint64 id = 1; checkpoints.pages() < 20 && id <= 50; ++id)
                addBill(other.db(), id);
            QCoreApplication::postEvent(&window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        });
        QVERIFY2(checkpoints.pages() >= 20, qPrintable(QString::number(checkpoints.pages())));
        QTRY_COMPARE(checkpoints.copiedLater(), 1);
        QCOMPARE(window.copiedWhenPainted, 0);
    }

    // Outside an event loop (a tool, a test) nothing would come back for the
    // log: it is copied inside the commit that takes it past the limit.
    void withoutAnEventLoopTheCommitCopiesTheLog()
    {
        TestDb db;
        const QString path = db.address();
        for (qint64 id = 1; id <= 60; ++id)
            addBill(db.db(), id);
        QVERIFY2(logPages(path) < 1300, qPrintable(QString::number(logPages(path))));
    }

    // A long run of writes that never returns to the event loop still has
    // its log copied, once it is past the upper limit.
    void aLongRunOfWritesStillCopiesTheLog()
    {
        TestDb db;
        const QString path = db.address();
        Opened other(path);
        const sql::LogCheckpoints checkpoints(other.db(), {20, 120}, nullptr);
        inEventLoop([&] {
            for (qint64 id = 1; id <= 40; ++id)
                addBill(other.db(), id);
        });
        QCOMPARE(sql::scalar(other.db(), QStringLiteral("SELECT COUNT(DISTINCT FInterID) FROM cqsalebill")).toInt(),
                 40);
        // 40 commits of some sixty pages each; the log restarts after 120.
        QVERIFY2(logPages(path) < 200, qPrintable(QString::number(logPages(path))));
    }

    // Compaction puts the rewritten database into the file and empties the log.
    void compactionEmptiesTheLog()
    {
        TestDb db;
        for (int id = 1; id <= 300; ++id)
            addBill(db.db(), id);
        sql::exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        sql::exec(QStringLiteral("DELETE FROM cqsalebill WHERE FInterID > 10"));
        const qint64 before = QFileInfo(db.address()).size();
        QString message;
        QCOMPARE(CompactDatabase(&message), CompactResult::Compacted);
        QCOMPARE(sideFileSize(db.address(), "-wal"), 0);
        QVERIFY(QFileInfo(db.address()).size() < before);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsalebill")).toInt(), 30);
    }

    // A new database is one file in the write-ahead-log mode, no log beside it.
    void newDatabaseIsOneFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("data/new.db"));
        QString message;
        QCOMPARE(CreateDatabase(path, QString(), &message), CreateResult::Created);
        QCOMPARE(filesIn(folder.filePath(QStringLiteral("data"))), QStringList{QStringLiteral("new.db")});
        QCOMPARE(headerVersions(path), qMakePair(2, 2)); // write-ahead log
    }

    // The one save a power cut can cut off (a break inside the last save,
    // its commit frame whole) is no damage: the file opens writable without
    // it, and the clerk hears that the last save may be missing and where
    // the log's copy is. A break that cuts off two saves is damage, whichever
    // frame breaks: the commit frame of the save before the last as well.
    void theLogsVerdictIsAsStrongAsItsProof_data()
    {
        QTest::addColumn<int>("save"); // counted from the last, 1 the last
        QTest::addColumn<bool>("commitFrame");
        QTest::newRow("the last save's first frame") << 1 << false;
        QTest::newRow("the first frame of the save before the last") << 2 << false;
        QTest::newRow("the commit frame of the save before the last") << 2 << true;
    }
    void theLogsVerdictIsAsStrongAsItsProof()
    {
        QFETCH(int, save);
        QFETCH(bool, commitFrame);
        const bool damaged = save > 1;
        TestDb db;
        const QString path = db.address();
        const int before = colours(db.db());
        db.data().Close();
        damaged::saveIntoTheLog(path, 9001, 10);
        const QList<qint64> commits = damaged::logCommitFrames(path);
        QVERIFY(commits.size() >= 10);
        const qsizetype n = commits.size();
        // A save of more than one frame: its first frame is not its commit.
        QVERIFY(commits[n - save] > commits[n - save - 1] + 1);
        damaged::breakLogFrame(path, commitFrame ? commits[n - save] : commits[n - save - 1] + 1);
        const QByteArray log = bytesOf(path + QStringLiteral("-wal"));
        QString error;
        QVERIFY2(db.data().Open(path, &error), qPrintable(error));
        const QStringList copies = QDir(QFileInfo(path).absolutePath())
                                       .entryList({QFileInfo(path).fileName() + QStringLiteral("-wal.*")}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        const QString copy = QFileInfo(path).absoluteDir().filePath(copies[0]);
        QCOMPARE(bytesOf(copy), log);
        QCOMPARE(dbfault::isDamaged(db.db()), damaged);
        // The saves before the broken one are read.
        QCOMPARE(colours(db.db()), before + 10 - save);
        if (damaged) {
            QVERIFY(sql::readOnlyReason(db.db()).contains(QDir::toNativeSeparators(copy)));
            return;
        }
        QCOMPARE(db.data().logNotice(), dbfault::lastSaveCutText(copy));
        QVERIFY(sql::readOnlyReason(db.db()).isEmpty());
        sql::exec(db.db(), QStringLiteral("INSERT INTO cqcolor (FItemID, FName) VALUES (9999, '新色')"));
        QCOMPARE(colours(db.db()), before + 10 - save + 1);
    }

    // A backup copied over the file by hand, the old file's log left beside
    // it: the log is not the file's, so it is moved aside as it is (with
    // its index) and told, and the file opens as the backup, writable.
    void aLogLeftBesideABackupIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("backupTurn");
        QTest::addColumn<bool>("grows"); // the file grows past the copy before the log's saves
        QTest::newRow("an older copy of the file") << QByteArray() << true;
        QTest::newRow("of another page size") << QByteArray("PRAGMA journal_mode = DELETE; PRAGMA page_size = 8192; "
                                                             "VACUUM; PRAGMA journal_mode = WAL;")
                                              << true;
        // As the program's backups are: one file in the rollback-journal
        // mode; the log's saves fit its size and pages.
        QTest::newRow("a backup of the program's, a few saves after it")
            << QByteArray("PRAGMA journal_mode = DELETE;") << false;
    }
    void aLogLeftBesideABackupIsSetAside()
    {
        QFETCH(QByteArray, backupTurn);
        QFETCH(bool, grows);
        TestDb db;
        const QString path = db.address();
        const int before = colours(db.db());
        db.data().Close();
        QTemporaryDir folder;
        const QString backup = folder.filePath(QStringLiteral("20240301093000.mlo"));
        QVERIFY(QFile::copy(path, backup));
        if (!backupTurn.isEmpty())
            runOnTheFile(backup, backupTurn.constData());
        // The file goes on without the backup: a year of products, then
        // saves left in its log when the program ended.
        if (grows)
            runOnTheFile(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                           "INSERT INTO cqproduct (FModelID, FXinghao, FGuige, FName, FUnit) "
                           "SELECT 5000 + i, 'BV', i, printf('%.400c', 'x') || i, '米' FROM n; "
                           "DELETE FROM cqproduct WHERE FModelID % 3 = 0;");
        damaged::saveIntoTheLog(path, 9001, 40);
        const QByteArray log = bytesOf(path + QStringLiteral("-wal"));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(backup, path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));

        QString error;
        QVERIFY2(db.data().Open(path, &error), qPrintable(error));
        QVERIFY2(!dbfault::isDamaged(db.db()), qPrintable(db.data().damage()));
        QVERIFY(sql::readOnlyReason(db.db()).isEmpty());
        const QStringList moved = QDir(QFileInfo(path).absolutePath())
                                      .entryList({QFileInfo(path).fileName() + QStringLiteral("-wal.foreign.*")},
                                                 QDir::Files);
        QCOMPARE(moved.size(), 1);
        const QString aside = QFileInfo(path).absoluteDir().filePath(moved[0]);
        QCOMPARE(bytesOf(aside), log);
        QCOMPARE(db.data().logNotice(), dbfault::foreignLogText(aside));
        QCOMPARE(colours(db.db()), before);
        sql::exec(db.db(), QStringLiteral("INSERT INTO cqcolor (FItemID, FName) VALUES (9999, '新色')"));
        QCOMPARE(colours(db.db()), before + 1);
        QCOMPARE(sql::scalar(db.db(), QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
    }
    // A save a crash cut off in the rollback-journal mode (the mode a backup
    // of the program's is kept in) leaves a hot journal beside the file, the
    // pages the save wrote already in the file. An open that may write rolls
    // it back and checks the file as it was before that save; one that may
    // not (a user who can read the file but write neither it nor its folder)
    // is refused in its own words, the file and the journal left as they
    // were: never read past the journal, never passed over by the check.
    void aJournalLeftByACrashIsRolledBackOrRefused_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("a file that may be written: rolled back") << true;
        QTest::newRow("a file and folder another user cannot write: refused") << false;
    }
    void aJournalLeftByACrashIsRolledBackOrRefused()
    {
        QFETCH(bool, writable);
        TestDb db;
        const QString path = db.address();
        db.data().Close();
        runOnTheFile(path, "PRAGMA journal_mode = DELETE; "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                           "INSERT INTO cqproduct (FModelID, FXinghao, FGuige, FName, FUnit) "
                           "SELECT 5000 + i, 'BV', i, printf('%.300c', 'x') || i, '米' FROM n;");
        // Readable by every user, written by its owner alone.
        QTemporaryDir folder;
        const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(folder.path(), shared | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        const QString copy = folder.filePath(QStringLiteral("merlo.db"));
        // The crash: the file and its journal as they stand in the middle of
        // the save, its pages spilled from a small cache into the file.
        sqlite3* writer = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &writer, SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_exec(writer, "PRAGMA cache_size = 10; BEGIN; UPDATE cqproduct SET FName = 'cut ' || FName;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QVERIFY(QFile::copy(path, copy));
        QVERIFY(QFile::copy(path + QStringLiteral("-journal"), copy + QStringLiteral("-journal")));
        QCOMPARE(sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_close(writer), SQLITE_OK);
        for (const QString& f : {copy, copy + QStringLiteral("-journal")})
            QVERIFY(QFile::setPermissions(f, shared));
        const QString cut = QStringLiteral("SELECT COUNT(*) FROM cqproduct WHERE FName LIKE 'cut %'");
        {
            // Read past the journal, the file holds pages of the cut-off save.
            QSqlDatabase past = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("past"));
            past.setDatabaseName(QUrl::fromLocalFile(copy).toString() + QStringLiteral("?immutable=1"));
            past.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
            QVERIFY(past.open());
            QSqlQuery q(past);
            QVERIFY(!q.exec(cut) || (q.next() && q.value(0).toInt() > 0));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("past"));
        const QByteArray file = bytesOf(copy), journal = bytesOf(copy + QStringLiteral("-journal"));

        QString error;
        if (writable) {
            QVERIFY2(db.data().Open(copy, &error), qPrintable(error));
            QVERIFY2(!dbfault::isDamaged(db.db()), qPrintable(db.data().damage()));
            QVERIFY(!sideFileExists(copy, "-journal"));
            QCOMPARE(sql::scalar(db.db(), cut).toInt(), 0);
            QCOMPARE(sql::scalar(db.db(), QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
            return;
        }
        // Another user: the file system's checks apply to this thread.
        setfsuid(65534);
        const bool opened = db.data().Open(copy, &error);
        setfsuid(0);
        QVERIFY(!opened);
        QCOMPARE(error, dbfault::stuckJournalReason(copy));
        QVERIFY(!db.data().restorable());
        QCOMPARE(bytesOf(copy), file);
        QCOMPARE(bytesOf(copy + QStringLiteral("-journal")), journal);
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--read-bills") == 0)
        return readBills(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], "--write-bills") == 0)
        return writeBills(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestWal t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_db_wal.moc"
