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
#include "DamagedFiles.h"
#include "DbHealth.h"
#include "DbFaults.h"
#include "DbMaintenance.h"
#include "LateCheck.h"
#include "GuardedTestMain.h"
#include "MainDispatch.h"
#include "MainLogin.h"
#include "ModalDialogs.h"
#include "MsgBox.h"
#include "OpenedWindow.h"
#include "ReceiptPanel.h"
#include "RegisterWindows.h"
#include "RowsFoundFirst.h"
#include "StorageFaults.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "grid/StringGrid.h"
#include "uniMain.h"
#include "uniSaleBill.h"
#include "finder/unisalebillmanagement.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <sqlite3.h>

namespace fld = bills::fld;

namespace {

// The database file and its log beside it, as they are on disk.
QByteArray storedState(const QString& path)
{
    return damaged::hashOf(path) + damaged::hashOf(path + QStringLiteral("-wal"));
}

int colors(const QSqlDatabase& db)
{
    return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM cqcolor")).toInt();
}

// A delivery note opened from the main window with 张记 and one line of BV
// typed (at `price` where one is given), not saved.
TfrmSaleBill* noteWithOneLine(TfrmMain& w, const QString& price = QString())
{
    w.dispatch(QStringLiteral("x1"));
    TfrmSaleBill* note = testkit::OpenedWindow<TfrmSaleBill>(w);
    if (!note)
        return nullptr;
    QCoreApplication::processEvents();
    note->ptitle->setValue(fld::FCS, QStringLiteral("张记"));
    billkit::typeIntoCell(*note->advgrid, note->advgrid->column(fld::FXINGHAO), 1, QStringLiteral("BV"));
    if (!price.isEmpty())
        billkit::typeIntoCell(*note->advgrid, note->advgrid->column(fld::FPRICE), 1, price);
    billkit::typeIntoCell(*note->advgrid, note->advgrid->column(fld::FQTY), 1, QStringLiteral("5"));
    return note;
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
        damaged::fillWithProducts(db, backups.path());
        MsgBoxRecorder boxes;
        {
            TfrmMain w;
            testkit::LogInMain(w);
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
    // log changes, down to the exit (which makes no backup of it). The
    // searches read on the program's connection alone, as on a busy machine
    // or one of two cores, or in shares, as on one with cores to spare.
    void aDamagedFileIsOpenedForReadingOnly_data()
    {
        QTest::addColumn<int>("shares");
        QTest::newRow("one connection") << 1;
        QTest::newRow("read in shares") << 4;
    }
    void aDamagedFileIsOpenedForReadingOnly()
    {
        QFETCH(int, shares);
        TestDb db;
        QTemporaryDir backups;
        for (const char* name : {"20240101120000.mlo", "20240301093000.mlo", "notes.mlo"}) {
            QFile f(backups.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        damaged::fillWithProducts(db, backups.path());
        damaged::damageTheMiddle(db.address());
        const QByteArray before = storedState(db.address());
        const QStringList backupsBefore = QDir(backups.path()).entryList(QDir::Files);
        sql::SetReadShares(shares);
        const auto sharesBack = qScopeGuard([] { sql::SetReadShares(0); });
        MsgBoxRecorder boxes;
        {
            TfrmMain w;
            testkit::LogInMain(w);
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
            // The helpers that read a long period or a long footer on
            // connections of their own leave this file to the program's.
            const sql::RowSearch year{QStringLiteral("cqsalebill"), QString(), {}, QStringLiteral("FDate"),
                                      QDate(2024, 1, 1), QDate(2024, 12, 31)};
            QVERIFY(!sql::FindRowsAtOnce(year, frmData->connection()).has_value());
            QVERIFY(!sql::ReadSharesAtOnce(QStringLiteral("SELECT COUNT(*) FROM cqproduct WHERE ") + sql::RowShare(),
                                           {}, {4000}, frmData->connection())
                         .has_value());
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

    // Damage wherever it lies is found and said as at the login, the newest
    // backup named: beside an empty journal; in the log (its copy named, the
    // file and the log left as they were); beyond what the open's check
    // covers (a check that stands for a slow one), found after the main
    // window shows, which then turns read-only with the same words.
    void damageIsFoundWhereverItLies_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty journal beside") << QStringLiteral("journal");
        QTest::newRow("damaged log") << QStringLiteral("log");
        QTest::newRow("beyond the open's check") << QStringLiteral("late");
    }
    void damageIsFoundWhereverItLies()
    {
        QFETCH(QString, kind);
        TestDb db;
        QTemporaryDir backups;
        QFile backup(backups.filePath(QStringLiteral("20240301093000.mlo")));
        QVERIFY(backup.open(QIODevice::WriteOnly));
        backup.close();
        damaged::fillWithProducts(db, backups.path());
        const QString path = db.address();
        if (kind == QLatin1String("log")) {
            damaged::saveIntoTheLog(path, 1, 200);
            const qint64 frames = (QFileInfo(path + QStringLiteral("-wal")).size() - 32) / damaged::logFrameSize(path);
            damaged::breakLogFrame(path, frames / 2);
        } else {
            damaged::damageTheMiddle(path);
        }
        if (kind == QLatin1String("journal")) {
            QFile journal(path + QStringLiteral("-journal"));
            QVERIFY(journal.open(QIODevice::WriteOnly));
        }
        // The check that runs on from the open stands for a slow one: it
        // finds the damage once the main window shows.
        if (kind == QLatin1String("late")) {
            dbfault::setOpenCheckBudget(0);
            dbfault::setLateCheckDelay(1000);
        }
        const auto budget = qScopeGuard([] {
            dbfault::setOpenCheckBudget(-1);
            dbfault::setLateCheckDelay(0);
        });
        const QByteArray before = storedState(path);
        MsgBoxRecorder boxes;
        {
            TfrmMain w;
            testkit::LogInMain(w);
            const QString refusal = QStringLiteral("数据库只能读取，不能保存：");
            QString reason;
            if (kind == QLatin1String("late")) {
                QTRY_VERIFY(dbfault::isDamaged(frmData->connection()));
                reason = sql::readOnlyReason(frmData->connection());
                QTRY_VERIFY(!boxes.shown.empty());
                QCOMPARE(boxes.shown.size(), size_t(1));
                QCOMPARE(boxes.shown[0].text, refusal + reason);
                QVERIFY(!dbfault::lateDamage(*frmData).isEmpty());
                QCOMPARE(boxes.shown[0].details, dbfault::lateDamage(*frmData));
            } else {
                QVERIFY(!boxes.shown.empty());
                reason = sql::readOnlyReason(frmData->connection());
                QCOMPARE(boxes.shown[0].text, reason + QStringLiteral("\n本次所作的任何修改都无法保存。"));
                QVERIFY(!boxes.shown[0].details.isEmpty());
            }
            QVERIFY(dbfault::isDamaged(frmData->connection()));
            QVERIFY2(reason.endsWith(QStringLiteral("最近的备份是：") + QDir::toNativeSeparators(backup.fileName())),
                     qPrintable(reason));
            if (kind == QLatin1String("log")) {
                const QStringList copies =
                    QDir(QFileInfo(path).absolutePath())
                        .entryList({QFileInfo(path).fileName() + QStringLiteral("-wal.*")}, QDir::Files);
                QCOMPARE(copies.size(), 1);
                const QString copy = QFileInfo(path).absoluteDir().filePath(copies[0]);
                QVERIFY2(reason.contains(QDir::toNativeSeparators(copy)), qPrintable(reason));
                QCOMPARE(damaged::hashOf(copy), damaged::hashOf(path + QStringLiteral("-wal")));
                // SQLite reads the log up to the damage: the saves before it.
                const int readable = colors(frmData->connection());
                QVERIFY2(readable > 0 && readable < 200, qPrintable(QString::number(readable)));
            }
            try {
                Transaction t;
                QFAIL("a transaction began on a damaged file");
            } catch (const DbError& e) {
                QCOMPARE(e.message(), refusal + reason);
            }
            boxes.answer(true);
            w.close();
        }
        db.data().Close();
        if (kind != QLatin1String("late"))
            QCOMPARE(storedState(path), before);
    }

    // A log whose last save was cut off by a crash (its last frame half
    // written) is no damage: the saves before it are read, nothing is said.
    void aLogCutOffByACrashIsTakenAsItIs()
    {
        TestDb db;
        QTemporaryDir backups;
        damaged::fillWithProducts(db, backups.path());
        const QString path = db.address();
        damaged::saveIntoTheLog(path, 1, 20);
        QFile log(path + QStringLiteral("-wal"));
        QVERIFY(log.resize(log.size() - damaged::logFrameSize(path) / 2));
        MsgBoxRecorder boxes;
        {
            TfrmMain w;
            testkit::LogInMain(w);
            QVERIFY2(boxes.shown.empty(), qPrintable(boxes.texts().join(QLatin1Char('|'))));
            QCOMPARE(sql::readOnlyReason(frmData->connection()), QString());
            QCOMPARE(colors(frmData->connection()), 19);
            boxes.answer(true);
            w.close();
        }
        QStringList copies = QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("*-wal.*")}, QDir::Files);
        QVERIFY2(copies.isEmpty(), qPrintable(copies.join(QLatin1Char(' '))));
    }

    // A save refused on a full disk is one box, with the save's own words;
    // the same refusal again, at the next save, is a box of its own.
    void aRefusedSaveIsOneBox_data()
    {
        QTest::addColumn<int>("saves");
        QTest::newRow("one save") << 1;
        QTest::newRow("two saves in a row") << 2;
    }
    void aRefusedSaveIsOneBox()
    {
        QFETCH(int, saves);
        TestDb db;
        QTemporaryDir backups;
        damaged::fillWithProducts(db, backups.path());
        MsgBoxRecorder boxes;
        {
            TfrmMain w;
            testkit::LogInMain(w);
            TfrmSaleBill* note = noteWithOneLine(w);
            QVERIFY(note);
            QVERIFY2(boxes.shown.empty(), qPrintable(boxes.texts().join(QLatin1Char('|'))));
            storagefaults::FailingWrites failing(SQLITE_FULL);
            for (int save = 1; save <= saves; ++save) {
                QTest::mouseClick(note->spsavebill, Qt::LeftButton);
                QTest::qWait(50);
                QCoreApplication::processEvents();
                const QString refused = QStringLiteral("保存失败，单据没有任何改动：")
                                        + dbfault::refusal(sql::readOnlyReason(frmData->connection()));
                QCOMPARE(boxes.texts(), QStringList(save, refused));
            }
            boxes.answer(true);
            w.close();
        }
    }

    // Money taken on a saved note while the disk is full: one box, the
    // receipt's own words with the database's after them, and no receipt.
    void aRefusedReceiptIsOneBox()
    {
        TestDb db;
        QTemporaryDir backups;
        damaged::fillWithProducts(db, backups.path());
        MsgBoxRecorder boxes;
        {
            TfrmMain w;
            testkit::LogInMain(w);
            const int linesBefore = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsalebill")).toInt();
            TfrmSaleBill* note = noteWithOneLine(w, QStringLiteral("2"));
            QVERIFY(note);
            QTest::mouseClick(note->spsavebill, Qt::LeftButton);
            QTest::qWait(50);
            QCoreApplication::processEvents();
            QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsalebill")).toInt(), linesBefore + 1);
            QTest::mouseClick(note->speditbill, Qt::LeftButton); // money is taken while the note is edited
            QVERIFY(note->pkuan->isEnabled());
            boxes.shown.clear();
            const int receiptsBefore = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsaleshoukuan")).toInt();
            note->pkuan->edwei->setText(QStringLiteral("3"));
            {
                storagefaults::FailingWrites failing(SQLITE_FULL);
                QTest::mouseClick(note->pkuan->btnshoukuan, Qt::LeftButton);
                QTest::qWait(50);
                QCoreApplication::processEvents();
            }
            const QString refused = QStringLiteral("收款失败！")
                                    + dbfault::refusal(sql::readOnlyReason(frmData->connection()));
            QCOMPARE(boxes.texts(), QStringList{refused});
            QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsaleshoukuan")).toInt(), receiptsBefore);
            boxes.answer(true);
            w.close();
        }
    }

    // The restore's file question, Qt's own dialog, opens where the damage
    // messages send the clerk: at the newest automatic backup, or in the
    // automatic backups' folder while it holds none.
    void restoreQuestionOpensAtTheNewestBackup_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("selected");
        QTest::newRow("backups there") << QStringList{"20240101120000.mlo", "20240301093000.mlo", "手工.mlo"}
                                       << "20240301093000.mlo";
        QTest::newRow("none yet") << QStringList{} << "";
    }
    void restoreQuestionOpensAtTheNewestBackup()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, selected);
        TestDb db;
        TfrmMain w;
        testkit::LogInMain(w);
        QTemporaryDir backups;
        for (const QString& name : files) {
            QFile f(backups.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        SysParas.AUTOBACKUP = backups.path();
        QString folder;
        QStringList chosen;
        testkit::onModal<QFileDialog>([&](QFileDialog* d) {
            folder = d->directory().absolutePath();
            chosen = d->selectedFiles();
            d->reject();
        });
        MsgBoxRecorder boxes;
        w.menuItem(QStringLiteral("nrestore"))->trigger();
        QCOMPARE(folder, QDir(backups.path()).absolutePath());
        if (!selected.isEmpty())
            QCOMPARE(chosen, QStringList{backups.filePath(selected)});
        QVERIFY(boxes.shown.empty());
    }

    // 数据恢复 over a file with no sound copy to keep, from the main window
    // as the clerk meets it after the damage message: the question opens at
    // the backup that message named; the file and its log and shared memory
    // are moved aside as they were, each named in the message; the backup's
    // data is back and takes saves. The same for damage the open's check did
    // not reach (found by the copy's own check, or by the late one first),
    // and for a file gone or emptied under the running program.
    void restoreOverAnUnsoundFile_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("damaged in the middle") << QStringLiteral("damaged");
        QTest::newRow("damaged log") << QStringLiteral("log");
        QTest::newRow("beyond the open's check") << QStringLiteral("late");
        QTest::newRow("file gone") << QStringLiteral("missing");
        QTest::newRow("file emptied") << QStringLiteral("empty");
    }
    void restoreOverAnUnsoundFile()
    {
        QFETCH(QString, fault);
        TestDb db;
        QTemporaryDir backups;
        damaged::fillWithProducts(db, backups.path());
        const QString path = db.address();
        QVERIFY(db.data().Open(path));
        const MaintenanceResult backup =
            BackupDatabase(backups.path(), QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
        QVERIFY2(backup.ok, qPrintable(backup.error));
        sql::exec(QStringLiteral("INSERT INTO cqcolor (FItemID, FName) VALUES (9001, '备份后')"));
        db.data().Close();
        if (fault == QLatin1String("log")) {
            damaged::saveIntoTheLog(path, 1, 40);
            damaged::breakLogFrame(path, 20);
        } else if (fault == QLatin1String("damaged") || fault == QLatin1String("late")) {
            damaged::damageTheMiddle(path);
        }
        if (fault == QLatin1String("late"))
            dbfault::setOpenCheckBudget(0);
        const auto budget = qScopeGuard([] { dbfault::setOpenCheckBudget(-1); });
        const QByteArray fileBefore = damaged::hashOf(path);
        const QByteArray logBefore = damaged::hashOf(path + QStringLiteral("-wal"));
        MsgBoxRecorder boxes;
        TfrmMain w;
        testkit::LogInMain(w);
        if (fault == QLatin1String("missing"))
            QVERIFY(QFile::remove(path));
        if (fault == QLatin1String("empty"))
            QVERIFY(QFile::resize(path, 0));
        QString proposed;
        w.chooseBackupFile = [&proposed, &backup](bool, const QString& p) {
            proposed = p;
            return backup.file;
        };
        QStringList present; // what lies at the file's names when the restore begins
        for (const QString& side : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            if (QFileInfo::exists(path + side))
                present << side;
        }
        const size_t before = boxes.shown.size();
        boxes.answer(true);
        w.menuItem(QStringLiteral("nrestore"))->trigger();
        QCOMPARE(proposed, backup.file);
        const auto done = std::find_if(boxes.shown.begin() + qsizetype(before), boxes.shown.end(), [](const auto& b) {
            return b.text.startsWith(QStringLiteral("数据恢复完成。"));
        });
        QVERIFY2(done != boxes.shown.end(), qPrintable(boxes.texts().join(QLatin1Char('|'))));
        QCOMPARE(done->kind, MsgBox::Kind::Information);

        // The files as they were, under names the message gives.
        const QString aside = QFileInfo(path).absoluteDir().filePath(QStringLiteral("merlo-恢复前-"));
        const QStringList named = done->text.split(QLatin1Char('\n')).filter(QDir::toNativeSeparators(aside));
        QCOMPARE(present.contains(QString()), fault != QLatin1String("missing"));
        QCOMPARE(named.size(), present.size());
        for (int i = 0; i < named.size(); ++i) {
            QVERIFY2(named[i].endsWith(QStringLiteral(".db") + present[i]), qPrintable(named[i]));
            QVERIFY2(QFileInfo::exists(QDir::fromNativeSeparators(named[i])), qPrintable(named[i]));
        }
        const QString movedFile =
            QDir::fromNativeSeparators(named.first()).remove(QRegularExpression(QStringLiteral("-(wal|shm)$")));
        // (A file whose damage the open did not find took the login's writes.)
        if (fault == QLatin1String("empty"))
            QCOMPARE(QFileInfo(movedFile).size(), 0);
        else if (fault == QLatin1String("damaged") || fault == QLatin1String("log"))
            QCOMPARE(damaged::hashOf(movedFile), fileBefore);
        if (fault == QLatin1String("log"))
            QCOMPARE(damaged::hashOf(movedFile + QStringLiteral("-wal")), logBefore);

        // The backup's data, writable again, the restore logged into it.
        QVERIFY(frmData->isOpen());
        QCOMPARE(sql::readOnlyReason(frmData->connection()), QString());
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqproduct")).toInt(), 6000);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqcolor WHERE FItemID = 9001")).toInt(), 0);
        // (Written once the restored file's check has passed.)
        QTRY_COMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation WHERE FModule = '数据恢复'")).toInt(), 1);
        boxes.answer(true);
        w.close();
    }

    // Damage met later, by any statement (here a read of the damaged pages
    // after the login): the file is taken as damaged from then on, the read
    // says so in Chinese with SQLite's words apart, writes are refused and
    // nothing more reaches the file, closing included.
    void damageMetWhileRunningStopsAllWrites()
    {
        TestDb db;
        QTemporaryDir backups;
        damaged::fillWithProducts(db, backups.path());
        TfrmData& data = db.data();
        QVERIFY(data.Open(db.address()));
        LoadSysParas();
        QCOMPARE(sql::readOnlyReason(data.connection()), QString());
        damaged::damageTheMiddle(db.address());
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
