// One instance per user and installation. The test binary plays the other
// instances itself: started with --second, --run or --crash it is a later
// start of the program.

#include "SingleInstance.h"
#include "ThisTest.h"

#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QtTest>

#include <QScopeGuard>

#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// An application home of its own per case, inside a temporary folder that
// goes away with the test.
QString newKey()
{
    // Static, so one parent folder serves every call in the process. The returned path itself is
    // not created here, and the UUID in it gives each key a lock and an endpoint that no other
    // case can meet.
    static QTemporaryDir homes;
    return homes.filePath(QStringLiteral("home-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// Turns an outcome into the exit status by which a parent test reads what a child start came to: 0
// means handed over, 1 that the child became first. New codes must stay clear of 10 and 11, which
// runUntilRaised() uses.
int exitCodeOf(SingleInstance::Outcome o)
{
    switch (o) {
    case SingleInstance::Outcome::HandedOver:
        return 0;
    case SingleInstance::Outcome::First:
        return 1;
    case SingleInstance::Outcome::GaveUp:
        return 2;
    case SingleInstance::Outcome::Unguarded:
        return 4;
    }
    return 3;
}

// --second KEY WAITMS: a later start that reports how it ended.
int runSecond(const QString& key, int waitMs)
{
    // The guard is local, so a start that turns out to be first does not stay to answer others:
    // the process ends with 1 and the parent sees the wrong code.
    SingleInstance guard(key);
    return exitCodeOf(guard.CheckSingleInstance(waitMs));
}

// --run KEY: a start that, when first, runs until it is asked to raise (10).
int runUntilRaised(QCoreApplication& app, const QString& key)
{
    SingleInstance guard(key);
    const SingleInstance::Outcome o = guard.CheckSingleInstance(10000);
    if (o != SingleInstance::Outcome::First)
        return exitCodeOf(o);
    // exit() has an effect only on a running event loop, so the raise has to be delivered inside
    // exec() below.
    QObject::connect(&guard, &SingleInstance::raiseRequested, &app, [&app] { app.exit(10); });
    // A way out for a child that nobody raises: after a minute it ends with 11 instead of
    // outliving the test.
    QTimer::singleShot(60000, &app, [&app] { app.exit(11); });
    return app.exec();
}

// --crash KEY: becomes first and dies without any clean-up.
int runAndCrash(const QString& key)
{
    // Never deleted, and _exit() below skips static destructors and exit handlers too, so the lock
    // and the endpoint stay behind. An exit code of 0 means here that the guard had become first;
    // 2 means there was nothing to leave behind.
    auto* guard = new SingleInstance(key);
    if (guard->CheckSingleInstance(5000) != SingleInstance::Outcome::First)
        return 2;
    // _exit() does not flush stdio buffers, so whatever was printed before would be lost.
    std::fflush(stdout);
    ::_exit(0);
}

// --flood KEY COUNT: opens COUNT connections to the endpoint and holds them
// until its standard input closes.
int runFlood(const QString& key, int count)
{
    // Owns the sockets until the function returns. A socket destroyed at the end of its loop turn
    // would close its connection and there would be no flood.
    std::vector<std::unique_ptr<QLocalSocket>> peers;
    for (int i = 0; i < count; ++i) {
        auto s = std::make_unique<QLocalSocket>();
        s->connectToServer(SingleInstance::endpointName(key));
        // The result is ignored, as a refused connection is part of a flood. With 200 peers these
        // waits add up to 40 seconds at most, within the two minutes the parent waits for "ready".
        s->waitForConnected(200);
        peers.push_back(std::move(s));
    }
    std::printf("ready\n");
    // Output into a pipe is block-buffered; unflushed, "ready" would not reach the parent while
    // this process waits below.
    std::fflush(stdout);
    char c;
    // Blocks until read() returns 0 at the end of input or -1 on an error; bytes that arrive
    // earlier are dropped. The parent's closeWriteChannel() is what ends it.
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
}

// Another user's folder where ours would be: owned by nobody when we may
// give it away, else open to everyone.
void spoil(const QString& dir)
{
    // A failing QVERIFY here returns from spoil() only: the failure is recorded, but the calling
    // test runs on.
    QVERIFY(QDir().mkpath(dir));
    // Giving a folder away needs privilege, so in an ordinary run chown fails and the folder stays
    // ours with mode 0777. Either state has to be enough for runtimeFolder() to refuse it.
    if (::chown(QFile::encodeName(dir).constData(), 65534, 65534) != 0)
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0777) == 0);
}

// Starts this same binary in one of the roles main() knows. The process belongs to parent and so
// outlives the calling function; callers attach their spy to finished right away, before they run
// the event loop that delivers it.
QProcess* startSelf(const QStringList& args, QObject* parent)
{
    auto* p = new QProcess(parent);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    testmain::startThisTest(*p, args);
    return p;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void secondStartHandsOverAndFirstIsRaised()
    {
        const QString key = newKey();
        SingleInstance first(key);
        QCOMPARE(first.CheckSingleInstance(), SingleInstance::Outcome::First);
        // In place before the child starts, so no raise can slip by uncounted.
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);

        QProcess* second = startSelf({QStringLiteral("--second"), key, QStringLiteral("10000")}, this);
        QSignalSpy finished(second, &QProcess::finished);
        // wait() runs the event loop, which lets the guard in this process serve the child
        // meanwhile. Its 30 seconds outlast the child's own 10, so a failed hand-over shows as an
        // exit code and not as a timeout.
        QVERIFY(finished.wait(30000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(raised.count(), 1);
    }

    void garbageChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Who ends the connection. Bytes that can no longer become the request make the guard hang
        // up; a true beginning of it, or nothing at all, leaves it waiting for more, so in those
        // rows the peer hangs up itself.
        QTest::addColumn<bool>("serverCloses");
        QTest::newRow("words") << QByteArray("hello\n") << true;
        QTest::newRow("old broadcast values") << QByteArray("2 12345\n") << true;
        QTest::newRow("request with more") << QByteArray("MERLO-INSTANCE 1 RAISE EXTRA\n") << true;
        // Two good requests in one write count as garbage too: neither is answered and neither
        // raises.
        QTest::newRow("request twice") << SingleInstance::request() + SingleInstance::request() << true;
        QTest::newRow("long, no line end") << QByteArray(10000, 'x') << true;
        QTest::newRow("answer sent to the server") << SingleInstance::answer() << true;
        QTest::newRow("request cut short") << SingleInstance::request().chopped(1) << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void garbageChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, serverCloses);
        const QString key = newKey();
        SingleInstance first(key);
        QCOMPARE(first.CheckSingleInstance(), SingleInstance::Outcome::First);
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);

        QLocalSocket peer;
        peer.connectToServer(SingleInstance::endpointName(key));
        QVERIFY(peer.waitForConnected(5000));
        peer.write(bytes);
        peer.flush();
        if (serverCloses)
            QTRY_COMPARE_WITH_TIMEOUT(peer.state(), QLocalSocket::UnconnectedState, 10000);
        else
            peer.disconnectFromServer();
        QCOMPARE(peer.readAll(), QByteArray()); // no answer to garbage
        // Where the peer hung up itself, the guard may not have read its bytes yet; the count of
        // exactly 1 at the end of the case also catches a raise that comes late.
        QCOMPARE(raised.count(), 0);

        // The guard still answers a real start, once.
        QLocalSocket real;
        real.connectToServer(SingleInstance::endpointName(key));
        QVERIFY(real.waitForConnected(5000));
        real.write(SingleInstance::request());
        QByteArray got;
        // Appends at every poll, so an answer that arrives in pieces still compares equal once it
        // is whole.
        const auto received = [&] { return got += real.readAll(); };
        QTRY_COMPARE_WITH_TIMEOUT(received(), SingleInstance::answer(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 1, 10000);
        QCOMPARE(raised.count(), 1);
    }

    // A running instance that never answers (hung, or ending): the later
    // start gives up instead of waiting forever.
    void unansweredStartGivesUp_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("endpoint that never answers") << true;
        QTest::newRow("no endpoint") << false;
    }
    void unansweredStartGivesUp()
    {
        QFETCH(bool, listening);
        const QString key = newKey();
        // A bare lock on the guard's own path plays the running instance. The stale time of 0
        // switches off the judgement by age for this object alone.
        QLockFile held(SingleInstance::lockFilePath(key));
        held.setStaleLockTime(0);
        QVERIFY(held.tryLock(0));
        QLocalServer mute;
        if (listening) {
            // Clears a socket file that may lie at the path, as listen() fails on a name already
            // taken. Nothing handles the server's connections afterwards, so a client gets through
            // but never hears back.
            QLocalServer::removeServer(SingleInstance::endpointName(key));
            QVERIFY(mute.listen(SingleInstance::endpointName(key)));
        }
        SingleInstance later(key);
        QCOMPARE(later.CheckSingleInstance(1500), SingleInstance::Outcome::GaveUp);
    }

    void simultaneousStartsLeaveOne()
    {
        for (int round = 0; round < 3; ++round) {
            const QString key = newKey();
            QProcess* a = startSelf({QStringLiteral("--run"), key}, this);
            QProcess* b = startSelf({QStringLiteral("--run"), key}, this);
            QSignalSpy aDone(a, &QProcess::finished);
            QSignalSpy bDone(b, &QProcess::finished);
            // wait() sees only signals that come after it is called. Without the look at count(),
            // a process that ended while the other was waited for would cost a full minute and
            // then fail.
            QVERIFY(aDone.count() > 0 || aDone.wait(60000));
            QVERIFY(bDone.count() > 0 || bDone.wait(60000));
            QList<int> codes = {a->exitCode(), b->exitCode()};
            // Either process may win the race, so the order of the codes means nothing. Two that
            // both became first would have nobody to raise them and could not give this pair.
            std::sort(codes.begin(), codes.end());
            // One handed over (0), the other ran and was raised by it (10).
            QCOMPARE(codes, QList<int>({0, 10}));
        }
    }

    // An instance that died leaves its lock and endpoint behind; the next
    // start takes both over.
    void startAfterACrash()
    {
        const QString key = newKey();
        QProcess* crashed = startSelf({QStringLiteral("--crash"), key}, this);
        QSignalSpy done(crashed, &QProcess::finished);
        QVERIFY(done.wait(30000));
        QCOMPARE(crashed->exitCode(), 0);
        // Shows that the lock really outlived its owner; otherwise the rest would test no more
        // than an ordinary first start.
        QVERIFY(QFileInfo::exists(SingleInstance::lockFilePath(key)));

        SingleInstance next(key);
        QCOMPARE(next.CheckSingleInstance(3000), SingleInstance::Outcome::First);
        QSignalSpy raised(&next, &SingleInstance::raiseRequested);
        // Winning the lock is half of the takeover. This start proves that the endpoint at the old
        // path is live again as well.
        QProcess* second = startSelf({QStringLiteral("--second"), key, QStringLiteral("10000")}, this);
        QSignalSpy finished(second, &QProcess::finished);
        QVERIFY(finished.wait(30000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(raised.count(), 1);
    }

    void otherInstallationsDoNotMeet()
    {
        SingleInstance a(newKey());
        SingleInstance b(newKey());
        // Both guards live in one process under one user, so only the key can be keeping them
        // apart.
        QCOMPARE(a.CheckSingleInstance(), SingleInstance::Outcome::First);
        QCOMPARE(b.CheckSingleInstance(), SingleInstance::Outcome::First);
        QVERIFY(SingleInstance::endpointName(QStringLiteral("/x"))
                != SingleInstance::endpointName(QStringLiteral("/y")));
    }

    // Without a session runtime folder, folders that another user made where
    // ours would go are never used, the guard never sits directly under "/",
    // and when no folder of our own is left the program runs unguarded.
    void fallbackFolderIsTheUsersOwn()
    {
        QTemporaryDir tmp, home;
        const QByteArray oldTmp = qgetenv("TMPDIR"), oldHome = qgetenv("HOME"), oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        // Runs on an early return from a failed check too, so the cases after this one do not
        // inherit the altered environment.
        const auto restore = qScopeGuard([&] {
            qputenv("TMPDIR", oldTmp);
            qputenv("HOME", oldHome);
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
        });
        qputenv("TMPDIR", tmp.path().toUtf8());
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_RUNTIME_DIR", QByteArray());
        const QString key = newKey();
        QCOMPARE(SingleInstance::runtimeFolder(), tmp.path() + QStringLiteral("/merlo-runtime-%1").arg(::getuid()));
        // Clears the path for spoil(), which puts a folder with a foreign owner or open mode in
        // the same place.
        QDir(SingleInstance::runtimeFolder()).removeRecursively();

        // another user's folders in the temporary folder and as the session folder
        spoil(tmp.path() + QStringLiteral("/merlo-runtime-%1").arg(::getuid()));
        spoil(tmp.path() + QStringLiteral("/runtime-x"));
        qputenv("XDG_RUNTIME_DIR", (tmp.path() + QStringLiteral("/runtime-x")).toUtf8());
        QCOMPARE(SingleInstance::runtimeFolder(), home.path() + QStringLiteral("/.cache/merlo-runtime"));
        {
            SingleInstance guard(key);
            QCOMPARE(guard.CheckSingleInstance(1000), SingleInstance::Outcome::First);
            QVERIFY(SingleInstance::endpointName(key).startsWith(home.path() + QLatin1Char('/')));
        }

        // and under the home too: no guard, never a folder under "/"
        QVERIFY(QDir(home.path() + QStringLiteral("/.cache/merlo-runtime")).removeRecursively());
        // The link points to a folder of our own, yet is refused: what counts is the entry at the
        // path, not its target. The real folder had to go first, as link() fails on an existing
        // name.
        QVERIFY(QFile::link(tmp.path(), home.path() + QStringLiteral("/.cache/merlo-runtime")));
        QCOMPARE(SingleInstance::runtimeFolder(), QString());
        QCOMPARE(SingleInstance::endpointName(key), QString());
        QCOMPARE(SingleInstance::lockFilePath(key), QString());
        SingleInstance guard(key);
        QCOMPARE(guard.CheckSingleInstance(1000), SingleInstance::Outcome::Unguarded);
        QVERIFY(!guard.problem().isEmpty());

        // The session and temporary folders are still spoiled, so the home is the last choice; "/"
        // is turned down even in a run as root that could write there.
        qputenv("HOME", "/");
        QCOMPARE(SingleInstance::runtimeFolder(), QString());
        QCOMPARE(SingleInstance(key).CheckSingleInstance(1000), SingleInstance::Outcome::Unguarded);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/merlo-runtime")));
    }

    // A flood of connections from the same user, with this process short of
    // file handles, leaves the endpoint answering real starts.
    void floodLeavesTheEndpointAnswering()
    {
        const QString key = newKey();
        struct rlimit old {};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &old), 0);
        struct rlimit few = old;
        // Only the soft limit goes down. The hard limit stays, so the old value can be put back
        // without privilege.
        few.rlim_cur = 96;
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &few), 0);
        const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &old); });

        SingleInstance first(key);
        QCOMPARE(first.CheckSingleInstance(), SingleInstance::Outcome::First);
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);

        QProcess flood;
        // Unlike startSelf(), which forwards the output, this keeps it readable here for the wait
        // on "ready".
        flood.setProcessChannelMode(QProcess::SeparateChannels);
        testmain::startThisTest(flood, {QStringLiteral("--flood"), key, QStringLiteral("200")});
        QVERIFY(flood.waitForStarted());
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += flood.readAllStandardOutput()).contains("ready"), 120000);
        // Runs the event loop for half a second, so the guard meets the connections still queued
        // before a real start comes.
        QTest::qWait(500);

        QProcess* second = startSelf({QStringLiteral("--second"), key, QStringLiteral("10000")}, this);
        QSignalSpy finished(second, &QProcess::finished);
        QVERIFY(finished.wait(30000));
        QCOMPARE(second->exitCode(), 0);
        QTRY_COMPARE(raised.count(), 1);

        // Ends the child's read loop, and all its held connections drop at once. The third start
        // then checks that the endpoint has come through that as well.
        flood.closeWriteChannel();
        QVERIFY(flood.waitForFinished(30000));
        QProcess* third = startSelf({QStringLiteral("--second"), key, QStringLiteral("10000")}, this);
        QSignalSpy thirdDone(third, &QProcess::finished);
        QVERIFY(thirdDone.wait(30000));
        QCOMPARE(third->exitCode(), 0);
    }

    void endpointIsForTheUserOnly()
    {
        const QString key = newKey();
        SingleInstance first(key);
        QCOMPARE(first.CheckSingleInstance(), SingleInstance::Outcome::First);
        const QFileInfo endpoint(SingleInstance::endpointName(key));
        QVERIFY(endpoint.exists());
        QCOMPARE(
            endpoint.permissions()
                & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup),
            QFileDevice::Permissions());
        // The socket's mode alone is not enough: whoever owns the folder could put another socket
        // in its place.
        const QFileInfo folder(endpoint.absolutePath());
        QCOMPARE(folder.ownerId(), uint(::getuid()));
    }
};

// The roles are picked out before QTest sees the arguments, as it would reject the unknown
// switches. Sizes count the program name, so --second KEY WAITMS makes 4; a command line that fits
// no role runs the tests.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--second"))
        return runSecond(args[2], args[3].toInt());
    if (args.size() == 3 && args[1] == QLatin1String("--run"))
        return runUntilRaised(app, args[2]);
    if (args.size() == 4 && args[1] == QLatin1String("--flood"))
        return runFlood(args[2], args[3].toInt());
    if (args.size() == 3 && args[1] == QLatin1String("--crash"))
        return runAndCrash(args[2]);
    TestSingleInstance t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_singleinstance.moc"
