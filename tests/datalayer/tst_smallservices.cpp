// Services without a database: staging folders, backup names, the report
// engine's registration and the cores left to a footer's read connections.

#include "DbMaintenance.h"
#include "RowsFoundFirst.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Tests small functions that need at most a temporary folder. The folder tests build their files
// with this helper, call the function once and look at what is left on disk. The other functions
// are checked by their return values, in tables where a rule has several cases. The number of read
// shares is state of the whole process, so the test that sets it also puts it back.
void writeFile(const QString& path, const QByteArray& content = "x")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

class TestSmallServices : public QObject {
    Q_OBJECT
private slots:
    void clearFolderDeletesFilesOnly()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("a.tmp")));
        writeFile(dir.filePath(QStringLiteral("文档.doc")));
        writeFile(dir.filePath(QStringLiteral(".hidden")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        writeFile(dir.filePath(QStringLiteral("sub/inner.txt")));
        // A link to a folder must be neither deleted nor followed: following it would empty the
        // folder behind it, which the check on inner.txt would show.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("sub")), dir.filePath(QStringLiteral("link-to-sub"))));

        ClearFolder(dir.path());

        // Hidden and system entries are listed too, otherwise a leftover .hidden would go
        // unnoticed. The expected names are in name order.
        QCOMPARE(QDir(dir.path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                 QStringList({QStringLiteral("link-to-sub"), QStringLiteral("sub")}));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("sub/inner.txt"))));
    }

    void clearFolderOfAMissingFolderDoesNothing()
    {
        QTemporaryDir dir;
        ClearFolder(dir.filePath(QStringLiteral("missing")));
        // Clearing must not create the folder either.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    }

    void backupFileName_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("name");
        QTest::newRow("afternoon") << QDateTime(QDate(2013, 5, 8), QTime(14, 30, 5)) << "20130508143005.mlo";
        // Each part is padded to its full width, so 3:04:05 becomes 030405. Names therefore have
        // one length and sort by time.
        QTest::newRow("leading zeros") << QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)) << "20240102030405.mlo";
        QTest::newRow("end of year") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)) << "19991231235959.mlo";
    }
    void backupFileName()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, name);
        QCOMPARE(BackupFileName(when), name);
    }

    void reportEngineNeedsNoRegistration()
    {
        QVERIFY(IsReportEngineInstalled());
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("engine.dll"));
        // A path without a file fails for both values of the second argument. Once a file exists
        // the call succeeds, though its content is no library, so the file is not loaded.
        QVERIFY(!RegisterComServer(missing, 1));
        QVERIFY(!RegisterComServer(missing, 0));
        writeFile(missing, "not a library");
        QVERIFY(RegisterComServer(missing, 1));
    }

    // Work that other programs run keeps its cores, whether the minute's
    // average or the threads runnable now tell of it first.
    void freeCoresLeaveOtherWorkItsCores_data()
    {
        QTest::addColumn<int>("cores");
        QTest::addColumn<double>("lastMinute");
        QTest::addColumn<int>("runnableOthers");
        QTest::addColumn<int>("free");
        QTest::newRow("quiet") << 8 << 0.3 << 0 << 8;
        // The larger of the two measures counts, and the average without its fraction: 3.7 gives
        // 3, more than the 1 runnable, and 8 less 3 leaves 5. In the next row 0.4 gives 0, so the
        // 4 runnable threads decide.
        QTest::newRow("a minute of work") << 8 << 3.7 << 1 << 5;
        QTest::newRow("four loops started a moment ago") << 8 << 0.4 << 4 << 4;
        QTest::newRow("a pause in long work") << 8 << 6.2 << 2 << 2;
        QTest::newRow("more work than cores") << 8 << 17.0 << 20 << 0;
        // A negative count means not known, and the average decides alone: 1.5 counts as 1, which
        // leaves 3 of 4.
        QTest::newRow("runnable threads unknown") << 4 << 1.5 << -1 << 3;
        QTest::newRow("two cores of the program's own") << 2 << 1.0 << 0 << 1;
    }

    void freeCoresLeaveOtherWorkItsCores()
    {
        QFETCH(int, cores);
        QFETCH(double, lastMinute);
        QFETCH(int, runnableOthers);
        QFETCH(int, free);
        QCOMPARE(sql::FreeCores(cores, lastMinute, runnableOthers), free);
    }

    // Fewer than three free cores share nothing out; more than a few add
    // connections no faster.
    void readSharesForFreeCores_data()
    {
        QTest::addColumn<int>("free");
        QTest::addColumn<int>("shares");
        QTest::newRow("none free") << 0 << 1;
        QTest::newRow("one") << 1 << 1;
        // There is no step with two shares: two free cores still give one, three give three, and
        // from four on the result stays at four.
        QTest::newRow("two") << 2 << 1;
        QTest::newRow("three") << 3 << 3;
        QTest::newRow("four") << 4 << 4;
        QTest::newRow("six") << 6 << 4;
    }

    void readSharesForFreeCores()
    {
        QFETCH(int, free);
        QFETCH(int, shares);
        QCOMPARE(sql::ReadSharesFor(free), shares);
    }

    // The read connections of a footer are as many as the machine leaves
    // free (one: none beside the caller's), or as many as were set.
    void readSharesFollowTheSetting()
    {
        // A failed check returns from the function at once. The guard restores the automatic
        // choice even then, so the fixed 3 does not reach later code.
        const auto byTheMachine = qScopeGuard([] { sql::SetReadShares(0); });
        sql::SetReadShares(3);
        QCOMPARE(sql::ReadShares(), 3);
        sql::SetReadShares(0);
        // The number depends on the load of the machine running the test, so only its range can be
        // checked.
        QVERIFY(sql::ReadShares() >= 1 && sql::ReadShares() <= 4);
    }
};

QTEST_GUILESS_MAIN(TestSmallServices)
#include "tst_smallservices.moc"
