// setting.ini: our own INI reader and writer and the keys with their defaults.

#include "BillParas.h"
#include "IniFile.h"
#include "Settings.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tests the INI functions and the settings built on them against real files in a temporary folder.
// Qt Test runs init() before each test function and again before each data row, so a row starts
// with MERLO_HOME set, no setting file and no failure handler. A function ending in _data fills
// the rows that its namesake fetches by column name. Some tests write through WriteIniString and
// read through settings::Read, or the reverse, so both layers must agree on file and names. Others
// make the file unusable and follow a value that is kept in memory until a later write succeeds.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that does not open gives an empty array, which cannot be told from an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT
private:
    // One folder serves the whole run: it is made with the test object and deleted with it. What a
    // test leaves in it is still there for the next one, apart from the setting file that init()
    // removes.
    QTemporaryDir m_home;

private slots:
    void init()
    {
        QVERIFY(m_home.isValid());
        qputenv("MERLO_HOME", m_home.path().toUtf8());
        // Without this a value written by one row would be read as the default in the next. The
        // result is not checked, since the first test finds no file to remove.
        QFile::remove(settings::File());
        // Two tests install a lambda that holds a local list by reference. Dropping it here keeps
        // a failed write in a later test from calling into a list that no longer exists.
        SetIniWriteFailureHandler(nullptr);
    }

    void defaultsWithoutFile_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("NET TYPE") << "NET"
                                  << "TYPE"
                                  << "1";
        QTest::newRow("DATA PATH") << "DATA"
                                   << "PATH"
                                   << "";
        QTest::newRow("DATA USERNAME") << "DATA"
                                       << "USERNAME"
                                       << "禾岚科技";
        QTest::newRow("DATA USESKIN") << "DATA"
                                      << "USESKIN"
                                      << "0";
        QTest::newRow("DATA SKINNAME") << "DATA"
                                       << "SKINNAME"
                                       << "";
        QTest::newRow("UPDATE DATE") << "UPDATE"
                                     << "DATE"
                                     << "05/08/2013";
        QTest::newRow("SYSTEM USEDCOUNT") << "SYSTEM"
                                          << "USEDCOUNT"
                                          << "1";
        QTest::newRow("SYSTEM USERLIST") << "SYSTEM"
                                         << "USERLIST"
                                         << "系统管理员";
        QTest::newRow("PRINT AUTOCLOSE") << "PRINT"
                                         << "AUTOCLOSE"
                                         << "1";
        QTest::newRow("PRINT SHOWDIALOG") << "PRINT"
                                          << "SHOWDIALOG"
                                          << "1";
        QTest::newRow("PRINT OPTIONPRICE") << "PRINT"
                                           << "OPTIONPRICE"
                                           << "";
        QTest::newRow("PRINT TEMPLATENAME") << "PRINT"
                                            << "TEMPLATENAME"
                                            << "";
        QTest::newRow("FORMSHOW PRODUCTEXPAND") << "FORMSHOW"
                                                << "PRODUCTEXPAND"
                                                << "1";
        QTest::newRow("FORMSHOW SALEBILLPANEL") << "FORMSHOW"
                                                << "SALEBILLPANEL"
                                                << "1";
        QTest::newRow("FORMSHOW SALEBILLPANEL2") << "FORMSHOW"
                                                 << "SALEBILLPANEL2"
                                                 << "1";
        QTest::newRow("FORMSHOW SHOWSTATUSBAR") << "FORMSHOW"
                                                << "SHOWSTATUSBAR"
                                                << "1";
        // The key of a warehouse setting is the number of the bill kind as text, so one loop
        // covers the kinds that share a default.
        for (const char* k : {"103", "105", "1", "2"})
            QTest::addRow("STOCKSELECTED %s", k) << "STOCKSELECTED" << k << "成品仓库";
        for (const char* k : {"11", "12", "112", "114"})
            QTest::addRow("STOCKSELECTED %s", k) << "STOCKSELECTED" << k << "原材仓库";
    }
    void defaultsWithoutFile()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // A file left behind could supply the expected text itself, and the row would then prove
        // nothing about defaults.
        QVERIFY(!QFile::exists(settings::File()));
        const QList<SettingKey> all = settings::All();
        // The key is looked up in the full list instead of being built from the row, so a setting
        // that has a default but was left out of settings::All() fails too.
        const auto it = std::find_if(all.begin(), all.end(),
                                     [&](const SettingKey& k) { return k.section == section && k.key == key; });
        QVERIFY2(it != all.end(), "key missing from the list of settings");
        QCOMPARE(settings::Read(*it), expected);
        // The seventeen settings of their own and the warehouse memory of
        // every kind that remembers one.
        const auto remembers = [](const BillKindDef& k) { return !k.warehouse.isEmpty(); };
        // The count fails when a setting is added or dropped without this test being told, even if
        // the rows above still pass. The part for the warehouses is counted from billKinds(), so a
        // new kind with a warehouse needs no change here.
        QCOMPARE(all.size(), 17 + std::count_if(billKinds().begin(), billKinds().end(), remembers));
    }

    // Kind 102 is in neither warehouse loop above: with no file its setting reads as empty text,
    // not as the name of a warehouse.
    void orderKeepsNoWarehouse() { QCOMPARE(settings::Read(settings::StockSelected(102)), QString()); }

    void writeThenRead_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("user list") << "张三,李四";
        // A stored empty value differs from a missing key: the read below passes "x" as its
        // default and must still get the empty text.
        QTest::newRow("empty") << "";
        // Each of the rows from here on would be damaged by a simple reader: one that trims
        // blanks, strips a pair of quotes, cuts the value at a semicolon or hash sign, splits at a
        // later equals sign or takes a bracket for a section.
        QTest::newRow("blanks at the ends") << "  二号仓 ";
        QTest::newRow("quoted") << "\"引号\"";
        QTest::newRow("equals and semicolon") << "a=b;c # d";
        QTest::newRow("brackets") << "[SYSTEM]";
        QTest::newRow("path") << "postgresql://merlo@db.example:5432/公司";
    }
    void writeThenRead()
    {
        QFETCH(QString, value);
        const QString path = settings::File();
        QVERIFY(WriteIniString(path, QStringLiteral("SYSTEM"), QStringLiteral("USERLIST"), value));
        // No row uses "x" as its value, so a key that was not found cannot pass for one that was.
        QCOMPARE(ReadIniString(path, QStringLiteral("SYSTEM"), QStringLiteral("USERLIST"), QStringLiteral("x")), value);
        // A second value in the same section leaves the first alone.
        QVERIFY(WriteIniString(path, QStringLiteral("SYSTEM"), QStringLiteral("USEDCOUNT"), QStringLiteral("12")));
        QCOMPARE(ReadIniString(path, QStringLiteral("SYSTEM"), QStringLiteral("USERLIST")), value);
        QCOMPARE(ReadIniString(path, QStringLiteral("SYSTEM"), QStringLiteral("USEDCOUNT")), QStringLiteral("12"));
    }

    void lineBreaksBecomeBlanks()
    {
        const QString path = settings::File();
        // CR and LF together become one blank, and so does a single LF. Written as it is, this
        // value would open a section [X] holding K=9, and one setting could then set another; the
        // second read checks that no such section came about.
        QVERIFY(WriteIniString(path, QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("一\r\n二\n[X]\nK=9")));
        QCOMPARE(ReadIniString(path, QStringLiteral("A"), QStringLiteral("K")), QStringLiteral("一 二 [X] K=9"));
        QCOMPARE(ReadIniString(path, QStringLiteral("X"), QStringLiteral("K"), QStringLiteral("none")),
                 QStringLiteral("none"));
    }

    void namesAreCaseBlind()
    {
        const QString path = settings::File();
        QVERIFY(WriteIniString(path, QStringLiteral("data"), QStringLiteral("username"), QStringLiteral("张三")));
        QCOMPARE(settings::Read(settings::DataUserName), QStringLiteral("张三"));
        // The setting's own names are in capitals, the line in the file is in small letters. The
        // write has to find that line and replace its value; adding a second one would leave two
        // values for one key.
        QVERIFY(settings::Write(settings::DataUserName, QStringLiteral("李四")));
        QCOMPARE(ReadIniString(path, QStringLiteral("Data"), QStringLiteral("UserName")), QStringLiteral("李四"));
        // One section and one key line, spelled as first written.
        const QString text = QString::fromUtf8(readAll(path));
        // Comparing the whole text also fixes the format of a new file: no BOM, LF line ends, no
        // blanks around the equals sign and no empty line at the end.
        QCOMPARE(text, QStringLiteral("[data]\nusername=李四\n"));
    }

    void missingSectionOrKeyGivesDefault()
    {
        const QString path = settings::File();
        // AUTOCLOSE is stored as 0 under PRINT alone, and none of the defaults asked for below is
        // 0, so a match on only the section or only the key shows up at once.
        QVERIFY(WriteIniString(path, QStringLiteral("PRINT"), QStringLiteral("AUTOCLOSE"), QStringLiteral("0")));
        QCOMPARE(ReadIniString(path, QStringLiteral("PRINT"), QStringLiteral("SHOWDIALOG"), QStringLiteral("1")),
                 QStringLiteral("1"));
        QCOMPARE(ReadIniString(path, QStringLiteral("NONE"), QStringLiteral("AUTOCLOSE"), QStringLiteral("d")),
                 QStringLiteral("d"));
        // The key of another section is not taken.
        QCOMPARE(ReadIniString(path, QStringLiteral("FORMSHOW"), QStringLiteral("AUTOCLOSE"), QStringLiteral("d")),
                 QStringLiteral("d"));
    }

    // Comments, blank lines, other sections and the spelling of untouched
    // lines stay; a BOM and CRLF line ends are read.
    void keepsTheRestOfTheFile()
    {
        const QString path = settings::File();
        // QFile::copy does not overwrite, so it depends on init() having removed the setting file.
        QVERIFY(QFile::copy(QStringLiteral(MERLO_FIXTURES "/ini/keep/input.ini"), path));
        // The copy takes over the permissions of the fixture. Where the source tree is read-only
        // the writes below would fail for that reason alone.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(settings::Read(settings::DataUserName), QStringLiteral("张三"));
        QCOMPARE(settings::Read(settings::NetType), QStringLiteral("1"));
        QVERIFY(settings::Write(settings::DataUserName, QStringLiteral("李四")));
        QVERIFY(settings::Write(settings::DataSkinName, QStringLiteral("skin03.skn")));
        QVERIFY(settings::Write(settings::PrintAutoClose, QStringLiteral("0")));
        QVERIFY(settings::Write(settings::StockSelected(103), QStringLiteral("二号仓")));
        // The whole file is compared, so a change to a line that none of the four writes touched
        // fails as well. Decoding both sides first makes a difference readable in the test output.
        QCOMPARE(QString::fromUtf8(readAll(path)),
                 QString::fromUtf8(readAll(QStringLiteral(MERLO_FIXTURES "/ini/keep/expected.ini"))));
    }

    void newFileIsNotWorldReadable()
    {
        QVERIFY(settings::Write(settings::SystemUserList, QStringLiteral("张三")));
        const QFileDevice::Permissions p = QFile::permissions(settings::File());
        QVERIFY(p & QFileDevice::ReadOwner);
        QVERIFY(p & QFileDevice::WriteOwner);
        // On Unix Qt reports the rights of the current user next to those of the owner. These are
        // masked out; what remains must be read and write for the owner and nothing for group or
        // others, which is mode 0600.
        QCOMPARE(p & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A setting file we do not use is neither read nor replaced: a file far
    // larger than any real one (it would slow and swell every start), a pipe,
    // a folder. Reads give the defaults, writes fail and leave it as it was,
    // and the problem says why. A file just within the size is read.
    void unusableFileIsLeftAlone_data()
    {
        // The kind selects how the test body builds the obstacle; the reason is a piece of text
        // that the reported problem has to contain.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("too large") << "large"
                                   << "过大";
        QTest::newRow("pipe") << "pipe"
                              << "不是普通文件";
        QTest::newRow("folder") << "folder"
                                << "不是普通文件";
        // Never read or written through: what is written would land where
        // the link points.
        QTest::newRow("a symbolic link") << "link"
                                         << "符号链接";
        QTest::newRow("a link to nothing") << "dangling"
                                           << "符号链接";
        QTest::newRow("another user's file") << "other"
                                             << "不属于当前用户";
        // Within the size, but some other file: NUL bytes, or bytes that are
        // no UTF-8 (a picture, a file of another program).
        QTest::newRow("NUL bytes") << "nul"
                                   << "不是文本文件";
        QTest::newRow("not UTF-8") << "binary"
                                   << "不是文本文件";
    }
    void unusableFileIsLeftAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = settings::File();
        QByteArray before;
        if (kind == QLatin1String("large")) {
            // The padding alone is as long as the limit, so the lines before it push the file
            // over. They hold a valid user name on purpose: if the file were read after all, that
            // name would appear in place of the default.
            before = "[DATA]\nUSERNAME=张三\n[PAD]\n" + QByteArray(kMaxIniBytes, 'x') + "\n";
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        } else if (kind == QLatin1String("nul") || kind == QLatin1String("binary")) {
            before = "[DATA]\nUSERNAME=张三\n";
            // The shift binds before the comparison, so 30720 bytes are added. For "nul" they run
            // from 0 to 63 over and over, the first being NUL. For "binary" they run from 0x80 to
            // 0xBF, which in UTF-8 may only continue a character, never start one.
            for (int i = 0; i < 30 << 10; ++i)
                before += kind == QLatin1String("nul") ? char(i % 64) : char(0x80 | (i % 64));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        } else if (kind == QLatin1String("pipe")) {
            // Opening a pipe for reading normally waits for a writer. None exists here, so code
            // that simply opened the path would hang the test.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("link") || kind == QLatin1String("dangling")) {
            // The target lies beside the setting file and is created for "link" only. For
            // "dangling" it stays absent, so a write that followed the link would create it.
            const QString target = QFileInfo(path).absolutePath() + QLatin1Char('/') + kind + QStringLiteral(".ini");
            if (kind == QLatin1String("link")) {
                before = "[DATA]\nUSERNAME=张三\n";
                QFile f(target);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(before);
            }
            QVERIFY(QFile::link(target, path));
        } else if (kind == QLatin1String("other")) {
            before = "[DATA]\nUSERNAME=张三\n";
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
            f.close();
            // Giving a file away needs superuser rights. In an ordinary run the row is skipped
            // before anything is read or written, so no kept value is left for the next row.
            if (::chown(QFile::encodeName(path).constData(), 65534, 65534) != 0)
                QSKIP("only the superuser gives a file to another user");
        } else {
            // The remaining kind is "folder": a directory takes the very name of the file.
            QVERIFY(QDir().mkpath(path));
        }
        QStringList reports;
        SetIniWriteFailureHandler([&](const QString& p, const QString&) { reports << p; });

        const QString problem = IniFileProblem(path);
        QVERIFY2(problem.contains(reason) && problem.contains(path), qPrintable(problem));
        // The default comes back although several of these files hold another name in their first
        // lines.
        QCOMPARE(settings::Read(settings::DataUserName), QStringLiteral("禾岚科技"));
        QVERIFY(!settings::Write(settings::DataUserName, QStringLiteral("李四")));
        QCOMPARE(reports, QStringList{path});
        // The value lives on for this run only.
        QCOMPARE(settings::Read(settings::DataUserName), QStringLiteral("李四"));
        // The pipe, the folder and the dangling link have no content to compare, and reading the
        // pipe could block. For them it is enough that no regular file has appeared; QFileInfo
        // follows links, so a target created through the dangling one would be noticed.
        if (!before.isEmpty())
            QCOMPARE(readAll(path), before);
        else
            QVERIFY(!QFileInfo(path).isFile());

        // QFile::remove takes files, pipes and links, and of a link only the link itself. A folder
        // makes it fail, and the second call then clears it.
        QVERIFY(QFile::remove(path) || QDir(path).removeRecursively());
        // Removed, the file is written again as usual, with what was kept.
        QVERIFY(settings::Write(settings::PrintAutoClose, QStringLiteral("0")));
        // The write was for another key, yet the name kept in memory came along. The next row
        // expects the default name again, so a kept value must also be forgotten once it is in the
        // file.
        QVERIFY(QString::fromUtf8(readAll(path)).contains(QStringLiteral("USERNAME=李四")));
    }

    void fileUpToTheSizeIsRead()
    {
        const QString path = settings::File();
        QByteArray text = "[DATA]\nUSERNAME=张三\n;";
        // The text so far is 24 bytes long, with three for each of the two Chinese characters.
        // Padding of the limit less 25 and a line end bring it to the limit exactly. The semicolon
        // makes the padding a comment, so it cannot disturb the value.
        text += QByteArray(kMaxIniBytes - text.size() - 1, 'x') + "\n";
        QCOMPARE(qint64(text.size()), kMaxIniBytes);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        // Closing writes out what QFile still buffers. Checked earlier, the file could be shorter
        // than the limit and the edge would not be tested.
        f.close();
        QCOMPARE(IniFileProblem(path), QString());
        QCOMPARE(settings::Read(settings::DataUserName), QStringLiteral("张三"));
    }

    // A file that cannot be written: reported once, the values stay visible
    // for this run, and they reach the file with the next write that works.
    void failedWriteIsReportedOnceAndKept()
    {
        // A path below a regular file cannot be created by anyone. Withdrawn permissions would not
        // do here, as they do not stop the superuser.
        const QString blocker = m_home.filePath(QStringLiteral("conf"));
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly)); // a file where the folder should be
        }
        const QString path = blocker + QStringLiteral("/setting.ini");
        QStringList reports;
        SetIniWriteFailureHandler([&](const QString& p, const QString&) { reports << p; });

        QVERIFY(!WriteIniString(path, QStringLiteral("SYSTEM"), QStringLiteral("USEDCOUNT"), QStringLiteral("7")));
        QVERIFY(!WriteIniString(path, QStringLiteral("DATA"), QStringLiteral("USERNAME"), QStringLiteral("张三")));
        // The same key fails twice with different values: the later 8 must replace the 7, both in
        // memory and in the file written further down.
        QVERIFY(!WriteIniString(path, QStringLiteral("SYSTEM"), QStringLiteral("USEDCOUNT"), QStringLiteral("8")));
        QCOMPARE(reports, QStringList{path});
        // Values kept in memory are found without regard to letter case, just like those in the
        // file.
        QCOMPARE(ReadIniString(path, QStringLiteral("system"), QStringLiteral("usedcount")), QStringLiteral("8"));
        QCOMPARE(ReadIniString(path, QStringLiteral("DATA"), QStringLiteral("USERNAME")), QStringLiteral("张三"));

        QVERIFY(QFile::remove(blocker));
        QVERIFY(QDir().mkpath(blocker));
        // Neither kept value is written again by the test. This write of a third key has to carry
        // them both.
        QVERIFY(WriteIniString(path, QStringLiteral("PRINT"), QStringLiteral("AUTOCLOSE"), QStringLiteral("0")));
        const QString text = QString::fromUtf8(readAll(path));
        QVERIFY2(text.contains(QStringLiteral("USEDCOUNT=8")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("USERNAME=张三")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("AUTOCLOSE=0")), qPrintable(text));

        // Failing again after a success is reported again.
        QVERIFY(QDir(blocker).removeRecursively());
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(!WriteIniString(path, QStringLiteral("PRINT"), QStringLiteral("AUTOCLOSE"), QStringLiteral("1")));
        // Three failures in a row gave one report. The success in between ended that series, so
        // the fourth failure gives the second report.
        QCOMPARE(reports.size(), 2);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The class is declared in a
// source file, which is why the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
