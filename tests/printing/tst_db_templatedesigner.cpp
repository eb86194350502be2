// The template designer window as the print chooser's "设计" opens it: the
// refusals before it opens, a delivery note designed from an empty template
// and printed, exact undo through a save, the save error, and what closing
// stores back into the record.

#include "PrintTestKit.h"

#include "AppHome.h"
#include "BillPrinter.h"
#include "MsgBox.h"
#include "TemplateStore.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "grid/StringGrid.h"
#include "reportdesigner/ReportDesigner.h"
#include "uniBillPrintSelect.h"
#include "uniReportDesign.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <memory>

using namespace printtest;
using report::BandId;

namespace {

const QString kNoRight = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");
const QString kDeliveryNote = QStringLiteral("送货单(三联241x93)");

// An unopenable file and an empty one both give an empty array, so a caller that must tell them
// apart has to check for the file itself.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates, so the file ends up holding exactly these bytes. A failed QVERIFY here
// records the failure but returns only from this helper; the calling test runs on.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// A test puts its steps in m_drive and calls design(), which clicks through the real chooser. The
// opener installed in initTestCase() builds the designer window and runs m_drive on it; once that
// returns, the chooser decides what goes back into the record. Checks on the window therefore
// belong inside m_drive, and checks on the stored record after design().
class TestTemplateDesigner : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    // What the test does in the designer while the chooser waits for it.
    std::function<void(TReportDesignForm&)> m_drive;
    // Counts opener calls since init(). Zero after a click on the design button means that the
    // chooser refused before any window was built.
    int m_opened = 0;
    QString m_sqlSeen;

    // Returns only after the designer is closed and the chooser has finished with the working
    // file, so m_drive may capture a test's locals by reference. The function must be the one the
    // template is filed under, or the chooser does not list the name and selectedName() differs.
    void design(const QString& name, int function = 103)
    {
        Tfrmbillprintselect c;
        c.l_GongnengID = function;
        c.l_InterID = QStringLiteral("1");
        c.show();
        c.selectTemplate(name);
        QCOMPARE(c.selectedName(), name);
        // click() on a disabled button does nothing. This check makes sure that a refusal seen by
        // a test comes from the click and not from a greyed button.
        QVERIFY(c.btnDesign->isEnabled());
        c.btnDesign->click();
    }

    // Places a control of the palette action at a spot of a band.
    static void place(TReportDesignForm& f, const QString& action, BandId band, const QPointF& from, const QPointF& to)
    {
        // The palette action has to be triggered first, because it decides what the following drag
        // creates. The points are band coordinates, which toWidget() turns into pixels. Callers
        // type into the property panel right afterwards and so rely on the new control being
        // selected.
        report::DesignCanvas* canvas = f.myGRDesigner->canvas();
        f.myGRDesigner->action(action)->trigger();
        QTest::mousePress(canvas, Qt::LeftButton, {}, canvas->toWidget(band, from));
        QTest::mouseMove(canvas, canvas->toWidget(band, to));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, canvas->toWidget(band, to));
    }

    // The first static text of the page header.
    static report::ControlRef firstText(report::ReportDesigner& d)
    {
        // Searches by kind, because the text need not be the first control of the band. Without
        // any text the result is a default reference, so callers count on the header having one.
        const report::Band& b = d.document()->band(BandId::PageHeader);
        for (int i = 0; i < b.controls.size(); ++i)
            if (b.controls[i].kind == report::Control::Kind::Text)
                return {BandId::PageHeader, i};
        return {};
    }

    static void typeInto(QLineEdit* e, const QString& text)
    {
        // setText() does not emit editingFinished, the signal a user causes with Enter or by
        // leaving the field, so it is emitted by hand. closeWithEditsAsks() leaves it out on
        // purpose to get a half-finished edit.
        e->setText(text);
        emit e->editingFinished();
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void refusalsBeforeTheDesignerOpens();
    void designDeliveryNoteFromEmptyTemplate();
    void undoThroughSaveIsExact();
    void saveErrorKeepsTheWindowOpen();
    void closeWithoutEditsStoresTheFileAsItWas();
    void aForeignWorkFileIsNotStored();
    void closeWithEditsAsks_data();
    void closeWithEditsAsks();
    void secondSaveIsWhatIsStored();
};

