// The delivery note's header captions, the caption editor and the banner
// picture, driven as an administrator drives them.
#include "SaleBillKit.h"

#include "AppHome.h"
#include "BannerPicture.h"
#include "MsgBox.h"
#include "grid/StringGrid.h"
#include "uniTitleSetting.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using namespace salekit;

namespace {

// The ftablename under which the caption rows of the delivery note are kept; the statements in
// this file select by it.
const QString kLayout = QStringLiteral("送货单表头文字");

// Changes one column of an existing caption row. The column name is put into the text because a
// name cannot be bound, while the value is. UPDATE adds no row, so the row for colId has to exist
// already.
void setRow(int colId, const QString& column, const QString& value)
{
    sql::exec(QStringLiteral("UPDATE picxGridsetting SET %1 = :v WHERE ftablename = :t AND FCOLID = :c").arg(column),
              {{QStringLiteral("v"), value}, {QStringLiteral("t"), kLayout}, {QStringLiteral("c"), colId}});
}

// Reads fshowname as it is stored, without the fallback to FSTR1 that the window applies to a
// blank name.
QString stored(int colId)
{
    return sql::scalar(QStringLiteral("SELECT fshowname FROM picxGridsetting WHERE ftablename = :t AND FCOLID = :c"),
                       {{QStringLiteral("t"), kLayout}, {QStringLiteral("c"), colId}})
        .toString();
}

QLabel* label(Editor& e, const char* control)
{
    return e.w->ptitle->label(QString::fromLatin1(control));
}

QAction* captionItem(TfrmSaleBill* w)
{
    for (QAction* a : w->pm1->actions())
        if (a->text() == QStringLiteral("单据标题文字设置"))
            return a;
    return nullptr;
}

// Runs `drive` on the caption editor once it is open.
void whenEditorOpens(std::function<void(Tfrmtitlesetting*)> drive)
{
    // Has to be called before the menu action is triggered: the editor is modal and trigger() does
    // not return until it closes. The zero timer fires inside the editor's own event loop, when it
    // is the active modal widget.
    QTimer::singleShot(0, [drive] {
        auto* d = qobject_cast<Tfrmtitlesetting*>(QApplication::activeModalWidget());
        QVERIFY(d);
        drive(d);
        // A failed check inside drive returns early and would leave the editor open, blocking the
        // test for good. This also closes it for callers that only look at the grid.
        if (d->isVisible())
            d->reject();
    });
}

// Finds the grid row that shows a given FCOLID, as row numbers need not equal the ids. Gives -1
// when there is none.
int gridRowOf(Tfrmtitlesetting* d, int colId)
{
    for (int r = 1; r <= d->advgrid->lastDataRow(); ++r)
        if (d->advgrid->cells(Tfrmtitlesetting::ColColId, r) == QString::number(colId))
            return r;
    return -1;
}

} // namespace

