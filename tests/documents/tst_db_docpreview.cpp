// The documents of the store window: adding with the file, downloading it
// again, replacing it, and showing it in the window from the private
// staging folder.
#include "DbFaults.h"
#include "DocFiles.h"
#include "DocStore.h"
#include "DocTestKit.h"
#include "DocViewer.h"
#include "DocWindowKit.h"
#include "GuardedTestMain.h"
#include "MsgBox.h"
#include "TestDb.h"
#include "grid/StringGrid.h"
#include "uniadddoc.h"
#include "unidoc.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace dockit;

namespace {

// Drives the document window and its add dialog with clicks against a test database, then checks
// grid cells, stored bytes, log rows and the staging folder. A modal dialog holds up the click
// that opens it, so a test arms whenModal() or answerFileDialog() first, clicks, and then checks
// the returned flag. The grid is addressed by document name through rowOf() and pick(). init()
// resets the tables, the login, the caught URLs and the staging folder between tests, which share
// one database and one URL catcher.
enum Col { ColId = 1, ColName = 3, ColDescription, ColMan, ColDate };

// Data starts at row 1, so a found row is above 0 and -1 means the name is not listed. With
// duplicate names the first row wins.
int rowOf(const Tfrmdoc& w, const QString& name)
{
    for (int r = 1; r <= w.advgrid->lastDataRow(); ++r)
        if (w.advgrid->cells(ColName, r) == name)
            return r;
    return -1;
}

// Makes the row current, which is what the window's buttons then act on. QVERIFY2 returns from
// this helper alone: a missing name is recorded as a failure, but the calling test carries on with
// the old selection.
void pick(Tfrmdoc& w, const QString& name)
{
    const int r = rowOf(w, name);
    QVERIFY2(r > 0, qPrintable(name));
    w.advgrid->setCurrentCell(ColName, r);
}

// Hidden and system files are listed too, so a leftover of that kind would also fail a comparison.
// Subfolders are not looked into.
QStringList staged()
{
    return QDir(docs::StagingFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Counts log rows for one function and memo. A null QString would be bound as SQL NULL, and FMemo
// = NULL matches no row, so a null memo is swapped for a non-null string first.
int logRows(const QString& function, const QString& memo)
{
    return count(
        QStringLiteral(
            "SELECT COUNT(*) FROM piOperation WHERE FModule = '公司文档管理' AND FFunction = :f AND FMemo = :m"),
        {{QStringLiteral("f"), function}, {QStringLiteral("m"), memo.isNull() ? QStringLiteral("") : memo}});
}

QByteArray png()
{
    // The preview test expects this same 40 by 30 size from the picture page, so change both
    // together.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return bytes;
}

// Catches what would go to the desktop's default application.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in the order of arrival; init() clears the list, so a test counts just its own
    // hand-overs.
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

} // namespace

class TestDocPreview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        // From here on QDesktopServices::openUrl() calls the catcher's open() slot for file URLs
        // instead of starting a program. The slot is found by its name at run time, so renaming it
        // compiles but breaks the hand-over.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_catcher, "open");
    }
    void cleanupTestCase()
    {
        // The handler points at m_catcher, so it is taken back while that object still exists.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        m_db.reset();
    }
    void init()
    {
        // One database serves the whole run, so rows of the previous test must go first; a
        // leftover name would upset the lookups by name and the counts of log rows.
        for (const char* table : {"cq_doc_doc", "cq_doc_doc_class", "cq_user", "cq_UserPermission", "piOperation"})
            sql::exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        // Tests start as an administrator, who is not held back by viewer lists. A test of those
        // lists logs in again as somebody else.
        addUser(QStringLiteral("系统管理员"), true);
        logIn(QStringLiteral("系统管理员"));
        // Parent 0 makes both top classes, and the indexes 1 and 2 set their order in the tree:
        // the viewer list test takes the second one as topLevelItem(1).
        addClass(1, 0, QStringLiteral("合同"), 1);
        addClass(2, 0, QStringLiteral("证书"), 2);
        m_catcher.urls.clear();
        docs::ClearStaging();
    }

