// The printing windows driven as a user would: the print chooser's start
// state and remembered options, its template management, upload and
// download, the record dialog's refusals, and the print-parameter dialog.

#include "PrintTestKit.h"

#include "AppHome.h"
#include "MsgBox.h"
#include "Settings.h"
#include "TemplateStore.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "grid/StringGrid.h"
#include "uniAddPrintModule.h"
#include "uniBillPrintSelect.h"
#include "uniPrintEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace printtest;

namespace {

// Drives the print chooser, the template record dialog and the print-parameter dialog through
// their widgets and click handlers, and checks the outcome in the message boxes, the template
// table, the log table piOperation and files on disk. Modal steps are replaced by callbacks on the
// chooser (runRecordDialog, chooseUploadFile, chooseDownloadFile) and by MsgBoxRecorder, whose
// answer() is set before the click that asks. init() puts the templates, the log, the settings
// file and the administrator login back before each test. The print parameters are not among them,
// so the test that uses them clears its own rows.
const QString kNoRight = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");

// A file that cannot be opened reads as empty, the same as an empty file, so a comparison means
// something when the other side is known to have content.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening with WriteOnly cuts an existing file to nothing first, and the QFile destructor closes
// it, so the bytes are on disk when this returns. A failed open goes unreported here and shows up
// in the checks of the caller.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Counting by exact name lets a test tell a rename (old 0, new 1) from an added copy (old 1, new
// 1).
int templateCount(const QString& name)
{
    return count(QStringLiteral("select count(*) from cq_doc_template where FName = :n"), {{"n", name}});
}

} // namespace

class TestPrintWindows : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    QTemporaryDir m_dir;
    QByteArray m_defaultsSaved;

    // The function and bill key are set before show(): the tests read the filled list straight
    // afterwards and make no other call to load it.
    void openChooser(Tfrmbillprintselect& c, int function)
    {
        c.l_GongnengID = function;
        c.l_InterID = QStringLiteral("1");
        c.show();
    }

private slots:
    void initTestCase();
    void cleanupTestCase() { m_db.reset(); }
    void init();

    void chooserStartState();
    void storedOptions_data();
    void storedOptions();
    void escClosesWithoutPrinting();
    void noTemplateSelected();
    void recordDialogRefusals_data();
    void recordDialogRefusals();
    void newTemplateWithFile();
    void editRenamesWithoutFile();
    void deleteAsksFirst();
    void editAndDeleteNeedASelection();
    void managementIsForAdministrators();
    void uploadReplacesTheContent();
    void uploadOfAForeignFileChangesNothing_data();
    void uploadOfAForeignFileChangesNothing();
    void downloadWithoutContentKeepsTheFile();
    void downloadWritesTheFile();
    void printParameterDialog();
};

void TestPrintWindows::initTestCase()
{
    m_db = std::make_unique<TestDb>();
    // Restored before each test: the tests add and remove templates.
    sql::exec(QStringLiteral("create table tmp_templates as select * from cq_doc_template"));
}

void TestPrintWindows::init()
{
    sql::exec(QStringLiteral("delete from cq_doc_template"));
    // "select *" matches columns by position; that holds because tmp_templates was created from
    // this same table.
    sql::exec(QStringLiteral("insert into cq_doc_template select * from tmp_templates"));
    sql::exec(QStringLiteral("delete from piOperation"));
    // A stored option or template name from an earlier test would change the chooser's start
    // state. Two tests also take the absence of this file as proof that nothing was remembered.
    QFile::remove(settings::File());
    // Needed each time because managementIsForAdministrators logs in an ordinary user.
    testusers::loginAdmin();
}

