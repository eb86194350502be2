// The data module and the SQL helper: signs, hostile texts, keys taken by two
// processes at once, missing files, errors that leave the connection usable.

#include "DatabaseCreator.h"
#include "DbFaults.h"
#include "DbHealth.h"
#include "TestDb.h"
#include "ThisTest.h"
#include "uniData.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QThread>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QUrl>
#include <QUuid>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <functional>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* kWorkerArg = "--insert-bills";

// Saves `count` bills of two lines each, each bill in its own transaction
// with a largest-plus-one key, as a bill editor on another machine would.
int insertBillsWorker(const QString& address, const QString& tag, int count)
{
    TfrmData data;
    QString error;
    if (!data.Open(address, &error)) {
        qWarning("%s", qPrintable(error));
        return 2;
    }
    try {
        for (int i = 0; i < count; ++i) {
            Transaction t(data.connection());
            const qint64 id = t.nextKey(QStringLiteral("cqsalebill"), QStringLiteral("FInterID"));
            for (int line = 1; line <= 2; ++line) {
                sql::exec(data.connection(),
                          QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, fqty) "
                                         "VALUES (:id, :line, 1, :no, :cs, 1)"),
                          {{QStringLiteral("id"), id},
                           {QStringLiteral("line"), line},
                           {QStringLiteral("no"), QStringLiteral("%1-%2").arg(tag).arg(i)},
                           {QStringLiteral("cs"), tag}});
            }
            t.commit();
        }
    } catch (const DbError& e) {
        qWarning("%s", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QString merloBinary()
{
    return qEnvironmentVariable("MERLO_TEST_BIN") + QStringLiteral("/app/merlo");
}

QString serverScript()
{
    return QStringLiteral(MERLO_FIXTURES) + QStringLiteral("/../../scripts/pg-test-server");
}

int runServerScript(const QStringList& args, QByteArray* out = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(serverScript(), args);
    if (!p.waitForFinished(120000))
        return -1;
    if (out)
        *out = p.readAllStandardOutput().trimmed();
    return p.exitCode();
}

// A loopback port nothing listens on.
int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Runs `work` with the process's standard error going to a file; what was written there.
QByteArray stderrOf(const std::function<void()>& work)
{
    QTemporaryFile file;
    if (!file.open())
        return "no temporary file";
    fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(file.handle(), 2);
    work();
    fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    file.seek(0);
    return file.readAll();
}

} // namespace

class TestDataModule : public QObject {
    Q_OBJECT
private slots:
    void stockOnHandIsTheSignedSumOfLiveRows()
    {
        TestDb t;
        // stock-in +10, the automatic stock-out of a delivery note -4, a voided stock-out -3
        sql::exec(QStringLiteral(
            "INSERT INTO cqstockbill (FInterID, FEntryID, ftype, FStyle, fxinghao, fguige, fqty, FBillStatus, fautoid, fautotypeid) VALUES "
            "(1, 1, 1, '正常入库', 'BV', '2.5', 10, '已审核', 0, 0),"
            "(2, 1, 2, '销售出库', 'BV', '2.5', -4, '未审核', 9, 103),"
            "(3, 1, 2, '正常出库', 'BV', '2.5', -3, '已作废', 0, 0)"));
        const double onHand = sql::scalar(QStringLiteral("SELECT SUM(fqty) FROM cqstockbill WHERE fxinghao = :m "
                                                         "AND fguige = :g AND FBillStatus <> '已作废'"),
                                          {{QStringLiteral("m"), QStringLiteral("BV")},
                                           {QStringLiteral("g"), QStringLiteral("2.5")}})
                                  .toDouble();
        QCOMPARE(onHand, 6.0);
    }

    void openingReceivableHasNoStatusAndStillCounts()
    {
        TestDb t;
        // An opening receivable is written with these columns only.
        Binds b{{QStringLiteral("id"), 1},
                {QStringLiteral("cs"), QStringLiteral("甲公司")},
                {QStringLiteral("amount"), -500.0},
                {QStringLiteral("memo"), QStringLiteral("期初应收")},
                {QStringLiteral("man"), QStringLiteral("张三")},
                {QStringLiteral("d"), QDate(2013, 5, 8)}};
        sql::exec(QStringLiteral("INSERT INTO cqsaleshoukuan (FInterID, fdate, fcs, famount, ftype, fmemo, fyewuyuan) "
                                 "VALUES (:id, :d, :cs, :amount, 2, :memo, :man)"),
                  b);
        QSqlQuery q = sql::exec(QStringLiteral("SELECT ftype, famount, FBillStatus FROM cqsaleshoukuan "
                                               "WHERE fcs = :cs AND FBillStatus <> '已作废'"),
                                {{QStringLiteral("cs"), QStringLiteral("甲公司")}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(1).toDouble(), -500.0);
        QCOMPARE(q.value(2).toString(), QString());
        QVERIFY(!q.value(2).isNull());

        Binds day;
        sql::bindDay(day, QStringLiteral("d"), QDate(2013, 5, 8));
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsaleshoukuan WHERE ")
                                 + sql::dayRange(QStringLiteral("fdate"), QStringLiteral("d")),
                             day)
                     .toInt(),
                 1);
        sql::bindDay(day, QStringLiteral("d"), QDate(2013, 5, 9));
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsaleshoukuan WHERE ")
                                 + sql::dayRange(QStringLiteral("fdate"), QStringLiteral("d")),
                             day)
                     .toInt(),
                 0);
        QCOMPARE(sql::toDate(sql::scalar(QStringLiteral("SELECT fdate FROM cqsaleshoukuan"))), QDate(2013, 5, 8));
    }

    void hostileTextsAreStoredAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote") << QStringLiteral("O'Brien");
        QTest::newRow("injection") << QStringLiteral("'; drop table cqsalebill; --");
        QTest::newRow("placeholder-like") << QStringLiteral(":id ? $1 %s");
        QTest::newRow("wildcards") << QStringLiteral("100%_线");
        QTest::newRow("long") << QString(10000, QChar(0x7EBF));
    }
    void hostileTextsAreStoredAsTyped()
    {
        QFETCH(QString, text);
        TestDb t;
        const int tables = t.db().tables().size();
        sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, fcs, fmemo) VALUES (1, 1, :cs, :memo)"),
                  {{QStringLiteral("cs"), text}, {QStringLiteral("memo"), text}});
        QCOMPARE(sql::scalar(QStringLiteral("SELECT fcs FROM cqsalebill WHERE ")
                                 + sql::ciEq(QStringLiteral("fcs"), QStringLiteral("v")),
                             {{QStringLiteral("v"), text}})
                     .toString(),
                 text);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsalebill")).toInt(), 1);
        QCOMPARE(t.db().tables().size(), tables);
    }

    void twoProcessesTakeDistinctKeys()
    {
        TestDb t;
        QProcess a, b;
        for (QProcess* p : {&a, &b})
            p->setProcessChannelMode(QProcess::ForwardedChannels);
        testmain::startThisTest(a, {QString::fromLatin1(kWorkerArg), t.address(), QStringLiteral("A")});
        testmain::startThisTest(b, {QString::fromLatin1(kWorkerArg), t.address(), QStringLiteral("B")});
        QVERIFY(a.waitForFinished(300000));
        QVERIFY(b.waitForFinished(300000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(DISTINCT FInterID) FROM cqsalebill")).toInt(), 400);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqsalebill")).toInt(), 800);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT MAX(FInterID) FROM cqsalebill")).toInt(), 400);
        // every bill kept both its lines under its own key
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT FInterID FROM cqsalebill GROUP BY FInterID "
                                            "HAVING COUNT(*) <> 2 OR COUNT(DISTINCT fcs) <> 1) x"))
                     .toInt(),
                 0);
    }

    void missingFileIsNotCreated()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("nothing/here.db"));
        TfrmData data;
        QString error;
        QVERIFY(!data.Open(path, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(path));
        QVERIFY(!data.isOpen());
        const QString flat = dir.filePath(QStringLiteral("here.db"));
        QVERIFY(!data.Open(flat, &error));
        QVERIFY(!QFile::exists(flat));
    }

    void passwordInAddressIsRefused()
    {
        TfrmData data;
        QString error;
        QVERIFY(!data.Open(QStringLiteral("postgresql://merlo:secret@127.0.0.1:1/x"), &error));
        QVERIFY(!error.contains(QLatin1String("secret")));
    }

    void initDbRefusesAnExistingDatabase()
    {
        TestDb t;
        const QString address = t.address();
        const int users = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cq_user")).toInt();
        const QByteArray before = testOnPostgres() ? QByteArray() : fileHash(address);

        QProcess p;
        p.start(merloBinary(),
                {QStringLiteral("--init-db"), address, QStringLiteral("--admin-password"), QStringLiteral("-")});
        QVERIFY(p.waitForStarted());
        p.write("x\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 3);
        QVERIFY(!p.readAllStandardError().trimmed().isEmpty());

        if (!testOnPostgres())
            QCOMPARE(fileHash(address), before);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cq_user")).toInt(), users);

        QString message;
        QCOMPARE(CreateDatabase(address, QString(), &message), CreateResult::AlreadyExists);
        QVERIFY(!message.isEmpty());
    }

    // Two creators started together on one new database: one makes it, the
    // other finds it made; the database is always whole.
    void twoCreatorsOnOneNewDatabase()
    {
        const int rounds = testOnPostgres() ? 3 : 12;
        for (int round = 0; round < rounds; ++round) {
            QTemporaryDir dir;
            std::unique_ptr<TestDb> empty;
            QString address = dir.filePath(QStringLiteral("new/merlo.db"));
            if (testOnPostgres()) {
                empty = std::make_unique<TestDb>(TestDb::Kind::Empty);
                address = empty->address();
                empty->data().Close();
            }
            QProcess a, b;
            a.start(merloBinary(), {QStringLiteral("--init-db"), address});
            b.start(merloBinary(), {QStringLiteral("--init-db"), address});
            QVERIFY(a.waitForFinished(120000));
            QVERIFY(b.waitForFinished(120000));
            QList<int> codes{a.exitCode(), b.exitCode()};
            std::sort(codes.begin(), codes.end());
            const QString errors = QString::fromLocal8Bit(a.readAllStandardError() + b.readAllStandardError());
            QVERIFY2(
                codes == QList<int>({0, 3}),
                qPrintable(QStringLiteral("round %1: %2 %3 %4").arg(round).arg(codes[0]).arg(codes[1]).arg(errors)));
            QVERIFY2(errors.contains(QStringLiteral("没有作任何改动")), qPrintable(errors));
            const QString created = QString::fromLocal8Bit(a.readAllStandardOutput() + b.readAllStandardOutput());
            QCOMPARE(created.count(QStringLiteral("已创建新数据库")), 1);

            TfrmData data;
            QString error;
            QVERIFY2(data.Open(address, &error), qPrintable(error));
            if (!testOnPostgres()) {
                QCOMPARE(sql::scalar(data.connection(), QStringLiteral("PRAGMA integrity_check")).toString(),
                         QStringLiteral("ok"));
                // nothing but the database is left in its folder
                for (const QString& f : QDir(QFileInfo(address).absolutePath()).entryList(QDir::Files | QDir::Hidden))
                    QVERIFY2(f.startsWith(QLatin1String("merlo.db")), qPrintable(f));
            }
            QCOMPARE(sql::scalar(data.connection(), QStringLiteral("SELECT COUNT(*) FROM cq_user")).toInt(), 1);
            data.Close();
            if (empty)
                frmData = nullptr;
        }
    }

    void adminPasswordIsNeverTakenFromTheCommandLine()
    {
        QTemporaryDir dir;
        const QString address = dir.filePath(QStringLiteral("pw.db"));
        QProcess p;
        p.start(merloBinary(),
                {QStringLiteral("--init-db"), address, QStringLiteral("--admin-password"), QStringLiteral("secret")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(!QFileInfo::exists(address));
        QVERIFY(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("标准输入")));
    }

    // A device, a pipe or a folder named as the database is refused without
    // blocking and without being created or changed.
    void nonFileDatabasesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("device") << QStringLiteral("device");
        QTest::newRow("link to a device") << QStringLiteral("link");
        QTest::newRow("pipe") << QStringLiteral("pipe");
        QTest::newRow("folder") << QStringLiteral("folder");
    }
    void nonFileDatabasesAreRefused()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("db"));
        if (kind == QLatin1String("device"))
            path = QStringLiteral("/dev/zero");
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkpath(path));
        TfrmData data;
        QString error;
        QVERIFY(!data.Open(path, &error));
        QVERIFY2(error.contains(QStringLiteral("不是数据库文件")), qPrintable(error));
        QVERIFY(!data.isOpen());
    }

    // What cannot be saved is said at the login: here a file SQLite opened read-only.
    // A database file that other users of the machine can read (copied in
    // by hand, made by an older version) is made the owner's alone on
    // opening, with its log files; the next opening has nothing to say.
    void databaseOpenToOthersIsMadePrivate()
    {
        if (testOnPostgres())
            QSKIP("the server keeps its own files");
        TestDb t;
        const QString path = t.address();
        const QString wal = path + QStringLiteral("-wal");
        t.data().Close();
        QVERIFY(
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QFile(wal).open(QIODevice::Append);
        QVERIFY(QFile::setPermissions(wal, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        QVERIFY(t.data().Open(path));
        QVERIFY(t.data().madePrivate());
        for (const QString& file : {path, wal}) {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
            QCOMPARE(st.st_mode & 0777, 0600u);
        }
        QCOMPARE(sql::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM cq_user")).toInt() > 0, true);
        t.data().Close();
        QVERIFY(t.data().Open(path));
        QVERIFY(!t.data().madePrivate());
    }

    // A connection the server refuses says which cause it is, as the
    // server's own code tells it, in Chinese, the driver's English behind
    // the details and nothing on the terminal (libpq warns there of a
    // password file others can read or that is no plain file). A password
    // is called wrong only when the server says it is.
    void postgresRefusalsSayWhichCause_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("database"); // empty: the server's own
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("said");
        const QString clerk = QStringLiteral("clerk");
        QTest::newRow("right password") << "right" << 0600 << clerk << "" << true << QString();
        QTest::newRow("password file missing")
            << "" << 0600 << clerk << "" << true << QStringLiteral("找不到 PostgreSQL 的密码文件");
        QTest::newRow("wrong password") << "wrong" << 0600 << clerk << "" << true << QStringLiteral("密码不正确");
        QTest::newRow("password file readable by others")
            << "right" << 0644 << clerk << "" << true << QStringLiteral("本机的其他用户也能读取");
        QTest::newRow("password file is a folder")
            << "folder" << 0700 << clerk << "" << true << QStringLiteral("不是普通文件（例如是一个文件夹）");
        QTest::newRow("server unreachable") << "right" << 0600 << clerk << "" << false
                                            << QStringLiteral("数据库服务器没有响应");
        QTest::newRow("database missing") << "right" << 0600 << clerk << "nosuch" << true
                                          << QStringLiteral("数据库服务器上没有名为“nosuch”的数据库");
        QTest::newRow("role without LOGIN") << "right" << 0600 << "visitor" << "" << true
                                            << QStringLiteral("数据库服务器不允许用户“visitor”登录");
        QTest::newRow("no connection left") << "right" << 0600 << "limited" << "" << true
                                            << QStringLiteral("数据库服务器的连接数已满");
    }
    void postgresRefusalsSayWhichCause()
    {
        QFETCH(QString, file);
        QFETCH(int, mode);
        QFETCH(QString, user);
        QFETCH(QString, database);
        QFETCH(bool, reachable);
        QFETCH(QString, said);
        if (!testOnPostgres())
            QSKIP("PostgreSQL's connection: the PostgreSQL run");
        const QString address = passwordServer();
        QVERIFY(!address.isEmpty());
        QTemporaryDir dir;
        const QString passwords = dir.filePath(QStringLiteral("pgpass"));
        if (file == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(passwords));
        } else if (!file.isEmpty()) {
            QFile f(passwords);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("127.0.0.1:*:*:clerk:%1\n").arg(file).toUtf8());
            f.close();
            QCOMPARE(::chmod(QFile::encodeName(passwords).constData(), mode_t(mode)), 0);
        }
        const QByteArray before = qgetenv("PGPASSFILE");
        qputenv("PGPASSFILE", passwords.toUtf8());
        const auto restore = qScopeGuard([&] { qputenv("PGPASSFILE", before); });
        QUrl url(address);
        if (!reachable)
            url.setPort(closedPort());
        url.setUserName(user);
        if (!database.isEmpty())
            url.setPath(QLatin1Char('/') + database);
        // The one connection "limited" may have is taken.
        TfrmData held;
        if (user == QLatin1String("limited"))
            QVERIFY(held.Open(url.toString()));
        TfrmData data;
        QString error;
        QString details;
        bool opened = false;
        const QByteArray terminal = stderrOf([&] { opened = data.Open(url.toString(), &error, &details); });
        QVERIFY2(terminal.isEmpty(), terminal.constData());
        if (said.isEmpty()) {
            QVERIFY2(opened, qPrintable(error));
            data.Close();
            return;
        }
        QVERIFY(!opened);
        QVERIFY2(error.contains(said), qPrintable(error));
        QVERIFY(!details.isEmpty());
        QVERIFY2(!error.contains(QLatin1String("password")), qPrintable(error));
        if (said != QStringLiteral("密码不正确"))
            QVERIFY2(!error.contains(QStringLiteral("密码不正确")), qPrintable(error));
    }

    void readOnlyDatabaseIsNoticed()
    {
        TestDb t;
        QCOMPARE(DatabaseWriteProblem(t.db(), t.address()), QString());
        if (testOnPostgres()) {
            sql::exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
            QVERIFY(!DatabaseWriteProblem(t.db(), t.address()).isEmpty());
            sql::exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE"));
            return;
        }
        {
            QSqlDatabase ro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ro"));
            ro.setDatabaseName(QUrl::fromLocalFile(t.address()).toString() + QStringLiteral("?mode=ro"));
            ro.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
            QVERIFY(ro.open());
            const QString problem = DatabaseWriteProblem(ro, t.address());
            QVERIFY2(problem.contains(QStringLiteral("不能写入")), qPrintable(problem));
            ro.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("ro"));
    }

    // A server that turns read-only while the program runs: the refused
    // write says so in the program's words, with the server's apart, and the
    // program stays read-only (as at a read-only login) until it is started
    // again, even once the server takes writes again.
    void aServerTurningReadOnlyMakesTheProgramReadOnly()
    {
        if (!testOnPostgres())
            QSKIP("SQLite storage failing at run time: tst_storagefaults");
        TestDb t;
        const auto writable = qScopeGuard([&] {
            sql::exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE"));
            sql::setReadOnly(t.db(), QString());
        });
        sql::exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        const QString said = QStringLiteral(
            "数据库只能读取，不能保存：数据库服务器只允许读取。刚才的操作没有完成；程序现在只能查看数据，"
            "本次所作的任何修改都无法保存。请数据库管理员恢复写入后，重新启动程序。");
        try {
            sql::exec(QStringLiteral("INSERT INTO cqproduct (FModelID, FXinghao) VALUES (902, 'X')"));
            QFAIL("a write went through on a read-only server");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::Storage);
            QCOMPARE(e.message(), said);
            QVERIFY2(e.details().contains(QLatin1String("read-only")), qPrintable(e.details()));
        }
        sql::exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE"));
        try {
            Transaction tr;
            QFAIL("a save began after the server had refused writes");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), said);
        }
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqproduct WHERE FModelID = 902")).toInt(), 0);
    }

    void failedStatementReachesTheCallerAndTheNextOneWorks()
    {
        TestDb t;
        QVERIFY_THROWS_EXCEPTION(DbError, sql::exec(QStringLiteral("SELECT nosuchcolumn FROM cqsalebill")));
        QVERIFY_THROWS_EXCEPTION(DbError, sql::exec(QStringLiteral("INSERT INTO nosuchtable VALUES (1)")));
        try {
            sql::exec(QStringLiteral("SELECT * FROM nosuchtable WHERE x = :x"), {{QStringLiteral("x"), 1}});
            QFAIL("no error");
        } catch (const DbError& e) {
            QVERIFY(!e.message().isEmpty());
            QVERIFY(e.statement().contains(QLatin1String("nosuchtable")));
        }
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cq_user")).toInt(), 1);

        // inside a transaction: the failure rolls back the whole action, the connection lives on
        try {
            Transaction tr;
            sql::exec(QStringLiteral("INSERT INTO cqunit (FItemID, FName) VALUES (90, 'kg')"));
            sql::exec(QStringLiteral("INSERT INTO cqunit (FItemID, FName) VALUES (90, 'kg')"));
            tr.commit();
            QFAIL("no error");
        } catch (const DbError&) {
        }
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqunit WHERE FItemID = 90")).toInt(), 0);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cq_user")).toInt(), 1);
    }

    void nextKeyTakesOnlyKnownNames()
    {
        TestDb t;
        Transaction tr;
        // cqcolor: a table a new database leaves empty (cqunit holds the default units).
        QCOMPARE(tr.nextKey(QStringLiteral("cqcolor"), QStringLiteral("FItemID")), qint64(1));
        QCOMPARE(tr.nextKey(QStringLiteral("cqunit"), QStringLiteral("FItemID")),
                 sql::scalar(QStringLiteral("SELECT MAX(FItemID) FROM cqunit")).toLongLong() + 1);
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 tr.nextKey(QStringLiteral("cqunit; drop table cqunit"), QStringLiteral("FItemID")));
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 tr.nextKey(QStringLiteral("cqunit"), QStringLiteral("FItemID) FROM cq_user --")));
    }
    void cleanupTestCase()
    {
        if (!m_serverDir.isEmpty())
            runServerScript({QStringLiteral("stop"), m_serverDir});
    }

