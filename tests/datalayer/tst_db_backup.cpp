// Backups while connected, their check before the date is recorded, and
// restoring them; on SQLite and on PostgreSQL.

#include "DbMaintenance.h"
#include "Schema.h"
#include "SysParas.h"
#include "TestDb.h"
#include "ThisTest.h"
#include "WorkFile.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <QtTest>

#include <cstdio>
#include <sys/stat.h>
#include <memory>

namespace {

// Doubles as the key: the helpers below find the parameter row by this text in fname, so it must
// match the caption the backup code looks for.
const QString kCaption = QStringLiteral("上次保存数据库的日期");

// The parameter row the backup writes; the creator may not have written it.
void ensureBackupDayRow(const QString& value)
{
    // The INSERT runs just when no row has the caption, since a second one would make the look-up
    // by name ambiguous. The UPDATE further down covers the row that was already there.
    if (sql::scalar(QStringLiteral("SELECT count(*) FROM pisysparameter WHERE fname = :n"),
                    {{QStringLiteral("n"), kCaption}})
            .toInt()
        == 0) {
        // On an empty table max is null and coalesce makes it 0, so the first id is 1; with a
        // highest id of 41 the new row gets 42.
        const qint64 id =
            sql::scalar(QStringLiteral("SELECT coalesce(max(fitemid), 0) + 1 FROM pisysparameter")).toLongLong();
        sql::exec(QStringLiteral("INSERT INTO pisysparameter (fitemid, fname, fparameter, fbianliang, fhide, findex) "
                                 "VALUES (:id, :n, :v, 'BackUpDate', 0, 0)"),
                  {{QStringLiteral("id"), id}, {QStringLiteral("n"), kCaption}, {QStringLiteral("v"), value}});
    }
    sql::exec(QStringLiteral("UPDATE pisysparameter SET fparameter = :v WHERE fname = :n"),
              {{QStringLiteral("v"), value}, {QStringLiteral("n"), kCaption}});
    // The day lives in two places, the table and this global. Both start from the same value so
    // that a test can tell whether a backup changed either one.
    SysParas.BackUpDate = value;
}

// Reads the table and not SysParas, so a day that was set in memory but never stored is noticed.
QString storedBackupDay()
{
    return sql::scalar(QStringLiteral("SELECT fparameter FROM pisysparameter WHERE fname = :n"),
                       {{QStringLiteral("n"), kCaption}})
        .toString();
}

// Lines are numbered from 1: addBill(1, 3) writes entries 1, 2 and 3, all with the number XS1. The
// quote in the customer name makes each backup and restore carry a character that SQL text has to
// escape.
void addBill(qint64 id, int lines)
{
    for (int e = 1; e <= lines; ++e)
        sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, fbillno, fcs, FBillStatus) "
                                 "VALUES (:id, :e, :no, :cs, '')"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("e"), e},
                   {QStringLiteral("no"), QStringLiteral("XS%1").arg(id)},
                   {QStringLiteral("cs"), QStringLiteral("客户'甲")}});
}

// Every row of every table, as sorted text, to compare two databases.
QMap<QString, QStringList> contentOf(const QSqlDatabase& db)
{
    QMap<QString, QStringList> all;
    // The list of tables comes from the schema and not from the database, so both sides of a
    // comparison have the same keys and a difference can lie in the rows alone.
    for (const TableDef& t : schema::tables()) {
        QSqlQuery q = sql::exec(db, QStringLiteral("SELECT * FROM %1").arg(t.name));
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i) {
                // A null gets a mark of its own, or it would compare equal to an empty text. Bytes
                // go to hex because toString would decode them as text and could make different
                // blobs look alike.
                const QVariant v = q.value(i);
                cells << (v.isNull()                            ? QStringLiteral("<null>")
                          : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                : v.toString());
            }
            rows << cells.join(QLatin1Char('|'));
        }
        // The SELECT has no ORDER BY, and a restored database may return its rows in another order
        // than the one it was copied from.
        rows.sort();
        all.insert(t.name, rows);
    }
    return all;
}

