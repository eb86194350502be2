// The product editor driven as a user drives it: typed entries, refusals with
// their texts and focus, the duplicate rule of cprepeathint, what is stored,
// the photo and the expanded state.

#include "BoxWidth.h"
#include "MsgBox.h"
#include "ProductFixtures.h"
#include "Settings.h"
#include "TestDb.h"
#include "uniAddGuige.h"

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Replaces the content of a line edit or an editable combo box through key events, so the dialog
// sees the same signals as with a user. The old text is selected and deleted first; otherwise the
// new text would be added to what the dialog had already filled in. QVERIFY returns from this
// helper only, so after a failure here the calling test runs on.
void type(QWidget* box, const QString& text)
{
    // For a combo box this cast gives null and the box's inner line edit takes its place. A combo
    // box that is not editable has no line edit, which the check below reports.
    QLineEdit* edit = qobject_cast<QLineEdit*>(box);
    if (auto* combo = qobject_cast<QComboBox*>(box))
        edit = combo->lineEdit();
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    fx::typeText(edit, text);
}

// Owns one product dialog, shown and active once construction ends and destroyed with the scope.
// Tests use inner blocks to close one dialog before opening the next. The default class "1"
// matches the class row that the tests insert beforehand.
struct Editor {
    TfrmAddGuige dlg;

    explicit Editor(bool isNew, const QString& id = QStringLiteral("0"), const QString& classId = QStringLiteral("1"))
    {
        // These fields go in before show(): nothing else is called before the tests read the title
        // and the loaded record, so a later assignment would come too late.
        dlg.l_IFNEW = isNew;
        dlg.l_ModelID = id;
        dlg.l_ClassID = classId;
        dlg.l_ClassName = QStringLiteral("电线");
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The focus checks need an active window, because hasFocus() stays false for a widget in
        // an inactive one.
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
    }

    // The click is handled before this returns, so callers can check messages, flags and table
    // rows directly afterwards.
    void ok() { QTest::mouseClick(dlg.btnYES, Qt::LeftButton); }
};

int productCount()
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cqproduct")).toInt();
}

} // namespace