private:
    // A server of this test alone that asks the role "clerk" for its
    // password ("right"); started at the first use.
    QString passwordServer()
    {
        if (!m_serverAddress.isEmpty() || !QFileInfo(serverScript()).isExecutable())
            return m_serverAddress;
        // directly in the temporary folder: the server may run as another user
        m_serverDir = QDir::tempPath() + QStringLiteral("/merlo-passwords-pg-")
                      + QUuid::createUuid().toString(QUuid::Id128);
        QByteArray maintenance;
        if (runServerScript({QStringLiteral("start"), m_serverDir}, &maintenance) != 0)
            return QString();
        QFile hba(m_serverDir + QStringLiteral("/data/pg_hba.conf"));
        if (!hba.open(QIODevice::ReadWrite))
            return QString();
        const QByteArray rules = hba.readAll();
        hba.seek(0);
        hba.write("host all clerk 127.0.0.1/32 scram-sha-256\n" + rules);
        hba.close();
        const QString admin = QStringLiteral("passwords-admin");
        {
            if (!openConnection(admin, QString::fromUtf8(maintenance), false, nullptr))
                return QString();
            QSqlDatabase db = QSqlDatabase::database(admin, false);
            sql::exec(db, QStringLiteral("CREATE ROLE clerk LOGIN PASSWORD 'right'"));
            sql::exec(db, QStringLiteral("CREATE ROLE visitor NOLOGIN"));
            sql::exec(db, QStringLiteral("CREATE ROLE limited LOGIN CONNECTION LIMIT 1"));
            sql::exec(db, QStringLiteral("SELECT pg_reload_conf()"));
            db.close();
        }
        QSqlDatabase::removeDatabase(admin);
        QUrl url(QString::fromUtf8(maintenance));
        url.setUserName(QStringLiteral("clerk"));
        // The server reads its rules again in a moment: until a connection
        // without a password is refused.
        const QByteArray before = qgetenv("PGPASSFILE");
        qputenv("PGPASSFILE", QByteArray("/nonexistent/pgpass"));
        for (int i = 0; i < 100; ++i) {
            const QString probe = QStringLiteral("passwords-probe");
            const bool trusted = openConnection(probe, url.toString(), false, nullptr);
            QSqlDatabase::removeDatabase(probe);
            if (!trusted)
                break;
            QThread::msleep(50);
        }
        qputenv("PGPASSFILE", before);
        m_serverAddress = url.toString();
        return m_serverAddress;
    }

    QString m_serverDir;
    QString m_serverAddress;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], kWorkerArg) == 0)
        return insertBillsWorker(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), 200);
    TestDataModule tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_db_datamodule.moc"
