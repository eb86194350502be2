// Staff and contacts: the store, the browser "职员资料" and the person editor
// with its photo, driven offscreen.

#include "GridLayouts.h"
#include "LinkerStore.h"
#include "MsgBox.h"
#include "PartnerTestKit.h"
#include "TestDb.h"
#include "uniAddLinkerClass.h"
#include "uniLinker.h"
#include "uniModLinker.h"
#include "workbook/WorkbookReader.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Classes and persons share this one table; the SQL in these tests picks out persons by FParentID
// <> 0.
const QString T = QStringLiteral("piperlink");

// Writes a small JPEG into dir and returns its path; the file lasts only as long as dir does. The
// format is passed explicitly, so the spelling of the extension has no say in it. The size of 14
// by 12 is what the photo test later expects of the shown pixmap, so change both together.
QString writeJpeg(const QTemporaryDir& dir, const QString& name, QColor colour)
{
    QImage img(14, 12, QImage::Format_RGB32);
    img.fill(colour);
    const QString path = dir.filePath(name);
    img.save(path, "JPG");
    return path;
}

using Browser = kit::BrowserOf<TfrmLinker>;

} // namespace

// Each test opens its own TestDb, seeds rows through kit, then works the window by mouse and
// keyboard and checks the grid, the table, the messages and the log. A handler for a modal dialog
// is registered before the click that opens it, because the click returns only once the dialog is
// closed. The flag it hands back then proves that the dialog really came up.
class TestLinkers : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function, so a login switched inside one test does not
    // reach the next.
    void init() { kit::loginAdmin(); }

    void everyColumnLandsInItsPlace()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("同事"));
        kit::addRecord(T, 1, QStringLiteral("老人"), 4);
        linkers::Values v;
        // Every column gets a value that contains its own name, so two columns swapped in the save
        // or the load would show. The blanks around it test trimming: " v_fname " must come back
        // as "v_fname".
        for (const QString& c : linkers::UpdateColumns())
            v.insert(c, QStringLiteral(" v_%1 ").arg(c));
        // A new person: the id passed is 0 and the class is 1.
        QVERIFY(linkers::SaveLinker(v, true, 0, 1, QDate(2024, 6, 1)).ok);
        // The row just inserted has the highest id, which is how the test finds it.
        const int id = sql::scalar(QStringLiteral("select max(FItemID) from piperlink")).toInt();
        const linkers::Values stored = linkers::LoadLinker(id);
        for (const QString& c : linkers::UpdateColumns()) {
            // The parent is left out because it is taken from the class argument: 1 is stored, not
            // the text "v_fparentid".
            if (c != QLatin1String("fparentid"))
                QCOMPARE(stored.value(c), QStringLiteral("v_%1").arg(c));
        }
        QCOMPARE(stored.value(QStringLiteral("fparentid")), QStringLiteral("1"));
        // The order continues within the class: the person already there was added with 4, so the
        // new one gets 5.
        QCOMPARE(stored.value(QStringLiteral("findex")), QStringLiteral("5"));
        QCOMPARE(stored.value(QStringLiteral("fadddate")), QStringLiteral("2024-06-01"));
        QCOMPARE(stored.value(QStringLiteral("fhide")), QStringLiteral("0"));
        // An edit keeps the date and the order.
        v.insert(QStringLiteral("fname"), QStringLiteral("改名"));
        // The same values go in again with only the name changed, along with a later date that the
        // edit has to ignore.
        QVERIFY(linkers::SaveLinker(v, false, id, 1, QDate(2025, 1, 1)).ok);
        QCOMPARE(kit::value(T, QStringLiteral("fname"), id), QStringLiteral("改名"));
        QCOMPARE(kit::value(T, QStringLiteral("fadddate"), id), QStringLiteral("2024-06-01"));
    }

    // The text is looked for anywhere in the name, fmobile, ffamilyphone and fxiaolingtong, and in
    // all classes at once. 孙八 has the number only in fofficephone and must not be found.
    void searchLooksInFourColumns()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("甲"));
        kit::addClass(T, 2, QStringLiteral("乙"));
        kit::addRecord(T, 1, QStringLiteral("王五"), 1, {{QStringLiteral("fmobile"), QStringLiteral("13800")}});
        kit::addRecord(T, 2, QStringLiteral("赵六"), 1,
                       {{QStringLiteral("ffamilyphone"), QStringLiteral("0571-13800")}});
        kit::addRecord(T, 1, QStringLiteral("钱七"), 2, {{QStringLiteral("fxiaolingtong"), QStringLiteral("x13800")}});
        kit::addRecord(T, 1, QStringLiteral("孙八"), 3, {{QStringLiteral("fofficephone"), QStringLiteral("13800")}});
        kit::addRecord(T, 1, QStringLiteral("13800号"), 4);
        const QStringList fields{QStringLiteral("FName")};
        QStringList found;
        QSqlQuery q = linkers::Search(fields, QStringLiteral("13800"));
        while (q.next())
            found << q.value(0).toString();
        // The list comparison also fixes the order. The hits were added with 1, 1, 2 and 4, so the
        // order number comes before the class here.
        QCOMPARE(found, (QStringList{QStringLiteral("王五"), QStringLiteral("赵六"), QStringLiteral("钱七"),
                                     QStringLiteral("13800号")}));
    }

    void twoPersonsOfOneNameAndBlankNames()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("同事"));
        kit::addClass(T, 2, QStringLiteral("客户方"));
        // With two classes the browser starts on the first one, which is why the new persons are
        // expected under FParentID = 1. With a single class nothing is selected at the start, and
        // a test has to select it itself.
        Browser b;
        MsgBoxRecorder rec;
        // The same person is entered twice, and the second save must pass without a message: a
        // name need not be unique here, unlike in the lists of "辅助资料".
        for (int i = 0; i < 2; ++i) {
            const auto ran = kit::whenModal<TfrmModLinker>([](TfrmModLinker* d) {
                QCOMPARE(d->windowTitle(), QStringLiteral("联系人资料"));
                kit::type(d->fname, QStringLiteral("张伟"));
                d->fsex->setCurrentText(QStringLiteral("男"));
                d->PageControl1->setCurrentIndex(1);
                kit::type(d->edit(QStringLiteral("fcompany")), QStringLiteral("华南线缆"));
                QTest::mouseClick(d->btnSave, Qt::LeftButton);
            });
            QTest::mouseClick(b.w->sbAddLinker, Qt::LeftButton);
            QVERIFY(*ran);
        }
        QCOMPARE(b.names(), (QStringList{QStringLiteral("张伟"), QStringLiteral("张伟")}));
        QCOMPARE(
            kit::count(QStringLiteral("select count(*) from piperlink where FName = '张伟' and fcompany = '华南线缆' "
                                      "and fsex = '男' and FParentID = 1")),
            2);
        // Numbering starts at 1 in an empty class, so two saves end at 2.
        QCOMPARE(sql::scalar(QStringLiteral("select max(findex) from piperlink where FParentID = 1")).toInt(), 2);
        QVERIFY(rec.shown.empty());

        const auto ran = kit::whenModal<TfrmModLinker>([&rec](TfrmModLinker* d) {
            // Starting from the third page shows that the refusal brings the first page back and
            // puts the focus on the name. On the first page the check would pass without any
            // switch.
            d->PageControl1->setCurrentIndex(2);
            kit::type(d->fname, QStringLiteral("  "));
            QTest::mouseClick(d->btnSave, Qt::LeftButton);
            QCOMPARE(rec.lastText(), QStringLiteral("请输入【姓名】。"));
            QCOMPARE(int(rec.shown.back().kind), int(MsgBox::Kind::Error));
            QCOMPARE(d->PageControl1->currentIndex(), 0);
            QCOMPARE(d->focusWidget(), d->fname);
            QTest::mouseClick(d->btnExit, Qt::LeftButton);
        });
        QTest::mouseClick(b.w->sbAddLinker, Qt::LeftButton);
        QVERIFY(*ran);
        // The blank name was refused and the dialog left, so there are still two persons.
        QCOMPARE(kit::count(QStringLiteral("select count(*) from piperlink where FParentID <> 0")), 2);
        // Three log rows for two saved persons: the attempt that was abandoned is logged as well,
        // so the log does not count saves.
        QCOMPARE(kit::logRows(),
                 (QStringList{QStringLiteral("职员资料|新增职员资料|"), QStringLiteral("职员资料|新增职员资料|"),
                              QStringLiteral("职员资料|新增职员资料|")}));
    }

    void photosOfANewPersonWaitForTheSave()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("同事"));
        TfrmModLinker d;
        // The dialog runs without the browser here, so the test fills in what it works from before
        // showing it: a new person, id 0, class 1.
        d.l_IFNEW = true;
        d.l_ItemID = QStringLiteral("0");
        d.l_ParentID = QStringLiteral("1");
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        MsgBoxRecorder rec;
        QTest::mouseClick(d.sbaddphoto, Qt::LeftButton);
        QTest::mouseClick(d.sbclearphoto, Qt::LeftButton);
        // As long as the person is unsaved there is no row to hold a picture, so adding and
        // clearing are both refused, each with its own text.
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("必须在编辑状态下才能添加照片，请先保存！"),
                                           QStringLiteral("必须在编辑状态下才能清除照片，请先保存！")}));
        QVERIFY(!d.hasPhoto());
    }

    void photoIsStoredAtOnceAndCleared()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("同事"));
        const int id = kit::addRecord(T, 1, QStringLiteral("李雷"), 1,
                                      {{QStringLiteral("fmobile"), QStringLiteral("139")}});
        QTemporaryDir dir;
        const QString jpg = writeJpeg(dir, QStringLiteral("li.JPG"), Qt::red);
        QFile f(jpg);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The database must give back exactly these bytes. Decoding and saving the picture again
        // would fail this, since JPEG loses detail each time.
        const QByteArray bytes = f.readAll();

        Browser b;
        b.w->tvlinker->setCurrentItem(b.w->tvlinker->topLevelItem(0)); // one class is not selected at start
        QCOMPARE(b.names(), QStringList{QStringLiteral("李雷")});
        auto ran = kit::whenModal<TfrmModLinker>([&jpg](TfrmModLinker* d) {
            QCOMPARE(d->fname->text(), QStringLiteral("李雷"));
            QCOMPARE(d->edit(QStringLiteral("fmobile"))->text(), QStringLiteral("139"));
            QVERIFY(!d->hasPhoto());
            // The answer to the file dialog is prepared before the click too, for that dialog
            // opens on top of the person editor and would otherwise wait for a user.
            const auto picked = kit::answerFileDialog(jpg);
            QTest::mouseClick(d->sbaddphoto, Qt::LeftButton);
            QVERIFY(*picked);
            QVERIFY(d->hasPhoto());
            QTest::mouseClick(d->btnExit, Qt::LeftButton); // stored without "保存"
        });
        // Row 0 holds the headings, so row 1 is the first person.
        kit::doubleClickCell(b.w->advgrid, b.col("FName"), 1);
        QVERIFY(*ran);
        QCOMPARE(linkers::LoadLinkerPhoto(id), bytes);
        // Opening the person leaves the one log row; storing the photo adds none.
        QCOMPARE(kit::logRows(), QStringList{QStringLiteral("职员资料|编辑职员|李雷")});

        // The same flag variable is used again, now for a second visit to the same person.
        ran = kit::whenModal<TfrmModLinker>([](TfrmModLinker* d) {
            QVERIFY(d->hasPhoto());                              // shown again from the database
            QCOMPARE(d->iphoto->pixmap().size(), QSize(14, 12)); // not stretched
            QTest::mouseClick(d->sbclearphoto, Qt::LeftButton);
            QVERIFY(!d->hasPhoto());
            QTest::mouseClick(d->btnExit, Qt::LeftButton);
        });
        kit::doubleClickCell(b.w->advgrid, b.col("FName"), 1);
        QVERIFY(*ran);
        // isNull is stricter than isEmpty: a cleared photo must load as a null array, not as one
        // of zero length.
        QVERIFY(linkers::LoadLinkerPhoto(id).isNull());
    }

    void aFileThatIsNoPictureIsNotStored()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("同事"));
        const int id = kit::addRecord(T, 1, QStringLiteral("韩梅梅"), 1);
        QTemporaryDir dir;
        // The name promises a JPEG but the content is plain text, so only a look at the content
        // can tell.
        QFile bad(dir.filePath(QStringLiteral("bad.JPG")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        // Closing writes the buffered text to disk before the dialog reads the file.
        bad.close();
        TfrmModLinker d;
        d.l_IFNEW = false;
        d.l_ItemID = QString::number(id);
        d.l_ParentID = QStringLiteral("1");
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        MsgBoxRecorder rec;
        // Called directly, so no file dialog is needed. The message names the file without its
        // folder.
        d.AddPhotoFile(bad.fileName());
        QCOMPARE(rec.lastText(), QStringLiteral("无法识别的图片文件：bad.JPG"));
        QVERIFY(linkers::LoadLinkerPhoto(id).isNull());
        // A person deleted meanwhile: the store fails and the picture is not shown.
        sql::exec(QStringLiteral("delete from piperlink where FItemID = :id"), {{QStringLiteral("id"), id}});
        // This picture is valid, so the failure can come only from the missing row. Only the start
        // of the message is compared, which leaves the reason after the colon open.
        d.AddPhotoFile(writeJpeg(dir, QStringLiteral("ok.jpg"), Qt::blue));
        QVERIFY(rec.lastText().startsWith(QStringLiteral("照片保存失败：")));
        QVERIFY(!d.hasPhoto());
    }

    // The person belongs to class 2 while class 1 is selected in the tree. A save that took its
    // parent from the tree instead of from the person would move him to class 1.
    void editingASearchHitKeepsItsClass()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("甲"));
        kit::addClass(T, 2, QStringLiteral("乙"));
        const int id = kit::addRecord(T, 2, QStringLiteral("远方"), 1,
                                      {{QStringLiteral("fmobile"), QStringLiteral("777")}});
        Browser b; // 甲 selected
        b.w->edsearch->setText(QStringLiteral("777"));
        QTest::keyClick(b.w->edsearch, Qt::Key_Return);
        QCOMPARE(b.names(), QStringList{QStringLiteral("远方")});
        kit::whenModal<TfrmModLinker>([](TfrmModLinker* d) { QTest::mouseClick(d->btnSave, Qt::LeftButton); });
        kit::doubleClickCell(b.w->advgrid, b.col("FName"), 1);
        QCOMPARE(kit::value(T, QStringLiteral("FParentID"), id).toInt(), 2);
    }

    void classesAndDeletes()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("唯一"));
        Browser b;
        b.w->tvlinker->setCurrentItem(b.w->tvlinker->topLevelItem(0));
        // The person is added behind the browser's back, after the class was selected, so the
        // refusal has to come from the table and not from the rows in the grid.
        kit::addRecord(T, 1, QStringLiteral("隐身"), 1, {}, 1);
        MsgBoxRecorder rec;
        QTest::mouseClick(b.w->sbdelete, Qt::LeftButton);
        QCOMPARE(rec.texts(),
                 QStringList{QStringLiteral("联系人分类【唯一】下存在联系人名单，不能删除此联系人分类！")});
        sql::exec(QStringLiteral("delete from piperlink where FParentID <> 0"));
        // The answer must be set before the click, because the question is asked and answered
        // while the click is handled.
        rec.answer(true);
        QTest::mouseClick(b.w->sbdelete, Qt::LeftButton);
        QCOMPARE(b.w->tvlinker->topLevelItemCount(), 0); // the only class may go
        // One row only: the refused attempt before it was not logged.
        QCOMPARE(kit::logRows(), QStringList{QStringLiteral("职员资料|删除职员分类|唯一")});

        const auto ran = kit::whenModal<TfrmAddLinkerClass>([](TfrmAddLinkerClass* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("联系人分类 - 新增"));
            kit::type(d->edClass, QStringLiteral("朋友"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        QTest::mouseClick(b.w->sbaddclass, Qt::LeftButton);
        QVERIFY(*ran);
        QCOMPARE(b.w->tvlinker->topLevelItem(0)->text(0), QStringLiteral("朋友"));
        QCOMPARE(kit::logRows().last(), QStringLiteral("职员资料|新增职员分类|"));

        b.w->tvlinker->setCurrentItem(b.w->tvlinker->topLevelItem(0));
        // The id of the new class is looked up by name, not assumed.
        const int cls = sql::scalar(QStringLiteral("select FItemID from piperlink where FName = '朋友'")).toInt();
        kit::addRecord(T, cls, QStringLiteral("小明"), 1);
        // Selecting the item that is already current emits no signal, so the selection is cleared
        // first to make the browser read the class again and find 小明.
        b.w->tvlinker->setCurrentItem(nullptr);
        b.w->tvlinker->setCurrentItem(b.w->tvlinker->topLevelItem(0));
        QCOMPARE(b.names(), QStringList{QStringLiteral("小明")});
        // The delete button works on the current grid row, so a cell of the person is clicked
        // first.
        kit::clickCell(b.w->advgrid, b.col("FName"), 1);
        rec.answer(true);
        QTest::mouseClick(b.w->sbdeleteLinker, Qt::LeftButton);
        QCOMPARE(rec.lastText(), QStringLiteral("确实要删除联系人【小明】吗？"));
        QCOMPARE(kit::count(QStringLiteral("select count(*) from piperlink where FParentID <> 0")), 0);
        QCOMPARE(kit::logRows().last(), QStringLiteral("职员资料|删除职员资料|小明"));
    }

    void exportAndPermissions()
    {
        TestDb db;
        kit::addClass(T, 1, QStringLiteral("甲"));
        kit::addClass(T, 2, QStringLiteral("乙"));
        kit::addRecord(T, 1, QStringLiteral("周一"), 1);
        Browser b;
        // The user is switched after the browser was built, so the rights must be looked up at the
        // click. These two numbers do not permit the export.
        kit::loginUser({100511, 100512});
        MsgBoxRecorder rec;
        QTest::mouseClick(b.w->sbexcel, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("您没有权限进行此操作！请咨询系统管理员。")});
        // This number alone permits the export but not adding a person, so the next click brings
        // the second refusal.
        kit::loginUser({100513});
        QTest::mouseClick(b.w->sbAddLinker, Qt::LeftButton);
        QCOMPARE(rec.shown.size(), size_t(2));
        // Refused clicks leave no trace in the log; the export further down writes the only row.
        QVERIFY(kit::logRows().isEmpty());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("职员.XLSX"));
        const auto ran = kit::answerFileDialog(path);
        QTest::mouseClick(b.w->sbexcel, Qt::LeftButton);
        QVERIFY(*ran);
        QCOMPARE(rec.lastText(), QStringLiteral("导出完成，文件已保存为：\n%1").arg(path));
        WorkbookReader r;
        QVERIFY2(r.open(path), qPrintable(r.errorText()));
        QCOMPARE(r.sheetNames(), QStringList{QStringLiteral("联系人清单")});
        TextMatrix m;
        QVERIFY(r.readSheet(0, &m));
        // Only the presence of the name in the row is checked, so the order of the columns may
        // change freely.
        QVERIFY(m[1].contains(QStringLiteral("周一")));
        QCOMPARE(kit::logRows(), QStringList{QStringLiteral("职员资料|导出职员资料|")});
    }
};

// The moc output is included after this because a class with Q_OBJECT is defined in a .cpp file
// and not in a header.
QTEST_MAIN(TestLinkers)
#include "tst_db_linkers.moc"