void TestPrintWindows::chooserStartState()
{
    Tfrmbillprintselect c;
    openChooser(c, 103);
    QVERIFY(c.cbshowdialog->isChecked());
    QVERIFY(c.cbautoclose->isChecked());
    QCOMPARE(c.cbprint->currentText(), QStringLiteral("打印所有数据"));
    QCOMPARE(c.cbprint->count(), 4);
    // Data rows count from 1, so a last row of 3 means three delivery-note templates, with the
    // first one selected.
    QCOMPARE(c.advgrid->lastDataRow(), 3);
    QCOMPARE(c.advgrid->row(), 1);
    QCOMPARE(c.selectedName(), QStringLiteral("送货单(三联241x93)"));
    QCOMPARE(c.advgrid->cells(4, 1), QStringLiteral("三联连续纸 241x93 毫米，带单价和金额"));
    // Columns 1 and 2 are hidden by zero width but still carry data: newTemplateWithFile reads the
    // function number 103 from column 2. Columns 3 and 4 show the name and the description, and
    // cells() takes the column before the row.
    QCOMPARE(c.advgrid->colWidth(1), 0);
    QCOMPARE(c.advgrid->colWidth(2), 0);
    QCOMPARE(c.windowTitle(), QStringLiteral("单据打印格式"));
    // No designer in the program yet.
    QVERIFY(!c.btnDesign->isEnabled());
    QCOMPARE(c.btnDesign->toolTip(), QStringLiteral("尚未提供"));
}

void TestPrintWindows::storedOptions_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shownOption");
    QTest::addColumn<QString>("selected");
    // The blanks around both stored values are dropped before they are matched.
    QTest::newRow("103 both stored") << 103 << " 不打印单价和金额 "
                                     << " 送货单(A4) "
                                     << "不打印单价和金额"
                                     << "送货单(A4)";
    // A stored option that is not in the list leaves the box without a selection, hence the empty
    // text, while an empty template name leaves the first row selected.
    QTest::newRow("103 unknown option") << 103 << "旧的选项"
                                        << ""
                                        << ""
                                        << "送货单(三联241x93)";
    // The two settings are applied separately: the option still holds although the stored template
    // no longer exists and the first row is taken.
    QTest::newRow("103 template gone") << 103 << "打印空白单据"
                                       << "已删除"
                                       << "打印空白单据"
                                       << "送货单(三联241x93)";
    // For function 102 the stored price option and template name have no effect, even though the
    // option is a valid one. The auto-close setting still applies, since storedOptions() checks it
    // for this row too.
    QTest::newRow("102 ignores both") << 102 << "不打印单价"
                                      << "送货单(A4)"
                                      << "打印所有数据"
                                      << "销售订单(241x93)";
}

void TestPrintWindows::storedOptions()
{
    QFETCH(int, function);
    QFETCH(QString, option);
    QFETCH(QString, name);
    QFETCH(QString, shownOption);
    QFETCH(QString, selected);
    settings::Write(settings::PrintOptionPrice, option);
    settings::Write(settings::PrintTemplateName, name);
    // Just the auto-close setting is stored. The show-dialog setting stays unwritten, so its box
    // must keep the checked start state at the end of the test.
    settings::Write(settings::PrintAutoClose, QStringLiteral("0"));
    Tfrmbillprintselect c;
    openChooser(c, function);
    QCOMPARE(c.cbprint->currentText(), shownOption);
    QCOMPARE(c.selectedName(), selected);
    QVERIFY(!c.cbautoclose->isChecked());
    QVERIFY(c.cbshowdialog->isChecked());
}

void TestPrintWindows::escClosesWithoutPrinting()
{
    Tfrmbillprintselect c;
    openChooser(c, 103);
    // The key goes to the window itself, as it would with no button pressed. init() removed the
    // settings file, so its absence afterwards shows that closing stored no choice.
    QTest::keyClick(&c, Qt::Key_Escape);
    QVERIFY(!c.isVisible());
    QVERIFY(!c.l_Printed);
    QVERIFY(!QFile::exists(settings::File())); // closing writes nothing
}

