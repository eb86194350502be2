// The product browser "物料库" driven as a user drives it: the tree, the
// search, the class and product actions with their questions, refusals,
// permission tests and log rows, and the export.

#include "ClassTrees.h"
#include "GridSettingOpener.h"
#include "InputBox.h"
#include "MsgBox.h"
#include "ProductBrowser.h"
#include "ProductFixtures.h"
#include "QtChinese.h"
#include "Settings.h"
#include "TestDb.h"
#include "grid/StringGrid.h"
#include "uniAddClass.h"
#include "uniAddGuige.h"
#include "uniAddModel.h"
#include "uniChangeProductClass.h"
#include "uniProduct.h"
#include "workbook/WorkbookReader.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Drives the product window with simulated clicks and keys and checks what the user sees together
// with what reaches the tables and the log. A test seeds its rows first and then constructs
// Browser, which shows the window and loads the tree and the list. Message boxes and input boxes
// are caught by recorders holding queued answers. Modal dialogs are handled by fx::whenModal,
// which must be set up before the click that opens the dialog, since that click does not return
// until the dialog closes. Grid row 0 holds the captions, so products start at row 1.
const QString kNoPermission = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");

// Two top classes, a sub-class under the first, products in each.
void standardRows()
{
    // The arguments are id, parent id, name and order; parent 0 makes a top class.
    fx::productClass(1, 0, QStringLiteral("电线"), 1);
    fx::productClass(2, 0, QStringLiteral("电缆"), 2);
    fx::productClass(11, 1, QStringLiteral("BV线"), 1);
    // After id and class come name, model, specification, code, barcode, the hidden flag and the
    // order. With orders 2 and 1 the products of class 1 are listed as 2, 1.
    fx::product({1, 1, QStringLiteral("铜线"), QStringLiteral("AB"), QStringLiteral("CD"), {}, {}, 0, 2});
    fx::product({2, 1, QStringLiteral("铝线"), QStringLiteral("X"), QStringLiteral("1"), {}, {}, 0, 1});
    fx::product({3, 2, QStringLiteral("电缆cd"), QStringLiteral("AB-2"), QStringLiteral("3*4")});
    fx::product({4, 11, QStringLiteral("BV"), QStringLiteral("BV"), QStringLiteral("2.5")});
    // Hidden, yet holding both "ab" and "cd", so a search that forgot the hidden flag would return
    // it.
    fx::product({5, 2, QStringLiteral("隐藏ab cd"), QStringLiteral("Z"), QStringLiteral("1"), {}, {}, 1});
}

// The cells of the second row of the first sheet by the caption above them,
// as openpyxl types them: "s:" and the text, or "n:" and the number.
QJsonObject secondRowWithOpenpyxl(const QString& path)
{
    // openpyxl reads the file independently of the program's own workbook code and tells text
    // cells from number cells, which is the point of the export test. If two columns had the same
    // caption, the later one would win.
    const QString script = QStringLiteral(
        "\n"
        "import json, sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
        "rows = list(ws.iter_rows(values_only=True))\n"
        "def typed(v):\n"
        "    if isinstance(v, str): return 's:' + v\n"
        "    if isinstance(v, (int, float)): return 'n:' + repr(v)\n"
        "    return '-'\n"
        "print(json.dumps({str(h): typed(v) for h, v in zip(rows[0], rows[1])}, ensure_ascii=False))\n");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    // On a timeout or a failed script the error output goes to the test log and an empty object
    // comes back, so the comparisons on its cells fail.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning().noquote() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Opens a real product window and offers the gestures of a user on it. QVERIFY and QFAIL in these
// helpers end the helper alone; the calling test runs on with the failure recorded.
struct Browser {
    TfrmProduct frm;
    // Points into frm and is not owned here. It is initialised from frm.browser, so frm has to
    // stay declared before it.
    ProductBrowser* b;

    Browser() : b(frm.browser)
    {
        frm.resize(1000, 600);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        // Keyboard focus belongs to the active window; the hasFocus checks and typed keys depend
        // on this.
        frm.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
    }

    QStringList column(int col) const
    {
        QStringList out;
        // Row 0 is the caption row and is skipped.
        for (int r = 1; r <= b->advgrid->lastDataRow(); ++r)
            out << b->advgrid->cells(col, r);
        return out;
    }

    void clickNode(QTreeWidgetItem* item)
    {
        QVERIFY(item);
        // The click goes to the item's place on screen. A child under a collapsed parent has no
        // such place, so the tree must be expanded before a sub-class is clicked.
        QTest::mouseClick(b->tvproduct->viewport(), Qt::LeftButton, {}, b->tvproduct->visualItemRect(item).center());
    }

    void clickClass(qint32 id)
    {
        // Looks through top classes and their direct children, the two levels the tree has in
        // these tests.
        for (int i = 0; i < b->tvproduct->topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = b->tvproduct->topLevelItem(i);
            if (classtrees::BasesOf(top).FClassID == id)
                return clickNode(top);
            for (int c = 0; c < top->childCount(); ++c) {
                if (classtrees::BasesOf(top->child(c)).FClassID == id)
                    return clickNode(top->child(c));
            }
        }
        QFAIL("no such class node");
    }

    QString selectedName() const
    {
        const auto sel = b->tvproduct->selectedItems();
        return sel.isEmpty() ? QString() : sel.first()->text(0);
    }

    // Row numbers count the caption row, so 1 is the first product.
    void clickRow(int row)
    {
        QTest::mouseClick(b->advgrid->view()->viewport(), Qt::LeftButton, {}, b->advgrid->cellRect(2, row).center());
    }
    void dblClickRow(int row)
    {
        // Makes the row current before the double-click, as a user's first press would.
        clickRow(row);
        QTest::mouseDClick(b->advgrid->view()->viewport(), Qt::LeftButton, {}, b->advgrid->cellRect(2, row).center());
    }

    void search(const QString& text)
    {
        b->edsearch->setFocus(); // the user clicks into the box
        // Clearing in code and then typing key by key sends the new text through the box as real
        // input; Return starts the search.
        b->edsearch->clear();
        fx::typeText(b->edsearch, text);
        QTest::keyClick(b->edsearch, Qt::Key_Return);
    }
};

} // namespace