void TestTemplateDesigner::initTestCase()
{
    m_db = std::make_unique<TestDb>();
    // A snapshot of the templates as the new database holds them. init() copies it back, so it
    // must be taken before a test changes a record.
    sql::exec(QStringLiteral("create table tmp_templates as select * from cq_doc_template"));
    // Stands in for the chooser's normal opener. The form lives on the stack and is shown without
    // an event loop of its own, so m_drive has to do everything, including closing, before it
    // returns. With an empty m_drive the form is simply destroyed.
    Tfrmbillprintselect::setDesignerOpener([this](QWidget* parent, const QString& name, int, const QString& workFile,
                                                  const billprint::DetailSource& detail) {
        ++m_opened;
        m_sqlSeen = detail.sql;
        TReportDesignForm f(parent);
        SetUpTemplateDesigner(f, name, workFile, detail);
        f.show();
        if (m_drive)
            m_drive(f);
    });
}

void TestTemplateDesigner::cleanupTestCase()
{
    // The opener captures this object, so it is taken out before the object goes away.
    Tfrmbillprintselect::setDesignerOpener({});
    m_db.reset();
}

void TestTemplateDesigner::init()
{
    // Emptying first keeps the restored rows from being doubled. The plain insert-select depends
    // on both tables having the same column order, which "create table as select *" gives.
    sql::exec(QStringLiteral("delete from cq_doc_template"));
    sql::exec(QStringLiteral("insert into cq_doc_template select * from tmp_templates"));
    sql::exec(QStringLiteral("delete from cqsalebill"));
    // A test may have left a restricted user logged in, as the refusal test does halfway through.
    testusers::loginAdmin();
    // The previous function holds references to locals of a test that has already returned, so it
    // must not be run again.
    m_drive = {};
    m_opened = 0;
    // Left behind by the delivery note test; without the removal, the outcome of later tests would
    // depend on the order they run in.
    QFile::remove(AppHome::file(QStringLiteral("gif/COMLOGO.gif")));
}

void TestTemplateDesigner::refusalsBeforeTheDesignerOpens()
{
    // Three refusals share this recorder, and the order of the steps matters because lastText()
    // looks at the newest box.
    MsgBoxRecorder boxes;
    testusers::loginUser({110213});
    design(kDeliveryNote);
    QCOMPARE(boxes.lastText(), kNoRight);
    QCOMPARE(boxes.shown.back().kind, MsgBox::Kind::Information);

    testusers::loginAdmin();
    // With no record for function 151 the chooser has nothing to select. design() cannot be used
    // here, since it insists on a selected name, so the chooser is driven directly.
    sql::exec(QStringLiteral("delete from cq_doc_template where FGongneng = 151"));
    {
        Tfrmbillprintselect c;
        c.l_GongnengID = 151;
        c.show();
        c.btnDesign->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("请选择一个打印模板！"));
        QCOMPARE(boxes.shown.back().kind, MsgBox::Kind::Warning);
    }

    // The record exists and can be selected but has no content, so there is nothing to stage as a
    // working file. That is refused with a message of its own.
    templates::InsertTemplate(QStringLiteral("空的支出单"), 151, QString());
    design(QStringLiteral("空的支出单"), 151);
    QCOMPARE(boxes.lastText(), QStringLiteral("此打印模板不存在，请检查！"));
    // One box for each refusal and no extra ones, while the opener was not called at all.
    QCOMPARE(boxes.shown.size(), size_t(3));
    QCOMPARE(m_opened, 0);
}