void TestPrintWindows::noTemplateSelected()
{
    // Leaves function 151 without templates, so the chooser has no name to print with; init()
    // brings them back for the next test.
    sql::exec(QStringLiteral("delete from cq_doc_template where FGongneng = 151"));
    Tfrmbillprintselect c;
    openChooser(c, 151);
    QCOMPARE(c.advgrid->lastDataRow(), 1); // one empty row
    MsgBoxRecorder boxes;
    c.btnyes->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("请选择一个打印模板！"));
    QVERIFY(!c.l_Printed);

    // A record without content cannot be printed.
    templates::InsertTemplate(QStringLiteral("空的支出单"), 151, QString());
    // The chooser is already open, so the inserted record appears only after the list is loaded
    // again. The cell is then set as column 3, row 1, the name of the new record.
    c.LoadTemplateList(151);
    c.advgrid->setCurrentCell(3, 1);
    c.btnyes->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("打印模板不存在，请重新下载此打印模板！"));
    // Both refused clicks must leave the options unsaved; a print that does not start is not a
    // choice to remember.
    QVERIFY(!QFile::exists(settings::File()));
}

void TestPrintWindows::recordDialogRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("noFile");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // EXISTING and TEXT are placeholders that recordDialogRefusals() swaps for real paths, because
    // the temporary folder is not known in a data table. A function of -1 clears the selection; 0
    // leaves the dialog's own choice. Each row spoils one entry, so the message names the check
    // that stopped it.
    const QString file = QStringLiteral("EXISTING");
    QTest::newRow("no name") << "  " << 0 << file << false << "必须输入【打印模板名称】！"
                             << "edName";
    QTest::newRow("no function") << "新模板" << -1 << file << false << "必须选择【模板所属功能】！"
                                 << "edGongneng";
    QTest::newRow("no path") << "新模板" << 0 << "" << false << "必须输入【模板文件路径】！"
                             << "edpath";
    QTest::newRow("path not a file") << "新模板" << 0 << "/no/such/file.grf" << false
                                     << "必须选择正确的【模板文件路径】！"
                                     << "edpath";
    // The reason quotes the bare file name, not the full path.
    QTest::newRow("not a template") << "新模板" << 0 << "TEXT" << false
                                    << "模板文件不能使用：文件【notes.grf】不是本系统的打印模板，无法打开。"
                                    << "edpath";
    QTest::newRow("name taken") << "送货单(A4)" << 0 << file << false << "【打印模板名称】已经使用，请重新输入！"
                                << "edName";
    // With the no-file box checked the empty path is accepted, so the name alone can be refused.
    // It differs from the stored 送货单(A4) in case only.
    QTest::newRow("name taken in other case")
        << "送货单(a4)" << 0 << "" << true << "【打印模板名称】已经使用，请重新输入！"
        << "edName";
    // The name also becomes a file name, as the path template/<name>.grf in
    // uploadReplacesTheContent shows, so a folder part in it would lead outside the template
    // folder.
    QTest::newRow("parent folder") << "../送货单" << 0 << file << false
                                   << "【打印模板名称】不能含有\\ / : * ? \" < > |、“..”或控制字符，请重新输入！"
                                   << "edName";
}

void TestPrintWindows::recordDialogRefusals()
{
    QFETCH(QString, name);
    QFETCH(int, function);
    QFETCH(QString, path);
    QFETCH(bool, noFile);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const QString existing = m_dir.filePath(QStringLiteral("existing.grf"));
    // A header with the format name and version 1 is enough to count as a template; the second
    // file has the right extension but the wrong content, so the check must look inside.
    write(existing, QByteArray("{\"format\":\"merlo-report\",\"version\":1}"));
    write(m_dir.filePath(QStringLiteral("notes.grf")), QByteArray("a text file, not a template\n"));
    TfrmAddPrintModule d;
    d.l_IFNEW = true;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.edName->setText(name);
    if (function < 0)
        d.edGongneng->setCurrentIndex(-1);
    d.edpath->setText(path == QLatin1String("EXISTING") ? existing
                      : path == QLatin1String("TEXT")   ? m_dir.filePath(QStringLiteral("notes.grf"))
                                                        : path);
    d.cbnofile->setChecked(noFile);
    const int before = count(QStringLiteral("select count(*) from cq_doc_template"));
    MsgBoxRecorder boxes;
    d.btnYES->click();
    QCOMPARE(boxes.lastText(), message);
    QCOMPARE(boxes.shown.front().kind, MsgBox::Kind::Information);
    QVERIFY(d.isVisible());
    QVERIFY(!d.l_IFOK);
    // focusWidget() gives the child that would have the focus in this window, so the check does
    // not depend on the window manager activating the dialog.
    QCOMPARE(d.focusWidget()->objectName(), focus);
    QCOMPARE(count(QStringLiteral("select count(*) from cq_doc_template")), before);
}