// A backup opened as a database of its own: the SQLite file itself, or on
// PostgreSQL the dump restored into a new, empty database.
class OpenedBackup {
public:
    explicit OpenedBackup(const QString& file)
    {
        QString address = file;
        if (testOnPostgres()) {
            // Twenty hex digits of a fresh UUID after a leading letter make a name that needs no
            // quoting in SQL and does not clash with copies opened at the same time.
            m_pgName = QStringLiteral("r_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
            pgAdmin(QStringLiteral("CREATE DATABASE %1").arg(m_pgName));
            // Keeps server, user and options of the test address and swaps the database name
            // alone, which is the path of the URL.
            QUrl url(qEnvironmentVariable("MERLO_TEST_PG"));
            url.setPath(QLatin1Char('/') + m_pgName);
            address = url.toString();
            const MaintenanceResult r = RestoreDumpInto(file, address);
            // A constructor has no result to return, so a failed restore or connection is thrown;
            // Qt Test then reports the test as failed.
            if (!r.ok)
                throw std::runtime_error(r.error.toStdString());
        }
        // Connection names are global to the process. A unique one lets a copy be open beside the
        // live database and beside other copies.
        m_name = QStringLiteral("backup-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString error;
        if (!openConnection(m_name, address, false, &error))
            throw std::runtime_error(error.toStdString());
    }
    ~OpenedBackup()
    {
        {
            // The inner block ends the local handle before removeDatabase, which warns and leaves
            // queries unusable if a QSqlDatabase for that name still exists.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
        // Comes after the connection is closed, as PostgreSQL refuses to drop a database in use;
        // FORCE ends sessions that still linger. The name is empty on SQLite, where the backup
        // file itself was opened and must stay.
        if (!m_pgName.isEmpty())
            pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
    }
    // Passing false fetches the connection without trying to open it. The handle is of use just as
    // long as this object lives, since the destructor removes the connection.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    QString m_pgName;
};

// Tells whether a file was changed at all, down to the byte, where contentOf would see just the
// rows. A file that cannot be opened gives an empty array.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Hidden files are listed too, because a backup's work file is hidden; without that flag a
// leftover would go unseen by the tests that compare or count this list.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The second process of the consistency test: saves three-line bills, one
// transaction each, until the stop file appears.
int writeBills(const QString& address, const QString& stopFile)
{
    QString error;
    if (!openConnection(QStringLiteral("writer"), address, false, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    const QSqlDatabase db = QSqlDatabase::database(QStringLiteral("writer"), false);
    // The stop file is the normal end. The count is a second limit, so a writer whose parent died
    // still ends by itself: 200000 rounds of at least 3 ms are some ten minutes.
    for (int i = 0; i < 200000 && !QFileInfo::exists(stopFile); ++i) {
        // Key and three lines belong to one transaction, so another connection sees the whole bill
        // or none of it. That is the property the backups are checked for.
        Transaction t(db);
        const qint64 id = t.nextKey(QStringLiteral("cqsalebill"), QStringLiteral("FInterID"));
        for (int e = 1; e <= 3; ++e)
            sql::exec(
                db,
                QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, fbillno, FBillStatus) "
                               "VALUES (:id, :e, :no, '')"),
                {{QStringLiteral("id"), id}, {QStringLiteral("e"), e}, {QStringLiteral("no"), QString::number(id)}});
        t.commit();
        // A clerk saves a bill now and then, not in a tight loop that would
        // keep the write lock from everyone else.
        QThread::msleep(3);
        // Rounds 0 to 10 are committed by now, eleven bills, before the parent is told to begin.
        // The flush is needed because stdout into a pipe is buffered and the word would otherwise
        // stay in this process.
        if (i == 10) {
            std::printf("started\n");
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace

// Each test builds its own TestDb, so none depends on what another left behind. Most follow one
// pattern: fill the database, take its content or hash, run a backup or restore, then compare.
// After a restore they ask frmData for the connection again instead of using an earlier handle.
class TestDbBackup : public QObject {
    Q_OBJECT
private slots:
    void backupIsNamedByTimeAndOpensComplete()
    {
        TestDb db;
        // A day far from the one expected later, so that an unchanged value cannot pass for a
        // recorded one.
        ensureBackupDayRow(QStringLiteral("2000-01-01"));
        addBill(1, 3);
        addBill(2, 1);
        // Has to be taken before the backup, which changes the day in the live database; the copy
        // is expected to hold 2000-01-01 still.
        const auto before = contentOf(db.db());
        QTemporaryDir folder;
        const QDateTime when(QDate(2013, 5, 8), QTime(14, 30, 5));

        const MaintenanceResult r = BackupDatabase(folder.path(), when);
        QVERIFY2(r.ok, qPrintable(r.error));
        // Year to second without separators: 2013-05-08 14:30:05 becomes 20130508143005. The time
        // comes from the argument and not from the clock, which lets the test know the name.
        QCOMPARE(QFileInfo(r.file).fileName(), QStringLiteral("20130508143005.mlo"));
        // The exact list, hidden files included, also shows that no work file stays behind after a
        // success.
        QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("20130508143005.mlo")});
        QCOMPARE(SysParas.BackUpDate, QStringLiteral("2013-05-08"));
        QCOMPARE(storedBackupDay(), QStringLiteral("2013-05-08"));
        QVERIFY(frmData->isOpen());

        // The copy is the database as it was; the day is recorded after it.
        OpenedBackup copy(r.file);
        QCOMPARE(contentOf(copy.db()), before);
    }

    void failedBackupRecordsNothing()
    {
        TestDb db;
        ensureBackupDayRow(QStringLiteral("2012-12-31"));
        QTemporaryDir folder;
        const QString missing = folder.filePath(QStringLiteral("没有这个文件夹"));

        const MaintenanceResult r = BackupDatabase(missing, QDateTime(QDate(2013, 5, 8), QTime(14, 30, 5)));
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        // A wrong folder is reported and not created on the way.
        QVERIFY(!QFileInfo::exists(missing));
        QCOMPARE(SysParas.BackUpDate, QStringLiteral("2012-12-31"));
        QCOMPARE(storedBackupDay(), QStringLiteral("2012-12-31"));
        QVERIFY(frmData->isOpen());
    }

    void sameSecondReplacesTheEarlierBackup()
    {
        TestDb db;
        ensureBackupDayRow(QString());
        QTemporaryDir folder;
        const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5));
        addBill(1, 2);
        QVERIFY(BackupDatabase(folder.path(), when).ok);
        addBill(2, 2);
        // Same folder and same time give the same file name, so this backup meets the first one's
        // file and has to take its place without an error.
        const MaintenanceResult second = BackupDatabase(folder.path(), when);
        QVERIFY2(second.ok, qPrintable(second.error));
        QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("20240102030405.mlo")});
        OpenedBackup copy(second.file);
        // Two bills of two lines make 4; a count of 2 would mean that the first backup was still
        // there.
        QCOMPARE(sql::scalar(copy.db(), QStringLiteral("SELECT count(*) FROM cqsalebill")).toInt(), 4);
    }