class TestProductBrowser : public QObject {
    Q_OBJECT

private slots:
    // Each test starts as administrator; those about permissions log in another user before or
    // while the window is open.
    void init() { fx::loginAdmin(); }

    void showSelectsTheFirstTopClass()
    {
        TestDb db;
        standardRows();
        Browser w;
        QCOMPARE(w.frm.windowTitle(), QStringLiteral("物料库"));
        QCOMPARE(w.selectedName(), QStringLiteral("电线"));
        QVERIFY(w.b->tvproduct->topLevelItem(0)->isExpanded());
        // The button caption names what the next click will do, so an expanded tree reads
        // "collapse".
        QCOMPARE(w.b->sbtvce->text(), QStringLiteral("收起"));
        // Only products filed directly in the class, by their order; hidden ones not.
        QCOMPARE(w.column(1), (QStringList{"2", "1"}));
        QCOMPARE(w.b->advgrid->cells(4, 0), QStringLiteral("物料名称"));
        w.clickClass(2);
        QCOMPARE(w.column(1), (QStringList{"3"}));
        // Product 4 is filed in the sub-class and was therefore missing from the list of its
        // parent, class 1.
        w.clickClass(11);
        QCOMPARE(w.column(1), (QStringList{"4"}));
    }

    // With two top classes the first one is selected on opening; with a single one nothing is, and
    // the list waits for a click.
    void aSingleTopClassIsNotSelected()
    {
        TestDb db;
        fx::productClass(1, 0, QStringLiteral("电线"), 1);
        fx::product({1, 1, QStringLiteral("线"), QStringLiteral("A"), QStringLiteral("1")});
        Browser w;
        QVERIFY(w.selectedName().isEmpty());
        // No class chosen: the grid shows its captions over one empty row.
        QVERIFY(w.b->advgrid->colCount() > 6);
        QCOMPARE(w.b->advgrid->cells(4, 0), QStringLiteral("物料名称"));
        // An empty list still has one data row, so the column reads as one empty text and not as
        // an empty list.
        QCOMPARE(w.column(1), QStringList{QString()});
        w.clickClass(1);
        QCOMPARE(w.column(1), (QStringList{"1"}));
    }

