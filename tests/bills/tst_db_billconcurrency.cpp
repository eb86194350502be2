// Two processes saving delivery notes at once, and a process killed in the
// middle of its saves: every note whole or absent, no key or number shared.
#include "BillTestKit.h"
#include "TestDb.h"

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <memory>

using billkit::count;

namespace {

QString worker()
{
    return qEnvironmentVariable("MERLO_TEST_BIN") + QStringLiteral("/tests/bills/bill_save_worker");
}

// Every stored note has as many lines as its memo says, numbered 1..n, all
// marked with the same "tag-i"; returns the number of notes.
int checkNotesWhole()
{
    QSqlQuery q = sql::exec("SELECT FInterID, COUNT(*), MIN(FEntryID), MAX(FEntryID), MIN(fmemo), MAX(fmemo), "
                            "COUNT(DISTINCT fdescription), COUNT(DISTINCT fbillno) FROM cqsalebill GROUP BY FInterID");
    int notes = 0;
    while (q.next()) {
        ++notes;
        const int lines = q.value(1).toInt();
        if (q.value(4).toString() != q.value(5).toString() || q.value(4).toInt() != lines || q.value(2).toInt() != 1
            || q.value(3).toInt() != lines || q.value(6).toInt() != 1 || q.value(7).toInt() != 1) {
            qWarning() << "torn or mixed note" << q.value(0);
            return -1;
        }
    }
    return notes;
}

} // namespace

class TestBillConcurrency : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void twoProcessesSaveAtOnce();
    void killedWhileSaving();

private:
    std::unique_ptr<TestDb> m_db;
};

void TestBillConcurrency::init()
{
    m_db = std::make_unique<TestDb>();
    testusers::loginAdmin();
}

void TestBillConcurrency::cleanup()
{
    m_db.reset();
}

void TestBillConcurrency::twoProcessesSaveAtOnce()
{
    QVERIFY(QFile::exists(worker()));
    QProcess a, b;
    a.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    b.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    a.start(worker(), {m_db->address(), "200", "A"});
    b.start(worker(), {m_db->address(), "200", "B"});
    QVERIFY(a.waitForFinished(300000));
    QVERIFY(b.waitForFinished(300000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);

    QCOMPARE(checkNotesWhole(), 400);
    QCOMPARE(count("SELECT COUNT(DISTINCT fbillno) FROM cqsalebill"), 400);
    // Note i has 1 + i % 5 lines: 600 lines for each process, each once.
    QCOMPARE(count("SELECT COUNT(*) FROM cqsalebill"), 1200);
    QCOMPARE(count("SELECT COUNT(DISTINCT fdescription) FROM cqsalebill"), 400);
    // Every note's stock rows, one stock bill each.
    QCOMPARE(count("SELECT COUNT(DISTINCT fautoid) FROM cqstockbill WHERE fautotypeid = 103"), 400);
    QCOMPARE(count("SELECT COUNT(DISTINCT FInterID) FROM cqstockbill"), 400);
    QCOMPARE(count("SELECT COUNT(*) FROM cqstockbill"), 1200);
}

void TestBillConcurrency::killedWhileSaving()
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(worker(), {m_db->address(), "0", "K"});
    QVERIFY(p.waitForStarted());
    int saved = 0;
    QByteArray out;
    while (saved < 40 && p.state() == QProcess::Running) {
        p.waitForReadyRead(10000);
        out += p.readAllStandardOutput();
        saved = int(out.count("saved "));
    }
    QVERIFY(saved >= 40);
    ::kill(pid_t(p.processId()), SIGKILL);
    QVERIFY(p.waitForFinished(10000));

    if (!testOnPostgres())
        QCOMPARE(sql::scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    const int notes = checkNotesWhole();
    QVERIFY(notes >= saved);
    QCOMPARE(count("SELECT COUNT(DISTINCT fautoid) FROM cqstockbill"), notes);
    // The next save goes on as if nothing happened.
    bills::BillDocument d = billkit::note(QStringLiteral("客户甲"), {{"BV", "1.5", "5", "2", "10"}});
    d.setHeader("fmemo", "1");
    d.lines()[0].setText("fdescription", "after");
    QVERIFY(bills::BillStore::saveBill(billkit::deliveryNote(), d, billkit::noteColumns(), billkit::options()).saved);
    QCOMPARE(checkNotesWhole(), notes + 1);
}

QTEST_GUILESS_MAIN(TestBillConcurrency)
#include "tst_db_billconcurrency.moc"