// Each test builds its own TestDb, adds fixture rows and only then opens an Editor, since the
// dialog fills itself from the tables. The database is declared first and is therefore destroyed
// last, after any dialog that uses it.
class TestProductEditor : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row. SysParas is global and the duplicate
    // test changes cprepeathint, so the value is put back to "1" here.
    void init()
    {
        fx::loginAdmin();
        SysParas.cprepeathint = QStringLiteral("1");
    }

    // One dialog goes through a chain of refusals and ends with a successful save, which shows
    // that a refusal leaves it usable. The row count stays 0 until the last step.
    void refusesBlankModelAndSpecificationAndBadNumbers()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电线"), 1);
        MsgBoxRecorder boxes;
        Editor e(true);
        QCOMPARE(e.dlg.windowTitle(), QStringLiteral("新增物料  分类:电线"));
        type(e.dlg.edUnit, QStringLiteral("米"));
        e.ok();
        QCOMPARE(boxes.lastText(), QStringLiteral("【物料型号】和 【规格】必须录入一个！"));
        QCOMPARE(boxes.shown.back().kind, MsgBox::Kind::Information);
        QCOMPARE(boxes.shown.back().caption, QStringLiteral("禾岚科技"));
        QTRY_VERIFY(e.dlg.edXinghao->hasFocus());
        // This refusal comes before the blank pieces box is turned into "0"; the price refusal
        // further down comes after it.
        QVERIFY(e.dlg.edJIANQTY->text().isEmpty());

        // A specification alone satisfies the model-or-specification rule, so the next refusal is
        // about the price. "1,000" fails because of its thousands separator.
        type(e.dlg.edGuige, QStringLiteral("2.5"));
        type(e.dlg.edFactoryPrice, QStringLiteral("1,000"));
        e.ok();
        QCOMPARE(boxes.lastText(), QStringLiteral("【厂价】输入错误！"));
        QTRY_VERIFY(e.dlg.edFactoryPrice->hasFocus());
        // The blank pieces box shows "0" although the save was refused.
        QCOMPARE(e.dlg.edJIANQTY->text(), QStringLiteral("0"));
        QVERIFY(e.dlg.isVisible());
        QVERIFY(!e.dlg.l_IFOK);
        QCOMPARE(productCount(), 0);

        // A factory price below zero is refused as the import refuses it.
        type(e.dlg.edFactoryPrice, QStringLiteral("-5"));
        e.ok();
        QCOMPARE(boxes.lastText(), QStringLiteral("【出厂价】不能是负数！"));
        QTRY_VERIFY(e.dlg.edFactoryPrice->hasFocus());
        QVERIFY(e.dlg.isVisible());
        QCOMPARE(productCount(), 0);
        // Only the price is corrected; unit and specification are still in the boxes from the
        // earlier attempts.
        type(e.dlg.edFactoryPrice, QStringLiteral("5"));
        e.ok();
        QCOMPARE(productCount(), 1);
    }

    // The column "stored" counts the product already present: 1 means the new one was not saved, 2
    // means it was. "answers" holds the replies for the question boxes, and an empty message means
    // that no box is expected.
    void duplicateModelFollowsTheParameter_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stored");
        QTest::newRow("1 refuses") << "1" << QList<bool>{}
                                   << "【物料型号+规格】已经使用，系统不允许有重复的物料型号+规格存在，请重新输入！"
                                   << 1;
        QTest::newRow("2 asks, yes stores")
            << "2" << QList<bool>{true} << "【物料型号+规格】已经使用，是否继续保存？" << 2;
        QTest::newRow("2 asks, no keeps")
            << "2" << QList<bool>{false} << "【物料型号+规格】已经使用，是否继续保存？" << 1;
        QTest::newRow("other value does not test") << "0" << QList<bool>{} << "" << 2;
    }
    void duplicateModelFollowsTheParameter()
    {
        QFETCH(QString, hint);
        QFETCH(QList<bool>, answers);
        QFETCH(QString, message);
        QFETCH(int, stored);
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电线"), 1);
        // The stored pair is "A" and "BC", while the test types "AB" and "C". Neither field
        // matches by itself, but both pairs join to "ABC", so the duplicate rule is shown to
        // compare the joined text.
        fx::product({1, 1, QStringLiteral("线"), QStringLiteral("A"), QStringLiteral("BC")});
        SysParas.cprepeathint = hint;
        MsgBoxRecorder boxes;
        // Replies are queued before the click, because the question is asked and answered while
        // the save is running.
        for (bool a : answers)
            boxes.answer(a);
        Editor e(true);
        type(e.dlg.edXinghao, QStringLiteral("AB"));
        type(e.dlg.edGuige, QStringLiteral("C"));
        type(e.dlg.edUnit, QStringLiteral("米"));
        e.ok();
        QCOMPARE(boxes.lastText(), message);
        if (!message.isEmpty())
            QCOMPARE(boxes.shown.size(), size_t(1));
        QCOMPARE(productCount(), stored);
        QCOMPARE(e.dlg.l_IFOK, stored == 2);
        // A refusal and a "no" both lead back to the model box.
        if (stored == 1)
            QTRY_VERIFY(e.dlg.edXinghao->hasFocus());
    }

    // The two fixture products fix the expected numbers: id 4 is the largest id, and index 3 is
    // the largest in class 1. The new row therefore gets id 5 and index 4.
    void storesANewProductAsTyped()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电线"), 1);
        fx::productClass(2, 0, QStringLiteral("电缆"), 2);
        fx::product(
            {4, 2, QStringLiteral("缆"), QStringLiteral("YJV"), QStringLiteral("1"), {}, QStringLiteral("ab-1")});
        fx::product({2, 1, QStringLiteral("线"), QStringLiteral("BV"), QStringLiteral("1"), {}, {}, 0, 3});
        MsgBoxRecorder boxes;
        Editor e(true);
        QCOMPARE(e.dlg.edUnit->count(), 6); // the units of cqunit
        type(e.dlg.edXinghao, QStringLiteral("BVR"));
        type(e.dlg.edGuige, QStringLiteral(" 2.5 "));
        type(e.dlg.edname, QStringLiteral("铜芯线"));
        type(e.dlg.edUnit, QStringLiteral("卷"));
        // The stored barcode is "ab-1", so this refusal shows that the comparison ignores case,
        // and that it looks beyond the new product's class: the holder is in class 2.
        type(e.dlg.edtiaoma, QStringLiteral("AB-1"));
        type(e.dlg.edSalePrice[0], QStringLiteral(" 12.5 "));
        e.ok();
        QCOMPARE(boxes.lastText(), QStringLiteral("【条形码】已经使用，系统不允许有重复的条形码存在，请重新输入！"));
        QTRY_VERIFY(e.dlg.edtiaoma->hasFocus());
        // Only the barcode is typed again; the values checked below come from the first round of
        // typing.
        type(e.dlg.edtiaoma, QStringLiteral("AB-2"));
        e.ok();
        QVERIFY(e.dlg.l_IFOK);
        QVERIFY(!e.dlg.isVisible());
        QSqlQuery q = sql::exec(
            QStringLiteral("SELECT FModelID, FClassID, FIndex, FGuige, FUnit, FSalePrice1, FMinStock, FMaxStock, "
                           "FJIANQTY, ftiaoma FROM cqproduct WHERE FXinghao = 'BVR'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 5); // largest + 1
        QCOMPARE(q.value(1).toInt(), 1); // the class the opener chose
        QCOMPARE(q.value(2).toInt(), 4); // largest in its class + 1
        // Typed as " 2.5 ", so the surrounding blanks are removed before storing.
        QCOMPARE(q.value(3).toString(), QStringLiteral("2.5"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("卷"));
        QCOMPARE(q.value(5).toDouble(), 12.5);
        QCOMPARE(q.value(6).toDouble(), -1.0); // blank minimum
        QCOMPARE(q.value(7).toDouble(), -1.0); // blank maximum
        // A blank pieces box is stored as 0, unlike the blank stock limits, which become -1.
        QCOMPARE(q.value(8).toDouble(), 0.0);
        QCOMPARE(q.value(9).toString(), QStringLiteral("AB-2"));
    }

    // Product 3 belongs to class 2 but is opened with class 1. The title shows the opener's class
    // name, while the save must leave FClassID at 2.
    void editShowsStoredTextsAndKeepsTheClass()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电线"), 1);
        fx::productClass(2, 0, QStringLiteral("电缆"), 2);
        fx::product({3, 2, QStringLiteral("缆"), QStringLiteral("YJV"), QStringLiteral("3*4")});
        // A negative price from an older database.
        sql::exec(QStringLiteral("UPDATE cqproduct SET FMinStock = -1, FFactoryPrice = 100, FMemo3 = 'm3', "
                                 "FSalePrice2 = -8 WHERE FModelID = 3"));
        // The caption has blanks around it to show that the label is trimmed. FMemo3 is edMemo[2]
        // and lbMemo[2], as the arrays count from zero.
        sql::exec(QStringLiteral(
            "UPDATE picxGridsetting SET fshowname = ' 颜色 ' WHERE ftablename = 'cqproduct' AND ffieldname = 'FMemo3'"));
        sql::exec(QStringLiteral(
            "UPDATE picxGridsetting SET fshowname = '' WHERE ftablename = 'cqproduct' AND ffieldname = 'FMemo4'"));
        MsgBoxRecorder boxes;
        // Opened with another class, as from a search: the class stays.
        Editor e(false, QStringLiteral("3"), QStringLiteral("1"));
        QCOMPARE(e.dlg.windowTitle(), QStringLiteral("编辑物料  分类:电线"));
        QCOMPARE(e.dlg.edMinstock->text(), QStringLiteral("-1"));
        QCOMPARE(e.dlg.edFactoryPrice->text(), QStringLiteral("100"));
        QCOMPARE(e.dlg.edMemo[2]->text(), QStringLiteral("m3"));
        QCOMPARE(e.dlg.lbMemo[2]->text(), QStringLiteral("颜色"));
        QCOMPARE(e.dlg.lbMemo[3]->text(), QStringLiteral("备注4:"));            // a blank caption relabels nothing
        QCOMPARE(e.dlg.lbLinkProperty[0]->text(), QStringLiteral("关联属性1")); // the seeded caption
        type(e.dlg.edname, QStringLiteral("电力电缆"));
        e.ok();
        QVERIFY(e.dlg.l_IFOK);
        QCOMPARE(fx::value(QStringLiteral("SELECT FName FROM cqproduct WHERE FModelID = 3")),
                 QStringLiteral("电力电缆"));
        QCOMPARE(fx::value(QStringLiteral("SELECT FClassID FROM cqproduct WHERE FModelID = 3")), QStringLiteral("2"));
        // No box at all: the untouched -8 in FSalePrice2 did not stop the save.
        QVERIFY(boxes.shown.empty());
        // Saved untouched, the negative price stays; typed, it is refused.
        QCOMPARE(fx::value(QStringLiteral("SELECT FSalePrice2 FROM cqproduct WHERE FModelID = 3")), QStringLiteral("-8"));
        Editor again(false, QStringLiteral("3"), QStringLiteral("1"));
        type(again.dlg.edSalePrice[1], QStringLiteral("-9"));
        again.ok();
        // The list holds a single text, so the first save added none and the second was refused
        // once.
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("【销售价2】不能是负数！")});
        QVERIFY(!again.dlg.l_IFOK);
        QCOMPARE(fx::value(QStringLiteral("SELECT FSalePrice2 FROM cqproduct WHERE FModelID = 3")), QStringLiteral("-8"));
    }

    // Photo changes are written straight to the product row, without waiting for the save button.
    // That needs an existing row, so a new product is refused for both adding and clearing.
    void photoIsStoredAtOnceAndOnlyForAStoredProduct()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电线"), 1);
        fx::product({3, 1, QStringLiteral("线"), QStringLiteral("BV"), QStringLiteral("1")});
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.jpg"));
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(file, "JPG"));
        MsgBoxRecorder boxes;
        {
            Editor fresh(true);
            QTest::mouseClick(fresh.dlg.sbaddphoto, Qt::LeftButton);
            QCOMPARE(boxes.lastText(), QStringLiteral("必须在编辑状态下才能添加图片，请先保存！"));
            QTest::mouseClick(fresh.dlg.sbclearphoto, Qt::LeftButton);
            QCOMPARE(boxes.lastText(), QStringLiteral("必须在编辑状态下才能清除图片，请先保存！"));
        }
        {
            Editor e(false, QStringLiteral("3"));
            QVERIFY(!e.dlg.hasPhoto());
            e.dlg.AddPhotoFromFile(file);
            QVERIFY(e.dlg.hasPhoto());
            QTest::mouseClick(e.dlg.btnNO, Qt::LeftButton); // cancel keeps the photo
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The column must equal the file byte for byte, so the picture is stored as read and not
        // encoded again.
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FPhoto FROM cqproduct WHERE FModelID = 3")).toByteArray(),
                 f.readAll());
        {
            Editor again(false, QStringLiteral("3"));
            QVERIFY(again.dlg.hasPhoto());
            QTest::mouseClick(again.dlg.sbclearphoto, Qt::LeftButton);
            QVERIFY(!again.dlg.hasPhoto());
        }
        // The dialog was dropped without a click on save, yet the column is already NULL.
        QVERIFY(sql::scalar(QStringLiteral("SELECT FPhoto FROM cqproduct WHERE FModelID = 3")).isNull());
        // A file that is no picture is refused and nothing is stored.
        QFile bad(dir.filePath(QStringLiteral("bad.jpg")));
        // The name ends in .jpg, so only the content can give it away. The file is closed before
        // use so that the text is flushed to disk.
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        bad.close();
        Editor e(false, QStringLiteral("3"));
        e.dlg.AddPhotoFromFile(bad.fileName());
        QCOMPARE(boxes.shown.back().kind, MsgBox::Kind::Error);
        QVERIFY(!e.dlg.hasPhoto());
        QVERIFY(sql::scalar(QStringLiteral("SELECT FPhoto FROM cqproduct WHERE FModelID = 3")).isNull());
    }

    // The stored value is "2" for expanded and "1" for short, and a missing key counts as short.
    // Three dialogs in turn check that each one opens in the state the previous one left.
    void expandedStateIsRememberedPerMachine()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电线"), 1);
        {
            Editor e(true);
            QVERIFY(!e.dlg.isExpanded()); // missing key: the short dialog
            QVERIFY(!e.dlg.gbMemo->isVisible());
            QTest::mouseClick(e.dlg.sbmore2, Qt::LeftButton);
            QVERIFY(e.dlg.isExpanded());
            QVERIFY(e.dlg.gbMemo->isVisible());
            QVERIFY(e.dlg.gbLinkProperty->isVisible());
            // Read while the dialog is still open: the click itself writes the setting, not the
            // closing.
            QCOMPARE(settings::Read(settings::FormShowProductExpand), QStringLiteral("2"));
        }
        {
            Editor e(true);
            QVERIFY(e.dlg.isExpanded());
            QTest::mouseClick(e.dlg.sbmore2, Qt::LeftButton);
            QCOMPARE(settings::Read(settings::FormShowProductExpand), QStringLiteral("1"));
        }
        Editor e(true);
        QVERIFY(!e.dlg.isExpanded());
    }

    void everyNumberBoxShowsWhatIsTyped_data()
    {
        QTest::addColumn<int>("pointSize"); // 0: the default font
        QTest::newRow("default font") << 0;
        QTest::newRow("large font") << 16;
    }
    // Measures whether the boxes are wide enough for their text, in the short and in the expanded
    // dialog, with the default and a larger font.
    void everyNumberBoxShowsWhatIsTyped()
    {
        QFETCH(int, pointSize);
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电线"), 1);
        const QFont before = QApplication::font();
        // The application font is changed before the dialog is built, so that its widgets and
        // layout start out with it.
        if (pointSize > 0) {
            QFont f = before;
            f.setPointSize(pointSize);
            QApplication::setFont(f);
        }
        {
            Editor e(true);
            QList<QLineEdit*> boxes{e.dlg.edFactoryPrice, e.dlg.edcbprice,  e.dlg.edProcurePrice, e.dlg.edStockPrice,
                                    e.dlg.edMinstock,     e.dlg.edMaxstock, e.dlg.edWeight,       e.dlg.edTCL};
            for (QLineEdit* p : e.dlg.edSalePrice)
                boxes << p;
            // Eight named boxes plus the five sale prices; the count guards against a box dropping
            // out of the check unnoticed.
            QCOMPARE(boxes.size(), 13);
            const QString typed = QStringLiteral("98500.00");
            for (QLineEdit* box : boxes) {
                type(box, typed);
                // The width is taken from the box's own font, so the limit grows with the large
                // font row.
                const int needed = QFontMetrics(box->font()).horizontalAdvance(typed);
                QVERIFY2(TextRoomOf(box) >= needed, qPrintable(QStringLiteral("%1: %2 px for %3 px of text")
                                                                   .arg(box->objectName())
                                                                   .arg(TextRoomOf(box))
                                                                   .arg(needed)));
            }
            // The codes and the barcode show whole as well.
            for (QLineEdit* box : {e.dlg.edBianma, e.dlg.edtiaoma, e.dlg.edXinghao, e.dlg.edGuige}) {
                // A 13-digit code serves as the sample width; nothing is typed into these boxes.
                const int needed = QFontMetrics(box->font()).horizontalAdvance(QStringLiteral("6921933330003"));
                QVERIFY2(TextRoomOf(box) >= needed, qPrintable(box->objectName()));
            }
            // The tall dialog squeezes nothing either.
            QTest::mouseClick(e.dlg.sbmore2, Qt::LeftButton);
            QVERIFY(e.dlg.isExpanded());
            // Lets pending layout events run, so that the widths measured next are those of the
            // expanded dialog.
            QTest::qWait(0);
            for (QLineEdit* box : boxes)
                QVERIFY(TextRoomOf(box) >= QFontMetrics(box->font()).horizontalAdvance(typed));
            // Folds the dialog again because the state is remembered: if it stayed expanded, the
            // single click in a later row could fold it instead.
            QTest::mouseClick(e.dlg.sbmore2, Qt::LeftButton);
        }
        QApplication::setFont(before);
    }

    // After a save, l_ModelID holds the new id in place of the "0" it was opened with, so the
    // opener can find the row. With 7 as the largest id, the new one is 8.
    void savedProductIdIsHandedBack()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电线"), 1);
        fx::product({7, 1, QStringLiteral("线"), QStringLiteral("A"), QStringLiteral("1")});
        Editor e(true);
        type(e.dlg.edXinghao, QStringLiteral("BV"));
        type(e.dlg.edUnit, QStringLiteral("米"));
        e.ok();
        QVERIFY(e.dlg.l_IFOK);
        QCOMPARE(e.dlg.l_ModelID, QStringLiteral("8"));
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FXinghao FROM cqproduct WHERE FModelID=8")).toString(),
                 QStringLiteral("BV"));
    }
};

// Supplies main() with a QApplication and runs the test slots. The moc include has to follow
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestProductEditor)
#include "tst_db_producteditor.moc"
