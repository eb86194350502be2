// What a failed statement means: SQLite's result codes and PostgreSQL's
// SQLSTATEs sorted into the kinds the user is told of, each in its one
// Chinese sentence with the engine's words kept apart, and the newest
// automatic backup named by the damaged file's message.

#include "DbFaults.h"
#include "DbHealth.h"
#include "Settings.h"
#include "SysParas.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

Q_DECLARE_METATYPE(DbError::Kind)

class TestDbFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // setting.ini and the home's own backup folder are this test's alone.
        QVERIFY(m_home.isValid());
        qputenv("MERLO_HOME", m_home.path().toUtf8());
        // Connections that are never opened: only their driver matters here.
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lite"));
        QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("pg"));
    }

    void failuresFallIntoTheirKinds_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("code");
        QTest::addColumn<DbError::Kind>("kind");
        const auto lite = [](int code) { return QString::number(code); };
        QTest::newRow("disk full") << "lite" << lite(SQLITE_FULL) << DbError::Kind::Storage;
        QTest::newRow("I/O error, extended") << "lite" << lite(SQLITE_IOERR_WRITE) << DbError::Kind::Storage;
        QTest::newRow("read-only file") << "lite" << lite(SQLITE_READONLY) << DbError::Kind::Storage;
        QTest::newRow("malformed") << "lite" << lite(SQLITE_CORRUPT) << DbError::Kind::Damaged;
        QTest::newRow("not a database") << "lite" << lite(SQLITE_NOTADB) << DbError::Kind::Damaged;
        QTest::newRow("constraint") << "lite" << lite(SQLITE_CONSTRAINT_UNIQUE) << DbError::Kind::Database;
        QTest::newRow("busy") << "lite" << lite(SQLITE_BUSY) << DbError::Kind::Busy;
        QTest::newRow("busy, extended") << "lite" << lite(SQLITE_BUSY_SNAPSHOT) << DbError::Kind::Busy;
        QTest::newRow("no such table") << "lite" << lite(SQLITE_ERROR) << DbError::Kind::Database;
        QTest::newRow("server disk full") << "pg"
                                          << "53100" << DbError::Kind::Storage;
        QTest::newRow("read-only server") << "pg"
                                          << "25006" << DbError::Kind::Storage;
        QTest::newRow("damaged data") << "pg"
                                      << "XX001" << DbError::Kind::Damaged;
        QTest::newRow("connection failure") << "pg"
                                            << "08006" << DbError::Kind::Lost;
        QTest::newRow("server shut down") << "pg"
                                          << "57P01" << DbError::Kind::Lost;
        QTest::newRow("no answer") << "pg"
                                   << "" << DbError::Kind::Lost;
        QTest::newRow("session ended idle in a transaction") << "pg"
                                                             << "25P03" << DbError::Kind::Lost;
        QTest::newRow("a lock not had in time") << "pg"
                                                << "55P03" << DbError::Kind::Busy;
        QTest::newRow("unique violation") << "pg"
                                          << "23505" << DbError::Kind::Database;
        QTest::newRow("out of memory is no disk") << "pg"
                                                  << "53200" << DbError::Kind::Database;
    }

    void failuresFallIntoTheirKinds()
    {
        QFETCH(QString, engine);
        QFETCH(QString, code);
        QFETCH(DbError::Kind, kind);
        const QSqlDatabase db = QSqlDatabase::database(engine, false);
        QCOMPARE(dbfault::classify(db, QSqlError(QStringLiteral("driver"), QStringLiteral("engine"),
                                                 QSqlError::StatementError, code)),
                 kind);
    }

    // Another failure reaches the user as our sentence; the connection's own
    // sentence (a lost server) stays, without the engine's words after it,
    // which go to the details.
    void theEnginesWordsGoToTheDetails()
    {
        const QSqlDatabase pg = QSqlDatabase::database(QStringLiteral("pg"), false);
        const QSqlError unique(QStringLiteral("QPSQL: Unable to create query"),
                               QStringLiteral("ERROR:  duplicate key value violates unique constraint"),
                               QSqlError::StatementError, QStringLiteral("23505"));
        DbError e = dbfault::fromEngine(pg, unique, unique.text(), QStringLiteral("INSERT INTO t VALUES (1)"));
        QCOMPARE(e.kind(), DbError::Kind::Database);
        QCOMPARE(e.message(), dbfault::otherDatabaseText());
        QCOMPARE(e.details(), unique.text().trimmed());
        QCOMPARE(e.statement(), QStringLiteral("INSERT INTO t VALUES (1)"));

        const QSqlError gone(QStringLiteral("QPSQL: Unable to create query"),
                             QStringLiteral("server closed the connection unexpectedly"), QSqlError::ConnectionError,
                             QStringLiteral("08006"));
        const QString ours = QStringLiteral("与数据库服务器的连接已断开，操作没有完成，本次的修改没有保存。");
        e = dbfault::fromEngine(pg, gone, ours + QLatin1Char('\n') + gone.text().trimmed(), QString());
        QCOMPARE(e.kind(), DbError::Kind::Lost);
        QCOMPARE(e.message(), ours);
        QCOMPARE(e.details(), gone.text().trimmed());
        // Without a sentence of the connection's, a lost server still says so in ours.
        e = dbfault::fromEngine(pg, gone, gone.text(), QString());
        QCOMPARE(e.kind(), DbError::Kind::Lost);
        QVERIFY2(e.message().startsWith(QStringLiteral("与数据库服务器的连接已断开")), qPrintable(e.message()));
    }

    // The damaged file's message names the newest automatic backup of the
    // folder: the newest by its fourteen-digit name, other files ignored.
    void theNewestBackupIsNamed()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        QCOMPARE(dbfault::newestBackup(folder), QString());
        QVERIFY(dbfault::damagedReason().endsWith(QStringLiteral("没有找到自动备份。")));
        for (const char* name : {"20231231235959.mlo", "20240301093000.mlo", "20240102000000.mlo", "zzzz.mlo",
                                 "20250101000000.mlo.tmp", "202403010930001.mlo"}) {
            QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString newest = QDir(folder).filePath(QStringLiteral("20240301093000.mlo"));
        QCOMPARE(dbfault::newestBackup(folder), newest);
        SysParas.AUTOBACKUP = folder;
        QCOMPARE(dbfault::damagedReason(),
                 QStringLiteral("数据库文件已损坏。程序现在只能查看数据，不会再向这个文件写入任何内容。"
                                "请通过“数据恢复”用最近的备份恢复数据库（手工复制备份时只复制备份文件本身，"
                                "并先把数据库旁边原有的 -wal 和 -shm 文件移走）。最近的备份是：")
                     + QDir::toNativeSeparators(newest));
        QCOMPARE(dbfault::damagedReason(false),
                 QStringLiteral("数据库文件已损坏。程序无法打开它，也没有向它写入任何内容。"
                                "请通过“数据恢复”用最近的备份恢复数据库（手工复制备份时只复制备份文件本身，"
                                "并先把数据库旁边原有的 -wal 和 -shm 文件移走）。最近的备份是：")
                     + QDir::toNativeSeparators(newest));
        SysParas.AUTOBACKUP.clear();
    }

    // The folder comes from the loaded parameters, else from setting.ini
    // (the damaged database itself may be unreadable), else the home's own
    // backup folder: a refusal of a damaged file names the newest backup
    // wherever it is known.
    void theBackupFolderIsFoundWithoutTheDatabase_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("system parameter") << QStringLiteral("parameter");
        QTest::newRow("setting.ini") << QStringLiteral("ini");
        QTest::newRow("the home's backup folder") << QStringLiteral("home");
    }
    void theBackupFolderIsFoundWithoutTheDatabase()
    {
        QFETCH(QString, source);
        QTemporaryDir other;
        const QString folder = source == QLatin1String("home") ? m_home.filePath(QStringLiteral("backup")) : other.path();
        QVERIFY(QDir().mkpath(folder));
        QFile f(QDir(folder).filePath(QStringLiteral("20240301093000.mlo")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const auto reset = qScopeGuard([&] {
            SysParas.AUTOBACKUP.clear();
            settings::Write({QStringLiteral("DATA"), QStringLiteral("BACKUPFOLDER"), QString()}, QString());
            QFile::remove(f.fileName());
        });
        if (source == QLatin1String("parameter"))
            SysParas.AUTOBACKUP = folder;
        else if (source == QLatin1String("ini"))
            settings::rememberBackupFolder(folder);
        QCOMPARE(dbfault::newestBackup(), f.fileName());
        QVERIFY2(dbfault::emptyFileReason(QStringLiteral("/x/merlo.db"))
                     .endsWith(QStringLiteral("最近的备份是：") + QDir::toNativeSeparators(f.fileName())),
                 qPrintable(dbfault::emptyFileReason(QStringLiteral("/x/merlo.db"))));
        QVERIFY(dbfault::damagedReason(false, QStringLiteral("/x/merlo.db-wal.1"))
                    .contains(QStringLiteral("日志文件的副本保存在：/x/merlo.db-wal.1。")));
    }

    // A failed statement that turns the connection read-only announces
    // nothing itself: the fault box that shows its error says it, or the
    // site that passes the error over tells it, once.
    void aFailedStatementAnnouncesNothing()
    {
        static QStringList noticed;
        noticed.clear();
        dbfault::setReadOnlyNotice([](const QString& text, const QString&) { noticed << text; });
        const QString name = QStringLiteral("announces-nothing");
        const auto unset = qScopeGuard([&] {
            dbfault::setReadOnlyNotice(nullptr);
            dbfault::takeUntoldReadOnly();
            QSqlDatabase::removeDatabase(name);
        });
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(db.open());
            const QSqlError full(QStringLiteral("database or disk is full"), QString(), QSqlError::StatementError,
                                 QStringLiteral("13"));
            const DbError e = dbfault::fromEngine(db, full, QString(), QStringLiteral("INSERT INTO cqcolor VALUES (1)"));
            QCOMPARE(e.kind(), DbError::Kind::Storage);
            QCOMPARE(e.message(), dbfault::refusal(sql::readOnlyReason(db)));
            QVERIFY(noticed.isEmpty());
            dbfault::passedOver(e);
            QCOMPARE(noticed, QStringList{e.message()});
            QVERIFY(dbfault::takeUntoldReadOnly());
            // Told: passed over again, it says nothing more.
            dbfault::passedOver(e);
            QCOMPARE(noticed.size(), 1);
            sql::setReadOnly(db, QString());
            db.close();
        }
    }

    // A turn to read-only is told once: by the words of the action that met
    // it (a save's refusal, a box of its own) when they say it, else by the
    // notice after the action. Words of another kind of failure say nothing
    // of it; a later turn is told again.
    void aTurnToReadOnlyIsToldOnce_data()
    {
        QTest::addColumn<int>("kind"); // of the failure the action words; -1: it words none
        QTest::addColumn<bool>("noticeSays");
        QTest::newRow("passed over") << -1 << true;
        QTest::newRow("a refused save on a full disk") << int(DbError::Kind::Storage) << false;
        QTest::newRow("a refused save on a damaged file") << int(DbError::Kind::Damaged) << false;
        QTest::newRow("another failure's words") << int(DbError::Kind::Database) << true;
        QTest::newRow("a lost server's words") << int(DbError::Kind::Lost) << true;
    }
    void aTurnToReadOnlyIsToldOnce()
    {
        QFETCH(int, kind);
        QFETCH(bool, noticeSays);
        static QStringList noticed;
        noticed.clear();
        dbfault::setReadOnlyNotice([](const QString& text, const QString&) { noticed << text; });
        const auto unset = qScopeGuard([] { dbfault::setReadOnlyNotice(nullptr); });
        const QString text = dbfault::refusal(QStringLiteral("数据库所在的磁盘已满。"));
        for (int turn = 0; turn < 2; ++turn) {
            dbfault::tellReadOnly(text, QStringLiteral("database or disk is full"));
            QCOMPARE(noticed, QStringList(turn + 1, text));
            if (kind >= 0) {
                const DbError e(DbError::Kind(kind), text, QString(), QString());
                const QString said = sql::saveFailureText(e, QStringLiteral("保存失败，单据没有任何改动："));
                QCOMPARE(said, QStringLiteral("保存失败，单据没有任何改动：") + text);
            }
            QCOMPARE(dbfault::takeUntoldReadOnly(), noticeSays);
            QVERIFY(!dbfault::takeUntoldReadOnly());
        }
    }

    // The open checks a file for kQuickCheckMs before the login, and a file
    // too large for that for kPartialCheckMs (the rest is checked after the
    // open, every write waiting for it); a budget set stands for either,
    // whatever the file's size, and a size set stands for the limit.
    void theOpenChecksWhatItsBudgetCovers_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("budget");
        const qint64 rule = -1;
        QTest::newRow("a small file") << qint64(1) << rule << -1 << dbfault::kQuickCheckMs;
        QTest::newRow("just at the limit") << dbfault::kOpenCheckBytes << rule << -1 << dbfault::kQuickCheckMs;
        QTest::newRow("past the limit: a partial check")
            << dbfault::kOpenCheckBytes + 1 << rule << -1 << dbfault::kPartialCheckMs;
        QTest::newRow("a small file past a lowered limit") << qint64(8192) << qint64(4096) << -1
                                                           << dbfault::kPartialCheckMs;
        QTest::newRow("a small file at a lowered limit") << qint64(4096) << qint64(4096) << -1
                                                         << dbfault::kQuickCheckMs;
        QTest::newRow("a small file, none set") << qint64(1) << rule << 0 << 0;
        QTest::newRow("a large file, some set") << dbfault::kOpenCheckBytes * 4 << rule << 250 << 250;
    }
    void theOpenChecksWhatItsBudgetCovers()
    {
        QFETCH(qint64, bytes);
        QFETCH(qint64, limit);
        QFETCH(int, set);
        QFETCH(int, budget);
        const auto byTheRule = qScopeGuard([] {
            dbfault::setOpenCheckBudget(-1);
            dbfault::setOpenCheckBytes(-1);
        });
        dbfault::setOpenCheckBudget(set);
        dbfault::setOpenCheckBytes(limit);
        QCOMPARE(dbfault::openCheckBudget(bytes), budget);
    }

    // No budget checks nothing and says the check was not finished; a
    // budget the check fits in finishes it.
    void aCheckWithoutBudgetIsUnfinished_data()
    {
        QTest::addColumn<int>("budget");
        QTest::addColumn<bool>("finished");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("the open's") << dbfault::kQuickCheckMs << true;
    }
    void aCheckWithoutBudgetIsUnfinished()
    {
        QFETCH(int, budget);
        QFETCH(bool, finished);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("checked"));
            db.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (a INTEGER NOT NULL)")));
            bool whole = !finished;
            QCOMPARE(dbfault::QuickCheck(db, budget, &whole), QString());
            QCOMPARE(whole, finished);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("checked"));
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestDbFaults)
#include "tst_dbfaults.moc"