    // Unlike BackupDatabase, which makes up its own name, BackupDatabaseToFile gets a name from
    // the user, and a file already there may be anything. The refusal must leave both its content
    // and the recorded day alone.
    void chosenFileIsNeverReplaced()
    {
        TestDb db;
        ensureBackupDayRow(QStringLiteral("2012-12-31"));
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("禾岚电线管理系统2024-01-02.mlo"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("older");
        }
        const MaintenanceResult r = BackupDatabaseToFile(file, QDate(2024, 1, 2));
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QStringLiteral("文件已存在，备份失败。"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("older"));
        QCOMPARE(storedBackupDay(), QStringLiteral("2012-12-31"));

        const QString fresh = folder.filePath(QStringLiteral("新备份.mlo"));
        const MaintenanceResult ok = BackupDatabaseToFile(fresh, QDate(2024, 1, 2));
        QVERIFY2(ok.ok, qPrintable(ok.error));
        QCOMPARE(storedBackupDay(), QStringLiteral("2024-01-02"));
        // The refused file and the new one, and no work file from either attempt.
        QCOMPARE(filesIn(folder.path()).size(), 2);
    }

    // A second process keeps saving three-line bills while backups are
    // taken: every backup holds whole bills only.
    void backupWhileAnotherProcessWrites()
    {
        TestDb db;
        ensureBackupDayRow(QString());
        QTemporaryDir folder;
        const QString stop = folder.filePath(QStringLiteral("stop"));
        QProcess writer;
        // However the test ends, the writer is told to stop and waited for.
        const auto stopWriter = qScopeGuard([&] {
            QFile f(stop);
            f.open(QIODevice::WriteOnly);
            f.close();
            writer.waitForFinished(60000);
        });
        // The writer's errors go straight to this test's stderr, which leaves its stdout with
        // nothing but the word waited for below.
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Runs this same program again. With its own name these three arguments make argc 4, which
        // is what main looks for.
        testmain::startThisTest(writer, {QStringLiteral("--write-bills"), db.address(), stop});
        QVERIFY(writer.waitForStarted());
        // Holds the first backup back until the writer has committed eleven bills; backups taken
        // earlier might be empty and prove nothing.
        QVERIFY(writer.waitForReadyRead(60000));
        QCOMPARE(writer.readLine().trimmed(), QByteArray("started"));

        QStringList backups;
        for (int i = 0; i < 3; ++i) {
            // The loop counter is the second in the time, so the three backups get three names and
            // none replaces another.
            const MaintenanceResult r = BackupDatabase(folder.path(), QDateTime(QDate(2024, 1, 1), QTime(0, 0, i)));
            QVERIFY2(r.ok, qPrintable(r.error));
            backups << r.file;
        }
        {
            QFile f(stop);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Waiting for a normal end and code 0 matters: a writer that had crashed early would leave
        // the backups without any competing writes, and the test would pass for nothing.
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer.exitCode(), 0);

        for (const QString& file : backups) {
            OpenedBackup copy(file);
            const int bills =
                sql::scalar(copy.db(), QStringLiteral("SELECT count(DISTINCT FInterID) FROM cqsalebill")).toInt();
            // Eleven bills were committed before the first backup began, so a copy with ten or
            // fewer has lost some.
            QVERIFY(bills > 10);
            QCOMPARE(sql::scalar(copy.db(), QStringLiteral("SELECT count(*) FROM cqsalebill")).toInt(), 3 * bills);
            // The total alone could deceive, as a bill of 2 lines and one of 4 also make 6. Here
            // each bill must have exactly three lines running from 1 to 3. The alias x is there
            // because PostgreSQL can insist on a name for a subquery.
            QCOMPARE(
                sql::scalar(copy.db(),
                            QStringLiteral("SELECT count(*) FROM (SELECT FInterID FROM cqsalebill GROUP BY FInterID "
                                           "HAVING count(*) <> 3 OR min(FEntryID) <> 1 OR max(FEntryID) <> 3) x"))
                    .toInt(),
                0);
        }
    }

