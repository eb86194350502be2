// The main window's tools as an administrator and as a plain user meet them:
// backup and restore, skins, the status-bar switch, the menus' tooltips.

#include "AppHome.h"
#include "DbMaintenance.h"
#include "GuardedTestMain.h"
#include "MainLogin.h"
#include "MsgBox.h"
#include "Password.h"
#include "Pictures.h"
#include "RegisterWindows.h"
#include "Settings.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "uniHelp.h"
#include "uniMain.h"
#include "WindowRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolTip>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>

#include <functional>

namespace {

// Runs `act` on the next modal dialog of type T as soon as it is shown; the
// watch ends with the returned timer.
template <typename T>
QTimer* onModal(std::function<void(T*)> act)
{
    // The timer has no parent. It deletes itself only after a dialog of type T has come up, so if
    // none ever does it goes on polling every 20 ms until the caller deletes the returned pointer.
    // It works from inside the dialog's own event loop, which is why the watch must be armed
    // before the call that opens the dialog.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, since act may spin the event loop itself and a second tick
            // would then act on the same dialog again. deleteLater is used because the timer is
            // still emitting its timeout at this point.
            timer->stop();
            timer->deleteLater();
            act(d);
        }
    });
    timer->start();
    return timer;
}

// Adds a valid user whose name serves as both code and display name. The password goes through
// MakeStoredPassword, also when it is empty, so the row never holds the plain text.
void addUser(const QString& name, const QString& password, bool admin)
{
    sql::exec(QStringLiteral(
                  "INSERT INTO cq_user (FUsreCode, FUserName, FPassword, FValid, FIfAdmin) VALUES (:c, :n, :p, 1, :a)"),
              {{QStringLiteral("c"), name},
               {QStringLiteral("n"), name},
               {QStringLiteral("p"), MakeStoredPassword(password)},
               {QStringLiteral("a"), admin ? 1 : 0}});
}

// Answers the window's next backup or restore file question with `path`
// (empty: cancel) and notes what it proposed.
void chooseFile(TfrmMain& w, const QString& path, QString* proposed = nullptr, bool* save = nullptr)
{
    // The hook stays installed until another one is assigned, so whatever proposed and save point
    // to must live as long as a file question can still come. The path is copied into the lambda;
    // an empty one is what the window sees as a cancelled dialog.
    w.chooseBackupFile = [path, proposed, save](bool s, const QString& p) {
        if (proposed)
            *proposed = p;
        if (save)
            *save = s;
        return path;
    };
}

// Counts the operation log's rows for one module in the database that is open at the moment of the
// call. After a restore this is therefore the restored database and not the one the test began
// with.
int logRows(const QString& module)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piOperation WHERE FModule = :m"),
                       {{QStringLiteral("m"), module}})
        .toInt();
}

// Reads the recorded day of the last backup straight from the table, past the copy held in
// SysParas. Without such a row the result is an empty string, so two calls can still be compared.
QString backupDay()
{
    return sql::scalar(QStringLiteral("SELECT fparameter FROM pisysparameter WHERE fname = :n"),
                       {{QStringLiteral("n"), QStringLiteral("上次保存数据库的日期")}})
        .toString();
}

// A file that cannot be opened reads as empty, the same as an empty file. liveBytes relies on this
// when there is no write-ahead log beside the database.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The live SQLite database as it lies on disk, its log included.
QByteArray liveBytes()
{
    // The separator keeps the two files apart in the joined value: without it, bytes moving from
    // the head of the log to the end of the database file could leave the sum unchanged.
    return bytesOf(DatabasePath) + "|" + bytesOf(DatabasePath + QStringLiteral("-wal"));
}

} // namespace

// Takes the place of the desktop's viewer for file addresses.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Addresses in the order they arrived. The help tests end by requiring this list to be empty.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this slot by its name, given as the string "open" in setUrlHandler.
    // It must stay a slot taking one QUrl, and renaming it means changing those strings too.
    void open(const QUrl& url) { opened << url; }
};

