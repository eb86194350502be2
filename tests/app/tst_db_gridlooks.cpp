// The lists of the assembled program as a user meets them, opened from the
// main window: bar codes, product codes and times read whole in the product
// list, the product picker of a delivery note and the document list at
// their laid-out widths (a column the user narrowed shows "###" rather than
// a cut code); the totals row of a finder reads on every skin; the imports
// of products and partners say what they need before they start.

#include "BillFinder.h"
#include "Contrast.h"
#include "FittedText.h"
#include "GridLayouts.h"
#include "GuardedTestMain.h"
#include "MainLogin.h"
#include "ModalDialogs.h"
#include "MsgBox.h"
#include "OpenedWindow.h"
#include "PaintedContrast.h"
#include "ProductBrowser.h"
#include "ProductQueries.h"
#include "RegisterWindows.h"
#include "Settings.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "grid/StringGrid.h"
#include "uniMain.h"
#include "uniProduct.h"
#include "uniProductSelect.h"
#include "uniProcureManagement.h"
#include "uniSaleBill.h"
#include "unidoc.h"

#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QString kBarcode = QStringLiteral("6901234567892");
const QString kCode = QStringLiteral("CP-20240601-0007");

// Two classes, so the list opens on the first; one product with a 13-digit
// bar code and a long code.
void addProducts()
{
    sql::exec(QStringLiteral("DELETE FROM cqproductclass"));
    sql::exec(QStringLiteral("INSERT INTO cqproductclass (FClassID, FParentID, FName, FHide, FIndex) VALUES "
                             "(1, 0, '电线', 0, 1), (2, 0, '电缆', 0, 2)"));
    sql::exec(QStringLiteral("INSERT INTO cqproduct (FModelID, FClassID, FName, FXinghao, FGuige, FBianma, ftiaoma, "
                             "FUnit, FHide, FIndex) VALUES (11, 1, '铜芯线', 'BV', '2.5', :code, :bar, '米', 0, 1)"),
              {{QStringLiteral("code"), kCode}, {QStringLiteral("bar"), kBarcode}});
}

// The column of a row that holds `text` (0: none).
int columnHolding(const StringGrid& g, int row, const QString& text)
{
    for (int c = 1; c < g.colCount(); ++c) {
        if (g.cells(c, row) == text)
            return c;
    }
    return 0;
}

// The fixture shows the fault: at the width the layout gives it, the text
// does not fit its column.
bool tooWideForLaidOutWidth(const StringGrid& g, const QString& text, int laidOut)
{
    return fittedtext::TextWidth(text, g.view()->font()) > laidOut;
}

// Every text of `texts` in row `row` shows whole; the grid never paints "###".
void checkWhole(StringGrid& g, int row, const QStringList& texts, const QList<TCols>& layout)
{
    g.grab(); // painted once, as the user sees it
    for (const QString& t : texts) {
        const int c = columnHolding(g, row, t);
        QVERIFY2(c > 0, qPrintable(t));
        if (!layout.isEmpty())
            QVERIFY2(tooWideForLaidOutWidth(g, t, layout[c - 1].fwidth), qPrintable(t));
        QCOMPARE(g.cellShownText(c, row), t);
    }
}

} // namespace