void TestPrintWindows::newTemplateWithFile()
{
    const QString file = m_dir.filePath(QStringLiteral("new.grf"));
    // Content taken from a stored template is valid by construction and can be compared byte for
    // byte after saving.
    write(file, templates::TemplateContent(QStringLiteral("送货单(A4)")));
    Tfrmbillprintselect c;
    openChooser(c, 103);
    // Takes the place of the modal run. The dialog is shown without its own event loop so the
    // callback can fill it in, and the returned l_IFOK tells the chooser whether the record was
    // saved.
    c.runRecordDialog = [&](TfrmAddPrintModule& d) {
        d.show();
        // QCOMPARE and QVERIFY leave a failed function with a plain return, which does not compile
        // in a lambda that returns bool. The inner lambda returns nothing, so the macros fit;
        // after a failure there the outer steps still run.
        [&] {
            QCOMPARE(d.windowTitle(), QStringLiteral("管理打印模板 - 新增"));
            QCOMPARE(d.edGongneng->currentText(), QStringLiteral("送货单"));
            QVERIFY(!d.cbnofile->isChecked());
        }();
        d.edName->setText(QStringLiteral(" 我的送货单 "));
        d.edDescription->setText(QStringLiteral("A5 纸"));
        d.edpath->setText(file);
        d.btnYES->click();
        return d.l_IFOK;
    };
    c.nnewClick();
    QCOMPARE(c.advgrid->lastDataRow(), 4);
    // The name was typed with blanks around it and is stored without them. Three templates were
    // listed before, so the new one is in row 4.
    QCOMPARE(c.advgrid->cells(3, 4), QStringLiteral("我的送货单"));
    QCOMPARE(c.advgrid->cells(4, 4), QStringLiteral("A5 纸"));
    QCOMPARE(c.advgrid->cells(2, 4), QStringLiteral("103"));
    QCOMPARE(templates::TemplateContent(QStringLiteral("我的送货单")), read(file));
    // Saving also leaves a work file with the same bytes, so the template can be found on disk
    // under its new name.
    QCOMPARE(read(templates::WorkFile(QStringLiteral("我的送货单"))), read(file));
}

void TestPrintWindows::editRenamesWithoutFile()
{
    Tfrmbillprintselect c;
    openChooser(c, 103);
    c.selectTemplate(QStringLiteral("送货单(A4)"));
    c.runRecordDialog = [&](TfrmAddPrintModule& d) {
        d.show();
        [&] {
            QCOMPARE(d.windowTitle(), QStringLiteral("管理打印模板 - 编辑"));
            QCOMPARE(d.edName->text(), QStringLiteral("送货单(A4)"));
            QCOMPARE(d.edDescription->text(), QStringLiteral("A4 纸，带单价和金额"));
            // When editing, the no-file box starts checked, so a rename passes without a path; in
            // a new record it starts unchecked.
            QVERIFY(d.cbnofile->isChecked());
        }();
        d.edName->setText(QStringLiteral("送货单A4新"));
        d.btnYES->click();
        return d.l_IFOK;
    };
    c.neditClick();
    // Old name gone and new name present once: the record was renamed, not copied.
    QCOMPARE(templateCount(QStringLiteral("送货单(A4)")), 0);
    QCOMPARE(templateCount(QStringLiteral("送货单A4新")), 1);
    QVERIFY(QFile::exists(templates::WorkFile(QStringLiteral("送货单A4新"))));
    // The list reloaded; the old name is gone, so the first row stays selected.
    QCOMPARE(c.advgrid->cells(3, 2), QStringLiteral("送货单A4新"));
}