    void anEmptyDatabaseShowsTheCaptions()
    {
        TestDb db;
        Browser w;
        // A new database holds the starting class "未分类" and no product.
        QCOMPARE(w.b->tvproduct->topLevelItemCount(), 1);
        QCOMPARE(w.b->advgrid->cells(4, 0), QStringLiteral("物料名称"));
        QCOMPARE(w.b->advgrid->cells(5, 0), QStringLiteral("物料型号"));
        // 新增 without a class says which class to choose; no editor opens.
        MsgBoxRecorder boxes;
        // No class is selected, so the action has to stop before it opens the editor.
        QTest::mouseClick(w.b->sbAddGuige, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("请先在左边选择新物料所属的物料分类！")});
        QCOMPARE(boxes.shown.back().kind, MsgBox::Kind::Information);
        QVERIFY(fx::logRows().isEmpty());
    }

    // Product 1 has "AB" as model and "CD" as specification, product 3 has "cd" in its name and
    // "AB-2" as model, so the two words may match in different columns.
    void searchOfTwoWordsOverAllClasses()
    {
        TestDb db;
        standardRows();
        Browser w;
        w.search(QStringLiteral("ab  cd"));
        // Both words, each in any column, every class, by model then specification.
        QCOMPARE(w.column(1), (QStringList{"1", "3"}));
        QCOMPARE(w.column(5), (QStringList{"AB", "AB-2"}));
        QCOMPARE(w.selectedName(), QStringLiteral("电线")); // the tree is left alone
        // Enter leaves the focus in the box, for the next words.
        QVERIFY(w.b->edsearch->hasFocus());
        // An emptied box lists the selected class again, by Enter and by 搜索.
        w.search(QStringLiteral("   "));
        // Blanks alone count as an empty search.
        QCOMPARE(w.column(1), (QStringList{"2", "1"}));
        QVERIFY(w.b->edsearch->hasFocus());
        // Found in sub-class 11 although class 1 is still selected.
        w.search(QStringLiteral("BV"));
        QCOMPARE(w.column(1), (QStringList{"4"}));
        w.b->edsearch->clear();
        QTest::mouseClick(w.b->sbsearch, Qt::LeftButton);
        QCOMPARE(w.column(1), (QStringList{"2", "1"}));
        // The button hands the focus to the list.
        w.b->edsearch->setText(QStringLiteral("ab cd"));
        QTest::mouseClick(w.b->sbsearch, Qt::LeftButton);
        QCOMPARE(w.column(1), (QStringList{"1", "3"}));
        QVERIFY(w.b->advgrid->view()->hasFocus());
        // Choosing a class empties the search box.
        w.search(QStringLiteral("ab"));
        // The class click replaces the search result, and clearing the box keeps the text and the
        // list in agreement.
        w.clickClass(2);
        QVERIFY(w.b->edsearch->text().isEmpty());
        QCOMPARE(w.column(1), (QStringList{"3"}));
    }

    void classDeleteRefusalsComeBeforeTheQuestion_data()
    {
        QTest::addColumn<int>("classId");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("refusal");
        // Plain literals are turned into QString by QtTest, so they match the QString columns.
        QTest::newRow("top class with sub-classes") << 1 << "确实要删除大类【电线】吗？"
                                                    << "物料大类【电线】下存在物料分类，不能删除此物料大类！";
        // The hidden product keeps the sub-class from being deleted although its list looks empty.
        QTest::newRow("sub-class with only hidden products") << 11 << "确实要删除分类【BV线】吗？"
                                                             << "物料分类【BV线】下存在物料规格，不能删除此物料分类！";
        QTest::newRow("the last top class") << 3 << "确实要删除大类【唯一】吗？"
                                            << "物料大类必须至少有一个，不能删除最后一个物料大类！";
    }
    void classDeleteRefusalsComeBeforeTheQuestion()
    {
        QFETCH(int, classId);
        QFETCH(QString, question);
        QFETCH(QString, refusal);
        TestDb db;
        // The last-class rule needs a tree with a single top class. The other two rows share one
        // tree, in which that rule cannot be the reason for refusing.
        if (classId == 3) {
            fx::productClass(3, 0, QStringLiteral("唯一"), 1);
        } else {
            fx::productClass(1, 0, QStringLiteral("电线"), 1);
            fx::productClass(2, 0, QStringLiteral("电缆"), 2);
            fx::productClass(11, 1, QStringLiteral("BV线"), 1);
            fx::product({1, 11, QStringLiteral("隐藏"), QStringLiteral("A"), QStringLiteral("1"), {}, {}, 1});
        }
        Browser w;
        w.clickClass(classId);
        // The refusal alone: the user is not asked about a delete that cannot happen.
        MsgBoxRecorder boxes;
        // An answer is queued although no question is expected; finding it still in the queue
        // later proves that none was asked.
        boxes.answer(true);
        QTest::mouseClick(w.b->sbdelete, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{refusal});
        QVERIFY(!boxes.texts().contains(question));
        QCOMPARE(boxes.shown.back().kind, MsgBox::Kind::Information);
        QCOMPARE(boxes.answers.size(), size_t(1)); // no question took the answer
        // The class must still be in the table after the refusal.
        QCOMPARE(fx::value(QStringLiteral("SELECT COUNT(*) FROM cqproductclass WHERE FClassID=:id"),
                           {{QStringLiteral("id"), classId}}),
                 QStringLiteral("1"));
        QVERIFY(fx::logRows().isEmpty());
    }

    void deletingAnEmptySubClass()
    {
        TestDb db;
        standardRows();
        // A sub-class without children or products, so nothing stands against deleting it.
        fx::productClass(12, 1, QStringLiteral("空分类"), 2);
        Browser w;
        w.clickClass(12);
        MsgBoxRecorder boxes;
        boxes.answer(true);
        QTest::mouseClick(w.b->sbdelete, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("确实要删除分类【空分类】吗？")});
        QCOMPARE(fx::value(QStringLiteral("SELECT COUNT(*) FROM cqproductclass WHERE FClassID=12")),
                 QStringLiteral("0"));
        QVERIFY(w.selectedName().isEmpty()); // the tree is new and has no selection
        // A log row reads window, action and detail, joined by a bar.
        QCOMPARE(fx::logRows(), QStringList{QStringLiteral("物料库|删除物料分类|空分类")});
    }

    // One long session with add, cancelled add, edit and delete. The steps build on each other,
    // and the log is compared once at the end, so their order must be kept.
    void productActionsWriteTheirLogRows()
    {
        TestDb db;
        standardRows();
        Browser w;
        MsgBoxRecorder boxes;

        // 新增: the editor files the product in the selected class.
        fx::whenModal<TfrmAddGuige>([](TfrmAddGuige* d) {
            fx::typeText(d->edXinghao, QStringLiteral("RVV"));
            fx::typeText(d->edGuige, QStringLiteral("2*1.5"));
            fx::typeText(d->edname, QStringLiteral("护套线"));
            // The unit is an editable combo box, so the text is typed into its line edit.
            fx::typeText(d->edUnit->lineEdit(), QStringLiteral("米"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        // Returns after the editor has closed, so the saved row can be read straight away.
        QTest::mouseClick(w.b->sbAddGuige, Qt::LeftButton);
        QCOMPARE(fx::value(QStringLiteral("SELECT FClassID FROM cqproduct WHERE FXinghao='RVV'")), QStringLiteral("1"));
        // The hidden product already has id 5, so the new one gets 6 and comes last in the class.
        QCOMPARE(w.column(1), (QStringList{"2", "1", "6"}));
        // The new product is the current, selected row.
        QCOMPARE(w.b->advgrid->row(), 3);
        QCOMPARE(w.b->currentId(), QStringLiteral("6"));
        // The current row and the selected range are separate states of the grid, and both must
        // move to the new product.
        QCOMPARE(w.b->advgrid->selectionTop(), 3);
        QCOMPARE(w.b->advgrid->selectionBottom(), 3);

        // Cancelling the editor writes nothing and refreshes nothing.
        fx::whenModal<TfrmAddGuige>([](TfrmAddGuige* d) { QTest::mouseClick(d->btnNO, Qt::LeftButton); });
        // Its lack of effect is proved by the final log comparison, which has room for a single
        // add row.
        QTest::mouseClick(w.b->sbAddGuige, Qt::LeftButton);

        // 编辑 a product found by the search in another class: it keeps its class.
        w.search(QStringLiteral("AB-2"));
        // Class 1 is still selected in the tree while this product belongs to class 2, so an
        // editor relying on the tree would file it wrongly.
        QCOMPARE(w.column(1), QStringList{"3"});
        QString caption;
        // Capturing the local by reference works because the double-click below returns only after
        // the dialog is done.
        fx::whenModal<TfrmAddGuige>([&caption](TfrmAddGuige* d) {
            caption = d->windowTitle();
            d->edname->clear();
            fx::typeText(d->edname, QStringLiteral("电力电缆"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        w.dblClickRow(1);
        // The title names the product's own class, not the one selected in the tree.
        QCOMPARE(caption, QStringLiteral("编辑物料  分类:电缆"));
        QCOMPARE(fx::value(QStringLiteral("SELECT FClassID FROM cqproduct WHERE FModelID=3")), QStringLiteral("2"));
        QCOMPARE(w.b->advgrid->cells(4, 1), QStringLiteral("电力电缆")); // the search ran again
        QCOMPARE(w.b->edsearch->text(), QStringLiteral("AB-2"));

        // 删除 asks with columns 4, 5 and 6.
        boxes.answer(true);
        // The search left class 1 selected. Clicking away and back makes choosing it a change of
        // selection, which clears the search and lists the class again.
        w.clickClass(2);
        w.clickClass(1);
        // An edited product is selected again after the list is refilled.
        w.clickRow(2);
        // Confirming without a change still counts as an edit and writes a log row.
        fx::whenModal<TfrmAddGuige>([](TfrmAddGuige* d) { QTest::mouseClick(d->btnYES, Qt::LeftButton); });
        w.dblClickRow(2);
        QCOMPARE(w.b->advgrid->row(), 2);
        QCOMPARE(w.b->currentId(), QStringLiteral("1"));
        w.clickRow(1);
        w.clickRow(2);
        QTest::mouseClick(w.b->sbdeleteGuige, Qt::LeftButton);
        // Row 2 holds product 1; its name, model and specification form the text of the question.
        QCOMPARE(boxes.lastText(), QStringLiteral("确实要删除物料【铜线 AB CD】吗？"));
        QCOMPARE(fx::value(QStringLiteral("SELECT COUNT(*) FROM cqproduct WHERE FModelID=1")), QStringLiteral("0"));
        QCOMPARE(w.column(1), (QStringList{"2", "6"}));

        // The add row has no detail, while the edit and delete rows name the product. The first
        // edit already shows the changed name.
        QCOMPARE(
            fx::logRows(),
            (QStringList{QStringLiteral("物料库|新增物料|"), QStringLiteral("物料库|编辑物料|电力电缆 AB-2 3*4"),
                         QStringLiteral("物料库|编辑物料|铜线 AB CD"), QStringLiteral("物料库|删除物料|铜线 AB CD")}));
    }

    // Texts that look like numbers must stay texts in the workbook: as numbers, "1.0" would lose
    // its decimal and "00123" its zeros.
    void exportKeepsTextsAsTextsAndAsksOnce()
    {
        TestDb db;
        // Loads the Chinese texts for Qt's own dialogs, which the button captions checked below
        // depend on.
        QVERIFY(InstallQtChinese(*qApp));
        fx::productClass(1, 0, QStringLiteral("电线"), 1);
        fx::product({1, 1, QStringLiteral("铜线"), QStringLiteral("BV"), QStringLiteral("1.0"), QStringLiteral("00123"),
                     QStringLiteral("6921933330003")});
        // Gives the product two real numbers, one with decimals and one whole, to set against the
        // texts.
        sql::exec(QStringLiteral("UPDATE cqproduct SET FSalePrice1 = 2.15, FWeight = 12 WHERE FModelID = 1"));
        Browser w;
        w.clickClass(1);
        QCOMPARE(w.column(6), QStringList{QStringLiteral("1.0")});

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("物料.xlsx"));
        {
            // An existing file at the chosen path brings up the overwrite question. The block
            // closes it before the export writes there.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // Sets the remembered folder in which the file chooser is expected to open.
        settings::Write(settings::ExportFolder, dir.path());
        QStringList buttons;
        QString startFolder;
        QString proposed;
        fx::whenModal<QFileDialog>([&](QFileDialog* d) {
            // Folder and proposed name are read before selectFile changes them.
            startFolder = d->directory().absolutePath();
            proposed = d->selectedFiles().value(0);
            for (QDialogButtonBox* box : d->findChildren<QDialogButtonBox*>()) {
                for (QAbstractButton* b : box->buttons())
                    buttons << b->text();
            }
            d->selectFile(path);
            // accept is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own checks still run.
            static_cast<QDialog*>(d)->accept();
        });
        // Qt asking on its own would be a second question.
        bool qtAsked = false;
        // Stands by for a box raised by Qt itself. It is rejected, so the test would not hang on
        // it, and the flag reports that it appeared.
        fx::whenModal<QMessageBox>([&qtAsked](QMessageBox* m) {
            qtAsked = true;
            m->reject();
        });
        MsgBoxRecorder boxes;
        // One answer for one question; the message after the export is only a notice.
        boxes.answer(true);
        QTest::mouseClick(w.b->sbexcel, Qt::LeftButton);

        // The chooser speaks Chinese and starts where the last export went.
        QCOMPARE(buttons.size(), 2);
        // The caption may or may not carry its shortcut letter, so both forms are accepted.
        QVERIFY2(buttons.contains(QStringLiteral("保存(&S)")) || buttons.contains(QStringLiteral("保存")),
                 qPrintable(buttons.join('|')));
        QVERIFY2(buttons.contains(QStringLiteral("取消")), qPrintable(buttons.join('|')));
        QCOMPARE(startFolder, QDir(dir.path()).absolutePath());
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("物料列表.xlsx"));
        // Overwriting asks once, our own question, and says when it is written.
        QVERIFY(!qtAsked);
        // The question comes first and the notice of the finished file second, with nothing
        // between or after them.
        QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("File %1 文件已经存在，是否覆盖文件 ?").arg(path),
                                             QStringLiteral("导出完成，文件已保存为：\n%1").arg(path)}));
        // The folder of the chosen file is remembered for the next export.
        QCOMPARE(settings::Read(settings::ExportFolder), QDir(dir.path()).absolutePath());

        const QJsonObject row = secondRowWithOpenpyxl(path);
        QCOMPARE(row.value(QStringLiteral("规格")).toString(), QStringLiteral("s:1.0"));
        QCOMPARE(row.value(QStringLiteral("条码")).toString(), QStringLiteral("s:6921933330003"));
        QCOMPARE(row.value(QStringLiteral("物料编码")).toString(), QStringLiteral("s:00123"));
        QCOMPARE(row.value(QStringLiteral("物料型号")).toString(), QStringLiteral("s:BV"));
        // Prices and weights must arrive as number cells: 2.15 reads as "n:2.15" and a whole 12 as
        // "n:12", without a decimal.
        QCOMPARE(row.value(QStringLiteral("销售价1")).toString(), QStringLiteral("n:2.15"));
        QCOMPARE(row.value(QStringLiteral("单重")).toString(), QStringLiteral("n:12"));
        QCOMPARE(row.value(QStringLiteral("序号")).toString(), QStringLiteral("n:1"));
    }

    void exportWritesTheListSheet()
    {
        TestDb db;
        standardRows();
        Browser w;
        QTemporaryDir dir;
        // The path has no suffix and no file exists there, so the export adds ".xlsx" and has no
        // reason to ask about overwriting.
        const QString path = dir.filePath(QStringLiteral("products"));
        fx::whenModal<QFileDialog>([path](QFileDialog* d) {
            d->selectFile(path);
            static_cast<QDialog*>(d)->accept(); // QFileDialog checks the name on the way
        });
        MsgBoxRecorder boxes;
        QTest::mouseClick(w.b->sbexcel, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("导出完成，文件已保存为：\n%1.xlsx").arg(path)});
        // List and button must be usable again once the export has finished.
        QVERIFY(w.b->sbexcel->isEnabled());
        QVERIFY(w.b->advgrid->isEnabled());
        WorkbookReader reader;
        QVERIFY2(reader.open(path + QStringLiteral(".xlsx")), qPrintable(reader.errorText()));
        QCOMPARE(reader.sheetNames(), QStringList{QStringLiteral("物料列表")});
        TextMatrix rows;
        QVERIFY(reader.readSheet(0, &rows));
        // One caption row and the two products of the selected class.
        QVERIFY(rows.size() >= 3);
        QVERIFY(rows[0].contains(QStringLiteral("物料名称")));
        // The sheet keeps the order of the list, where the aluminium wire comes before the copper
        // wire.
        QVERIFY(rows[1].contains(QStringLiteral("铝线")));
        QCOMPARE(fx::logRows(), QStringList{QStringLiteral("物料库|导出物料资料|")});
    }

    void permissionsComeFirst()
    {
        TestDb db;
        standardRows();
        // With this permission alone the window opens and lists products, while the actions below
        // are refused.
        fx::loginUser({100010});
        Browser w;
        MsgBoxRecorder boxes;
        // Double-click on a row, also on the empty row of an empty class.
        w.dblClickRow(1);
        QCOMPARE(boxes.texts(), QStringList{kNoPermission});
        for (QToolButton* b : {w.b->sbAddGuige, w.b->sbdeleteGuige, w.b->sbexcel, w.b->sbaddclass, w.b->sbaddmodel,
                               w.b->sbedit, w.b->sbdelete}) {
            // Cleared before each click, so the comparison sees the message of that one button.
            boxes.shown.clear();
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(boxes.texts(), QStringList{kNoPermission});
        }
        // The bulk changes of a class test the edit permission too.
        for (QAction* a : {w.frm.mniN4, w.frm.tokm, w.frm.togl, w.frm.toqm, w.frm.tom, w.frm.tomi, w.frm.N2, w.frm.N4,
                           w.frm.N5, w.frm.mgridsetting}) {
            boxes.shown.clear();
            // Triggered directly, so each action must do its own test and cannot rely on how its
            // menu was opened.
            a->trigger();
            QCOMPARE(boxes.texts(), QStringList{kNoPermission});
        }
        // The seeded products have the unit 米; a unit change that slipped through would raise this
        // count.
        QCOMPARE(fx::value(QStringLiteral("SELECT COUNT(*) FROM cqproduct WHERE FUnit <> '米'")), QStringLiteral("0"));
        QVERIFY(fx::logRows().isEmpty());
    }

    void bulkActionsOfTheTreeMenu()
    {
        TestDb db;
        standardRows();
        // Adding the second permission is enough for the unit and name changes but not for
        // deleting the contents of a class.
        fx::loginUser({100010, 100011});
        Browser w;
        w.clickClass(1);
        MsgBoxRecorder boxes;
        InputBoxRecorder inputs;

        // The first run declines so that the question can be read, the second confirms the same
        // change.
        boxes.answer(false);
        w.frm.tokm->trigger();
        QCOMPARE(boxes.lastText(),
                 QStringLiteral("物料分类【电线】下所有物料的计量单位将被更改为【KM】，确认继续吗？"));
        boxes.answer(true);
        w.frm.tokm->trigger();
        // Two products lie directly in class 1; the one in its sub-class is not counted as
        // changed.
        QCOMPARE(fx::value(QStringLiteral("SELECT COUNT(*) FROM cqproduct WHERE FUnit='KM'")), QStringLiteral("2"));

        // Blank input is not taken as a cancel: it means emptying the names, and the question says
        // so.
        inputs.answer(QStringLiteral("  "));
        boxes.answer(true);
        w.frm.N2->trigger();
        QCOMPARE(inputs.asked.back().caption, QStringLiteral("提示"));
        QCOMPARE(inputs.asked.back().prompt, QStringLiteral("请输入物料名称"));
        QCOMPARE(boxes.lastText(),
                 QStringLiteral("你没有输入任何文字，物料分类【电线】下所有物料的物料名称将被清空，确认继续吗？"));
        QCOMPARE(fx::value(QStringLiteral("SELECT FName FROM cqproduct WHERE FModelID=1")), QString());
        // The list shows the emptied names without another click.
        QCOMPARE(w.column(4), (QStringList{"", ""}));

        // Deleting all of a class is for administrators.
        boxes.shown.clear();
        w.frm.N4->trigger();
        // The refusal is the single message, so the delete question was not reached.
        QCOMPARE(boxes.texts(), QStringList{kNoPermission});
        // The login changes while the window stays open; the next trigger passes, so the right is
        // tested when the action runs.
        fx::loginAdmin();
        boxes.answer(false);
        w.frm.N4->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("删除该分类【电线】下所有资料，确认继续吗？"));
        // Declining leaves both products in place.
        QCOMPARE(fx::value(QStringLiteral("SELECT COUNT(*) FROM cqproduct WHERE FClassID=1")), QStringLiteral("2"));
        boxes.answer(true);
        w.frm.N4->trigger();
        QCOMPARE(fx::value(QStringLiteral("SELECT COUNT(*) FROM cqproduct WHERE FClassID=1")), QStringLiteral("0"));
        // Deleting the contents of a class stops at the class itself; the product of its sub-class
        // stays.
        QCOMPARE(fx::value(QStringLiteral("SELECT COUNT(*) FROM cqproduct WHERE FClassID=11")), QStringLiteral("1"));
        // The unit and name changes leave no log row, and neither does the declined delete.
        QCOMPARE(fx::logRows(), QStringList{QStringLiteral("物料库|删除分类下资料|分类名称:电线")});
    }

    void rightClickKeepsTheSelectedClass()
    {
        TestDb db;
        standardRows();
        Browser w;
        QTreeWidgetItem* other = w.b->tvproduct->topLevelItem(1);
        // Aims at the second top class. The tree actions work on the selected class, so a right
        // click must not silently change their target.
        QTest::mouseClick(w.b->tvproduct->viewport(), Qt::RightButton, {},
                          w.b->tvproduct->visualItemRect(other).center());
        QCOMPARE(w.selectedName(), QStringLiteral("电线"));
    }

    void classDialogsAndTheMove()
    {
        TestDb db;
        standardRows();
        Browser w;
        MsgBoxRecorder boxes;
        // A new top class: the tree comes back collapsed.
        fx::whenModal<TfrmAddClass>([](TfrmAddClass* d) {
            // The first name is already taken. The dialog must refuse it and stay open, so that
            // the second name can be entered in the same run.
            fx::typeText(d->edClass, QStringLiteral("电线"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
            QCOMPARE(d->windowTitle(), QStringLiteral("物料大类 - 新增"));
            d->edClass->clear();
            fx::typeText(d->edClass, QStringLiteral("光缆"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        QTest::mouseClick(w.b->sbaddclass, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("【大类名称】已经使用，请重新输入！")});
        // Two seeded top classes and the new one; the refused attempt added none.
        QCOMPARE(w.b->tvproduct->topLevelItemCount(), 3);
        QVERIFY(!w.b->tvproduct->topLevelItem(0)->isExpanded());
        QCOMPARE(w.b->sbtvce->text(), QStringLiteral("展开"));
        QTest::mouseClick(w.b->sbtvce, Qt::LeftButton);
        QVERIFY(w.b->tvproduct->topLevelItem(0)->isExpanded());
        QCOMPARE(w.b->sbtvce->text(), QStringLiteral("收起"));
        QTest::mouseClick(w.b->sbtvce, Qt::LeftButton);
        QVERIFY(!w.b->tvproduct->topLevelItem(0)->isExpanded());
        QCOMPARE(w.b->sbtvce->text(), QStringLiteral("展开"));
        // Leaves the tree expanded, because the sub-class clicked next has no place on screen
        // under a collapsed parent.
        QTest::mouseClick(w.b->sbtvce, Qt::LeftButton);

        // Editing a sub-class files it under another top class.
        w.clickClass(11);
        fx::whenModal<TfrmAddModel>([](TfrmAddModel* d) {
            // The dialog opens with the name filled in and the present parent selected.
            QCOMPARE(d->edModel->text(), QStringLiteral("BV线"));
            QCOMPARE(d->tvproduct->selectedItems().value(0)->text(0), QStringLiteral("电线"));
            // Choosing the other top class and confirming changes the parent, with the name left
            // as it is.
            QTest::mouseClick(d->tvproduct->viewport(), Qt::LeftButton, {},
                              d->tvproduct->visualItemRect(d->tvproduct->topLevelItem(1)).center());
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        QTest::mouseClick(w.b->sbedit, Qt::LeftButton);
        QCOMPARE(fx::value(QStringLiteral("SELECT FParentID FROM cqproductclass WHERE FClassID=11")),
                 QStringLiteral("2"));
        QCOMPARE(w.b->tvproduct->topLevelItem(1)->child(0)->text(0), QStringLiteral("BV线"));

        // Moving a product into a top class.
        w.clickClass(1);
        // Row 1 is product 2, the aluminium wire, because of its lower order.
        w.clickRow(1);
        fx::whenModal<TfrmChangeProductClass>([](TfrmChangeProductClass* d) {
            QCOMPARE(d->lbName->text(), QStringLiteral("资料名称：铝线 X 1"));
            // Confirming without a target is refused and keeps the dialog open; the next clicks
            // then choose class 2.
            QTest::mouseClick(d->btnYES, Qt::LeftButton); // nothing chosen yet
            QTest::mouseClick(d->tvproduct->viewport(), Qt::LeftButton, {},
                              d->tvproduct->visualItemRect(d->tvproduct->topLevelItem(1)).center());
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        w.frm.N5->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("必须选择【资料类别】！"));
        QCOMPARE(fx::value(QStringLiteral("SELECT FClassID FROM cqproduct WHERE FModelID=2")), QStringLiteral("2"));
        // The moved product has left the list of the still selected class 1.
        QCOMPARE(w.column(1), QStringList{"1"});
        // The new class is logged without its name, the edited class and the moved product with
        // theirs.
        QCOMPARE(fx::logRows(),
                 (QStringList{QStringLiteral("物料库|新增物料大类|"), QStringLiteral("物料库|编辑物料分类|BV线"),
                              QStringLiteral("物料库|更改资料分类|铝线 X 1")}));
    }

    void gridSettingsOpensTheLayoutEditor()
    {
        TestDb db;
        standardRows();
        Browser w;
        QStringList opened;
        // Takes the place of the layout editor and notes what it would have been opened with, so
        // no further window appears.
        SetGridSettingOpener([&opened](QWidget*, const QString& caption, const QString& layout, const QString& flag) {
            opened << caption << layout << flag;
        });
        w.frm.mgridsetting->trigger();
        // The replacement refers to a local list, so it must be removed before the test ends.
        SetGridSettingOpener({});
        QCOMPARE(opened, (QStringList{QStringLiteral("表格设置-物料资料"), QStringLiteral("cqproduct"),
                                      QStringLiteral("BASE")}));
    }
};

// Unlike a test without windows, this one needs a QApplication for its widgets, and with it a
// display platform on which a window can become active.
QTEST_MAIN(TestProductBrowser)
#include "tst_db_productbrowser.moc"