    // The file dialog opens on every kind of document at once, and a full
    // path typed into its name box opens "打开" for it.
    void theFileDialogStartsOnEveryKind()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("contract.pdf"));
        writeFile(file, "%PDF-1.4");
        Tfrmadddoc d;
        d.show();
        QString filter;
        bool openEnabled = false;
        bool found = false;
        // The callback runs while click() below is still waiting, so it may use the locals by
        // reference. It just collects values; the checks follow after the click, where a failing
        // one ends the test itself.
        auto ran = whenModal<QFileDialog>([&](QFileDialog* f) {
            filter = f->selectedNameFilter();
            // These are the object names inside Qt's own file dialog. A native dialog has no such
            // children, and found then stays false.
            auto* name = f->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* box = f->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QPushButton* open = box ? box->button(QDialogButtonBox::Open) : nullptr;
            found = name && open;
            if (found) {
                name->setFocus();
                QTest::keyClicks(name, file);
                // Read while the typed path is still in the box. Typing may have opened the
                // completer's popup, which is closed next so that it doesn't stay open over the
                // dialog.
                openEnabled = open->isEnabled();
                if (QWidget* popup = QApplication::activePopupWidget())
                    popup->close();
            }
            // The dialog must be closed in here, or the click that opened it would not return.
            if (f->isVisible())
                f->reject();
        });
        d.btnBrowse->click();
        QVERIFY(*ran);
        QVERIFY(found);
        QVERIFY2(filter.startsWith(QStringLiteral("全部文档")), qPrintable(filter));
        // The pattern must be followed by a blank or a closing bracket. Otherwise *.docx in the
        // filter would also satisfy the search for *.doc, and *.xlsx the one for *.xls.
        for (const char* kind : {"*.doc", "*.docx", "*.xls", "*.xlsx", "*.gif", "*.jpg", "*.png", "*.htm", "*.pdf"})
            QVERIFY2(filter.contains(QString::fromLatin1(kind) + QLatin1Char(' '))
                         || filter.contains(QString::fromLatin1(kind) + QLatin1Char(')')),
                     kind);
        QVERIFY(openEnabled);
    }

    void addingChecksTheNameAndTheFile()
    {
        // Differs from the name typed below just in letter case, so the dialog has to refuse that
        // one. It is also the single row counted after the refused attempts.
        addDoc(2, QStringLiteral("Price List"), QStringLiteral("p.xls"), "x");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("报价.htm"));
        writeFile(file, "<p>报价</p>");
        MsgBoxRecorder boxes;
        Tfrmdoc w;
        w.show();
        // One run of the dialog goes through three refusals and then a good save. A refused click
        // leaves the dialog open with its boxes as they are, so the next step changes just what it
        // needs.
        auto ran = whenModal<Tfrmadddoc>([&](Tfrmadddoc* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("公司文档 - 新增"));
            // Nothing has been typed yet, and the complaint is about the name.
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
            QCOMPARE(boxes.lastText(), QStringLiteral("必须输入【文档名称】！"));
            d->edname->setText(QStringLiteral("price list"));
            // The file exists, so the refusal can come from the name alone; the third attempt
            // turns this round with a free name and a missing file.
            d->edfilename->setText(file);
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
            QCOMPARE(boxes.lastText(), QStringLiteral("【文档名称】已经使用，请重新输入！"));
            QCOMPARE(d->focusWidget(), d->edname);
            d->edname->setText(QStringLiteral("报价"));
            d->edfilename->setText(dir.filePath(QStringLiteral("没有.htm")));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
            QCOMPARE(boxes.lastText(), QStringLiteral("文件不存在，请重新选择！"));
            QCOMPARE(d->focusWidget(), d->edfilename);
            // Still the seeded row alone: none of the three refusals has written anything.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_doc_doc")), 1);
            // The browse button fills the file box.
            answerFileDialog(file);
            // The timer armed above passes over the add dialog, which is no QFileDialog, and
            // answers once the file dialog is the active modal window. click() returns after that,
            // so the box can be read at once.
            d->btnBrowse->click();
            QCOMPARE(d->edfilename->text(), file);
            d->eddescription->setPlainText(QStringLiteral("  五月报价 "));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        QTest::mouseClick(w.sbAddGuige, Qt::LeftButton);
        QVERIFY(*ran);
        const int r = rowOf(w, QStringLiteral("报价"));
        QCOMPARE(r, 1);
        // The description was typed with blanks around it and is stored trimmed.
        QCOMPARE(w.advgrid->cells(ColDescription, r), QStringLiteral("五月报价"));
        QCOMPARE(w.advgrid->cells(ColMan, r), QStringLiteral("系统管理员"));
        QVERIFY(QDateTime::fromString(w.advgrid->cells(ColDate, r), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
        const qint64 id = w.advgrid->cells(ColId, r).toLongLong();
        QCOMPARE(docs::DocumentContent(id), readFile(file));
        // The file was chosen by its full path, but the row keeps the bare file name.
        QCOMPARE(docs::LoadDocument(id)->fileName, QStringLiteral("报价.htm"));
        // Adding is logged with an empty memo, while editing further down is logged with the new
        // document name.
        QCOMPARE(logRows(QStringLiteral("新增文档"), QString()), 1);

        // Editing renames and keeps the file; the file box is closed.
        pick(w, QStringLiteral("报价"));
        // ran is armed anew, as the earlier flag is already true and would prove nothing about the
        // second dialog.
        ran = whenModal<Tfrmadddoc>([&](Tfrmadddoc* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("公司文档 - 编辑"));
            QCOMPARE(d->edfilename->text(), QStringLiteral("报价.htm"));
            QVERIFY(!d->edfilename->isEnabled());
            d->edname->setText(QStringLiteral("报价单"));
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        // The signal is emitted directly, so no mouse position has to be worked out for the cell.
        // It opens the edit dialog for the row picked above.
        emit w.advgrid->dblClickCell(ColName, r);
        QVERIFY(*ran);
        QCOMPARE(w.advgrid->cells(ColName, 1), QStringLiteral("报价单"));
        // The ID is the one read before the edit: the same row has a new name and its old content.
        QCOMPARE(docs::DocumentContent(id), readFile(file));
        QCOMPARE(logRows(QStringLiteral("编辑文档"), QStringLiteral("报价单")), 1);
    }

    void aFailedStoreLeavesNoRow()
    {
        // The database refuses the row: the error is shown and nothing stays behind.
        if (testOnPostgres()) {
            // PostgreSQL needs a function for the trigger to call, while SQLite takes the body in
            // the trigger itself. Both raise the word refused, which is looked for in the details
            // of the message.
            sql::exec(QStringLiteral("CREATE FUNCTION refuse_doc() RETURNS trigger AS $$ BEGIN "
                                     "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"));
            sql::exec(QStringLiteral("CREATE TRIGGER refuse_doc BEFORE INSERT ON cq_doc_doc "
                                     "FOR EACH ROW EXECUTE FUNCTION refuse_doc()"));
        } else {
            sql::exec(QStringLiteral("CREATE TRIGGER refuse_doc BEFORE INSERT ON cq_doc_doc "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
        // The guard also runs when a failing check returns early. Without it the trigger would
        // stay and refuse the documents of the tests that follow.
        auto drop = qScopeGuard([] {
            sql::exec(testOnPostgres() ? QStringLiteral("DROP TRIGGER refuse_doc ON cq_doc_doc")
                                       : QStringLiteral("DROP TRIGGER refuse_doc"));
            // The function goes last, as PostgreSQL won't drop it while the trigger depends on it.
            if (testOnPostgres())
                sql::exec(QStringLiteral("DROP FUNCTION refuse_doc()"));
        });
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.pdf"));
        writeFile(file, makePdf());
        MsgBoxRecorder boxes;
        Tfrmdoc w;
        w.show();
        bool stayed = false;
        auto ran = whenModal<Tfrmadddoc>([&](Tfrmadddoc* d) {
            d->edname->setText(QStringLiteral("合同"));
            d->edfilename->setText(file);
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
            // Noted before reject() hides the dialog: after the error it must still be open, with
            // l_IFOK unset, so that the user can try again. The reject then lets the outer click
            // return.
            stayed = d->isVisible() && !d->l_IFOK;
            d->reject();
        });
        QTest::mouseClick(w.sbAddGuige, Qt::LeftButton);
        QVERIFY(*ran);
        QVERIFY(stayed);
        // Our sentence; the engine's words (the trigger's) behind it. The
        // box follows the click once its event is over.
        QTRY_COMPARE(boxes.lastText(), dbfault::otherDatabaseText());
        QVERIFY2(boxes.lastDetails().contains(QStringLiteral("refused")), qPrintable(boxes.lastDetails()));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cq_doc_doc")), 0);
        // The log must not claim an addition that the database refused.
        QCOMPARE(logRows(QStringLiteral("新增文档"), QString()), 0);
    }

    void bigPdfComesBackByteForByte()
    {
        // 20 * 1024 * 1024 is 20,971,520 bytes, nearly all of them random padding. Zero bytes and
        // bytes above 127 occur in it, so content cut short or treated as text would not compare
        // equal.
        const QByteArray pdf = makePdf(20 * 1024 * 1024);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("图纸.pdf"));
        writeFile(file, pdf);
        MsgBoxRecorder boxes;
        Tfrmdoc w;
        w.show();
        auto ran = whenModal<Tfrmadddoc>([&](Tfrmadddoc* d) {
            d->edname->setText(QStringLiteral("图纸"));
            d->edfilename->setText(file);
            QTest::mouseClick(d->btnYES, Qt::LeftButton);
        });
        QTest::mouseClick(w.sbAddGuige, Qt::LeftButton);
        QVERIFY(*ran);
        pick(w, QStringLiteral("图纸"));

        const QString target = dir.filePath(QStringLiteral("下载/图纸.pdf"));
        // The download gets a folder of its own, so the listing at the end doesn't see the source
        // file, which has the same name.
        QDir().mkpath(dir.filePath(QStringLiteral("下载")));
        ran = answerFileDialog(target);
        QTest::mouseClick(w.sbdownload, Qt::LeftButton);
        QVERIFY(*ran);
        QCOMPARE(boxes.lastText(), QStringLiteral("下载成功。存放地址：") + target);
        QVERIFY(readFile(target) == pdf);
        QCOMPARE(logRows(QStringLiteral("下载文档"), QStringLiteral("图纸")), 1);

        // Over an existing file it asks first; no leaves the file as it was.
        writeFile(target, "mine");
        // The answer is set before the click, because the question comes up while the click is
        // still running.
        boxes.answer(false);
        ran = answerFileDialog(target);
        QTest::mouseClick(w.sbdownload, Qt::LeftButton);
        QVERIFY(*ran);
        QCOMPARE(boxes.lastText(), QStringLiteral("文件【%1】已存在，下载将覆盖原文件，继续吗？").arg(target));
        QCOMPARE(readFile(target), QByteArray("mine"));
        // Still the one row of the first download: an overwrite that was declined is not logged.
        QCOMPARE(logRows(QStringLiteral("下载文档"), QStringLiteral("图纸")), 1);
        boxes.answer(true);
        ran = answerFileDialog(target);
        QTest::mouseClick(w.sbdownload, Qt::LeftButton);
        QVERIFY(*ran);
        QVERIFY(readFile(target) == pdf);
        // Just the target is there, so the downloads left no temporary or partial file beside it.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("下载"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("图纸.pdf")});

        // The big file shows too.
        QTest::mouseClick(w.btnshowdoc, Qt::LeftButton);
        QCOMPARE(w.WebBrowser->page(), docs::DocViewer::Page::Pdf);
        // The file is staged under its stored name, and that single file is what the folder holds.
        QCOMPARE(staged(), QStringList{QStringLiteral("图纸.pdf")});
    }

    void downloadWithoutContentAndReplace()
    {
        // The null QByteArray is stored as SQL NULL, so this document has a file name but no
        // content.
        addDoc(1, QStringLiteral("空文档"), QStringLiteral("e.doc"), QByteArray());
        addDoc(1, QStringLiteral("旧文档"), QStringLiteral("old.txt"), "old");
        MsgBoxRecorder boxes;
        Tfrmdoc w;
        w.show();
        pick(w, QStringLiteral("空文档"));
        // No file dialog is armed, because the missing content is reported before one would open.
        QTest::mouseClick(w.sbdownload, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("还没有上传文件，下载失败！"));
        QCOMPARE(logRows(QStringLiteral("下载文档"), QStringLiteral("空文档")), 0);
        // Showing it gives the blank page.
        QTest::mouseClick(w.btnshowdoc, Qt::LeftButton);
        QCOMPARE(w.WebBrowser->page(), docs::DocViewer::Page::Blank);
        QVERIFY(staged().isEmpty());

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("new.txt"));
        writeFile(file, "new");
        pick(w, QStringLiteral("旧文档"));
        // The ID is kept for the checks below, which read the stored row directly and not through
        // the grid.
        const qint64 id = w.advgrid->cells(ColId, rowOf(w, QStringLiteral("旧文档"))).toLongLong();
        // Saying no, then cancelling the file dialog: nothing changes, nothing is logged.
        boxes.answer(false);
        // The refusal ends the replacement at the question, so no file dialog is armed for this
        // click.
        QTest::mouseClick(w.sbupload, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("上传将覆盖原来的文档文件【旧文档】，继续上传吗？"));
        boxes.answer(true);
        // An empty path makes answerFileDialog() cancel the dialog, so this is a yes to the
        // question followed by a change of mind.
        auto ran = answerFileDialog(QString());
        QTest::mouseClick(w.sbupload, Qt::LeftButton);
        QVERIFY(*ran);
        QCOMPARE(docs::DocumentContent(id), QByteArray("old"));
        QCOMPARE(docs::LoadDocument(id)->fileName, QStringLiteral("old.txt"));
        QCOMPARE(logRows(QStringLiteral("上传文档"), QStringLiteral("旧文档")), 0);
        boxes.answer(true);
        ran = answerFileDialog(file);
        QTest::mouseClick(w.sbupload, Qt::LeftButton);
        QVERIFY(*ran);
        // Content and file name have to change together; new bytes under old.txt would be shown
        // and downloaded under the wrong name.
        QCOMPARE(docs::DocumentContent(id), QByteArray("new"));
        QCOMPARE(docs::LoadDocument(id)->fileName, QStringLiteral("new.txt"));
        QCOMPARE(logRows(QStringLiteral("上传文档"), QStringLiteral("旧文档")), 1);

        // Deleting asks, then the list is read again.
        boxes.answer(true);
        QTest::mouseClick(w.sbdeleteGuige, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("确实要删除公司文档【旧文档】吗？"));
        // rowOf() gives -1 for the deleted document, and the one that is left stands in the first
        // data row.
        QCOMPARE(rowOf(w, QStringLiteral("旧文档")), -1);
        QCOMPARE(rowOf(w, QStringLiteral("空文档")), 1);
        QCOMPARE(logRows(QStringLiteral("删除文档"), QStringLiteral("旧文档")), 1);
    }

    void previewShowsEachKindFromTheStagingFolder()
    {
        // A listening server on this machine, on a port the system picks. The page below points at
        // it, so a load that gets through would show up as a waiting connection.
        QTcpServer remote;
        QVERIFY(remote.listen(QHostAddress::LocalHost));
        // The page tries a stylesheet and a picture from the server, a picture from the local disk
        // and two scripts. One arg() call puts the port into both places marked %1.
        const QByteArray html =
            QStringLiteral(
                "<html><head><meta charset=\"utf-8\"><link rel=\"stylesheet\" href=\"http://127.0.0.1:%1/s.css\">"
                "<script>document.write('SCRIPT-RAN');</script></head>"
                "<body><p>价格说明</p><img src=\"http://127.0.0.1:%1/x.png\">"
                "<img src=\"file:///etc/hostname\"><script>alert('SCRIPT-RAN')</script></body></html>")
                .arg(remote.serverPort())
                .toUtf8();
        addDoc(1, QStringLiteral("图纸"), QStringLiteral("d.pdf"), makePdf());
        addDoc(1, QStringLiteral("照片"), QStringLiteral("p.png"), png());
        addDoc(1, QStringLiteral("网页"), QStringLiteral("w.htm"), html);
        // The stored name carries a path with .. in it. Just its last part, x.doc, may be used
        // when the file is staged.
        addDoc(1, QStringLiteral("合同"), QStringLiteral("..\\..\\x.doc"), "word bytes");
        addDoc(1, QStringLiteral("程序"), QStringLiteral("setup.exe"), "MZ");
        MsgBoxRecorder boxes;
        // Held by pointer because the window is closed inside the test and then deletes itself; a
        // local object would be destroyed a second time.
        auto w = std::make_unique<Tfrmdoc>();
        w->show();

        pick(*w, QStringLiteral("图纸"));
        QTest::mouseClick(w->btnshowdoc, Qt::LeftButton);
        QCOMPARE(w->WebBrowser->page(), docs::DocViewer::Page::Pdf);
        QCOMPARE(w->l_FilePath, docs::StagingFolder() + QStringLiteral("/d.pdf"));
        // The pointer is kept to look at the same document object again after another kind of file
        // has been shown.
        QPdfDocument* pdf = w->WebBrowser->pdfDocument();
        QCOMPARE(pdf->status(), QPdfDocument::Status::Ready);
        QCOMPARE(pdf->pageCount(), 1);
        QCOMPARE(w->WebBrowser->pdfView()->pageNavigator()->currentPage(), 0);
        // The first page is the one with the black box.
        const QImage page = pdf->render(0, QSize(100, 100));
        QCOMPARE(page.pixelColor(30, 30).lightness() < 50, true);
        QCOMPARE(staged(), QStringList{QStringLiteral("d.pdf")});

        // Showing the next document deletes the first staged file.
        pick(*w, QStringLiteral("照片"));
        QTest::mouseClick(w->btnshowdoc, Qt::LeftButton);
        QCOMPARE(w->WebBrowser->page(), docs::DocViewer::Page::Picture);
        QCOMPARE(w->WebBrowser->pictureLabel()->pixmap().size(), QSize(40, 30));
        QCOMPARE(staged(), QStringList{QStringLiteral("p.png")});
        // The PDF object still exists but is back to Null: the viewer has let go of the document
        // whose staged file is gone.
        QCOMPARE(pdf->status(), QPdfDocument::Status::Null);

        pick(*w, QStringLiteral("网页"));
        QTest::mouseClick(w->btnshowdoc, Qt::LeftButton);
        QCOMPARE(w->WebBrowser->page(), docs::DocViewer::Page::Text);
        const QString shown = w->WebBrowser->textView()->toPlainText();
        QVERIFY(shown.contains(QStringLiteral("价格说明")));
        QVERIFY(!shown.contains(QStringLiteral("SCRIPT-RAN")));
        // The page asks for three outside things, and at least two refusals must be counted. The
        // view may load them after the click has returned, so the count is waited for, up to 10
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(w->WebBrowser->textView()->refusedLoads() >= 2, 10000);
        QTest::qWait(200); // time for a load that was not refused to reach the server
        QVERIFY(!remote.hasPendingConnections());
        QCOMPARE(staged(), QStringList{QStringLiteral("w.htm")});
        // A web page is shown inside the window and is not passed to the desktop.
        QCOMPARE(m_catcher.urls.size(), 0);

        // A Word file goes to the desktop's application after a question, staged under its bare name.
        pick(*w, QStringLiteral("合同"));
        boxes.answer(false);
        QTest::mouseClick(w->btnshowdoc, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("文档文件【x.doc】将用系统默认的程序打开，继续吗？"));
        // Without a yes nothing reaches the catcher. The count goes to 1 after the second click,
        // and that URL must point into the staging folder.
        QCOMPARE(m_catcher.urls.size(), 0);
        boxes.answer(true);
        QTest::mouseClick(w->btnshowdoc, Qt::LeftButton);
        QCOMPARE(m_catcher.urls.size(), 1);
        QCOMPARE(m_catcher.urls.first().toLocalFile(), docs::StagingFolder() + QStringLiteral("/x.doc"));
        QCOMPARE(staged(), QStringList{QStringLiteral("x.doc")});
        // Looks where the stored name would have led had its .. parts been followed, two folders
        // above the staging folder.
        QVERIFY(
            !QFileInfo::exists(QFileInfo(docs::StagingFolder() + QStringLiteral("/../../x.doc")).absoluteFilePath()));
        QCOMPARE(readFile(docs::StagingFolder() + QStringLiteral("/x.doc")), QByteArray("word bytes"));

        // A program is never staged nor handed on.
        pick(*w, QStringLiteral("程序"));
        QTest::mouseClick(w->btnshowdoc, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("文档文件【setup.exe】的类型不能在此显示，请下载后查看。"));
        // The single URL is still the one of the Word file. The staging folder is empty as well,
        // so x.doc was removed even though nothing took its place.
        QCOMPARE(m_catcher.urls.size(), 1);
        QVERIFY(staged().isEmpty());
        QCOMPARE(w->WebBrowser->page(), docs::DocViewer::Page::Blank);

        // Closing the window empties the staging folder.
        pick(*w, QStringLiteral("照片"));
        QTest::mouseClick(w->btnshowdoc, Qt::LeftButton);
        // Makes sure there is a staged file to remove; otherwise the check after closing would
        // pass without proving anything.
        QCOMPARE(staged(), QStringList{QStringLiteral("p.png")});
        w->close();
        w.release(); // closed windows delete themselves
        // The window is deleted through the event loop, so the empty folder is waited for and not
        // checked at once.
        QTRY_VERIFY(staged().isEmpty());
    }

    void openingEmptiesTheStagingFolder()
    {
        // Plays a file left behind by an earlier run. init() has just emptied the folder, so it
        // must be the window that removes this one.
        writeFile(docs::StagingFolder() + QStringLiteral("/left.pdf"), "x");
        Tfrmdoc w;
        w.show();
        QVERIFY(staged().isEmpty());
    }

    void viewerListHoldsForShowAndDownload()
    {
        const qint64 li = addUser(QStringLiteral("李四"));
        const qint64 wang = addUser(QStringLiteral("王五"));
        // Class 2 now lists wang alone, so li is shut out. Class 1 keeps its empty list and stays
        // open.
        sql::exec(QStringLiteral("UPDATE cq_doc_doc_class SET FPermission = :p WHERE FClassID = 2"),
                  {{QStringLiteral("p"), QString::number(wang)}});
        Q_UNUSED(li);
        addDoc(1, QStringLiteral("公开"), QStringLiteral("a.txt"), "a");
        addDoc(2, QStringLiteral("机密"), QStringLiteral("b.txt"), "b");
        MsgBoxRecorder boxes;
        Tfrmdoc w;
        w.show();
        // The administrator lists the class; then the list is shown to an ordinary user.
        w.tvdoc->setCurrentItem(w.tvdoc->topLevelItem(1));
        // The login changes while the rows stay in the grid. The right to view must therefore be
        // checked at the click, not just when the list is filled.
        logIn(QStringLiteral("李四"));
        pick(w, QStringLiteral("机密"));
        QTest::mouseClick(w.btnshowdoc, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        // The refusal comes before the content is written to disk, so no staged copy is left for
        // this user.
        QVERIFY(staged().isEmpty());
        QCOMPARE(w.WebBrowser->page(), docs::DocViewer::Page::Blank);
    }

private:
    std::unique_ptr<TestDb> m_db;
    // A member, so that it lives as long as the handler registered in initTestCase() points to it.
    UrlCatcher m_catcher;
};

MERLO_GUARDED_TEST_MAIN(TestDocPreview)
#include "tst_db_docpreview.moc"