void TestPrintWindows::deleteAsksFirst()
{
    Tfrmbillprintselect c;
    openChooser(c, 103);
    c.selectTemplate(QStringLiteral("送货单(A4)"));
    MsgBoxRecorder boxes;
    // The first click is answered with no and must leave the record in place; the second, answered
    // with yes, removes it and the list goes from 3 rows to 2.
    boxes.answer(false);
    c.ndeleteClick();
    QCOMPARE(boxes.lastText(), QStringLiteral("确实要删除打印模板【送货单(A4)】吗？"));
    QCOMPARE(boxes.shown.back().kind, MsgBox::Kind::Question);
    QCOMPARE(templateCount(QStringLiteral("送货单(A4)")), 1);
    boxes.answer(true);
    c.ndeleteClick();
    QCOMPARE(templateCount(QStringLiteral("送货单(A4)")), 0);
    QCOMPARE(c.advgrid->lastDataRow(), 2);
}

void TestPrintWindows::editAndDeleteNeedASelection()
{
    // The chooser still shows one row for an empty list, so edit and delete must notice that it
    // holds no template instead of acting on it.
    sql::exec(QStringLiteral("delete from cq_doc_template where FGongneng = 150"));
    Tfrmbillprintselect c;
    openChooser(c, 150);
    MsgBoxRecorder boxes;
    c.neditClick();
    c.ndeleteClick();
    QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("请选中一个打印模板，再使用编辑功能！"),
                                         QStringLiteral("请选中一个打印模板，再使用删除功能！")}));
    QCOMPARE(boxes.shown.front().kind, MsgBox::Kind::Warning);
}

void TestPrintWindows::managementIsForAdministrators()
{
    testusers::loginUser({110213});
    Tfrmbillprintselect c;
    openChooser(c, 103);
    // Set by either callback. The right is checked before a dialog or file choice opens, so the
    // flag must still be false after four clicks.
    bool dialogShown = false;
    c.runRecordDialog = [&](TfrmAddPrintModule&) {
        dialogShown = true;
        return false;
    };
    c.chooseUploadFile = [&](QWidget*, const QString&) {
        dialogShown = true;
        return QString();
    };
    MsgBoxRecorder boxes;
    c.nnewClick();
    c.neditClick();
    c.ndeleteClick();
    c.nuploadClick();
    QCOMPARE(boxes.texts(), (QStringList{kNoRight, kNoRight, kNoRight, kNoRight}));
    QVERIFY(!dialogShown);
    QCOMPARE(count(QStringLiteral("select count(*) from piOperation")), 0);

    // The record dialog asks again itself.
    TfrmAddPrintModule d;
    d.show();
    d.edName->setText(QStringLiteral("x"));
    // With a name given and no file required, the entries themselves give no cause for refusal;
    // the missing right is what stops the save.
    d.cbnofile->setChecked(true);
    d.btnYES->click();
    QCOMPARE(boxes.lastText(), kNoRight);
    QCOMPARE(templateCount(QStringLiteral("x")), 0);
}

void TestPrintWindows::uploadReplacesTheContent()
{
    const QString file = m_dir.filePath(QStringLiteral("upload.grf"));
    write(file, QByteArray("{\"format\":\"merlo-report\",\"version\":1,\"title\":\"新\"}"));
    Tfrmbillprintselect c;
    openChooser(c, 103);
    QString proposed;
    // Keeps the path the chooser proposes, which is the template's file under the application's
    // template folder, and returns another one to show that the user's choice is what gets
    // uploaded.
    c.chooseUploadFile = [&](QWidget*, const QString& p) {
        proposed = p;
        return file;
    };
    MsgBoxRecorder boxes;
    boxes.answer(true);
    c.nuploadClick();
    QCOMPARE(proposed, AppHome::file(QStringLiteral("template/送货单(三联241x93).grf")));
    // The order counts: the question comes before the result.
    QCOMPARE(boxes.texts(),
             (QStringList{QStringLiteral("上传将覆盖数据库原有的模板，是否要上传并覆盖模板【送货单(三联241x93)】？"),
                          QStringLiteral("上传成功！")}));
    QCOMPARE(templates::TemplateContent(QStringLiteral("送货单(三联241x93)")), read(file));
    QCOMPARE(count(QStringLiteral(
                 "select count(*) from piOperation where FModule = '上传打印模板' and FFunction = '模板相关'")),
             1);
}