void TestTemplateDesigner::designDeliveryNoteFromEmptyTemplate()
{
    const QString name = QStringLiteral("我的送货单");
    QTemporaryDir dir;
    // "Empty" means a valid template without any controls, not a record without content, which the
    // chooser would refuse to open.
    write(dir.filePath(QStringLiteral("empty.grf")), report::ReportTemplate().toText());
    templates::InsertTemplate(name, 103, QStringLiteral("自己设计"));
    QVERIFY(FileToTemplate(name, dir.filePath(QStringLiteral("empty.grf"))));
    // Two amounts make two detail rows. Their sum, 100 + 200.5 = 300.5, is looked for in the
    // printed total.
    addNote(Note(), {100, 200.5});
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(QColor(0x20, 0x60, 0xc0));
    QDir().mkpath(AppHome::file(QStringLiteral("gif")));
    // The explicit "PNG" overrides the suffix, because Qt's own GIF support only reads. Printing
    // the logo therefore depends on its content being recognised despite the .gif name.
    QVERIFY(logo.save(AppHome::file(QStringLiteral("gif/COMLOGO.gif")), "PNG"));

    // A failed check inside this function returns only from the function, so design() and the
    // checks after it still run and may report follow-on failures.
    m_drive = [&](TReportDesignForm& f) {
        report::ReportDesigner& d = *f.myGRDesigner;
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The fields of the delivery note's print view are known.
        for (const char* field : {"产品名称", "规格", "数量", "金额", "空白内容"})
            QVERIFY2(d.fieldNames().contains(QString::fromUtf8(field)), field);

        // A parameter of the template itself.
        d.parameters()->btnAdd->click();
        // The empty template has no parameters, so the row just added is row 0.
        d.parameters()->table->item(0, report::ParameterPanel::ColName)->setText(QStringLiteral("送货说明"));
        d.parameters()->table->item(0, report::ParameterPanel::ColValue)->setText(QStringLiteral("货到当面点清"));

        // Page header: a title with the parameter, and the logo box.
        place(f, QStringLiteral("actText"), BandId::PageHeader, {5, 1}, {120, 8});
        // The marker stands for the parameter's value when printed: "[#送货说明#]" has to come out as
        // "货到当面点清", which the PDF text check confirms.
        typeInto(d.properties()->edText, QStringLiteral("禾岚送货单 [#送货说明#]"));
        place(f, QStringLiteral("actPicture"), BandId::PageHeader, {150, 0}, {180, 14});
        // No picture is loaded into the box in the designer. The image expected in the PDF has to
        // come from COMLOGO.gif by way of this control name.
        typeInto(d.properties()->edName, QStringLiteral("LOGOIMAGE"));

        // The detail grid: four columns from the field list, the amount totalled.
        d.grid()->chGrid->setChecked(true);
        for (const char* field : {"产品名称", "规格", "数量", "金额"}) {
            // An exact match gives a single item even when another field name contains this one.
            const auto items = d.fieldList()->findItems(QString::fromUtf8(field), Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            // Emitting the signal replaces a real double click. Each one appends a column, so the
            // order of the names sets the rows, and 金额 lands in row 3, the one formatted and
            // totalled below.
            emit d.fieldList()->itemDoubleClicked(items.first());
        }
        QTableWidget* cols = d.grid()->table;
        QCOMPARE(cols->rowCount(), 4);
        cols->item(3, report::GridPanel::ColFormat)->setText(QStringLiteral("#,##0.00"));
        cols->item(3, report::GridPanel::ColAlign)->setText(QStringLiteral("靠右"));
        cols->item(3, report::GridPanel::ColTotal)->setCheckState(Qt::Checked);

        // Report footer: a signature line.
        place(f, QStringLiteral("actText"), BandId::ReportFooter, {0, 1}, {80, 7});
        typeInto(d.properties()->edText, QStringLiteral("收货人签字：________"));

        MsgBoxRecorder boxes;
        f.btnSaveClose->click();
        QVERIFY(boxes.shown.empty());
        QVERIFY(!f.isVisible());
        // The form still exists after closing because the opener owns it, so its result can be
        // read here.
        QCOMPARE(f.result(), int(QDialog::Accepted));
    };
    design(name);
    QCOMPARE(m_opened, 1);
    // Shows that the chooser handed over the detail query of the delivery note's function along
    // with the template.
    QVERIFY(m_sqlSeen.contains(QStringLiteral("pntSaleBill")));

    // The chooser stored the design; printing a stored note on it.
    const report::ReportTemplate stored = report::ReportTemplate::fromText(templates::TemplateContent(name), name);
    // The two controls are the title and the logo box. The signature line sits in the report
    // footer and is not counted here.
    QCOMPARE(stored.pageHeader.controls.size(), 2);
    QVERIFY(stored.hasDetailGrid);
    QCOMPARE(stored.detailGrid.columns.size(), 4);
    BillPrinter p;
    QString message;
    QVERIFY(p.LoadTemplate(name, &message));
    p.PrepareBill(103, billprint::AllData, QStringLiteral("1"), QString());
    const QString pdf = QDir(AppHome::file(QStringLiteral("tmp"))).filePath(QStringLiteral("designed.pdf"));
    QDir().mkpath(AppHome::file(QStringLiteral("tmp")));
    QCOMPARE(p.report().ExportPdf(pdf), 1);
    const QString text = reporttest::squeezed(reporttest::pdfText(pdf));
    // "200.50" shows the column format at work on 200.5. "300.50" is the amount of no single row,
    // so it can only come from the total.
    for (const char* expected : {"禾岚送货单 货到当面点清", "产品名称", "铜芯电缆-1", "铜芯电缆-2", "YJV-3*2", "200.50",
                                 "合计", "300.50", "收货人签字"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + text));
    const QString images = reporttest::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // The list starts with two header lines, so a PDF without images gives 2 and the logo brings
    // it to at least 3.
    QVERIFY2(images.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() >= 3,
             qPrintable(images)); // header lines + logo
}

void TestTemplateDesigner::undoThroughSaveIsExact()
{
    const QByteArray original = templates::TemplateContent(kDeliveryNote);
    QByteArray afterUndo, afterRedo;
    QRectF before, moved;
    m_drive = [&](TReportDesignForm& f) {
        report::ReportDesigner& d = *f.myGRDesigner;
        report::DesignCanvas* canvas = d.canvas();
        // A fixed position: the test relies on the stored delivery note having at least two
        // controls in its page header.
        const report::ControlRef ref{BandId::PageHeader, 1};
        before = d.document()->control(ref)->rect;
        const QPoint at = canvas->controlRect(ref).center();
        // Selects the control first, so that the press that follows drags an already selected one.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
        const double s = canvas->pixelsPerMm();
        QTest::mousePress(canvas, Qt::LeftButton, {}, at);
        // The drag is 6 mm right and 2 mm down, rounded to whole pixels. At 3.78 pixels per mm,
        // 22.68 becomes 23 pixels, or about 6.08 mm, yet exactly 6 is expected below, so the
        // canvas has to even out the rounding.
        QTest::mouseMove(canvas, at + QPoint(qRound(6 * s), qRound(2 * s)));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at + QPoint(qRound(6 * s), qRound(2 * s)));
        // Shift with an arrow key resizes instead of moving. It must be an undo step separate from
        // the drag, since two undos are expected to take both back.
        QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
        moved = d.document()->control(ref)->rect;
        d.action(QStringLiteral("actUndo"))->trigger();
        d.action(QStringLiteral("actUndo"))->trigger();
        // Saving in the undone state must keep the undo stack, otherwise the two redos below would
        // have nothing to bring back.
        f.btnSave->click();
        // Read at once, because the second save overwrites the same file.
        afterUndo = read(f.l_FilePath + f.l_FileName);
        d.action(QStringLiteral("actRedo"))->trigger();
        d.action(QStringLiteral("actRedo"))->trigger();
        f.btnSaveClose->click();
        afterRedo = read(f.l_FilePath + f.l_FileName);
    };
    design(kDeliveryNote);
    // The drag shifts the whole rectangle and the key press moves only its right edge. A box at
    // 10,5 of 40 x 8 would end at 16,7 with 41 x 8.
    QCOMPARE(moved, before.translated(6, 2).adjusted(0, 0, 1, 0));
    // Compared byte for byte, so undo has to restore every value exactly and the writer has to
    // reproduce the stored text.
    QCOMPARE(afterUndo, original);
    const report::ReportTemplate redone = report::ReportTemplate::fromText(afterRedo, kDeliveryNote);
    QCOMPARE(redone.pageHeader.controls[1].rect, moved);
    // The record gets the last saved state, not the one from the first save.
    QCOMPARE(templates::TemplateContent(kDeliveryNote), afterRedo);
}