class TestSaleBillTitles : public QObject {
    Q_OBJECT

private slots:
    // Writes odd and regular values into two caption rows before the window opens, then checks
    // which are taken over and which are replaced.
    void captionsFollowTheRows()
    {
        Db db;
        // A name of blanks counts as empty, so the caption comes from FSTR1 and reads 买方:.
        setRow(2, "fshowname", "  ");
        setRow(2, "FSTR1", "买方:");
        // Size 1 is raised to 8 points, while the 12 of the other row is used unchanged.
        setRow(2, "FFONTSIZE", "1");
        setRow(2, "FFONTSTYLE", "fsBold,fsUnderline");
        setRow(2, "FFONTCOLOR", "RED");
        setRow(3, "fshowname", "收货地址:");
        setRow(3, "FFONTSIZE", "12");
        // PINK is not among the accepted colour names and ends up as black, whereas RED gives 255,
        // 0, 0.
        setRow(3, "FFONTCOLOR", "PINK");
        setRow(3, "FFONTSTYLE", "fsItalic");
        Editor e;
        QLabel* cs = label(e, "edcs");
        QCOMPARE(cs->text(), QStringLiteral("买方:"));
        QCOMPARE(cs->font().pointSize(), 8);
        QVERIFY(cs->font().bold());
        QVERIFY(cs->font().underline());
        QVERIFY(!cs->font().italic());
        QCOMPARE(cs->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QLabel* address = label(e, "edcsaddress");
        QCOMPARE(address->text(), QStringLiteral("收货地址:"));
        QCOMPARE(address->font().pointSize(), 12);
        QVERIFY(address->font().italic());
        QVERIFY(!address->font().bold());
        QCOMPARE(address->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    }

    // With the layout's rows deleted the window falls back to the captions built into the form and
    // does not show empty labels.
    void withoutRowsTheFormsOwnCaptions()
    {
        Db db;
        sql::exec(QStringLiteral("DELETE FROM picxGridsetting WHERE ftablename = :t"),
                  {{QStringLiteral("t"), kLayout}});
        Editor e;
        QCOMPARE(label(e, "edcs")->text(), QStringLiteral("客户名称:"));
        QCOMPARE(label(e, "edmemo5")->text(), QStringLiteral("备注4:"));
    }

    // Opens the editor three times on one window: restore and cancel, change and save, then a look
    // at what was stored.
    void theCaptionEditor()
    {
        Db db;
        Editor e;
        QAction* item = captionItem(e.w.get());
        QVERIFY(item && item->isEnabled());
        MsgBoxRecorder boxes;
        // "恢复默认名称" then cancel writes nothing.
        setRow(2, "fshowname", "买方:");
        // setRow wrote past the window that is already open, so the captions have to be read again
        // before the new text shows.
        e.w->ShowBillTitle();
        QCOMPARE(label(e, "edcs")->text(), QStringLiteral("买方:"));
        whenEditorOpens([](Tfrmtitlesetting* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("单据标题文字设置-送货单"));
            QCOMPARE(d->advgrid->lastDataRow(), 24);
            // The column with the default captions is in the grid but hidden by a width of 0.
            QCOMPARE(d->advgrid->colWidth(Tfrmtitlesetting::ColDefault), 0);
            QTest::mouseClick(d->Button1, Qt::LeftButton);
            // Restoring changes only the grid. Nothing reaches the table until the editor saves,
            // which the cancel below relies on.
            QCOMPARE(d->advgrid->cells(Tfrmtitlesetting::ColName, gridRowOf(d, 2)), QStringLiteral("客户名称:"));
            QTest::mouseClick(d->btncancel, Qt::LeftButton);
        });
        item->trigger();
        QCOMPARE(stored(2), QStringLiteral("买方:"));
        QCOMPARE(label(e, "edcs")->text(), QStringLiteral("买方:"));

        // A saved caption, size and colour show at once.
        whenEditorOpens([](Tfrmtitlesetting* d) {
            const int row = gridRowOf(d, 2);
            // The quote and the percent sign would damage a statement or a format string put
            // together from text, so the caption has to come back unchanged.
            d->advgrid->setCells(Tfrmtitlesetting::ColName, row, QStringLiteral("客户'名%:"));
            // A size of 0 is below the minimum: the label shows 8 points, and the editor shows 8
            // when it is opened again.
            d->advgrid->setCells(Tfrmtitlesetting::ColSize, row, QStringLiteral("0"));
            d->advgrid->setCells(Tfrmtitlesetting::ColColor, row, QStringLiteral("red"));
            QTest::mouseClick(d->btnsave, Qt::LeftButton);
        });
        item->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("设置成功。点击确定按钮退出即可看到效果。"));
        QCOMPARE(stored(2), QStringLiteral("客户'名%:"));
        QCOMPARE(label(e, "edcs")->text(), QStringLiteral("客户'名%:"));
        QCOMPARE(label(e, "edcs")->font().pointSize(), 8);
        QCOMPARE(label(e, "edcs")->palette().color(QPalette::WindowText), QColor(255, 0, 0));

        // Opened again: the colour is stored upper-cased and painted.
        whenEditorOpens([](Tfrmtitlesetting* d) {
            const int row = gridRowOf(d, 2);
            QCOMPARE(d->advgrid->cells(Tfrmtitlesetting::ColColor, row), QStringLiteral("RED"));
            QCOMPARE(d->advgrid->cells(Tfrmtitlesetting::ColSize, row), QStringLiteral("8"));
            // The colour cell is painted in the colour it names. This drive closes nothing itself;
            // whenEditorOpens rejects the editor afterwards.
            QCOMPARE(d->advgrid->cellColor(Tfrmtitlesetting::ColColor, row), QColor(255, 0, 0));
        });
        item->trigger();
    }