    void restoreBringsBackTheBackup()
    {
        TestDb db;
        ensureBackupDayRow(QString());
        addBill(1, 3);
        QTemporaryDir folder;
        // Taken before the backup, whose day is recorded afterwards, so the restored database is
        // expected to have the earlier, empty day again.
        const auto saved = contentOf(db.db());
        const MaintenanceResult backup = BackupDatabase(folder.path(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        QVERIFY2(backup.ok, qPrintable(backup.error));

        addBill(2, 2);
        // Added rows, deleted rows and an emptied table: a restore that merged the backup into the
        // present data would fail on at least one of them.
        sql::exec(QStringLiteral("DELETE FROM cqsalebill WHERE FInterID = 1"));
        sql::exec(QStringLiteral("DELETE FROM cq_user"));

        const MaintenanceResult r = RestoreDatabase(backup.file);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(frmData->isOpen());
        QCOMPARE(contentOf(frmData->connection()), saved);
        // The restored database goes on working.
        addBill(3, 1);
        // Three lines from the backup and one just added; bill 2, saved after the backup, is gone.
        QCOMPARE(sql::scalar(QStringLiteral("SELECT count(*) FROM cqsalebill")).toInt(), 4);
    }

    // Qt Test pairs this with the slot of the same name without _data and runs that slot once for
    // each row.
    void restoreRefusesWhatIsNoBackup_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("这不是备份文件\n");
        QTest::newRow("empty") << QByteArray();
        // The opening bytes of a SQLite file followed by those of a PostgreSQL dump, with nothing
        // behind them. The length must be given, as the text holds a zero byte at which it would
        // otherwise end: 15 characters, the zero and 5 more are 21.
        QTest::newRow("cut short") << QByteArray("SQLite format 3\0PGDMP", 21);
    }
    void restoreRefusesWhatIsNoBackup()
    {
        QFETCH(QByteArray, content);
        TestDb db;
        addBill(1, 2);
        const auto before = contentOf(db.db());
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("坏.mlo"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const MaintenanceResult r = RestoreDatabase(file);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QVERIFY(frmData->isOpen());
        // A refusal has to leave a working connection as well as unchanged data, so the content is
        // read through frmData and not from a handle taken earlier.
        QCOMPARE(contentOf(frmData->connection()), before);
        QVERIFY(!RestoreDatabase(folder.filePath(QStringLiteral("没有.mlo"))).ok);
    }

    // A file with a few of our table names is not our database: the restore
    // is refused before anything is touched.
    void restoreRefusesAPartialSchema()
    {
        if (testOnPostgres())
            QSKIP("a SQLite file is no PostgreSQL dump");
        TestDb db;
        addBill(1, 2);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("three.mlo"));
        QVERIFY(openConnection(QStringLiteral("three"), file, true, nullptr));
        {
            // As in OpenedBackup, the handle must be gone before the connection is closed and
            // removed below.
            const QSqlDatabase three = QSqlDatabase::database(QStringLiteral("three"), false);
            for (const char* t : {"pisysparameter", "cq_user", "cqsalebill"})
                sql::exec(three, QStringLiteral("CREATE TABLE %1 (FInterID integer, FEntryID integer, FUserID integer, "
                                                "fitemid integer, fname text)")
                                     .arg(QLatin1String(t)));
        }
        QSqlDatabase::database(QStringLiteral("three"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("three"));
        // A hash and not contentOf, because the claim is stronger: the database file may not be
        // written at all, not even with the same rows.
        const QByteArray before = fileHash(db.address());

        const MaintenanceResult r = RestoreDatabase(file);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("缺少")), qPrintable(r.error));
        // previous names the copy kept of the old database; empty means the refusal came before
        // that copy was made.
        QVERIFY(r.previous.isEmpty());
        QVERIFY(frmData->isOpen());
        QCOMPARE(fileHash(db.address()), before);
        // no copy and no work file was left beside the database
        for (const QString& f : filesIn(QFileInfo(db.address()).absolutePath()))
            QVERIFY2(f.startsWith(QLatin1String("merlo.db")), qPrintable(f));
    }