void TestTemplateDesigner::saveErrorKeepsTheWindowOpen()
{
    const QByteArray original = templates::TemplateContent(kDeliveryNote);
    MsgBoxRecorder boxes;
    m_drive = [&](TReportDesignForm& f) {
        QTest::mouseClick(f.myGRDesigner->canvas(), Qt::LeftButton, {},
                          f.myGRDesigner->canvas()->controlRect({BandId::PageHeader, 0}).center());
        // Makes a real edit, so that there is something to save and something to ask about on
        // closing.
        QTest::keyClick(f.myGRDesigner->canvas(), Qt::Key_Down);
        // The working file cannot be written: a folder stands in its place.
        const QString path = f.l_FilePath + f.l_FileName;
        // The staged file has to go first, because a folder cannot be created where a file of that
        // name exists.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        f.btnSaveClose->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("打印模板【送货单(三联241x93).grf】保存失败！！！"));
        QCOMPARE(boxes.shown.back().kind, MsgBox::Kind::Warning);
        QVERIFY(f.isVisible());
        f.myGRDesigner->action(QStringLiteral("actSave"))->trigger();
        // The toolbar's save goes through the same error path, so it adds a second box and keeps
        // the window open as well.
        QCOMPARE(boxes.shown.size(), size_t(2));
        QVERIFY(f.isVisible());
        // Closing asks; No leaves the edits unsaved.
        f.close();
        QVERIFY(!f.isVisible());
        // Removed before the function returns, so the chooser finds nothing at the path and later
        // tests can stage their file there again.
        QVERIFY(QDir().rmdir(path));
    };
    design(kDeliveryNote);
    // Two failed saves and one question. The chooser adds no box of its own when the working file
    // is gone.
    QCOMPARE(boxes.shown.size(), size_t(3));
    QVERIFY(boxes.lastText().contains(QStringLiteral("是否保存")));
    // Nothing readable to store: the record keeps its content.
    QCOMPARE(templates::TemplateContent(kDeliveryNote), original);
}

