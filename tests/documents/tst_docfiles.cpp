// The files of the document store on disk: bare staging names, the private
// staging folder, downloads that replace a file only when complete, and
// which kinds are shown inside or handed on.
#include "DocFiles.h"
#include "DocStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using docs::PreviewKind;

namespace {

// A file that cannot be opened gives an empty array. The tests compare with non-empty content, so
// a missing file still fails them.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. The bytes are on disk when this returns, because the QFile
// closes as it goes out of scope.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// The tests share one temporary home. Those that stage files successfully clear the staging folder
// at their end, so the next one finds it empty.
class TestDocFiles : public QObject {
    Q_OBJECT
private slots:
    // Runs before the other tests, so the staging folder is looked up under the temporary home
    // from the first call on and the account's real folder is not touched.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("MERLO_HOME", m_home.path().toUtf8());
    }

    // Both kinds of separator are cut whatever the platform, since a stored name may come from
    // another system. An empty expected value means that no usable name is left, which StageFile
    // answers with an exception.
    void safeFileName_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare") << "合同.doc"
                              << "合同.doc";
        QTest::newRow("windows parent folders") << "..\\..\\x.doc"
                                                << "x.doc";
        QTest::newRow("unix parent folders") << "../../x.doc"
                                             << "x.doc";
        QTest::newRow("absolute windows") << "C:\\Windows\\system32\\x.dll"
                                          << "x.dll";
        // There is no separator here, so cutting at slashes alone would keep the drive prefix. The
        // colon has to end the path part too.
        QTest::newRow("drive relative") << "C:x.doc"
                                        << "x.doc";
        QTest::newRow("absolute unix") << "/etc/passwd"
                                       << "passwd";
        QTest::newRow("mixed") << "a/b\\c/价格表.xls"
                               << "价格表.xls";
        QTest::newRow("blanks trimmed") << "  x.pdf "
                                        << "x.pdf";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("dot") << "."
                             << "";
        QTest::newRow("dot dot") << ".."
                                 << "";
        QTest::newRow("ends with a separator") << "..\\..\\"
                                               << "";
        // The cut leaves "..", so the test for dot names has to come after the cut and not before
        // it.
        QTest::newRow("path to dot dot") << "a/.."
                                         << "";
        // A control character makes the whole name unusable. It is not removed to rescue the rest.
        QTest::newRow("control character") << QStringLiteral("x\ny.doc") << "";
        QTest::newRow("tab") << QStringLiteral("x\ty.doc") << "";
        QTest::newRow("too long") << QString(300, QLatin1Char('a')) << "";
    }
    void safeFileName()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCOMPARE(docs::SafeFileName(stored), expected);
    }

    // The kind is kept as an int, so the enum needs no meta type of its own. The mixed case in
    // rows such as a.PDF and a.HTM shows that the extension is compared without regard to case.
    void previewKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("pdf") << "a.PDF" << int(PreviewKind::Pdf);
        QTest::newRow("png") << "a.png" << int(PreviewKind::Picture);
        QTest::newRow("jpg") << "a.JPG" << int(PreviewKind::Picture);
        QTest::newRow("jpeg") << "a.jpeg" << int(PreviewKind::Picture);
        QTest::newRow("gif") << "a.gif" << int(PreviewKind::Picture);
        QTest::newRow("htm") << "a.HTM" << int(PreviewKind::Html);
        QTest::newRow("html") << "a.html" << int(PreviewKind::Html);
        QTest::newRow("txt") << "a.txt" << int(PreviewKind::Text);
        QTest::newRow("doc") << "a.DOC" << int(PreviewKind::External);
        QTest::newRow("docx") << "a.docx" << int(PreviewKind::External);
        QTest::newRow("xls") << "a.xls" << int(PreviewKind::External);
        QTest::newRow("xlsx") << "a.XLSX" << int(PreviewKind::External);
        QTest::newRow("exe") << "a.exe" << int(PreviewKind::Refused);
        QTest::newRow("shell script") << "a.sh" << int(PreviewKind::Refused);
        QTest::newRow("desktop launcher") << "a.desktop" << int(PreviewKind::Refused);
        QTest::newRow("windows script") << "a.vbs" << int(PreviewKind::Refused);
        QTest::newRow("shortcut") << "a.lnk" << int(PreviewKind::Refused);
        QTest::newRow("no extension") << "README" << int(PreviewKind::Refused);
        // Only the last extension counts, so the harmless looking .doc in the middle does not
        // help.
        QTest::newRow("doc then exe") << "a.doc.exe" << int(PreviewKind::Refused);
    }
    void previewKind()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(int(docs::PreviewKindOf(name)), kind);
    }

    void stagedUnderTheBareNameInsideThePrivateFolder()
    {
        const QString folder = docs::StagingFolder();
        QCOMPARE(folder, m_home.path() + QStringLiteral("/tmp/docview"));
        QCOMPARE(QFile::permissions(folder)
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        // A file where the stored name would lead without the cut.
        const QString outside = m_home.path() + QStringLiteral("/x.doc");
        writeBytes(outside, "keep me");
        // From tmp/docview two steps up lead to the home folder, so an uncut name would hit the
        // x.doc written above. Where the backslash is an ordinary character only the later call
        // with "../../x.doc" could climb out, which is why both spellings are tried.
        const QString path = docs::StageFile(QStringLiteral("..\\..\\x.doc"), "content");
        QCOMPARE(path, folder + QStringLiteral("/x.doc"));
        QCOMPARE(readAll(path), QByteArray("content"));
        QCOMPARE(readAll(outside), QByteArray("keep me"));
        const QString again = docs::StageFile(QStringLiteral("../../x.doc"), "second");
        QCOMPARE(again, path);
        QCOMPARE(readAll(outside), QByteArray("keep me"));

        docs::ClearStaging();
        // Hidden files are asked for explicitly, because entryList leaves them out by default.
        QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        QCOMPARE(readAll(outside), QByteArray("keep me"));
    }

    void clearingRemovesALinkNotItsTarget()
    {
        const QString target = m_home.path() + QStringLiteral("/target.txt");
        writeBytes(target, "keep me");
        const QString link = docs::StagingFolder() + QStringLiteral("/link.txt");
        QVERIFY(QFile::link(target, link));
        docs::ClearStaging();
        // Asks about the link itself. A check with exists() would follow the link and speak about
        // the target instead.
        QVERIFY(!QFileInfo(link).isSymLink());
        QCOMPARE(readAll(target), QByteArray("keep me"));
    }

    // Both names come out empty from SafeFileName. Without the exception the path would be that of
    // the staging folder itself.
    void unusableNameIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(docs::FileError, docs::StageFile(QStringLiteral(".."), "x"));
        QVERIFY_THROWS_EXCEPTION(docs::FileError, docs::StageFile(QString(), "x"));
    }

    void progressIsToldInSteps()
    {
        QList<qint64> steps;
        // Just above the limit from which progress is reported, so the callback must run more than
        // once and end exactly at the full size.
        const QByteArray big(int(docs::kProgressAbove + 5), 'x');
        docs::StageFile(QStringLiteral("big.txt"), big, [&](qint64 done, qint64 total) {
            QCOMPARE(total, qint64(big.size()));
            steps << done;
        });
        QVERIFY(steps.size() > 1);
        QCOMPARE(steps.last(), qint64(big.size()));
        docs::ClearStaging();
    }

    void downloadReplacesOnlyWhenComplete()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("合同.pdf"));
        writeBytes(target, "old");
        QString why;
        QVERIFY(docs::WriteFileReplacing(target, "new content", &why));
        QCOMPARE(readAll(target), QByteArray("new content"));
        // No temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("合同.pdf")});

        // A folder that cannot be written: the failure is told and the target is as it was.
        const QString locked = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(locked));
        const QString inLocked = locked + QStringLiteral("/a.pdf");
        writeBytes(inLocked, "old");
        // The folder loses its write permission while a.pdf keeps its own. Writing in place could
        // still succeed, but a temporary file beside the target cannot be created, so the call has
        // to fail.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // The superuser is not held back by permission bits. If the probe can be created the
        // failure cannot be provoked, so the permissions are restored and the rest is skipped.
        if (QFile probe(locked + QStringLiteral("/probe")); probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("the folder stays writable for this account (root)");
        }
        QVERIFY(!docs::WriteFileReplacing(inLocked, "new", &why));
        QVERIFY(!why.isEmpty());
        // Write permission is given back before the last comparison, so that QTemporaryDir can
        // remove the folder whatever the outcome.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(readAll(inLocked), QByteArray("old"));
    }

    // Missing folders are not created on the way. The call returns false and gives a reason.
    void missingTargetFolderFails()
    {
        QString why;
        QVERIFY(!docs::WriteFileReplacing(m_home.path() + QStringLiteral("/no/such/folder/a.pdf"), "x", &why));
        QVERIFY(!why.isEmpty());
    }

    void viewerList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("admits");
        QTest::newRow("empty admits everybody") << ""
                                                << "7" << true;
        QTest::newRow("blank admits everybody") << "  "
                                                << "7" << true;
        QTest::newRow("listed") << "3,7,9"
                                << "7" << true;
        QTest::newRow("first") << "7"
                               << "7" << true;
        QTest::newRow("not listed") << "3,9"
                                    << "7" << false;
        // Both numbers contain the digit 7, so a plain substring search would wrongly admit user
        // 7.
        QTest::newRow("whole items only") << "17,70"
                                          << "7" << false;
        QTest::newRow("blanks around items") << "3, 7 ,9"
                                             << "7" << true;
        QTest::newRow("trailing comma") << "3,7,"
                                        << "7" << true;
        // A session without a user id gets no entry to a class that has a list.
        QTest::newRow("no user id") << "3"
                                    << "" << false;
    }
    void viewerList()
    {
        QFETCH(QString, list);
        QFETCH(QString, user);
        QFETCH(bool, admits);
        QCOMPARE(docs::ViewerListAdmits(list, user), admits);
    }

private:
    // Removed with everything in it when the test object is destroyed, so it outlasts all the
    // tests.
    QTemporaryDir m_home;
};

// No widgets are used here, so the test runs on a core application and needs no display.
QTEST_GUILESS_MAIN(TestDocFiles)
#include "tst_docfiles.moc"