    void captionEditorIsForAdministrators()
    {
        Db db;
        // Logs in an ordinary user before the window opens. The rights given here do not open the
        // caption editor or the banner change, neither from the menu nor by double click.
        testusers::loginUser({110210, 110211});
        Editor e;
        MsgBoxRecorder boxes;
        captionItem(e.w.get())->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        e.w->aptitleDblClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
    }

    void theBannerPicture()
    {
        Db db;
        QTemporaryDir dir;
        const QString picked = dir.filePath(QStringLiteral("new banner.jpg"));
        QImage img(40, 10, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(picked, "JPG"));
        Editor e;
        MsgBoxRecorder boxes;
        // Stands in for the file dialog, which would block the test. It returns the picked path,
        // and an empty string means cancelled.
        e.w->pickBannerFile = [&] { return picked; };
        QWidget* banner = e.w->findChild<QWidget*>(QStringLiteral("aptitle"));
        QTest::mouseDClick(banner, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(boxes.shown.empty());
        QVERIFY(QFile::exists(bills::BannerPicturePath()));
        // The picture is copied under a fixed name, so the style sheet names billtop.jpg and not
        // the file that was picked.
        QCOMPARE(QFile(bills::BannerPicturePath()).size(), QFile(picked).size());
        QVERIFY(banner->styleSheet().contains(QStringLiteral("billtop.jpg")));
        // Another bill window opened afterwards shows it too.
        Editor later;
        QVERIFY(later.w->findChild<QWidget*>(QStringLiteral("aptitle"))
                    ->styleSheet()
                    .contains(QStringLiteral("billtop.jpg")));
        // Cancelling the dialog changes nothing.
        e.w->pickBannerFile = [] { return QString(); };
        // A cancelled choice ends without a message; it is not reported as a failed copy.
        e.w->aptitleDblClick();
        QVERIFY(boxes.shown.empty());
    }

    void aFailingCopyIsReported()
    {
        Db db;
        QTemporaryDir dir;
        const QString picked = dir.filePath(QStringLiteral("b.jpg"));
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(picked, "JPG"));
        // A file where the folder should be: the copy cannot be made.
        QFile blocker(AppHome::file(QStringLiteral("resource")));
        // rmdir removes the folder only when it is empty. It has to be gone before a file of the
        // same name can be created by the open below.
        QDir().rmdir(blocker.fileName());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Editor e;
        MsgBoxRecorder boxes;
        e.w->pickBannerFile = [&] { return picked; };
        e.w->aptitleDblClick();
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("标题图片保存失败！")));
        QCOMPARE(boxes.shown.back().kind, MsgBox::Kind::Warning);
        // After a failed copy the banner must not refer to a picture that was never stored.
        QVERIFY(!e.w->findChild<QWidget*>(QStringLiteral("aptitle"))->styleSheet().contains(QStringLiteral("billtop")));
    }
};

QTEST_MAIN(TestSaleBillTitles)
#include "tst_db_salebilltitles.moc"