void TestTemplateDesigner::closeWithoutEditsStoresTheFileAsItWas()
{
    const QByteArray original = templates::TemplateContent(kDeliveryNote);
    // The record's bytes as another program might have written them: the
    // chooser stores the staged file back exactly, not a rewritten one.
    const QByteArray compact = QJsonDocument::fromJson(original).toJson(QJsonDocument::Compact);
    sql::exec(QStringLiteral("update cq_doc_template set FContent = :c where FName = :n"),
              {{"c", compact}, {"n", kDeliveryNote}});
    MsgBoxRecorder boxes;
    m_drive = [&](TReportDesignForm& f) {
        QVERIFY(!f.myGRDesigner->Dirty());
        // Without edits the close asks nothing, yet the chooser still writes the file back, which
        // is why its exact bytes matter.
        f.reject();
        QVERIFY(!f.isVisible());
    };
    design(kDeliveryNote);
    QCOMPARE(m_opened, 1);
    QVERIFY(boxes.shown.empty());
    QCOMPARE(templates::TemplateContent(kDeliveryNote), compact);
}

// The working file is stored back only when the report engine reads it: one
// that was damaged while the designer was open leaves the stored template.
void TestTemplateDesigner::aForeignWorkFileIsNotStored()
{
    const QByteArray original = templates::TemplateContent(kDeliveryNote);
    MsgBoxRecorder boxes;
    m_drive = [&](TReportDesignForm& f) {
        // Written after staging, while the window is open. The designer's document stays unedited,
        // so reject() asks nothing and the only box comes from the chooser.
        write(templates::WorkFile(kDeliveryNote), QByteArray("not a template\n"));
        f.reject();
    };
    design(kDeliveryNote);
    QCOMPARE(m_opened, 1);
    // The text joins the reader's reason for refusing the file with the assurance that the
    // database is unchanged.
    QCOMPARE(boxes.texts(),
             QStringList{QStringLiteral("设计的模板没有存入数据库：文件【%1.grf】不是本系统的打印模板，无法打开。\n"
                                        "数据库中的模板未作改动。")
                             .arg(kDeliveryNote)});
    QVERIFY(templates::TemplateContent(kDeliveryNote) == original);
}

