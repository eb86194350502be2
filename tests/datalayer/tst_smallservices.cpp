// Services without a database: staging folders, backup names and the
// report engine's registration.

#include "DbMaintenance.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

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
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("sub")), dir.filePath(QStringLiteral("link-to-sub"))));

        ClearFolder(dir.path());

        QCOMPARE(QDir(dir.path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                 QStringList({QStringLiteral("link-to-sub"), QStringLiteral("sub")}));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("sub/inner.txt"))));
    }

    void clearFolderOfAMissingFolderDoesNothing()
    {
        QTemporaryDir dir;
        ClearFolder(dir.filePath(QStringLiteral("missing")));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    }

    void backupFileName_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("name");
        QTest::newRow("afternoon") << QDateTime(QDate(2013, 5, 8), QTime(14, 30, 5)) << "20130508143005.mlo";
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
        QVERIFY(!RegisterComServer(missing, 1));
        QVERIFY(!RegisterComServer(missing, 0));
        writeFile(missing, "not a library");
        QVERIFY(RegisterComServer(missing, 1));
    }
};

QTEST_GUILESS_MAIN(TestSmallServices)
#include "tst_smallservices.moc"
