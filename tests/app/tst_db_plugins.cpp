// Plug-ins under plugins/: which files are taken, the menu "插件", a plug-in
// that fails, and the sample plug-in reading the product list.

#include "AppHome.h"
#include "GuardedTestMain.h"
#include "MainLogin.h"
#include "MsgBox.h"
#include "PluginHost.h"
#include "RegisterWindows.h"
#include "Settings.h"
#include "SysParas.h"
#include "TestDb.h"
#include "uniMain.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <elf.h>

namespace {

void put(const QString& built, const QString& target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    QVERIFY(QFile::copy(QStringLiteral(MERLO_TEST_PLUGINS "/") + built, target));
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                 | QFile::ReadOther);
}

void write(const QString& target, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile f(target);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

class TestPlugins : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterBuiltWindows(); }

    void init()
    {
        LoginOK = false;
        SysParas = TSysParas();
    }

    void whichFilesAreTaken()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        write(root + QStringLiteral("/b.so"), "b");
        write(root + QStringLiteral("/A.SO"), "a");
        write(root + QStringLiteral("/libx.so.1"), "not at the end");
        write(root + QStringLiteral("/.hidden.so"), "hidden");
        write(root + QStringLiteral("/.skip/d.so"), "in a hidden folder");
        write(root + QStringLiteral("/sub/c.so"), "c");
        write(root + QStringLiteral("/sub/deeper/e.so"), "e");
        write(root + QStringLiteral("/shared.so"), "writable by others");
        QFile(root + QStringLiteral("/shared.so"))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        QVERIFY(QFile::link(root + QStringLiteral("/b.so"), root + QStringLiteral("/link.so")));
        const QStringList expected{root + QStringLiteral("/A.SO"), root + QStringLiteral("/b.so"),
                                   root + QStringLiteral("/sub/c.so"), root + QStringLiteral("/sub/deeper/e.so")};
        QCOMPARE(FindPluginFiles(root), expected);
        QCOMPARE(FindPluginFiles(root + QStringLiteral("/none")), QStringList());
    }

    void theDatabaseLocationCarriesNoSecret_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("handed");
        QTest::newRow("file") << "/data/merlo.db"
                              << "/data/merlo.db";
        QTest::newRow("server") << "postgresql://merlo@127.0.0.1:5432/shop"
                                << "postgresql://merlo@127.0.0.1:5432/shop";
        QTest::newRow("password in the address") << "postgresql://merlo:geheim@host/shop"
                                                 << "postgresql://merlo@host/shop";
        QTest::newRow("password as option") << "postgresql://merlo@host/shop?password=geheim&sslmode=require"
                                            << "postgresql://merlo@host/shop?sslmode=require";
    }
    void theDatabaseLocationCarriesNoSecret()
    {
        QFETCH(QString, given);
        QFETCH(QString, handed);
        QCOMPARE(PluginDatabaseLocation(given), handed);
    }

    void noPluginsFolderHidesTheMenu()
    {
        TestDb db;
        QVERIFY(!QFileInfo::exists(AppHome::file(QStringLiteral("plugins"))));
        TfrmMain w;
        testkit::LogInMain(w, db);
        QVERIFY(w.MenuExtplugins->actions().isEmpty());
        QVERIFY(!w.MenuExtplugins->menuAction()->isVisible());
        QVERIFY(!w.NCJL->isVisible());
    }

    void pluginsInTheMenuAFailingOneSaysSo()
    {
        TestDb db;
        sql::exec(QStringLiteral(
            "INSERT INTO cqproduct (FModelID, FXinghao, FGuige, FUnit) VALUES (901, 'BV', '2.5', '米')"));
        sql::exec(QStringLiteral(
            "INSERT INTO cqproduct (FModelID, FXinghao, FGuige, FUnit) VALUES (902, 'RVV', '3*1.5', '卷')"));
        const int products = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqproduct")).toInt();
        const QString folder = AppHome::file(QStringLiteral("plugins"));
        put(QStringLiteral("merlo_sample_plugin.so"), folder + QStringLiteral("/a.so"));
        put(QStringLiteral("merlo_failing_plugin.so"), folder + QStringLiteral("/b.so"));
        write(folder + QStringLiteral("/notes.so"), "a text file named like a library");
        put(QStringLiteral("merlo_sample_plugin.so"), folder + QStringLiteral("/sub/c.so"));

        MsgBoxRecorder boxes;
        TfrmMain w;
        testkit::LogInMain(w, db);
        // The text file is named as skipped; the others load.
        QCOMPARE(boxes.shown.size(), size_t(1));
        QCOMPARE(boxes.shown.front().kind, MsgBox::Kind::Warning);
        QVERIFY2(boxes.lastText().contains(folder + QStringLiteral("/notes.so")), qPrintable(boxes.lastText()));
        QVERIFY(!boxes.lastText().contains(QStringLiteral("/a.so")));
        boxes.shown.clear();
        const QList<QAction*> items = w.MenuExtplugins->actions();
        QStringList captions;
        for (QAction* a : items)
            captions << a->text();
        QCOMPARE(captions, (QStringList{QStringLiteral("产品清单（示例插件）"), QStringLiteral("坏插件"),
                                        QStringLiteral("产品清单（示例插件）")}));
        QVERIFY(w.MenuExtplugins->menuAction()->isVisible());
        QVERIFY(w.NCJL->isVisible());

        items[1]->trigger();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("加载插件错误！")});
        QCOMPARE(boxes.shown.front().kind, MsgBox::Kind::Information);

        // The one after the failing one still works: its window lists the products.
        items[2]->trigger();
        QCOMPARE(boxes.shown.size(), size_t(1));
        auto* shown = w.findChild<QDialog*>(QStringLiteral("SamplePluginWindow"));
        QVERIFY(shown);
        QCOMPARE(shown->windowTitle(), QStringLiteral("产品清单（示例插件）"));
        auto* view = shown->findChild<QTableView*>(QStringLiteral("products"));
        QVERIFY(view);
        QCOMPARE(view->model()->rowCount(), products);
        QStringList models;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            models << view->model()->index(r, 0).data().toString();
        QVERIFY(models.contains(QStringLiteral("RVV")));
        delete shown;
    }

    // What the loader would map beyond the end of the file, or code for
    // another machine, is refused before it is loaded.
    void damagedLibrariesAreRecognised_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("whole") << "none"
                               << "";
        QTest::newRow("first 3000 bytes") << "cut3000"
                                          << "不完整";
        QTest::newRow("last byte missing") << "cut1"
                                           << "不完整";
        QTest::newRow("segment cut, no section table") << "cutsegment"
                                                       << "段超出文件末尾";
        QTest::newRow("header tables beyond the end") << "phoff"
                                                      << "不完整";
        QTest::newRow("other processor") << "machine"
                                         << "其他处理器";
        QTest::newRow("other word size") << "class"
                                         << "其他处理器";
        QTest::newRow("a program, not a library") << "exec"
                                                  << "不是共享库";
        QTest::newRow("text") << "text"
                              << "不是共享库";
        QTest::newRow("empty") << "empty"
                               << "不是共享库";
    }
    void damagedLibrariesAreRecognised()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        QFile built(QStringLiteral(MERLO_TEST_PLUGINS "/merlo_sample_plugin.so"));
        QVERIFY(built.open(QIODevice::ReadOnly));
        QByteArray bytes = built.readAll();
        auto* eh = reinterpret_cast<Elf64_Ehdr*>(bytes.data());
        if (damage == QLatin1String("cut3000"))
            bytes.truncate(3000);
        else if (damage == QLatin1String("cut1"))
            bytes.chop(1);
        else if (damage == QLatin1String("cutsegment")) {
            // The end of the last loaded segment, less one byte.
            quint64 end = 0;
            for (int i = 0; i < eh->e_phnum; ++i) {
                const auto* ph = reinterpret_cast<const Elf64_Phdr*>(bytes.constData() + eh->e_phoff
                                                                     + i * eh->e_phentsize);
                if (ph->p_type == PT_LOAD)
                    end = qMax(end, ph->p_offset + ph->p_filesz);
            }
            QVERIFY(end > eh->e_phoff + eh->e_phnum * eh->e_phentsize);
            eh->e_shnum = 0;
            eh->e_shoff = 0;
            bytes.truncate(qsizetype(end - 1));
        } else if (damage == QLatin1String("phoff"))
            eh->e_phoff = quint64(bytes.size()) - 8;
        else if (damage == QLatin1String("machine"))
            eh->e_machine = eh->e_machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
        else if (damage == QLatin1String("class"))
            eh->e_ident[EI_CLASS] = ELFCLASS32;
        else if (damage == QLatin1String("exec"))
            eh->e_type = ET_EXEC;
        else if (damage == QLatin1String("text"))
            bytes = "not a library at all\n";
        else if (damage == QLatin1String("empty"))
            bytes.clear();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.so"));
        write(path, bytes);
        const QString problem = SharedLibraryProblem(path);
        if (reason.isEmpty())
            QCOMPARE(problem, QString());
        else
            QVERIFY2(problem.contains(reason), qPrintable(problem));
    }

    // A plug-in cut short (as a broken copy leaves it) does not end the start:
    // it is skipped and named, the whole one beside it is offered.
    void aTruncatedPluginIsSkippedAndNamed()
    {
        TestDb db;
        const QString folder = AppHome::file(QStringLiteral("plugins"));
        put(QStringLiteral("merlo_sample_plugin.so"), folder + QStringLiteral("/whole.so"));
        QFile built(QStringLiteral(MERLO_TEST_PLUGINS "/merlo_sample_plugin.so"));
        QVERIFY(built.open(QIODevice::ReadOnly));
        write(folder + QStringLiteral("/cut.so"), built.read(3000));
        MsgBoxRecorder boxes;
        TfrmMain w;
        testkit::LogInMain(w, db);
        QCOMPARE(boxes.shown.size(), size_t(1));
        QVERIFY2(boxes.lastText().contains(folder + QStringLiteral("/cut.so")), qPrintable(boxes.lastText()));
        QVERIFY(!boxes.lastText().contains(QStringLiteral("whole.so")));
        QCOMPARE(w.MenuExtplugins->actions().size(), 1);
        QCOMPARE(w.MenuExtplugins->actions().front()->text(), QStringLiteral("产品清单（示例插件）"));
        boxes.answer(true);
    }
};

MERLO_GUARDED_TEST_MAIN(TestPlugins)
#include "tst_db_plugins.moc"