void TestTemplateDesigner::closeWithEditsAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("no keeps the file") << false;
    QTest::newRow("yes saves") << true;
}

void TestTemplateDesigner::closeWithEditsAsks()
{
    QFETCH(bool, yes);
    const QByteArray original = templates::TemplateContent(kDeliveryNote);
    MsgBoxRecorder boxes;
    // Set before the window opens, because the question comes up in the middle of m_drive.
    boxes.answer(yes);
    QByteArray onDisk;
    int index = -1;
    m_drive = [&](TReportDesignForm& f) {
        report::ReportDesigner& d = *f.myGRDesigner;
        // Kept outside the function, since the stored template is checked after the designer is
        // gone.
        index = firstText(d).index;
        d.document()->setSelection({firstText(d)});
        // Typed but not yet finished: still an edit the close must not lose silently.
        d.properties()->edText->setText(QStringLiteral("出库单"));
        // Escape reaches reject() as in any QDialog, so the question must appear on this way out
        // too.
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        onDisk = read(f.l_FilePath + f.l_FileName);
    };
    design(kDeliveryNote);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("打印模板【送货单(三联241x93).grf】已修改，是否保存？")});
    QCOMPARE(boxes.shown.front().kind, MsgBox::Kind::Question);
    const QByteArray stored = templates::TemplateContent(kDeliveryNote);
    // Holds for both answers: the chooser stores whatever the working file contains, and the
    // answer only decides whether the edit was written to it.
    QCOMPARE(stored, onDisk);
    if (yes) {
        const auto t = report::ReportTemplate::fromText(stored, kDeliveryNote);
        QCOMPARE(t.pageHeader.controls[index].text, QStringLiteral("出库单"));
    } else {
        QCOMPARE(stored, original);
    }
}

void TestTemplateDesigner::secondSaveIsWhatIsStored()
{
    int index = -1;
    m_drive = [&](TReportDesignForm& f) {
        report::ReportDesigner& d = *f.myGRDesigner;
        index = firstText(d).index;
        d.document()->setSelection({firstText(d)});
        typeInto(d.properties()->edText, QStringLiteral("第一次"));
        // Puts "第一次" into the working file, so a chooser that kept the result of the first save
        // would be caught by the last check.
        f.btnSave->click();
        // Enter in an editor finishes the value and leaves the window open.
        d.properties()->edText->setFocus();
        d.properties()->edText->setText(QStringLiteral("第二次"));
        // In a dialog, Return may also press a default button. The checks below make sure it only
        // commits the text.
        QTest::keyClick(d.properties()->edText, Qt::Key_Return);
        QVERIFY(f.isVisible());
        QCOMPARE(d.document()->control(firstText(d))->text, QStringLiteral("第二次"));
        d.action(QStringLiteral("actSave"))->trigger(); // the designer's own save button
        // A clean state after the save is what lets reject() close without a question, so the
        // recorder stays empty.
        QVERIFY(!d.Dirty());
        f.reject();
    };
    MsgBoxRecorder boxes;
    design(kDeliveryNote);
    QVERIFY(boxes.shown.empty());
    const auto t = report::ReportTemplate::fromText(templates::TemplateContent(kDeliveryNote), kDeliveryNote);
    QCOMPARE(t.pageHeader.controls[index].text, QStringLiteral("第二次"));
}

// Real windows are shown and clicked, so a full QApplication is needed.
QTEST_MAIN(TestTemplateDesigner)
#include "tst_db_templatedesigner.moc"