// Each test builds its own TestDb and, where it needs one, a main window logged in through
// testkit::LogInMain. Questions and messages are taken by MsgBoxRecorder and file choices by hooks
// on the window, so no test waits for a person. The recorder collects boxes for as long as it
// lives, which is why some counts below include boxes of an earlier step.
class TestMainTools : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests; the windows have to be registered before a menu item can open
    // one by its class name.
    void initTestCase() { RegisterBuiltWindows(); }

    void init()
    {
        // Both are globals that outlive a main window. Qt Test calls init before every data row,
        // so no row starts with the login or the parameters left by the one before.
        LoginOK = false;
        SysParas = TSysParas();
    }

    void plainUserIsRefusedBeforeAnyDialog_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("backup") << "nbackup";
        QTest::newRow("restore") << "nrestore";
    }
    void plainUserIsRefusedBeforeAnyDialog()
    {
        QFETCH(QString, item);
        TestDb db;
        addUser(QStringLiteral("张三"), QString(), false);
        TfrmMain w;
        testkit::LogInMain(w, db, QStringLiteral("张三"));
        bool dialogShown = false;
        // Replaces the file dialog with a flag. The flag must stay false: the refusal has to come
        // before the question for a file, not after a file has been chosen.
        w.chooseBackupFile = [&dialogShown](bool, const QString&) {
            dialogShown = true;
            return QString();
        };
        MsgBoxRecorder boxes;
        QAction* a = w.menuItem(item);
        QVERIFY(a);
        // The item stays enabled for a plain user; the right is checked on the click, and that is
        // where the message comes from.
        QVERIFY(a->isEnabled());
        a->trigger();
        // Gives anything the click may have queued time to run, so that a dialog opened late would
        // still set the flag.
        QTest::qWait(100);
        QVERIFY(!dialogShown);
        // Comparing the whole list also proves that exactly one box was shown.
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("您没有权限进行此操作！请咨询系统管理员。")});
        QCOMPARE(boxes.shown.front().kind, MsgBox::Kind::Information);
    }

    void backupProposesTodaysNameAndRefusesAnExistingFile()
    {
        TestDb db;
        TfrmMain w;
        testkit::LogInMain(w, db, QStringLiteral("系统管理员"));
        // Taken before the refused backup, so that the comparison further down shows the refusal
        // left the recorded day alone, whatever it was.
        const QString before = backupDay();
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("已有.mlo"));
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        QString proposed;
        // Starts as false, so the QVERIFY after the click fails both when the hook was not called
        // and when it was called for opening instead of saving.
        bool save = false;
        chooseFile(w, existing, &proposed, &save);
        MsgBoxRecorder boxes;
        w.menuItem(QStringLiteral("nbackup"))->trigger();
        QVERIFY(save);
        QCOMPARE(proposed, QStringLiteral("禾岚电线管理系统")
                               + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".mlo"));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("文件已存在，备份失败。")});
        QCOMPARE(boxes.shown.front().kind, MsgBox::Kind::Error);
        // The file's old contents must survive the refusal, so the check for an existing file has
        // to come before anything is opened for writing.
        QCOMPARE(bytesOf(existing), QByteArray("keep me"));
        QCOMPARE(backupDay(), before);
        QCOMPARE(logRows(QStringLiteral("数据备份")), 0);

        // A new name: the day is recorded and the log written once the copy
        // is checked, without a message.
        chooseFile(w, dir.filePath(QStringLiteral("周一.mlo")));
        w.menuItem(QStringLiteral("nbackup"))->trigger();
        // Still one box, the refusal from the first attempt: the recorder was not renewed, so an
        // unchanged count means the successful backup showed nothing.
        QCOMPARE(boxes.shown.size(), size_t(1));
        const QString written = dir.filePath(QStringLiteral("周一.mlo"));
        QVERIFY(QFileInfo(written).size() > 0);
        QCOMPARE(backupDay(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // The day must be updated in memory as well as in the table, as the running program goes
        // on using SysParas without reading it again.
        QCOMPARE(SysParas.BackUpDate, backupDay());
        QCOMPARE(logRows(QStringLiteral("数据备份")), 1);
    }

    void restoreRefusesAFileThatIsNotOurs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("random bytes") << "random";
        QTest::newRow("another program's SQLite file") << "foreign";
    }
    void restoreRefusesAFileThatIsNotOurs()
    {
        QFETCH(QString, kind);
        TestDb db;
        TfrmMain w;
        testkit::LogInMain(w, db, QStringLiteral("系统管理员"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("坏.mlo"));
        if (kind == QLatin1String("random")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray noise(64 * 1024, '\0');
            // A fixed pattern in place of real random bytes, so each run tests the same file. It
            // begins 13, 151, 38: for i = 1, 7919 + 13 = 7932, and 7932 % 251 = 151. The largest
            // product, 65535 * 7919, still fits an int.
            for (int i = 0; i < noise.size(); ++i)
                noise[i] = char((i * 7919 + 13) % 251);
            f.write(noise);
        } else {
            {
                // A named connection of its own, so that the program's open connection is left
                // alone. The inner block ends the lives of the query and the database object
                // before removeDatabase is called; Qt complains about a connection still in use if
                // either of them is alive by then.
                QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
                other.setDatabaseName(file);
                QVERIFY(other.open());
                QSqlQuery q(other);
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)")));
                QVERIFY(q.exec(QStringLiteral("INSERT INTO notes (body) VALUES ('x')")));
                other.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        }
        // A marker row written before the snapshot. If the restore replaced or emptied the data in
        // spite of its error message, the row would be gone.
        sql::exec(QStringLiteral("INSERT INTO cqfriendhint (finterid, fhint) VALUES (9001, '仍在')"));
        // The byte comparison is for SQLite alone, where the database is a file on this machine.
        // On PostgreSQL the marker row and the log count have to do.
        const QByteArray live = testOnPostgres() ? QByteArray() : liveBytes();
        const int logBefore = logRows(QStringLiteral("数据恢复"));

        chooseFile(w, file);
        MsgBoxRecorder boxes;
        // Answers yes to the question, so the restore really starts and the refusal comes from
        // examining the file. The boxes must then be the question followed by the error.
        boxes.answer(true);
        w.menuItem(QStringLiteral("nrestore"))->trigger();
        QCOMPARE(boxes.shown.size(), size_t(2));
        QCOMPARE(boxes.shown[0].kind, MsgBox::Kind::Question);
        QCOMPARE(boxes.shown[1].kind, MsgBox::Kind::Error);
        QVERIFY2(boxes.shown[1].text.startsWith(QStringLiteral("恢复失败")), qPrintable(boxes.shown[1].text));
        // The engine's or the tool's words are behind the details, not in the sentence.
        if (kind == QLatin1String("random")) {
            QVERIFY2(!boxes.shown[1].details.isEmpty(), qPrintable(boxes.shown[1].text));
            QVERIFY2(!boxes.shown[1].text.contains(boxes.shown[1].details), qPrintable(boxes.shown[1].text));
        }
        if (!testOnPostgres())
            QCOMPARE(liveBytes(), live);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT fhint FROM cqfriendhint WHERE finterid = 9001")).toString(),
                 QStringLiteral("仍在"));
        // A failed restore must not be logged as one that took place.
        QCOMPARE(logRows(QStringLiteral("数据恢复")), logBefore);
    }

    // The row 9002 is written after the backup was made. A restore carried out in spite of the
    // answer No would take the database back to the state without it, so finding it again shows
    // that nothing was replaced.
    void restoreAnsweredNoChangesNothing()
    {
        TestDb db;
        TfrmMain w;
        testkit::LogInMain(w, db, QStringLiteral("系统管理员"));
        QTemporaryDir dir;
        const QString backup = dir.filePath(QStringLiteral("好.mlo"));
        QVERIFY2(BackupDatabaseToFile(backup).ok, "backup for the test");
        sql::exec(QStringLiteral("INSERT INTO cqfriendhint (finterid, fhint) VALUES (9002, '留下')"));
        chooseFile(w, backup);
        MsgBoxRecorder boxes;
        boxes.answer(false);
        w.menuItem(QStringLiteral("nrestore"))->trigger();
        QCOMPARE(boxes.shown.size(), size_t(1));
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqfriendhint WHERE finterid = 9002")).toInt(), 1);
    }

    // Two rows tell the states apart: 9003 is in the backup and 9004 was written after it. After
    // the restore the first must be there and the second gone, which neither an untouched database
    // nor an empty one would satisfy.
    void restoreReplacesTheDataAndLogsIntoTheRestoredDatabase()
    {
        TestDb db;
        TfrmMain w;
        testkit::LogInMain(w, db, QStringLiteral("系统管理员"));
        QTemporaryDir dir;
        const QString backup = dir.filePath(QStringLiteral("好.mlo"));
        sql::exec(QStringLiteral("INSERT INTO cqfriendhint (finterid, fhint) VALUES (9003, '备份时就有')"));
        QVERIFY2(BackupDatabaseToFile(backup).ok, "backup for the test");
        sql::exec(QStringLiteral("INSERT INTO cqfriendhint (finterid, fhint) VALUES (9004, '备份后才写')"));
        const int logBefore = logRows(QStringLiteral("数据恢复"));
        // There must be no restore row at the start. The backup was taken in that state too, so
        // the single row found at the end can only have been written after the data was replaced.
        QCOMPARE(logBefore, 0);

        chooseFile(w, backup);
        MsgBoxRecorder boxes;
        boxes.answer(true);
        w.menuItem(QStringLiteral("nrestore"))->trigger();
        QCOMPARE(boxes.shown.size(), size_t(2));
        QCOMPARE(boxes.shown[1].kind, MsgBox::Kind::Information);
        QVERIFY2(boxes.shown[1].text.startsWith(QStringLiteral("数据恢复完成。")), qPrintable(boxes.shown[1].text));
        // The connection has to be open again by the time the message has been closed, as the
        // queries below and the rest of the program use it.
        QVERIFY(frmData->isOpen());
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqfriendhint WHERE finterid = 9003")).toInt(), 1);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqfriendhint WHERE finterid = 9004")).toInt(), 0);
        QCOMPARE(logRows(QStringLiteral("数据恢复")), 1);
        // The database as it was before is kept and named in the message.
        const QString text = boxes.shown[1].text;
        // indexOf gives -1 when the words are missing, which the next check catches before the
        // position is used.
        const int at = text.indexOf(QStringLiteral("另存为："));
        QVERIFY(at > 0);
        // The marker is four characters long, counting its full-width colon, so the path begins at
        // at + 4. It ends at the next line break, and section returns the whole rest if there is
        // none.
        const QString previous = text.mid(at + 4).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(QFileInfo(previous).isFile(), qPrintable(previous));
    }

    void skinChoiceWritesTheNameForTheNextStart_data()
    {
        // The number in the menu item's name and in the sheet's file name: 8 stands for skin08.
        QTest::addColumn<int>("skin");
        QTest::addColumn<QString>("file");    // the style sheet put into the home ("program:": beside the program)
        QTest::addColumn<QString>("written"); // [DATA] SKINNAME afterwards; empty: unchanged
        QTest::newRow("skin/ holds it") << 8 << "skin/skin08.qss"
                                        << "skin08.skn";
        QTest::newRow("skin 7 found in the home itself") << 7 << "skin07.qss"
                                                         << "skin07.skn";
        QTest::newRow("skin 3 looks in skin/ only") << 3 << "skin03.qss"
                                                    << "";
        QTest::newRow("shipped beside the program") << 5 << "program:skin/skin05.qss"
                                                    << "skin05.skn";
        QTest::newRow("missing") << 2 << ""
                                 << "";
    }
    void skinChoiceWritesTheNameForTheNextStart()
    {
        QFETCH(int, skin);
        QFETCH(QString, file);
        QFETCH(QString, written);
        TestDb db;
        // The full path of the sheet this row puts down, empty for the row without one. The prefix
        // "program:" is eight characters, so mid(8) leaves skin/skin05.qss, which goes under the
        // folder of the running program.
        QString placed;
        if (file.startsWith(QStringLiteral("program:")))
            placed = QCoreApplication::applicationDirPath() + QLatin1Char('/') + file.mid(8);
        else if (!file.isEmpty())
            placed = AppHome::file(file);
        // Runs on every way out, a failed check included. A sheet left behind, above all one
        // beside the program, would make a later row or run find a skin that should be missing.
        const auto removePlaced = qScopeGuard([&placed] {
            if (!placed.isEmpty())
                QFile::remove(placed);
        });
        // The sheet is written before the main window is built, so the menu item's state can
        // already reflect it. The inner scope closes the file, which puts its contents on disk.
        if (!placed.isEmpty()) {
            QDir().mkpath(QFileInfo(placed).absolutePath());
            QFile f(placed);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("QWidget { color: #123456; }");
        }
        TfrmMain w;
        testkit::LogInMain(w, db, QStringLiteral("系统管理员"));
        // A value that no skin would write, so an unchanged setting can be told from one written
        // again.
        settings::Write(settings::DataSkinName, QStringLiteral("before.skn"));
        // The number is padded to two digits with a zero: 8 gives skin08.
        QAction* a = w.menuItem(QStringLiteral("skin%1").arg(skin, 2, 10, QLatin1Char('0')));
        QVERIFY(a);
        // An item whose sheet was not found must be off and say so in its tooltip; one that can be
        // chosen must not carry that text.
        QCOMPARE(a->isEnabled(), !written.isEmpty());
        QCOMPARE(a->toolTip() == QStringLiteral("尚未提供"), written.isEmpty());
        MsgBoxRecorder boxes;
        w.skinClick(skin); // as a click would, even on an item that is off
        if (written.isEmpty()) {
            QCOMPARE(settings::Read(settings::DataSkinName), QStringLiteral("before.skn"));
            QVERIFY(boxes.shown.empty());
        } else {
            QCOMPARE(settings::Read(settings::DataSkinName), written);
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("重启本程序或者下次开启本程序后生效！ ")});
            QCOMPARE(boxes.shown.front().kind, MsgBox::Kind::Information);
        }
    }

    void theSkinOfSettingIsAppliedOnlyAsABareName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("applied");
        QTest::newRow("our skin") << "skin08.skn" << true;
        QTest::newRow("parent folder") << "../skin/skin08.skn" << false;
        QTest::newRow("dots alone") << "..skin08.skn" << false;
        QTest::newRow("absolute path") << "/tmp/skin08.skn" << false;
    }
    void theSkinOfSettingIsAppliedOnlyAsABareName()
    {
        QFETCH(QString, name);
        QFETCH(bool, applied);
        TestDb db;
        const QByteArray sheet = "QWidget { color: #123456; }";
        QDir().mkpath(AppHome::file(QStringLiteral("skin")));
        // The same sheet also lies outside the skin folder, and the name with the parent folder
        // leads back to the one inside it. A name with a path must thus be refused for its form
        // and not just because no file was there.
        for (const QString& p : {AppHome::file(QStringLiteral("skin/skin08.qss")),
                                 AppHome::file(QStringLiteral("..skin08.qss")), QStringLiteral("/tmp/skin08.qss")}) {
            QFile f(p);
            if (p.startsWith(QLatin1String("/tmp/")) && f.exists())
                continue; // not ours to replace
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(sheet);
        }
        settings::Write(settings::DataUseSkin, QStringLiteral("1"));
        settings::Write(settings::DataSkinName, name);
        // The style sheet belongs to the whole application. Cleared first, so that one left by an
        // earlier test cannot pass for the one applied here.
        qApp->setStyleSheet(QString());
        // Empty for the refused names too: a name that is not accepted leaves the program without
        // a skin but is not reported as an error.
        QCOMPARE(ApplySkinFromSettings(), QString());
        QCOMPARE(qApp->styleSheet(), applied ? QString::fromUtf8(sheet) : QString());
        qApp->setStyleSheet(QString());
    }

    void shippedSkinsAreStyleSheetsQtAccepts()
    {
        const QDir shipped(QStringLiteral(MERLO_FIXTURES "/../../skin"));
        const QStringList files = shipped.entryList({QStringLiteral("*.qss")}, QDir::Files);
        for (int n = 1; n <= 9; ++n)
            QVERIFY2(files.contains(QStringLiteral("skin%1.qss").arg(n, 2, 10, QLatin1Char('0'))),
                     qPrintable(QString::number(n)));
        // The message handler is a plain function pointer, so its lambda cannot capture anything;
        // a static list is how the messages get out. Being static it keeps its contents between
        // calls and has to be cleared.
        static QStringList complaints;
        complaints.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { complaints << m; });
        for (const QString& f : files) {
            QFile in(shipped.filePath(f));
            QVERIFY(in.open(QIODevice::ReadOnly));
            // Setting the sheet on the application lets it reach each widget as that widget is
            // polished, which is why the menu and the button below are made after it and polished
            // explicitly.
            qApp->setStyleSheet(QString::fromUtf8(in.readAll()));
            QMenu probe; // menus, buttons and boxes are polished by the sheet
            probe.addAction(QStringLiteral("项"));
            probe.ensurePolished();
            QPushButton button;
            button.ensurePolished();
            qApp->setStyleSheet(QString());
        }
        // The old handler goes back before the verdict, so that a failure is reported through Qt
        // Test and does not end up in the list.
        qInstallMessageHandler(previous);
        QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join(QLatin1Char('\n'))));
    }

    // The sheets the program ships, where it ships them: every item of
    // 界面皮肤 can be chosen, and each skin, applied at the next start,
    // styles the main window and its menus without a complaint from Qt.
    void everyShippedSkinIsOfferedAndApplies()
    {
        TestDb db;
        const QDir shipped(QStringLiteral(MERLO_FIXTURES "/../../skin"));
        QVERIFY(QDir().mkpath(AppHome::file(QStringLiteral("skin"))));
        // QFile::copy does not overwrite: it fails when the target exists, so the home must not
        // hold these sheets yet. They are copied before the main window is built, as its menu
        // depends on them.
        for (const QString& f : shipped.entryList({QStringLiteral("*.qss")}, QDir::Files))
            QVERIFY(QFile::copy(shipped.filePath(f), AppHome::file(QStringLiteral("skin/") + f)));
        TfrmMain w;
        testkit::LogInMain(w, db, QStringLiteral("系统管理员"));
        QMenu* skins = w.findChild<QMenu*>(QStringLiteral("mskin"));
        QVERIFY(skins);
        // One item for each of the nine skins; with a tenth sheet this number and the loop below
        // have to change together.
        QCOMPARE(skins->actions().size(), 9);
        for (QAction* a : skins->actions()) {
            QVERIFY2(a->isEnabled(), qPrintable(a->text()));
            QVERIFY2(a->toolTip() != QStringLiteral("尚未提供"), qPrintable(a->text()));
        }

        static QStringList complaints;
        complaints.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&,
                                                                    const QString& m) {
            // The offscreen platform's own notes on what it cannot do are no complaint.
            if (type != QtDebugMsg && type != QtInfoMsg && !m.startsWith(QLatin1String("This plugin does not support")))
                complaints << m;
        });
        // Declared right after the handler is installed, so any failing check from here on still
        // brings back the old handler and an unstyled application.
        const auto restore = qScopeGuard([previous] {
            qInstallMessageHandler(previous);
            qApp->setStyleSheet(QString());
        });
        // Without this switch the name alone would not be enough for ApplySkinFromSettings to be
        // tested on every skin.
        settings::Write(settings::DataUseSkin, QStringLiteral("1"));
        for (int n = 1; n <= 9; ++n) {
            const QString name = QStringLiteral("skin%1").arg(n, 2, 10, QLatin1Char('0'));
            // A new recorder for each skin, so the count of one box is for this click alone.
            MsgBoxRecorder boxes;
            w.menuItem(name)->trigger();
            QCOMPARE(settings::Read(settings::DataSkinName), name + QStringLiteral(".skn"));
            QCOMPARE(boxes.shown.size(), size_t(1));
            // The click only writes the name; the sheet is applied here by the function that reads
            // the settings, which stands in for the next start.
            QCOMPARE(ApplySkinFromSettings(), QString());
            QCOMPARE(qApp->styleSheet(), QString::fromUtf8(bytesOf(shipped.filePath(name + QStringLiteral(".qss")))));
            // Painting polishes every kind of control the window holds.
            w.grab();
            // The popup has to be on screen before it is grabbed, and hidden again before the next
            // skin is set.
            skins->popup(QPoint(0, 0));
            QVERIFY(QTest::qWaitForWindowExposed(skins));
            skins->grab();
            skins->hide();
            // The list is not cleared between rounds. The first complaint ends the test, so the
            // name in the message is that of the skin that caused it.
            QVERIFY2(complaints.isEmpty(), qPrintable(name + QLatin1Char(':') + complaints.join(QLatin1Char('\n'))));
        }
    }

    // The bill editor colours some texts itself (the bill number, its state,
    // the totals); on every skin they stand on ground they can be read on.
    void selfColouredBillTextsStayLegibleOnEverySkin()
    {
        // Relative luminance from 0 for black to 1 for white: each sRGB channel is made linear
        // first, then weighted by how bright the eye finds it.
        const auto luminance = [](const QColor& c) {
            const auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
        };
        // The lighter colour goes on top, so the order of the arguments does not matter, and the
        // 0.05 keeps black from dividing by zero. Black on white gives 1.05 / 0.05 = 21; #800000
        // has a luminance of about 0.046, so on white it gives about 11.
        const auto contrast = [&](const QColor& a, const QColor& b) {
            const double x = luminance(a), y = luminance(b);
            return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
        };
        struct Text {
            const char* name;
            const char* colour;
            // True for a line edit, false for a label: a sheet can give the two different
            // backgrounds, so the test uses the kind of control the text stands in.
            bool edit;
        };
        const Text texts[] = {{"edBillNo", "#800000", true}, {"lBillStatus", "#800000", false},
                              {"pqty", "#006400", false},    {"pamount", "#800000", false},
                              {"pweight", "#000080", false}, {"pdaxie", "black", false}};
        const QDir shipped(QStringLiteral(MERLO_FIXTURES "/../../skin"));
        const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        for (const QString& f : shipped.entryList({QStringLiteral("*.qss")}, QDir::Files)) {
            qApp->setStyleSheet(QString::fromUtf8(bytesOf(shipped.filePath(f))));
            QWidget page;
            auto* layout = new QVBoxLayout(&page);
            for (const Text& t : texts) {
                // The controls have no parent when made; adding them to the layout makes them
                // children of page, which deletes them at the end of each round.
                QWidget* w = t.edit ? static_cast<QWidget*>(new QLineEdit(QStringLiteral("0000001")))
                                    : new QLabel(QStringLiteral("0.00"));
                // The name lets findChild get the control back below, and lets a sheet's rules for
                // that name take effect as well.
                w->setObjectName(QLatin1String(t.name));
                w->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(t.colour)));
                // Wide enough for the short sample text to end well before the right edge, where
                // the ground colour is read.
                w->setMinimumWidth(120);
                layout->addWidget(w);
            }
            page.resize(200, 240);
            // grab renders the page without showing it. The controls are direct children of page,
            // so their geometry is in the same coordinates as the picture.
            const QImage shot = page.grab().toImage();
            for (const Text& t : texts) {
                const QWidget* w = page.findChild<QWidget*>(QLatin1String(t.name));
                // Right of the text, inside the box: the ground the text stands on.
                const QColor ground = shot.pixelColor(w->geometry().right() - 6, w->geometry().center().y());
                const double ratio = contrast(ground, QColor(QLatin1String(t.colour)));
                // 3 to 1 is the least contrast accepted. The message names the sheet, the control,
                // both colours and the ratio, so a failing sheet can be corrected from it.
                QVERIFY2(ratio >= 3.0,
                         qPrintable(QStringLiteral("%1 %2: %3 on %4 is %5:1")
                                        .arg(f, QLatin1String(t.name), QLatin1String(t.colour), ground.name())
                                        .arg(ratio, 0, 'f', 1)));
            }
        }
    }

    void statusBarSwitchHoldsAfterARestart()
    {
        TestDb db;
        settings::Write(settings::FormShowStatusBar, QStringLiteral("1"));
        {
            TfrmMain w;
            testkit::LogInMain(w, db, QStringLiteral("系统管理员"));
            // isHidden tells whether the bar itself was switched off. isVisible would also be
            // false merely because the main window is not on screen.
            QVERIFY(!w.statusBar()->isHidden());
            w.menuItem(QStringLiteral("mshowstautsbar"))->trigger();
            QVERIFY(w.statusBar()->isHidden());
            QCOMPARE(settings::Read(settings::FormShowStatusBar), QStringLiteral("0"));
            // No tips while it is hidden.
            sql::exec(QStringLiteral("INSERT INTO cqfriendhint (finterid, fhint) VALUES (0, '提示')"));
            // A known text in the panel: the tip just inserted would replace it if the timer's
            // handler did not stop at the hidden bar.
            w.statusPanel(2)->setText(QStringLiteral("旧"));
            w.TimerHintTimer();
            QCOMPARE(w.statusPanel(2)->text(), QStringLiteral("旧"));
        }
        // The first window is gone by now, but this global still says that a user is logged in.
        // Resetting it is what makes the second window start as after a restart, with the setting
        // as the link between them.
        LoginOK = false;
        TfrmMain again;
        testkit::LogInMain(again, db, QStringLiteral("系统管理员"));
        QVERIFY(again.statusBar()->isHidden());
        again.menuItem(QStringLiteral("mshowstautsbar"))->trigger();
        QVERIFY(!again.statusBar()->isHidden());
        QCOMPARE(settings::Read(settings::FormShowStatusBar), QStringLiteral("1"));
    }

    void disabledMenuItemsShowWhyAsTooltip()
    {
        TestDb db;
        TfrmMain w;
        testkit::LogInMain(w, db, QStringLiteral("系统管理员"));
        int checked = 0;
        for (QAction* top : w.menuBar()->actions()) {
            QMenu* m = top->menu();
            if (!m || !top->isVisible())
                continue;
            // A menu lays out its items when it is shown, so it must be up before actionGeometry
            // can give a position for the tooltip event.
            m->popup(QPoint(0, 0));
            QVERIFY(QTest::qWaitForWindowExposed(m));
            for (QAction* a : m->actions()) {
                // Leaves the items a user could see as greyed out. Separators, hidden items and
                // submenus are passed over, as none of them is a disabled command.
                if (a->isEnabled() || a->isSeparator() || !a->isVisible() || a->menu())
                    continue;
                QVERIFY2(!a->toolTip().isEmpty(), qPrintable(a->text()));
                const QRect r = m->actionGeometry(a);
                // Sent directly in place of resting the mouse: the first position is in the menu's
                // coordinates and the second on the screen, both for the middle of the item.
                QHelpEvent help(QEvent::ToolTip, r.center(), m->mapToGlobal(r.center()));
                QApplication::sendEvent(m, &help);
                QTRY_COMPARE(QToolTip::text(), a->toolTip());
                // Clears the tip, so the text of this item cannot satisfy the check of the next.
                QToolTip::hideText();
                ++checked;
            }
            m->hide();
        }
        // Without a single disabled item the loops would pass having tested nothing.
        QVERIFY(checked > 0);
        QVERIFY(!QApplication::isEffectEnabled(Qt::UI_AnimateMenu));
        QVERIFY(!QApplication::isEffectEnabled(Qt::UI_AnimateCombo));
    }

    void helpShowsOurPageInAWindowOfItsOwn()
    {
        TestDb db;
        TfrmMain w;
        testkit::LogInMain(w, db, QStringLiteral("系统管理员"));
        // Nothing may reach a program of the desktop.
        UrlCatcher desktop;
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "open");
        // Qt keeps a pointer to desktop, a local object. The guard is declared after it and so
        // runs first, taking the handlers away before the object is destroyed, also when a check
        // fails.
        const auto unset = qScopeGuard([] {
            for (const char* scheme : {"file", "http", "https"})
                QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        });
        // The place where the window expects its page. The first part of the test needs it to be
        // missing, and the copy is put there only afterwards.
        const QString page = AppHome::file(QStringLiteral("resource/help.html"));
        {
            // Without the page nothing is opened, and the user is told which file is missing.
            MsgBoxRecorder boxes;
            w.menuItem(QStringLiteral("nhelpfile"))->trigger();
            QVERIFY(OpenWindowsOf(QStringLiteral("TfrmHelp")).isEmpty());
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("找不到帮助文档：") + QDir::toNativeSeparators(page)});
        }
        QDir().mkpath(AppHome::file(QStringLiteral("resource")));
        QVERIFY(QFile::copy(QStringLiteral(MERLO_FIXTURES "/../../resource/help.html"), page));
        const auto removePage = qScopeGuard([&page] { QFile::remove(page); });
        MsgBoxRecorder boxes;
        // Right after the login the navigation panel is up; the help shows
        // in front of it, the active window.
        QVERIFY(w.navigationPanel()->isVisible());
        w.menuItem(QStringLiteral("nhelpfile"))->trigger();
        QCOMPARE(OpenWindowsOf(QStringLiteral("TfrmHelp")).size(), 1);
        auto* help = qobject_cast<TfrmHelp*>(OpenWindowsOf(QStringLiteral("TfrmHelp")).first());
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QVERIFY(!w.navigationPanel()->isVisible());
        // activeSubWindow can be null, so it is tested before its widget is asked for; a missing
        // active window then fails the comparison and does not crash the test.
        QCOMPARE(w.mdiArea()->activeSubWindow() ? w.mdiArea()->activeSubWindow()->widget() : nullptr,
                 static_cast<QWidget*>(help));
        const QString shown = help->browser->toPlainText();
        QVERIFY2(shown.contains(QStringLiteral("每天的工作")) && shown.contains(QStringLiteral("数据备份与恢复")),
                 qPrintable(shown));
        QVERIFY(!shown.contains(QStringLiteral("<h2>"))); // read as HTML, not shown as its source
        QVERIFY(boxes.shown.empty());
        // A second 帮助文档 brings the same window to the front.
        w.menuItem(QStringLiteral("nhelpfile"))->trigger();
        // Still one window: asking for the help again must not open a second copy.
        QCOMPARE(OpenWindowsOf(QStringLiteral("TfrmHelp")).size(), 1);
        QVERIFY(desktop.opened.isEmpty());
    }

    // The links of a help page, taken by the keyboard as a user would: one
    // to a page of the help folder is followed inside the window, one to
    // the outside is named and never opened.
    void helpFollowsItsOwnLinksOnly()
    {
        QTemporaryDir dir;
        const auto write = [&dir](const QString& name, const QString& body) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write((QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>") + body
                     + QStringLiteral("</body></html>"))
                        .toUtf8());
        };
        // Two links in a fixed order, the inside page first and the outside address second.
        // followLink counts them from the top.
        write(QStringLiteral("help.html"), QStringLiteral("<p>首页</p><p><a href=\"more.html\">更多说明</a></p>"
                                                          "<p><a href=\"https://example.invalid/x\">外部</a></p>"));
        write(QStringLiteral("more.html"), QStringLiteral("<p>第二页的内容</p>"));
        UrlCatcher desktop;
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "open");
        const auto unset = qScopeGuard([] {
            for (const char* scheme : {"file", "http", "https"})
                QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        });
        TfrmHelp help(dir.filePath(QStringLiteral("help.html")));
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QVERIFY(help.browser->toPlainText().contains(QStringLiteral("首页")));
        // Follows the n-th link of the page: the cursor goes back to the start, each Tab moves to
        // the next link, and Return opens the one reached. Without the reset the count would begin
        // at the link used last.
        const auto followLink = [&help](int n) {
            help.browser->setFocus();
            QTextCursor c = help.browser->textCursor();
            c.movePosition(QTextCursor::Start);
            help.browser->setTextCursor(c);
            for (int i = 0; i < n; ++i)
                QTest::keyClick(help.browser, Qt::Key_Tab);
            QTest::keyClick(help.browser, Qt::Key_Return);
        };
        // The outside link goes first. The page must stay where it is, so that the next call can
        // still count its links from the same text.
        followLink(2);
        QVERIFY(help.browser->toPlainText().contains(QStringLiteral("首页")));
        QVERIFY(help.lnote->isVisible());
        QVERIFY2(help.lnote->text().contains(QStringLiteral("https://example.invalid/x")), qPrintable(help.lnote->text()));
        followLink(1);
        QVERIFY2(help.browser->toPlainText().contains(QStringLiteral("第二页的内容")),
                 qPrintable(help.browser->toPlainText()));
        // The note about the outside address must go away once a link has been followed; it would
        // no longer belong to the page shown.
        QVERIFY(!help.lnote->isVisible());
        QVERIFY(desktop.opened.isEmpty());
    }

    void calculatorStartsAnInstalledProgramOrSaysThereIsNone()
    {
        TestDb db;
        TfrmMain w;
        testkit::LogInMain(w, db, QStringLiteral("系统管理员"));
        // Kept to be put back after the two clicks, since PATH holds for the whole test process
        // and the programs it starts.
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir bin;
        QTemporaryDir empty;
        const QString started = bin.filePath(QStringLiteral("started"));
        {
            QFile fake(bin.filePath(QStringLiteral("xcalc")));
            QVERIFY(fake.open(QIODevice::WriteOnly));
            fake.write("#!/bin/sh\necho \"$#\" > \"${0%/*}/started\"\n"); // builtins only: PATH is ours
            // Closed before the program is started: the script has to be on disk in full, and a
            // file still open for writing may not be executable.
            fake.close();
            fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        MsgBoxRecorder boxes;
        qputenv("PATH", empty.path().toUtf8());
        w.menuItem(QStringLiteral("ncalc"))->trigger();
        qputenv("PATH", bin.path().toUtf8());
        w.menuItem(QStringLiteral("ncalc"))->trigger();
        qputenv("PATH", path);
        QCOMPARE(boxes.shown.size(), size_t(1));
        QVERIFY(boxes.shown[0].text.startsWith(QStringLiteral("没有找到可以启动的计算器程序")));
        // The program runs on its own, so the test has to wait for it. It waits for contents and
        // not just for the file, since the shell creates the file before echo writes to it.
        QTRY_VERIFY(QFileInfo(started).size() > 0);
        QFile out(started);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll().trimmed(), QByteArray("0")); // no arguments
    }

    void onlineUpdateStaysOff()
    {
        TestDb db;
        TfrmMain w;
        testkit::LogInMain(w, db, QStringLiteral("系统管理员"));
        QAction* a = w.menuItem(QStringLiteral("NUPDATE"));
        QVERIFY(a);
        // The item is kept in the menu but switched off, with the reason in its tooltip.
        QVERIFY(!a->isEnabled());
        QCOMPARE(a->toolTip(), QStringLiteral("本程序不提供在线升级，请向经销商索取新版本。"));
    }

    void pictureReplacement_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("content"); // "png", "text"
        QTest::addColumn<int>("target");      // -1 logo, 0-4 page pictures
        QTest::addColumn<QString>("box");     // expected message start; empty: none
        QTest::newRow("administrator, logo") << "系统管理员"
                                             << "png" << -1 << "";
        QTest::newRow("administrator, page 5") << "系统管理员"
                                               << "png" << 4 << "";
        QTest::newRow("administrator, not a picture") << "系统管理员"
                                                      << "text" << -1 << "所选文件不是可以读取的PNG图片";
        QTest::newRow("plain user") << "张三"
                                    << "png" << 0 << "您没有权限进行此操作！";
    }
    void pictureReplacement()
    {
        QFETCH(QString, user);
        QFETCH(QString, content);
        QFETCH(int, target);
        QFETCH(QString, box);
        TestDb db;
        addUser(QStringLiteral("张三"), QString(), false);
        TfrmMain w;
        testkit::LogInMain(w, db, user);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("图.png"));
        if (content == QLatin1String("png")) {
            QImage img(160, 45, QImage::Format_RGB32);
            img.fill(QColor(12, 34, 56));
            QVERIFY(img.save(file, "PNG"));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
        }
        bool asked = false;
        w.choosePictureFile = [&asked, file] {
            asked = true;
            return file;
        };
        // The stored name follows the target: -1 is the logo, and page picture 4, the fifth,
        // becomes 14.PNG.
        const QString name = target < 0 ? QStringLiteral("mainlogo.PNG") : QStringLiteral("1%1.PNG").arg(target);
        QLabel* label = target < 0 ? w.ilogo : w.AP[target];
        MsgBoxRecorder boxes;
        // The double click is built by hand and sent straight to the label, so it does not depend
        // on timing or on where the window is.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &dbl);
        const bool stored = box.isEmpty();
        // The plain user must be refused before the file question; the administrator gets the
        // question even when the chosen file then turns out not to be a picture.
        QCOMPARE(asked, user == QStringLiteral("系统管理员"));
        if (stored) {
            QVERIFY(boxes.shown.empty());
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The file is stored byte for byte, not as a picture that was read and encoded again.
            QCOMPARE(LoadPhoto(name), f.readAll());
            // The picture has a single colour, so its middle keeps that colour however the label
            // scales it. This shows that the label was refreshed at once.
            QCOMPARE(label->pixmap().toImage().pixelColor(label->pixmap().width() / 2, label->pixmap().height() / 2),
                     QColor(12, 34, 56));
        } else {
            QCOMPARE(boxes.shown.size(), size_t(1));
            QVERIFY2(boxes.shown[0].text.startsWith(box), qPrintable(boxes.shown[0].text));
            // Nothing may be stored under the name after a refusal, be it for want of rights or
            // for an unreadable file.
            QVERIFY(LoadPhoto(name).isNull());
        }
    }

    void aFailingUpgradeEndsTheStartWithoutWritingSettings()
    {
        TestDb db;
        // Parameters cannot be read or brought up to date without their table.
        sql::exec(testOnPostgres() ? QStringLiteral("DROP TABLE pisysparameter CASCADE")
                                   : QStringLiteral("DROP TABLE pisysparameter"));
        // These values point the coming start at the test database and the administrator. They are
        // written before the snapshot, so a later difference in the file can come only from the
        // start itself.
        settings::Write(settings::NetType, QStringLiteral("0"));
        settings::Write(settings::DataPath, db.address());
        settings::Write(settings::DataUserName, QStringLiteral("系统管理员"));
        settings::Write(settings::SystemUsedCount, QStringLiteral("7"));
        const QByteArray before = bytesOf(settings::File());
        MsgBoxRecorder boxes;
        TfrmMain w;
        // Attached before the window is shown, so that a request to end made early in the start is
        // not missed.
        QSignalSpy ended(&w, &TfrmMain::endRequested);
        // Armed before show, because the login dialog is modal and the start does not go on until
        // it is answered. The watch fills in the administrator and clicks the login button, with
        // no password typed.
        onModal<TFRMLOGIN>([](TFRMLOGIN* d) {
            d->edUser->setEditText(QStringLiteral("系统管理员"));
            QTest::mouseClick(d->btnLogin, Qt::LeftButton);
        });
        w.show();
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY2(boxes.lastText().startsWith(QStringLiteral("数据库升级或读取系统参数失败，程序将退出。")),
                 qPrintable(boxes.lastText()));
        QTRY_VERIFY(!w.isVisible());
        // The whole file is compared, so a start that fails may not even raise the use count or
        // note the user who logged in.
        QCOMPARE(bytesOf(settings::File()), before);
    }
};

MERLO_GUARDED_TEST_MAIN(TestMainTools)
#include "tst_db_maintools.moc"
