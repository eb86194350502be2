// The program's command line: help and version answer and end, an option or
// argument it does not know is refused with the usage, and none of them
// starts the program or touches the application home.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

struct Run {
    int exitCode = -1;
    bool finished = false;
    QString out, err;
};

// Runs the program in an application home of its own. A start that does not
// end by itself (the login waiting for a user) is killed and counts as failed.
Run runMerlo(const QString& home, const QStringList& args, const QByteArray& input = QByteArray())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MERLO_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("MERLO_TEST_BIN") + QStringLiteral("/app/merlo"), args);
    Run r;
    if (!p.waitForStarted())
        return r;
    p.write(input);
    p.closeWriteChannel();
    r.finished = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit;
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

unsigned modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void answersWithoutStarting_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("usageOnStdout");
        QTest::addColumn<QString>("saying");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << true << QStringLiteral("--init-db");
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << true << QStringLiteral("--admin-password");
        // The version of the about box's 版本号.
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << false
                                   << QStringLiteral("merlo 1.8\n");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")} << 2 << false
                                        << QStringLiteral("frobnicate");
        QTest::newRow("unknown short option") << QStringList{QStringLiteral("-x")} << 2 << false << QStringLiteral("x");
        QTest::newRow("argument without --init-db")
            << QStringList{QStringLiteral("some.db")} << 2 << false << QStringLiteral("some.db");
        QTest::newRow("password without --init-db")
            << QStringList{QStringLiteral("--admin-password"), QStringLiteral("-")} << 2 << false
            << QStringLiteral("--init-db");
        QTest::newRow("password without value")
            << QStringList{QStringLiteral("--init-db"), QStringLiteral("--admin-password")} << 2 << false
            << QStringLiteral("admin-password");
        QTest::newRow("two databases") << QStringList{QStringLiteral("--init-db"), QStringLiteral("a.db"),
                                                      QStringLiteral("b.db")}
                                       << 2 << false << QStringLiteral("b.db");
        QTest::newRow("--use without --init-db")
            << QStringList{QStringLiteral("--use")} << 2 << false << QStringLiteral("--use");
        QTest::newRow("--use-db beside --init-db")
            << QStringList{QStringLiteral("--init-db"), QStringLiteral("--use-db"), QStringLiteral("a.db")} << 2
            << false << QStringLiteral("--use-db");
        QTest::newRow("unknown option beside --init-db")
            << QStringList{QStringLiteral("--init-db"), QStringLiteral("--force")} << 2 << false
            << QStringLiteral("force");
    }
    void answersWithoutStarting()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(bool, usageOnStdout);
        QFETCH(QString, saying);
        QTemporaryDir home;
        const Run r = runMerlo(home.path(), args);
        QVERIFY2(r.finished, "the program started instead of answering");
        QCOMPARE(r.exitCode, exitCode);
        const QString said = exitCode == 0 ? r.out : r.err;
        QVERIFY2(said.contains(saying), qPrintable(said));
        // A refusal shows the usage, so the user sees what is understood.
        if (exitCode != 0 || usageOnStdout)
            QVERIFY2(said.contains(QStringLiteral("--init-db")) && said.contains(QStringLiteral("--help")),
                     qPrintable(said));
        // Nothing was started: no database, no setting file, no folder.
        QCOMPARE(entries(home.path()), QStringList());
    }

    // --init-db keeps its arguments: a path, and the administrator's password
    // from standard input.
    void initDbStillCreatesAndRefuses()
    {
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("x/new.db"));
        Run r = runMerlo(home.path(),
                         {QStringLiteral("--init-db"), path, QStringLiteral("--admin-password"), QStringLiteral("-")},
                         "geheim\n");
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(QFileInfo(path).isFile());
        r = runMerlo(home.path(), {QStringLiteral("--init-db"), path});
        QCOMPARE(r.exitCode, 3);
        r = runMerlo(home.path(), {QStringLiteral("--admin-password"), QStringLiteral("secret"),
                                   QStringLiteral("--init-db"), home.filePath(QStringLiteral("other.db"))});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QStringLiteral("标准输入")), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("other.db"))));
        // Without a path the home's own database is made.
        r = runMerlo(home.path(), {QStringLiteral("--init-db")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(QFileInfo(home.filePath(QStringLiteral("data/merlo.db"))).isFile());
    }

    // scripts/run makes the home's database with --init-db and no place at
    // every start: on a machine pointed at another database (the company's
    // PostgreSQL database) nothing is made and no server is asked.
    void initDbWithoutAPlaceLeavesAMachineUsingAnother()
    {
        QTemporaryDir home;
        const QString address = QStringLiteral("postgresql://merlo@127.0.0.1:1/company");
        {
            QFile f(home.filePath(QStringLiteral("setting.ini")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("[NET]\nTYPE=0\n[DATA]\nPATH=%1\n").arg(address).toUtf8());
        }
        const Run r = runMerlo(home.path(), {QStringLiteral("--init-db")});
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.err.contains(address), qPrintable(r.err));
        QCOMPARE(entries(home.path()), QStringList{QStringLiteral("setting.ini")});
    }

    // Asked to read the administrator's password and given none, the
    // creator makes nothing rather than an administrator without one.
    void emptyAdminPasswordIsRefused_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("empty line") << QByteArray("\n");
    }
    void emptyAdminPasswordIsRefused()
    {
        QFETCH(QByteArray, input);
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("new.db"));
        const Run r = runMerlo(
            home.path(), {QStringLiteral("--init-db"), path, QStringLiteral("--admin-password"), QStringLiteral("-")},
            input);
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QStringLiteral("密码不能为空")), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(path));
    }

    // The new database and the folders made for it are the owner's alone.
    void initDbWritesPrivateFiles()
    {
        QTemporaryDir home;
        const Run r = runMerlo(home.path(), {QStringLiteral("--init-db")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(modeOf(home.filePath(QStringLiteral("data"))), 0700u);
        QCOMPARE(modeOf(home.filePath(QStringLiteral("data/merlo.db"))), 0600u);
    }

    // A machine is pointed at a database from the command line: with --use
    // when it is created, with --use-db for one that exists (the second
    // machine). Only a database of this system is taken.
    void machineIsPointedAtADatabase()
    {
        QTemporaryDir home;
        const QString setting = home.filePath(QStringLiteral("setting.ini"));
        const QString made = home.filePath(QStringLiteral("company/one.db"));
        Run r = runMerlo(home.path(), {QStringLiteral("--init-db"), made, QStringLiteral("--use")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(made), qPrintable(r.out));
        QString ini = QString::fromUtf8(readAll(setting));
        QVERIFY2(ini.contains(QStringLiteral("TYPE=0")) && ini.contains(QStringLiteral("PATH=") + made),
                 qPrintable(ini));
        QCOMPARE(modeOf(setting), 0600u);

        // A second home is pointed at the same file; a file that is not our
        // database, or none, changes nothing.
        QTemporaryDir second;
        const QString other = second.filePath(QStringLiteral("setting.ini"));
        const QString foreign = second.filePath(QStringLiteral("foreign.db"));
        {
            QFile f(foreign);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        for (const QString& wrong : {foreign, second.filePath(QStringLiteral("missing.db"))}) {
            r = runMerlo(second.path(), {QStringLiteral("--use-db"), wrong});
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(!r.err.isEmpty(), qPrintable(wrong));
            QVERIFY(!QFileInfo::exists(other));
        }
        r = runMerlo(second.path(), {QStringLiteral("--use-db"), made});
        QCOMPARE(r.exitCode, 0);
        ini = QString::fromUtf8(readAll(other));
        QVERIFY2(ini.contains(QStringLiteral("TYPE=0")) && ini.contains(QStringLiteral("PATH=") + made),
                 qPrintable(ini));

        // The home's own database is the default setting again.
        r = runMerlo(second.path(), {QStringLiteral("--init-db"), QStringLiteral("--use")});
        QCOMPARE(r.exitCode, 0);
        ini = QString::fromUtf8(readAll(other));
        QVERIFY2(ini.contains(QStringLiteral("TYPE=1")) && !ini.contains(made), qPrintable(ini));
    }

    // A place where no database can be made is refused in a Chinese sentence
    // that says what to do; SQLite's own words follow as details, and no
    // connection is left behind (Qt would warn of one still in use).
    void initDbRefusesAPlaceItCannotUse_data()
    {
        QTest::addColumn<QString>("target"); // "@" stands for the home folder
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<bool>("details");
        QTest::newRow("no file can be made there")
            << QStringLiteral("/proc/merlo-new.db")
            << QStringLiteral(
                   "无法在这个位置建立数据库文件：/proc/merlo-new.db。请确认它所在的文件夹允许写入，磁盘没有满。")
            << true;
        QTest::newRow("a folder") << QStringLiteral("@")
                                  << QStringLiteral(
                                         "这是一个文件夹，不是数据库文件：@。请在它后面加上新数据库的文件名，例如 "
                                         "@/merlo.db。")
                                  << false;
    }

    void initDbRefusesAPlaceItCannotUse()
    {
        QFETCH(QString, target);
        QFETCH(QString, sentence);
        QFETCH(bool, details);
        QTemporaryDir home;
        target.replace(QLatin1Char('@'), home.path());
        sentence.replace(QLatin1Char('@'), home.path());
        const QStringList before = entries(home.path());
        const Run r = runMerlo(home.path(), {QStringLiteral("--init-db"), target});
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(!lines.isEmpty(), qPrintable(r.err));
        QCOMPARE(lines.first(), sentence);
        QCOMPARE(lines.size(), details ? 2 : 1);
        if (details)
            QVERIFY2(lines.at(1).startsWith(QStringLiteral("详细信息：")) && lines.at(1).size() > 5, qPrintable(r.err));
        QCOMPARE(entries(home.path()), before);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