void TestPrintWindows::uploadOfAForeignFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("text") << QByteArray("送货单\n数量 金额\n")
                          << QStringLiteral("文件【upload.grf】不是本系统的打印模板，无法打开。");
    // The beginning is that of a real template, but the JSON breaks off, so it gets the same
    // reason as plain text.
    QTest::newRow("cut short") << QByteArray("{\"format\":\"merlo-report\",\"version\":1,\"page\":{")
                               << QStringLiteral("文件【upload.grf】不是本系统的打印模板，无法打开。");
    // Version 9 against the supported 1 has its own message, which names both numbers so the user
    // knows to upgrade.
    QTest::newRow("newer")
        << QByteArray("{\"format\":\"merlo-report\",\"version\":9}")
        << QStringLiteral(
               "打印模板【upload.grf】是较新版本的程序保存的（格式版本 9），本程序只能读取版本 1，请升级程序。");
    // Valid JSON of the right version, but height is text where a number belongs; the reason names
    // that field.
    QTest::newRow("damaged") << QByteArray(
        "{\"format\":\"merlo-report\",\"version\":1,\"pageHeader\":{\"height\":\"x\"}}")
                             << QStringLiteral("打印模板【upload.grf】内容有误（height），无法打开。");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("模板文件是空的。");
}

// A file the report engine cannot read is refused with its reason, after the
// question, and the stored template stays byte for byte as it was.
void TestPrintWindows::uploadOfAForeignFileChangesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString name = QStringLiteral("送货单(A4)");
    const QByteArray before = templates::TemplateContent(name);
    // Without this, two empty results would compare equal below and the test would prove nothing.
    QVERIFY(!before.isEmpty());
    const QString file = m_dir.filePath(QStringLiteral("upload.grf"));
    write(file, content);
    Tfrmbillprintselect c;
    openChooser(c, 103);
    c.selectTemplate(name);
    QCOMPARE(c.selectedName(), name);
    c.chooseUploadFile = [&](QWidget*, const QString&) { return file; };
    MsgBoxRecorder boxes;
    // The question is answered with yes, so it is the content check, not the user, that stops the
    // upload.
    boxes.answer(true);
    c.nuploadClick();
    QCOMPARE(boxes.texts(),
             (QStringList{QStringLiteral("上传将覆盖数据库原有的模板，是否要上传并覆盖模板【送货单(A4)】？"),
                          QStringLiteral("上传失败！%1\n数据库中的模板未作改动。").arg(reason)}));
    QCOMPARE(boxes.shown.back().kind, MsgBox::Kind::Warning);
    QVERIFY(templates::TemplateContent(name) == before);
    QCOMPARE(count(QStringLiteral("select count(*) from piOperation where FModule = '上传打印模板'")), 0);
}