    // The live database is no backup of itself: refused at once, however named.
    void restoreRefusesTheLiveFile()
    {
        if (testOnPostgres())
            QSKIP("a SQLite file only");
        TestDb db;
        addBill(1, 1);
        QTemporaryDir folder;
        const QString link = folder.filePath(QStringLiteral("link.mlo"));
        // A second path to the same file. Comparing the names as text would not recognise it, so
        // the restore has to find out which file the link leads to.
        QVERIFY(QFile::link(db.address(), link));
        const QByteArray before = fileHash(db.address());
        for (const QString& file : {db.address(), link}) {
            QElapsedTimer t;
            t.start();
            const MaintenanceResult r = RestoreDatabase(file);
            QVERIFY(!r.ok);
            QVERIFY2(r.error.contains(QStringLiteral("正在使用")), qPrintable(r.error));
            // The other checks would also pass if the restore first worked or waited for a long
            // time and then gave up; the limit of three seconds rules that out.
            QVERIFY(t.elapsed() < 3000);
        }
        QCOMPARE(fileHash(db.address()), before);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT count(*) FROM cqsalebill")).toInt(), 1);
    }

    // Before a restore replaces anything, the database as it was is kept as
    // a checked backup that restores it again.
    void restoreKeepsThePreviousDatabase()
    {
        TestDb db;
        ensureBackupDayRow(QString());
        addBill(1, 1);
        QTemporaryDir folder;
        const MaintenanceResult backup = BackupDatabase(folder.path(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        QVERIFY2(backup.ok, qPrintable(backup.error));
        addBill(2, 3);
        // Read after the backup, so it holds bill 2 and the newly recorded day; the kept copy must
        // have both.
        const auto current = contentOf(db.db());

        const MaintenanceResult r = RestoreDatabase(backup.file);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(QFileInfo(r.previous).isFile());
        QVERIFY2(QFileInfo(r.previous).fileName().contains(QStringLiteral("恢复前")), qPrintable(r.previous));
        QVERIFY(r.previous.endsWith(QLatin1String(".mlo")));
        // On PostgreSQL the address is a URL, so there is no database folder to compare with.
        if (!testOnPostgres())
            QCOMPARE(QFileInfo(r.previous).absolutePath(), QFileInfo(db.address()).absolutePath());
        // The backup held one line; the database it replaced had 1 + 3 = 4.
        QCOMPARE(sql::scalar(QStringLiteral("SELECT count(*) FROM cqsalebill")).toInt(), 1);
        {
            // The block closes the copy again before it is itself used as the source of the next
            // restore.
            OpenedBackup previous(r.previous);
            QCOMPARE(contentOf(previous.db()), current);
        }
        // and the restore is undone by restoring that copy
        const MaintenanceResult undo = RestoreDatabase(r.previous);
        QVERIFY2(undo.ok, qPrintable(undo.error));
        QCOMPARE(contentOf(frmData->connection()), current);
    }

    // Backups, the copy kept before a restore and the restored database are
    // readable by their owner only, whatever the folder or the umask.
    void filesWrittenAreTheOwnersOnly()
    {
        TestDb db;
        ensureBackupDayRow(QString());
        addBill(1, 1);
        QTemporaryDir folder;
        // Others may enter and list the folder, so the protection has to come from the mode of
        // each file.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::permissions(folder.path()) | QFileDevice::ReadOther
                                                         | QFileDevice::ExeOther));
        // With a umask of 0 nothing is taken away from the mode a program asks for, so 0600 can
        // only come from the code that writes the files. The umask belongs to the whole process,
        // hence the guard that sets it back on an early return too.
        const mode_t umaskBefore = ::umask(0);
        const auto restoreUmask = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
        const MaintenanceResult backup = BackupDatabase(folder.path(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        QVERIFY2(backup.ok, qPrintable(backup.error));
        const MaintenanceResult r = RestoreDatabase(backup.file);
        QVERIFY2(r.ok, qPrintable(r.error));
        QStringList files{backup.file, r.previous};
        if (!testOnPostgres())
            files << db.address();
        for (const QString& file : std::as_const(files)) {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
            // The mask drops the file type bits from st_mode and leaves the permissions; 0600 is
            // read and write for the owner. A failure prints the mode in octal, as 644 for
            // instance.
            QVERIFY2((st.st_mode & 0777) == 0600,
                     qPrintable(file + QStringLiteral(" %1").arg(st.st_mode & 0777, 0, 8)));
        }
    }

    // A backup killed half-way left its hidden work file; the next backup
    // into that folder removes it, and only it.
    void nextBackupRemovesAKilledBackupsWorkFile()
    {
        TestDb db;
        ensureBackupDayRow(QString());
        QTemporaryDir folder;
        // Started just to get the number of a process that has ended; waitForFinished must come
        // before the backup so that it no longer exists.
        QProcess gone;
        gone.start(QStringLiteral("/bin/true"), {});
        QVERIFY(gone.waitForStarted());
        const qint64 deadPid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QProcess alive;
        // Sleeps long enough to be alive during the backup; the guard ends it whatever the
        // outcome.
        alive.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
        QVERIFY(alive.waitForStarted());
        const auto stopAlive = qScopeGuard([&] {
            alive.kill();
            alive.waitForFinished();
        });

        // The work file name carries the number of the process that made it. Taking a real name
        // and exchanging that number keeps the test in step with workfile should the rest of the
        // pattern change.
        const QString ours = workfile::nameFor(folder.filePath(QStringLiteral("20240101000000.mlo")));
        const QString self = QStringLiteral("-%1-").arg(QCoreApplication::applicationPid());
        // Without the number in the name, replace would change nothing and stale and running would
        // silently be the same file.
        QVERIFY(ours.contains(self));
        // replace alters the string it is called on, so a copy is used and ours stays as it is for
        // the next line.
        const QString stale = QString(ours).replace(self, QStringLiteral("-%1-").arg(deadPid));
        const QString running = QString(ours).replace(self, QStringLiteral("-%1-").arg(alive.processId()));
        const QString foreign = folder.filePath(QStringLiteral(".someone-else.part"));
        for (const QString& f : {stale, stale + QStringLiteral("-journal"), running, foreign}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        }

        const MaintenanceResult r = BackupDatabase(folder.path(), QDateTime(QDate(2024, 1, 2), QTime(0, 0, 0)));
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(!QFileInfo::exists(stale + QStringLiteral("-journal")));
        QVERIFY(QFileInfo::exists(running));
        QVERIFY(QFileInfo::exists(foreign));
        // The running process's file, the foreign one and the new backup; a work file left by this
        // backup would make it four.
        QCOMPARE(filesIn(folder.path()).size(), 3);
    }

    // A backup of some other SQLite database is not put in place of ours.
    void restoreRefusesAForeignDatabase()
    {
        if (testOnPostgres())
            QSKIP("a SQLite file is no PostgreSQL dump; covered by the cases above");
        TestDb db;
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("other.mlo"));
        QVERIFY(openConnection(QStringLiteral("other"), file, true, nullptr));
        // A proper SQLite file that opens without error, so the refusal has to come from looking
        // at its tables and not from its format.
        sql::exec(QSqlDatabase::database(QStringLiteral("other"), false), QStringLiteral("CREATE TABLE t (a integer)"));
        QSqlDatabase::database(QStringLiteral("other"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        const MaintenanceResult r = RestoreDatabase(file);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QStringLiteral("恢复失败：文件不是本系统的数据库。"));
    }
};

// Written out instead of a QTEST macro because the program has two roles: test runner, and the
// writer process that backupWhileAnotherProcessWrites starts. The application object comes first,
// as both roles use Qt's database drivers.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Both the count and the first word must fit, so the usual Qt Test arguments, such as the name
    // of a single test, go on to qExec.
    if (argc == 4 && qstrcmp(argv[1], "--write-bills") == 0)
        return writeBills(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestDbBackup t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_db_backup.moc"