class TestGridLooks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterBuiltWindows(); }

    void init()
    {
        LoginOK = false;
        SysParas = TSysParas();
    }

    void productListAndPickerShowCodesWhole()
    {
        TestDb db;
        addProducts();
        MsgBoxRecorder boxes;
        TfrmMain w;
        testkit::LogInMain(w, db);
        w.agbClick(0);
        QTest::mouseClick(w.button(QStringLiteral("j1")), Qt::LeftButton);
        auto* list = testkit::OpenedWindow<TfrmProduct>(w);
        QVERIFY(list);
        StringGrid& g = *list->browser->advgrid;
        QTRY_COMPARE(g.cells(columnHolding(g, 1, kBarcode), 1), kBarcode);
        const QList<TCols> layout = gridlayouts::LoadLayout(products::kLayout);
        checkWhole(g, 1, {kBarcode, kCode}, layout);

        // A column the user narrows keeps its width and reads "###", never a cut code.
        const int bar = columnHolding(g, 1, kBarcode);
        g.view()->horizontalHeader()->resizeSection(bar, 40);
        g.grab();
        QCOMPARE(g.colWidth(bar), 40);
        QCOMPARE(g.cellShownText(bar, 1), fittedtext::NoRoomMark());

        // The picker of a delivery note opened beside it, its grid at its own laid-out widths.
        w.agbClick(1);
        QTest::mouseClick(w.button(QStringLiteral("x1")), Qt::LeftButton);
        auto* bill = testkit::OpenedWindow<TfrmSaleBill>(w);
        QVERIFY(bill);
        bool picked = false;
        testkit::onModal<TfrmProductSelect>([&picked, layout](TfrmProductSelect* d) {
            StringGrid& p = *d->browser->advgrid;
            QTRY_VERIFY(columnHolding(p, 1, kBarcode) > 0);
            checkWhole(p, 1, {kBarcode, kCode}, layout);
            picked = true;
            d->close();
        });
        QTest::mouseClick(bill->spselectproduct, Qt::LeftButton);
        QTRY_VERIFY(picked);
        QVERIFY2(boxes.shown.empty(), qPrintable(boxes.texts().join(QLatin1Char('\n'))));
        w.mdiArea()->closeAllSubWindows();
    }

    void documentListShowsCreationTimesWhole()
    {
        TestDb db;
        sql::exec(QStringLiteral("INSERT INTO cq_doc_doc_class (FClassID, FParentID, FName, FIndex, FPermission) "
                                 "VALUES (1, 0, '合同', 1, ''), (2, 0, '证书', 2, '')"));
        sql::exec(
            QStringLiteral("INSERT INTO cq_doc_doc (FParentID, FName, FFileName, FContent, FCreateMan, "
                           "FCreateDate, FDescription) VALUES (1, '购销合同', 'a.txt', :c, '系统管理员', :d, '')"),
            {{QStringLiteral("c"), QByteArray("a")},
             {QStringLiteral("d"), QDateTime(QDate(2024, 12, 28), QTime(18, 48, 58))}});
        TfrmMain w;
        testkit::LogInMain(w, db);
        w.agbClick(0);
        QTest::mouseClick(w.button(QStringLiteral("j1")), Qt::LeftButton); // another window open
        w.agbClick(0);
        QTest::mouseClick(w.button(QStringLiteral("j10")), Qt::LeftButton);
        auto* docs = testkit::OpenedWindow<Tfrmdoc>(w);
        QVERIFY(docs);
        StringGrid& g = *docs->advgrid;
        QTRY_COMPARE(g.cells(3, 1), QStringLiteral("购销合同"));
        const int when = columnHolding(g, 0, QStringLiteral("创建时间"));
        QVERIFY(when > 0);
        const QString shown = g.cells(when, 1);
        QVERIFY2(shown.contains(QStringLiteral("18:48:58")), qPrintable(shown));
        // 117 pixels is what the list lays the column out with.
        QVERIFY(tooWideForLaidOutWidth(g, shown, 117));
        checkWhole(g, 1, {shown}, {});
        w.mdiArea()->closeAllSubWindows();
    }

    void finderTotalsReadOnEverySkin()
    {
        TestDb db;
        sql::exec(QStringLiteral("INSERT INTO cqcgbill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, "
                                 "fname, fqty, fprice, famount, fweight) VALUES (1, 1, 1, 'CG-1', :d, '铜材厂', "
                                 "'未审核', '铜线', 2, 88, 176, 2.33)"),
                  {{QStringLiteral("d"), QDate::currentDate()}});
        TfrmMain w;
        testkit::LogInMain(w, db);
        w.agbClick(0);
        QTest::mouseClick(w.button(QStringLiteral("j1")), Qt::LeftButton); // another window open
        w.agbClick(4);
        QTest::mouseClick(w.button(QStringLiteral("c5")), Qt::LeftButton);
        auto* finder = testkit::OpenedWindow<TfrmProcureManagement>(w);
        QVERIFY(finder);
        finder->window()->resize(1000, 600);
        StringGrid& g = *finder->advgrid;
        QTRY_VERIFY(g.footerRow() > 0);
        const int caption = columnHolding(g, g.footerRow(), QStringLiteral("所有合计"));
        QVERIFY(caption > 0);
        const QDir shipped(QStringLiteral(MERLO_FIXTURES "/../../skin"));
        const QStringList skins = shipped.entryList({QStringLiteral("*.qss")}, QDir::Files);
        QCOMPARE(skins.size(), 9);
        const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        for (const QString& skin : skins) {
            QFile in(shipped.filePath(skin));
            QVERIFY(in.open(QIODevice::ReadOnly));
            qApp->setStyleSheet(QString::fromUtf8(in.readAll()));
            QCOMPARE(g.footerShownText(caption), QStringLiteral("所有合计"));
            const QImage shot = g.footerWidget()->grab().toImage();
            const testkit::PaintedText read = testkit::ReadPainted(shot,
                                                                   g.footerCellRect(caption).adjusted(3, 3, -3, -3));
            QVERIFY2(read.ratio >= contrast::kReadable, qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                                                       .arg(skin, read.text.name(), read.ground.name())
                                                                       .arg(read.ratio, 0, 'f', 2)));
        }
        w.mdiArea()->closeAllSubWindows();
    }

    void importsAskForAClassFirst_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("message");
        QTest::newRow("物料资料") << QStringLiteral("j1") << QStringLiteral("请先在左边选择要导入物料资料的物料分类！");
        QTest::newRow("商户资料") << QStringLiteral("j2") << QStringLiteral("请先在左边选择要导入商户资料的商户分类！");
    }

    void importsAskForAClassFirst()
    {
        QFETCH(QString, control);
        QFETCH(QString, message);
        // A new database holds one class, which the list does not choose by itself.
        TestDb db;
        TfrmMain w;
        testkit::LogInMain(w, db);
        w.agbClick(0);
        QTest::mouseClick(w.button(control), Qt::LeftButton);
        QMdiSubWindow* sw = w.mdiArea()->activeSubWindow();
        QVERIFY(sw);
        auto* tree = sw->widget()->findChild<QTreeWidget*>();
        QVERIFY(tree);
        QCOMPARE(tree->topLevelItemCount(), 1);
        QVERIFY(!tree->currentItem() || tree->selectedItems().isEmpty());
        auto* import = sw->widget()->findChild<QAbstractButton*>(QStringLiteral("sbImport"));
        QVERIFY(import && import->isEnabled());
        MsgBoxRecorder boxes;
        QTest::mouseClick(import, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{message});
        w.mdiArea()->closeAllSubWindows();
    }
};

MERLO_GUARDED_TEST_MAIN(TestGridLooks)
#include "tst_db_gridlooks.moc"
