// The SQLite log is moved into the database file by a thread of its own: a
// commit only appends to the log, and the file holds every committed bill
// once the thread has run.

#include "TestDb.h"
#include "WalCheckpointer.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

qint64 logFrames(const QString& db)
{
    const qint64 size = QFileInfo(db + QStringLiteral("-wal")).size();
    return size <= 32 ? 0 : (size - 32) / (4096 + 24);
}

void addBill(qint64 id)
{
    Transaction t;
    for (int e = 1; e <= 3; ++e)
        sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, fbillno, fcs, fxinghao, fmemo, FBillStatus) "
                                 "VALUES (:id, :e, :no, :cs, :m, :memo, '')"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("e"), e},
                   {QStringLiteral("no"), QStringLiteral("XS-%1").arg(id)},
                   {QStringLiteral("cs"), QStringLiteral("客户%1").arg(id % 97)},
                   {QStringLiteral("m"), QStringLiteral("型号%1").arg(id * 7 + e)},
                   {QStringLiteral("memo"), QString(300, QLatin1Char('m'))}});
    t.commit();
}

// The bills in the database file alone, as a copy of it without its log reads them.
int billsInTheFileAlone(const QString& path)
{
    QTemporaryDir other;
    const QString alone = other.filePath(QStringLiteral("alone.db"));
    if (!QFile::copy(path, alone))
        return -1;
    const QString name = QStringLiteral("alone");
    int n = -1;
    {
        QString error;
        if (!openConnection(name, alone, false, &error))
            return -1;
        QSqlDatabase db = QSqlDatabase::database(name, false);
        n = sql::scalar(db, QStringLiteral("SELECT COUNT(DISTINCT FInterID) FROM cqsalebill")).toInt();
        sql::forgetStatements(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return n;
}

} // namespace

class TestLogMover : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (testOnPostgres())
            QSKIP("the server keeps its own log");
    }

    // Commits past the threshold leave the log as it is while the thread is
    // held; once it runs, the file alone holds every bill, and closing takes
    // the log away.
    void commitsLeaveTheLogToTheThread()
    {
        TestDb db;
        const WalCheckpointer* mover = db.data().checkpointer();
        QVERIFY(mover);
        QVERIFY(mover->active());
        sql::exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const int before = billsInTheFileAlone(db.address());
        QCOMPARE(before, 0);

        const int runs = mover->checkpointsDone();
        int added = 0;
        {
            const std::unique_lock<std::mutex> held = mover->hold();
            while (logFrames(db.address()) < WalCheckpointer::kWakeAt + 50)
                addBill(++added);
            // Not one commit moved its pages into the file.
            QCOMPARE(billsInTheFileAlone(db.address()), before);
            QCOMPARE(mover->checkpointsDone(), runs);
        }
        QTRY_VERIFY(mover->checkpointsDone() > runs);
        QCOMPARE(billsInTheFileAlone(db.address()), added);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(DISTINCT FInterID) FROM cqsalebill")).toInt(), added);

        addBill(++added);
        db.data().Close();
        QVERIFY(!QFileInfo::exists(db.address() + QStringLiteral("-wal")));
        QCOMPARE(billsInTheFileAlone(db.address()), added);
    }

    // Below the threshold the thread is not woken: a small save costs no checkpoint at all.
    void smallCommitsDoNotWakeIt()
    {
        TestDb db;
        const WalCheckpointer* mover = db.data().checkpointer();
        QVERIFY(mover);
        sql::exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const int runs = mover->checkpointsDone();
        for (int id = 1; id <= 5; ++id)
            addBill(id);
        QVERIFY(logFrames(db.address()) < WalCheckpointer::kWakeAt);
        QCOMPARE(mover->checkpointsDone(), runs);
    }

    // A connection reopened on the same data module gets a mover of its own,
    // which moves what the new connection commits.
    void reopenedConnectionGetsItsOwn()
    {
        TestDb db;
        const QString path = db.address();
        QVERIFY(db.data().checkpointer());
        for (int id = 1; id <= 3; ++id)
            addBill(id);
        QVERIFY(db.data().Open(path));
        const WalCheckpointer* mover = db.data().checkpointer();
        QVERIFY(mover);
        QVERIFY(mover->active());
        QCOMPARE(mover->checkpointsDone(), 0);
        int added = 3;
        while (logFrames(path) < WalCheckpointer::kWakeAt + 50)
            addBill(++added);
        QTRY_VERIFY(mover->checkpointsDone() > 0);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(DISTINCT FInterID) FROM cqsalebill")).toInt(), added);
    }
};

QTEST_GUILESS_MAIN(TestLogMover)
#include "tst_db_logmover.moc"
