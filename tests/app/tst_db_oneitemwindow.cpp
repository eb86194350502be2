// One product is one item on screen: in the program as a user meets it, a
// delivery note opened from the main window gets the same cable once typed
// as model and specification and once picked; saved, the typed line shows
// the product's name, and the stock query opened beside it shows the cable
// on one row with its true stock. A third line of the cable, whose name the
// clerk typed, keeps that name on screen and when stored, and is a stock
// row of its own.

#include "BillFields.h"
#include "GuardedTestMain.h"
#include "GridLayouts.h"
#include "MainLogin.h"
#include "ModalDialogs.h"
#include "MsgBox.h"
#include "OpenedWindow.h"
#include "Settings.h"
#include "SysParas.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "RegisterWindows.h"
#include "grid/StringGrid.h"
#include "onhand/StockOnHandPanel.h"
#include "onhand/uniquerystock.h"
#include "uniMain.h"
#include "uniProductSelect.h"
#include "uniSaleBill.h"
#include "ProductBrowser.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "BillEditorKit.h"

namespace {

namespace fld = bills::fld;
using testkit::onModal;

// The login is pointed at the test's database through setting.ini.

// "name/model/spec/warehouse=qty" of every data row of the stock query.
QStringList stockRows(const StringGrid& g)
{
    const auto cell = [&g](const char* field, int r) { return g.cells(GetColIndex(g, QString::fromLatin1(field)), r); };
    QStringList out;
    for (int r = 1; r <= g.lastDataRow(); ++r)
        out << QStringLiteral("%1/%2/%3/%4=%5")
                   .arg(cell("FNAME", r), cell("FXINGHAO", r), cell("FGUIGE", r), cell("FSTOCK", r), cell("FQTY", r));
    out.sort();
    return out;
}

} // namespace

class TestOneItemWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterBuiltWindows(); }

    void typedAndPickedLinesAreOneRowOfStock()
    {
        TestDb db;
        LoginOK = false;
        SysParas = TSysParas();
        TfrmMain w;
        testkit::LogInMain(w, db);
        sql::exec(QStringLiteral(
            "INSERT INTO cqproduct (FModelID, FClassID, FBianma, FName, FXinghao, FGuige, FUnit, FHide, FIndex) "
            "VALUES (1, 1, 'A1', '电线', 'BV', '2.5', '米', 0, 1)"));

        // "开送货单" on the main window.
        QToolButton* x1 = w.button(QStringLiteral("x1"));
        QVERIFY(x1 && x1->isEnabled());
        QTest::mouseClick(x1, Qt::LeftButton);
        auto* note = testkit::OpenedWindow<TfrmSaleBill>(w);
        QVERIFY(note);
        QTRY_VERIFY(note->isActiveWindow());
        note->ptitle->setValue(fld::FCS, QStringLiteral("张记"));
        const QString warehouse = note->header(fld::FSTOCK);
        QVERIFY(!warehouse.isEmpty());
        // Ten received earlier by a picked stock-in line.
        sql::exec(QStringLiteral("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, FBillStatus, fstock, "
                                 "fname, funit, fxinghao, fguige, fqty, fbatchno, FStockPlace, fcolor, fpack) VALUES "
                                 "(900, 1, 1, 'RK-900', '已审核', :w, '电线', '米', 'BV', '2.5', 10, '', '', '', '')"),
                  {{QStringLiteral("w"), warehouse}});

        bills::BillGrid& grid = *note->advgrid;
        const auto type = [&grid](const QString& field, int row, const QString& text) {
            billkit::typeIntoCell(grid, grid.column(field), row, text);
        };
        const auto cell = [&grid](const QString& field, int row) { return grid.cells(grid.column(field), row); };
        // Line 1 typed: the model as it comes to hand, then the specification.
        type(fld::FXINGHAO, 1, QStringLiteral("bv "));
        type(fld::FGUIGE, 1, QStringLiteral("2.5"));
        type(fld::FQTY, 1, QStringLiteral("3"));
        QCOMPARE(cell(fld::FBIANMA, 1), QStringLiteral("A1"));
        QCOMPARE(cell(fld::FNAME, 1), QString());
        if (QTest::currentTestFailed())
            return;
        // Line 2 picked in "快捷录入产品".
        bool picked = false;
        onModal<TfrmProductSelect>([&picked](TfrmProductSelect* p) {
            // The clerk searches for the model and double-clicks its row.
            QLineEdit* search = p->browser->edsearch;
            search->setFocus();
            QTest::keyClicks(search, QStringLiteral("BV"));
            QTest::keyClick(search, Qt::Key_Return);
            // Return searches once its key event is over: the list is
            // read when the loop runs again.
            StringGrid* list = p->browser->advgrid;
            const auto shows = [list] {
                for (int r = 1; r <= list->lastDataRow(); ++r)
                    for (int c = 1; c < list->colCount(); ++c)
                        if (list->cells(c, r) == QLatin1String("BV"))
                            return true;
                return false;
            };
            for (int i = 0; i < 50 && !shows(); ++i)
                QTest::qWait(20);
            for (int r = 1; r <= list->lastDataRow() && !picked; ++r) {
                for (int c = 1; c < list->colCount() && !picked; ++c) {
                    if (list->cells(c, r) == QLatin1String("BV")) {
                        const QPoint at = list->cellRect(c, r).center();
                        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, at);
                        QTest::mouseDClick(list->view()->viewport(), Qt::LeftButton, {}, at);
                        picked = true;
                    }
                }
            }
            p->close();
        });
        QTest::mouseClick(note->spselectproduct, Qt::LeftButton);
        QVERIFY(picked);
        QTRY_COMPARE(cell(fld::FXINGHAO, 2), QStringLiteral("BV"));
        QCOMPARE(cell(fld::FNAME, 2), QStringLiteral("电线"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        type(fld::FQTY, 2, QStringLiteral("2"));
        // Line 3, added by "增加行": the cable typed again, its name
        // overwritten by the clerk.
        note->naddrowClick();
        const QString ownName = QStringLiteral("国标铜芯线（客户自带盘）");
        type(fld::FXINGHAO, 3, QStringLiteral("BV"));
        type(fld::FGUIGE, 3, QStringLiteral("2.5"));
        // The name comes through the input method, as Chinese is typed.
        grid.setFocus();
        grid.setCurrentCell(grid.column(fld::FNAME), 3);
        QVERIFY(grid.editCell(grid.column(fld::FNAME), 3));
        {
            QWidget* editor = QApplication::focusWidget();
            QVERIFY(editor);
            if (auto* line = qobject_cast<QLineEdit*>(editor))
                line->selectAll();
            QInputMethodEvent commit;
            commit.setCommitString(ownName);
            QApplication::sendEvent(editor, &commit);
            QTest::keyClick(editor, Qt::Key_Return);
        }
        QCOMPARE(cell(fld::FNAME, 3), ownName);
        type(fld::FQTY, 3, QStringLiteral("1"));
        if (QTest::currentTestFailed())
            return;

        MsgBoxRecorder boxes;
        QTest::mouseClick(note->spsavebill, Qt::LeftButton);
        QVERIFY2(note->l_InterID > 0, qPrintable(boxes.texts().join('\n')));
        // The typed line shows what was stored: the product's own texts.
        QCOMPARE(cell(fld::FNAME, 1), QStringLiteral("电线"));
        QCOMPARE(cell(fld::FXINGHAO, 1), QStringLiteral("BV"));
        // The typed name stays, on screen and stored.
        QCOMPARE(cell(fld::FNAME, 3), ownName);
        QCOMPARE(sql::scalar(QStringLiteral("SELECT fname FROM cqsalebill WHERE FInterID = :i AND FEntryID = 3"),
                             {{QStringLiteral("i"), note->l_InterID}})
                     .toString(),
                 ownName);

        // "存货查询" beside the open note: the cable on one row, 10 - 3 - 2,
        // and the line with its own name on another.
        w.agbClick(2);
        QToolButton* cpc3 = w.button(QStringLiteral("cpc3"));
        QVERIFY(cpc3 && cpc3->isEnabled());
        QTest::mouseClick(cpc3, Qt::LeftButton);
        auto* query = testkit::OpenedWindow<Tfrmquerystock>(w);
        QVERIFY(query);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 2);
        QStringList expected{QStringLiteral("电线/BV/2.5/%1=5.00").arg(warehouse),
                             QStringLiteral("%1/BV/2.5/%2=-1.00").arg(ownName, warehouse)};
        expected.sort();
        QTRY_COMPARE(stockRows(*query->panel->advgrid), expected);
        w.mdiArea()->closeAllSubWindows();
    }
};

MERLO_GUARDED_TEST_MAIN(TestOneItemWindow)
#include "tst_db_oneitemwindow.moc"
