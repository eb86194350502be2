// The SQLite database failing under the running program: the disk fills,
// the storage breaks or turns read-only, the file is found damaged at the
// login or later. The program says so in Chinese, turns read-only until it
// is started again, still opens its windows for reading, keeps what the user
// typed, and writes nothing more into a damaged file.
//
// The failing disk is a thin layer under SQLite's file access
// (StorageFaults.h) whose writes fail as a full or broken disk's do.

#include "BillEditorKit.h"
#include "BillFields.h"
#include "DbHealth.h"
#include "DbFaults.h"
#include "GuardedTestMain.h"
#include "MainDispatch.h"
#include "ModalDialogs.h"
#include "MsgBox.h"
#include "OpenedWindow.h"
#include "RegisterWindows.h"
#include "StorageFaults.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "grid/StringGrid.h"
#include "uniMain.h"
#include "uniSaleBill.h"
#include "finder/unisalebillmanagement.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <sqlite3.h>

namespace fld = bills::fld;

namespace {

void logIn(TfrmMain& w)
{
    testkit::onModal<TFRMLOGIN>([](TFRMLOGIN* d) {
        d->edUser->setEditText(QStringLiteral("系统管理员"));
        d->edPassword->clear();
        QTest::mouseClick(d->btnLogin, Qt::LeftButton);
    });
    w.show();
    QTRY_VERIFY(LoginOK);
    QTRY_VERIFY(w.windowTitle().contains(QStringLiteral("系统管理员")));
    w.AutoShowTimer->stop();
    w.TimerFirst->stop();
}

QByteArray hashOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// The database file and its log beside it, as they are on disk.
QByteArray storedState(const QString& path)
{
    return hashOf(path) + hashOf(path + QStringLiteral("-wal"));
}

// A database with a customer and enough products (6,000 rows of long names)
// that its middle lies in the product table's pages; no free pages.
void fill(TestDb& db, const QString& backupFolder)
{
    {
        Transaction t;
        sql::exec(QStringLiteral("INSERT INTO picuslink (FItemID, FParentID, FName, fbianma, FTYPE, fhide, findex) "
                                 "VALUES (2, 1, '张记', 'ZJ', '客户', 0, 2)"));
        for (int i = 0; i < 6000; ++i)
            sql::exec(QStringLiteral("INSERT INTO cqproduct (FModelID, FXinghao, FGuige, FName, FUnit) "
                                     "VALUES (:id, 'BV', :s, :n, '米')"),
                      {{QStringLiteral("id"), 1000 + i},
                       {QStringLiteral("s"), QString::number(i)},
                       {QStringLiteral("n"), QStringLiteral("铜芯聚氯乙烯绝缘电线%1").arg(i).repeated(12)}});
        sql::exec(QStringLiteral("UPDATE pisysparameter SET fparameter = :f WHERE fname = '退出时自动备份数据库'"),
                  {{QStringLiteral("f"), backupFolder}});
        t.commit();
    }
    sql::exec(QStringLiteral("VACUUM"));
    db.data().Close();
}

// 64 KiB of random bytes written over the middle of the file, on page bounds.
void damageTheMiddle(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 at = (f.size() / 2) & ~qint64(4095);
    QVERIFY(at > 65536);
    QByteArray junk(65536, Qt::Uninitialized);
    QRandomGenerator random(20240611);
    random.fillRange(reinterpret_cast<quint32*>(junk.data()), junk.size() / 4);
    QVERIFY(f.seek(at));
    QCOMPARE(f.write(junk), qint64(junk.size()));
}

} // namespace

class TestStorageFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterBuiltWindows();
        storagefaults::install();
    }

    void init()
    {
        LoginOK = false;
        SysParas = TSysParas();
    }

    // The disk fills (or breaks, or turns read-only) under a logged-in
    // program: the delivery-note editor still opens (its log row is passed
    // over), the program says once what happened, the note typed in is
    // refused and stays on screen, and every later save is refused in the
    // same words until the program is started again.
    void storageFailsWhileTheProgramRuns_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("engine");
        const QString after = QStringLiteral(
            "刚才的操作没有完成；程序现在只能查看数据，本次所作的任何修改都无法保存。");
        QTest::newRow("disk full") << int(SQLITE_FULL)
                                   << QStringLiteral("数据库所在的磁盘已满。") + after
                                          + QStringLiteral("请腾出磁盘空间后，重新启动程序。")
                                   << QStringLiteral("database or disk is full");
        QTest::newRow("I/O error") << int(SQLITE_IOERR_WRITE)
                                   << QStringLiteral("读写数据库文件时出错（磁盘故障、已满或已被移除）。") + after
                                          + QStringLiteral("请检查数据库所在的磁盘后，重新启动程序。")
                                   << QStringLiteral("disk I/O error");
        QTest::newRow("turned read-only")
            << int(SQLITE_READONLY)
            << QStringLiteral("数据库文件是只读的。") + after
                   + QStringLiteral("请恢复数据库文件及其文件夹的写入权限后，重新启动程序。")
            << QStringLiteral("readonly database");
    }

    void storageFailsWhileTheProgramRuns()
    {
        QFETCH(int, code);
        QFETCH(QString, reason);
        QFETCH(QString, engine);
        const QString said = QStringLiteral("数据库只能读取，不能保存：") + reason;
        TestDb db;
        QTemporaryDir backups;
        fill(db, backups.path());
        MsgBoxRecorder boxes;
        {
            TfrmMain w;
            logIn(w);
            QVERIFY2(boxes.shown.empty(), qPrintable(boxes.texts().join(QLatin1Char('|'))));
            storagefaults::FailingWrites failing(code);

            w.dispatch(QStringLiteral("x1"));
            TfrmSaleBill* note = testkit::OpenedWindow<TfrmSaleBill>(w);
            QVERIFY(note);
            QVERIFY(note->b_IfEdit);
            // Said once, after the window opened, with SQLite's words behind it.
            QTRY_COMPARE(boxes.shown.size(), size_t(1));
            QCOMPARE(boxes.shown[0].kind, MsgBox::Kind::Error);
            QCOMPARE(boxes.shown[0].text, said);
            QVERIFY2(boxes.shown[0].details.contains(engine), qPrintable(boxes.shown[0].details));
            QCOMPARE(sql::readOnlyReason(frmData->connection()), reason);

            note->ptitle->setValue(fld::FCS, QStringLiteral("张记"));
            const int model = note->advgrid->column(fld::FXINGHAO);
            const int qty = note->advgrid->column(fld::FQTY);
            billkit::typeIntoCell(*note->advgrid, model, 1, QStringLiteral("BV"));
            billkit::typeIntoCell(*note->advgrid, qty, 1, QStringLiteral("5"));
            QCOMPARE(note->advgrid->cells(model, 1), QStringLiteral("BV"));
            QCOMPARE(boxes.shown.size(), size_t(1));
            for (int attempt = 0; attempt < 2; ++attempt) {
                QTest::mouseClick(note->spsavebill, Qt::LeftButton);
                QCoreApplication::processEvents();
                QCOMPARE(boxes.shown.size(), size_t(2 + attempt));
                // The save's own words first: nothing of the note was saved.
                QCOMPARE(boxes.lastText(), QStringLiteral("保存失败，单据没有任何改动：") + said);
                // What was typed is still there, still being edited.
                QVERIFY(note->b_IfEdit);
                QCOMPARE(note->header(fld::FCS), QStringLiteral("张记"));
                QCOMPARE(note->advgrid->cells(model, 1), QStringLiteral("BV"));
                QCOMPARE(note->advgrid->cells(qty, 1), QStringLiteral("5.00"));
            }
            // Lists still open and search.
            w.dispatch(QStringLiteral("x4"));
            auto* finder = testkit::OpenedWindow<Tfrmsalebillmanagement>(w);
            QVERIFY(finder);
            QTest::mouseClick(finder->sbsearch, Qt::LeftButton);
            QCoreApplication::processEvents();
            QCOMPARE(boxes.shown.size(), size_t(3));
            boxes.answer(true);
            w.close();
        }
        // Started again on a disk that works, the database takes writes and
        // holds no part of the refused note.
        TfrmData again;
        frmData = &again;
        QVERIFY(again.Open(db.address()));
        QCOMPARE(sql::readOnlyReason(again.connection()), QString());
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsalebill")).toInt(), 0);
        sql::exec(QStringLiteral("DELETE FROM cqproduct WHERE FModelID = 1000"));
        again.Close();
        frmData = &db.data();
    }

    // A file damaged in the middle: the login's quick check finds it, says
    // in Chinese that it is damaged and which backup to restore, with
    // SQLite's account behind the details; the program opens it for reading
    // only, a search says nothing in English, and neither the file nor its
    // log changes, down to the exit (which makes no backup of it).
    void aDamagedFileIsOpenedForReadingOnly()
    {
        TestDb db;
        QTemporaryDir backups;
        for (const char* name : {"20240101120000.mlo", "20240301093000.mlo", "notes.mlo"}) {
            QFile f(backups.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        fill(db, backups.path());
        damageTheMiddle(db.address());
        const QByteArray before = storedState(db.address());
        const QStringList backupsBefore = QDir(backups.path()).entryList(QDir::Files);
        MsgBoxRecorder boxes;
        {
            TfrmMain w;
            logIn(w);
            const QString reason =
                QStringLiteral("数据库文件已损坏。程序现在只能查看数据，不会再向这个文件写入任何内容。"
                               "请用最近的备份恢复数据库，最近的备份是：%1")
                    .arg(QDir::toNativeSeparators(backups.filePath(QStringLiteral("20240301093000.mlo"))));
            QVERIFY(!boxes.shown.empty());
            QCOMPARE(boxes.shown[0].kind, MsgBox::Kind::Warning);
            QCOMPARE(boxes.shown[0].text, reason + QStringLiteral("\n本次所作的任何修改都无法保存。"));
            QVERIFY(!boxes.shown[0].details.isEmpty());
            QCOMPARE(boxes.shown[0].details, frmData->damage());
            QVERIFY(dbfault::isDamaged(frmData->connection()));

            const size_t shown = boxes.shown.size();
            w.dispatch(QStringLiteral("x4"));
            auto* finder = testkit::OpenedWindow<Tfrmsalebillmanagement>(w);
            QVERIFY(finder);
            QTest::mouseClick(finder->sbsearch, Qt::LeftButton);
            QCoreApplication::processEvents();
            for (size_t i = shown; i < boxes.shown.size(); ++i)
                QCOMPARE(boxes.shown[i].text, QStringLiteral("数据库只能读取，不能保存：") + reason);
            // A save is refused in the same words.
            try {
                Transaction t;
                QFAIL("a transaction began on a damaged file");
            } catch (const DbError& e) {
                QCOMPARE(e.kind(), DbError::Kind::Damaged);
                QCOMPARE(e.message(), QStringLiteral("数据库只能读取，不能保存：") + reason);
            }
            boxes.answer(true);
            w.close();
        }
        db.data().Close();
        QCOMPARE(storedState(db.address()), before);
        QCOMPARE(QDir(backups.path()).entryList(QDir::Files), backupsBefore);
    }

    // Damage met later, by any statement (here a read of the damaged pages
    // after the login): the file is taken as damaged from then on, the read
    // says so in Chinese with SQLite's words apart, writes are refused and
    // nothing more reaches the file, closing included.
    void damageMetWhileRunningStopsAllWrites()
    {
        TestDb db;
        QTemporaryDir backups;
        fill(db, backups.path());
        TfrmData& data = db.data();
        QVERIFY(data.Open(db.address()));
        LoadSysParas();
        QCOMPARE(sql::readOnlyReason(data.connection()), QString());
        damageTheMiddle(db.address());
        const QByteArray before = storedState(db.address());
        try {
            sql::exec(QStringLiteral("SELECT SUM(LENGTH(FName)) FROM cqproduct"));
            QFAIL("the damaged pages were read without a word");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::Damaged);
            QCOMPARE(e.message(), QStringLiteral("数据库只能读取，不能保存：") + dbfault::damagedReason());
            QVERIFY2(e.details().contains(QLatin1String("malformed")), qPrintable(e.details()));
        }
        QVERIFY(dbfault::isDamaged(data.connection()));
        QVERIFY_THROWS_EXCEPTION(DbError, sql::exec(QStringLiteral("DELETE FROM picuslink")));
        data.Close();
        QCOMPARE(storedState(db.address()), before);
    }
};

MERLO_GUARDED_TEST_MAIN(TestStorageFaults)
#include "tst_storagefaults.moc"