void TestPrintWindows::downloadWithoutContentKeepsTheFile()
{
    templates::InsertTemplate(QStringLiteral("没有内容"), 103, QString());
    const QString mine = m_dir.filePath(QStringLiteral("mine.grf"));
    // The length is given because the text holds a zero byte: 15 letters and blanks, CR, LF, 0x00
    // and 0xFF make 19. Without it the array would end after 17 bytes.
    const QByteArray before("my own template\r\n\x00\xff", 19);
    write(mine, before);
    Tfrmbillprintselect c;
    openChooser(c, 103);
    c.selectTemplate(QStringLiteral("没有内容"));
    c.chooseDownloadFile = [&](QWidget*, const QString&) { return mine; };
    MsgBoxRecorder boxes;
    boxes.answer(true);
    c.ndownloadClick();
    QCOMPARE(boxes.texts().first(), QStringLiteral("模板文件已存在，下载将覆盖原模板文件，继续吗？"));
    // The user agreed to overwrite, yet the file stays: the missing content has to be noticed
    // before the target is opened for writing, which would empty it.
    QCOMPARE(boxes.lastText(), QStringLiteral("下载失败！数据库中没有此打印模板的内容，本地文件未作改动。"));
    QCOMPARE(read(mine), before);
    QCOMPARE(count(QStringLiteral("select count(*) from piOperation")), 0);
}

void TestPrintWindows::downloadWritesTheFile()
{
    const QString target = m_dir.filePath(QStringLiteral("download.grf"));
    write(target, QByteArray("old"));
    Tfrmbillprintselect c;
    openChooser(c, 103);
    c.chooseDownloadFile = [&](QWidget*, const QString&) { return target; };
    MsgBoxRecorder boxes;
    boxes.answer(false); // keep the old file
    c.ndownloadClick();
    QCOMPARE(read(target), QByteArray("old"));
    boxes.answer(true);
    c.ndownloadClick();
    QCOMPARE(boxes.lastText(), QStringLiteral("下载成功！"));
    QCOMPARE(read(target), templates::TemplateContent(QStringLiteral("送货单(三联241x93)")));
    // Two clicks but one log row: the download answered with no is not logged.
    QCOMPARE(count(QStringLiteral("select count(*) from piOperation where FModule = '下载打印模板'")), 1);
}

void TestPrintWindows::printParameterDialog()
{
    // Removes rows added by earlier runs of the dialog but keeps those with keys up to 3, among
    // them 公司名称, which serves as the taken name and as the row edited later.
    sql::exec(QStringLiteral("delete from cqprintpara where FItemID > 3"));
    {
        TfrmPrintEdit d;
        d.l_IFNEW = true;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(d.edname->text().isEmpty());
        d.edname->setFocus();
        d.edname->insert(QStringLiteral("公司名称"));
        // Return acts as a step key: from the name to the text, and from the text to the OK button
        // rather than starting a new line.
        QTest::keyClick(d.edname, Qt::Key_Return);
        QCOMPARE(d.focusWidget(), d.edvalue);
        d.edvalue->insertPlainText(QStringLiteral("O'Neil 电缆"));
        MsgBoxRecorder boxes;
        d.btnYES->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("【参数名称】已经使用，请重新输入！"));
        QCOMPARE(d.focusWidget(), d.edname);
        d.edname->setText(QStringLiteral("开户名称"));
        QTest::keyClick(d.edvalue, Qt::Key_Return);
        QCOMPARE(d.focusWidget(), d.btnYES);
        d.btnYES->click();
        QVERIFY(!d.isVisible());
    }
    QCOMPARE(sql::scalar(QStringLiteral("select FValue from cqprintpara where FName = '开户名称'")).toString(),
             QStringLiteral("O'Neil 电缆"));
    TfrmPrintEdit edit;
    edit.l_IFNEW = false;
    // The key is handed over as text and, like l_IFNEW, before show(), since the stored name is
    // expected in the box right after it.
    edit.ITEMID = QStringLiteral("1");
    edit.show();
    QCOMPARE(edit.edname->text(), QStringLiteral("公司名称"));
    edit.edvalue->setPlainText(QStringLiteral("  "));
    MsgBoxRecorder boxes;
    edit.btnYES->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("必须输入打印文本！"));
    // A refusal keeps the dialog open with the focus on the box to correct.
    QCOMPARE(edit.focusWidget(), edit.edvalue);
    QVERIFY(edit.isVisible());
}

QTEST_MAIN(TestPrintWindows)
#include "tst_db_printwindows.moc"
