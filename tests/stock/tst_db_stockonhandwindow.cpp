// The stock query window and the stock pop-up driven as a user drives them:
// opening searches at once, the filters and the display option take effect
// at the next search, the value columns follow the right to stock values,
// the footer sums, and the pop-up opened from a delivery-note line.
#include "onhand/uniCPCStock.h"
#include "onhand/uniquerystock.h"

#include "BillFields.h"
#include "BillParas.h"
#include "GridLayouts.h"
#include "ModalDialogs.h"
#include "MsgBox.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"
#include "WindowRegistry.h"
#include "grid/StringGrid.h"
#include "uniSaleBill.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Starting state for every test: parameters, an administrator login and ten stock lines. Each test
// declares it before its window, so the data is there when the window runs its opening search, and
// it is destroyed after the window.
struct Db {
    TestDb db;
    Db()
    {
        LoadSysParas();
        LoadBillTypes();
        testusers::loginAdmin();
        // With "#0.00" for quantities, prices and amounts the data cells read "9.00" and "12.50".
        // The footer expectations further down have three decimals all the same.
        SysParas.qtyround = SysParas.priceround = SysParas.jineround = QStringLiteral("#0.00");
        SysParas.STOCKPRICEFROM = QStringLiteral("0");
        SysParas.STOCKPRICETOP = QStringLiteral("3");
        SysParas.EJECTSTOCKINFO = QStringLiteral("1");
        // The table is emptied first because the ids below start at 1, and because the window test
        // counts exactly these warehouses in its list.
        sql::exec("DELETE FROM cqstock");
        int id = 0;
        for (const char* w : {"成品仓库", "成品仓库2", "原材仓库"})
            sql::exec("INSERT INTO cqstock (FItemID, FName) VALUES (:i, :n)",
                      {{"i", ++id}, {"n", QString::fromUtf8(w)}});
        // Each call writes a bill of its own with a single entry. The quantity goes in with its
        // sign, so issues are passed as negative numbers and a plain sum gives the stock. The
        // warehouse is a QVariant so that it can also be NULL.
        const auto line = [](int id, int type, const char* state, const QVariant& w, const char* model,
                             const char* spec, double qty) {
            sql::exec(
                "INSERT INTO cqstockbill (FInterID, FEntryID, ftype, FBillStatus, fstock, fname, funit, fxinghao, "
                "fguige, fqty, fbatchno, FStockPlace, fcolor, fpack) VALUES (:id, 1, :t, :s, :w, '电线', '米', :m, "
                ":g, :q, '', '', '', '')",
                {{"id", id},
                 {"t", type},
                 {"s", QString::fromUtf8(state)},
                 {"w", w},
                 {"m", QString::fromUtf8(model)},
                 {"g", QString::fromUtf8(spec)},
                 {"q", qty}});
        };
        const QVariant none(QMetaType(QMetaType::QString));
        line(1, 1, "未审核", "成品仓库", "BV", "2.5", 10);
        line(2, 2, "已审核", "成品仓库", "BV", "2.5", -4);
        line(3, 1, "已作废", "成品仓库", "BV", "2.5", 100);
        line(4, 11, "未审核", "成品仓库", "BV", "2.5", 5);
        line(5, 1, "未审核", "成品仓库2", "BV", "2.5", 7);
        line(6, 1, "未审核", "成品仓库", "BVR", "12.5", 3);
        line(7, 1, "未审核", none, "BV", "2.5", 9);
        line(8, 2, "已审核", "成品仓库", "BV", "2.5", -1);
        // Received 10, issued 10.
        line(9, 1, "未审核", "成品仓库", "RVV", "1.0", 10);
        line(10, 2, "未审核", "成品仓库", "RVV", "1.0", -10);
        // Only BV 2.5 has a product price, so the BVR and RVV rows show how an item without one
        // appears: the price cell stays empty.
        sql::exec("INSERT INTO cqproduct (FModelID, FXinghao, FGuige, FStockPrice) VALUES (1, 'BV', '2.5', '12.5')");
    }
};

// Looks the column up by field name, so the checks do not depend on the order of the columns.
int col(const StringGrid& g, const char* field)
{
    return GetColIndex(g, QString::fromLatin1(field));
}

// "model/spec/warehouse=qty|price" of every data row.
QString rows(const StringGrid& g)
{
    // Row 0 is the header and the footer lies beyond lastDataRow(), so neither gets in. As the
    // rows are joined in grid order, a comparison also checks the sorting. An item without a price
    // ends in a bare bar, as in "BVR/12.5/成品仓库=3.00|".
    QStringList out;
    for (int r = 1; r <= g.lastDataRow(); ++r)
        out << QStringLiteral("%1/%2/%3=%4|%5")
                   .arg(g.cells(col(g, "FXINGHAO"), r), g.cells(col(g, "FGUIGE"), r), g.cells(col(g, "FSTOCK"), r),
                        g.cells(col(g, "FQTY"), r), g.cells(col(g, "FPRICE"), r));
    return out.join(QStringLiteral("; "));
}

// Counts the log records that searches leave behind, which tells whether a search really ran even
// when the rows would look the same. The pop-up's search is counted here too.
int searchLogs()
{
    return sql::scalar("SELECT COUNT(*) FROM piOperation WHERE FModule = '仓库存货查询' AND FFunction = '查询' "
                       "AND FMemo = '库存查询'")
        .toInt();
}

void showAndWait(QWidget* w)
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The window must be active, not just visible, because the tests read
    // QApplication::focusWidget() and send keys to it.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

void typeAndEnter(QComboBox* box, const QString& text)
{
    box->setFocus();
    // Selecting the old text makes the typed text replace it instead of being added to it.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
    // Return goes to whichever widget holds the focus, as it would from a real keyboard, and not
    // to a fixed child of the box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

} // namespace

class TestStockOnHandWindow : public QObject {
    Q_OBJECT

private slots:
    void queryWindowOpensAndSearches()
    {
        Db db;
        Tfrmquerystock w;
        showAndWait(&w);
        StockOnHandPanel* p = w.panel;
        StringGrid& g = *p->advgrid;
        QCOMPARE(p->ptitle->text(), QStringLiteral(" 仓库存货查询"));
        QCOMPARE(p->edxx->currentText(), QStringLiteral("忽略: 包装与颜色"));
        QVERIFY(p->cb21->isChecked());
        QVERIFY(p->cbXINGHAOMOHU && p->cbXINGHAOMOHU->isChecked());
        // The three seeded warehouses plus a blank first entry that stands for no filter.
        QCOMPARE(p->edstock->count(), 4);
        QCOMPARE(p->edstock->itemText(0), QString());
        // The first search ran as the window appeared: the zero row is hidden,
        // the line without warehouse counts, the void one never.
        QCOMPARE(rows(g),
                 QStringLiteral("BV/2.5/=9.00|12.50; BV/2.5/成品仓库=10.00|12.50; BV/2.5/成品仓库2=7.00|12.50; "
                                "BVR/12.5/成品仓库=3.00|"));
        // Row 2 is BV in 成品仓库: 10 x 12.50 = 125.00.
        QCOMPARE(g.cells(col(g, "FAMOUNT"), 2), QStringLiteral("125.00"));
        QCOMPARE(g.cells(0, 4), QStringLiteral("4"));
        // 9 + 10 + 7 + 3 = 29 over the four visible rows.
        QCOMPARE(g.cells(col(g, "FQTY"), g.footerRow()), QStringLiteral("29.000"));
        // Only the BV rows have a price: (9 + 10 + 7) x 12.50 = 325. The BVR row adds nothing.
        QCOMPARE(g.cells(col(g, "FAMOUNT"), g.footerRow()), QStringLiteral("325.000"));
        // The preset option ignores packing and colour. Such columns stay in the grid with width
        // 0, so they can still be found by field name.
        QCOMPARE(g.colWidth(col(g, "FCOLOR")), 0);
        QCOMPARE(g.colWidth(col(g, "FPACK")), 0);
        QVERIFY(g.colWidth(col(g, "FSTOCK")) > 0);
        QCOMPARE(searchLogs(), 1);
        // Name, model and specification of every data row in bold; nothing
        // else, and not the footer.
        for (int r = 1; r <= g.lastDataRow(); ++r) {
            for (const char* bold : {"FNAME", "FXINGHAO", "FGUIGE"})
                QVERIFY2(g.cellBold(col(g, bold), r), bold);
            for (const char* plain : {"FQTY", "FSTOCK", "FUNIT", "FPRICE"})
                QVERIFY2(!g.cellBold(col(g, plain), r), plain);
        }
        QVERIFY(!g.cellBold(col(g, "FNAME"), g.footerRow()));
        QVERIFY(!g.cellBold(col(g, "FNAME"), 0));

        // Warehouse and option change nothing until the next search.
        p->edstock->setCurrentIndex(p->edstock->findText(QStringLiteral("成品仓库")));
        // Entry 4 is the option that hides all five columns checked below. Its rows are no longer
        // split by warehouse, which is why the warehouse part is blank in the expected text.
        p->edxx->setCurrentIndex(4);
        p->cb21->setChecked(false);
        // Still the four rows of the opening search, although three controls have changed.
        QCOMPARE(g.lastDataRow(), 4);
        QTest::mouseClick(p->sbsearch, Qt::LeftButton);
        // Matched whole: 10, not 17; the zero row shows now.
        QCOMPARE(rows(g), QStringLiteral("BV/2.5/=10.00|12.50; BVR/12.5/=3.00|; RVV/1.0/=0.00|"));
        for (const char* hidden : {"FCOLOR", "FPACK", "FBATCHNO", "FSTOCK", "STOCKPLACE"})
            QCOMPARE(g.colWidth(col(g, hidden)), 0);
        QCOMPARE(searchLogs(), 2);
        // The empty option shows every column again.
        p->edxx->setCurrentIndex(0);
        QTest::mouseClick(p->sbsearch, Qt::LeftButton);
        for (const char* shown : {"FCOLOR", "FPACK", "FBATCHNO", "FSTOCK", "STOCKPLACE"})
            QVERIFY2(g.colWidth(col(g, shown)) > 0, shown);
    }

    // A batch number is read whole in its 60-pixel column, whatever it
    // looks like; a cut one would read as another batch.
    void batchNumbersShowWhole()
    {
        Db db;
        const QString batch = QStringLiteral("盘A-2024-长兴线缆-0001");
        sql::exec("UPDATE cqstockbill SET fbatchno = :b WHERE FInterID = 6", {{"b", batch}});
        Tfrmquerystock w;
        showAndWait(&w);
        StockOnHandPanel* p = w.panel;
        StringGrid& g = *p->advgrid;
        // The blank option shows every column, the batch number among them.
        p->edxx->setCurrentIndex(0);
        QTest::mouseClick(p->sbsearch, Qt::LeftButton);
        // Row 0 is the header, so 0 can stand for "not found" and also ends the loop at the first
        // hit.
        int row = 0;
        for (int r = 1; r <= g.lastDataRow() && row == 0; ++r) {
            if (g.cells(col(g, "FBATCHNO"), r) == batch)
                row = r;
        }
        QVERIFY(row > 0);
        // cells() found the row by its full text; this compares what the cell displays.
        // QTRY_COMPARE repeats the check for a while, so the display may settle after the search.
        QTRY_COMPARE(g.cellShownText(col(g, "FBATCHNO"), row), batch);
    }

    void modelAndEnterRefillTheSpecList()
    {
        Db db;
        Tfrmquerystock w;
        showAndWait(&w);
        StockOnHandPanel* p = w.panel;
        // Opening the window has already logged a search, so the checks below count from here.
        const int before = searchLogs();
        typeAndEnter(p->edxinghao, QStringLiteral("BVR"));
        // Enter in the model box moves the focus on and narrows the specifications to those of
        // BVR, but does not search yet.
        QCOMPARE(QApplication::focusWidget(), p->cbXINGHAOMOHU);
        QCOMPARE(p->edguige->count(), 1);
        QCOMPARE(p->edguige->itemText(0), QStringLiteral("12.5"));
        QCOMPARE(searchLogs(), before);
        // A specification and Enter runs the search.
        typeAndEnter(p->edguige, QStringLiteral("12"));
        QCOMPARE(searchLogs(), before + 1);
        // "12" finds "12.5" because the fuzzy switch is still on.
        QCOMPARE(rows(*p->advgrid), QStringLiteral("BVR/12.5/成品仓库=3.00|"));
        // The whole model only once the fuzzy switch is off.
        p->cbXINGHAOMOHU->setChecked(false);
        // The text is set without Enter, so the filters change without the steps that Enter sets
        // off.
        p->edxinghao->setEditText(QStringLiteral("BV"));
        p->edguige->setEditText(QString());
        p->sbsearchClick();
        QCOMPARE(rows(*p->advgrid), QStringLiteral("BV/2.5/=9.00|12.50; BV/2.5/成品仓库=10.00|12.50; "
                                                   "BV/2.5/成品仓库2=7.00|12.50"));
    }

    void valuesNeedTheirRight()
    {
        Db db;
        // This user may open the query but lacks 130720, the right the value columns depend on.
        testusers::loginUser({130710});
        Tfrmquerystock w;
        showAndWait(&w);
        StringGrid& g = *w.panel->advgrid;
        QCOMPARE(g.lastDataRow(), 4);
        for (int r = 1; r <= g.lastDataRow(); ++r) {
            QCOMPARE(g.cells(col(g, "FPRICE"), r), QString());
            QCOMPARE(g.cells(col(g, "FAMOUNT"), r), QString());
        }
        // Without the right the column keeps its width and only its cells are blank, so the amount
        // footer adds up to 0.000.
        QVERIFY(g.colWidth(col(g, "FPRICE")) > 0);
        QCOMPARE(g.cells(col(g, "FAMOUNT"), g.footerRow()), QStringLiteral("0.000"));
        // The login changes while the window stays open. The next search must pick up the new
        // right without the window being reopened.
        testusers::loginUser({130710, 130720});
        w.panel->sbsearchClick();
        QCOMPARE(g.cells(col(g, "FPRICE"), 1), QStringLiteral("12.50"));
    }

    void layoutMenuIsForAdministrators()
    {
        Db db;
        testusers::loginUser({130710});
        Tfrmquerystock w;
        showAndWait(&w);
        // Must exist before the menu entries are triggered, as it records the messages they raise.
        MsgBoxRecorder boxes;
        w.panel->mgridsetting->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("您没有权限进行此操作！请咨询系统管理员。"));
        // Saving widths and order stores the hidden columns with width 0.
        w.panel->nsavegridproperty->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("表格的宽度和列顺序保存成功。"));
        // FCOLOR is hidden by the preset option at this point, so its stored width has to be 0.
        QCOMPARE(
            sql::scalar("SELECT fwidth FROM picxGridsetting WHERE ftablename = 'QUERYSTOCK' AND ffieldname = 'FCOLOR'")
                .toInt(),
            0);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM piOperation WHERE FModule = '仓库存货查询' AND FFunction = '其它' "
                             "AND FMemo = '保存表格宽度和列顺序'")
                     .toInt(),
                 1);
    }

    void popUpIsPresetAndShowsNoValues()
    {
        Db db;
        TfrmCPCStock w(nullptr, QStringLiteral("BV"), QStringLiteral("2.5"));
        showAndWait(&w);
        StockOnHandPanel* p = w.panel;
        QVERIFY(!p->cbXINGHAOMOHU);
        QVERIFY(!p->pmgrid);
        QCOMPARE(p->edxinghao->currentText(), QStringLiteral("BV"));
        QCOMPARE(p->edguige->currentText(), QStringLiteral("2.5"));
        // The specification is preset as text only; its list stays empty until the model box is
        // left with Enter.
        QCOMPARE(p->edguige->count(), 0);
        QVERIFY(p->edxinghao->count() >= 3);
        // Pieces of model and specification: BVR 12.5 comes along.
        QCOMPARE(rows(*p->advgrid), QStringLiteral("BV/2.5/=9.00|; BV/2.5/成品仓库=10.00|; BV/2.5/成品仓库2=7.00|; "
                                                   "BVR/12.5/成品仓库=3.00|"));
        // The pop-up leaves the amount total empty, unlike the query window, which shows 0.000 to
        // a user without the right.
        QCOMPARE(p->advgrid->cells(col(*p->advgrid, "FAMOUNT"), p->advgrid->footerRow()), QString());
        QCOMPARE(p->advgrid->cells(col(*p->advgrid, "FQTY"), p->advgrid->footerRow()), QStringLiteral("29.000"));
        // Colours by place: name, model, spec grey, the quantity light yellow.
        QCOMPARE(p->advgrid->cellColor(2, 1), QColor(205, 205, 205));
        QCOMPARE(p->advgrid->cellColor(6, 1), QColor(255, 255, 155));
        for (int c = 1; c <= 3; ++c)
            QVERIFY(p->advgrid->cellBold(c, p->advgrid->lastDataRow()));
        QVERIFY(!p->advgrid->cellBold(6, 1));
        // Leaving the model box empties the specification (the exact model's list).
        typeAndEnter(p->edxinghao, QStringLiteral("BV"));
        // The preset "2.5" is cleared even though the same model was typed again. The list then
        // holds one entry, since only BV itself counts here and not BVR.
        QCOMPARE(p->edguige->currentText(), QString());
        QCOMPARE(p->edguige->count(), 1);
        // Only the opening search is logged; Enter in the model box adds none.
        QCOMPARE(searchLogs(), 1);
        QVERIFY(w.width() >= 794);
    }

    // The pop-up needs both the parameter set to "1" and the right 130710. The second and third
    // rows each take away one of the two.
    void popUpFromADeliveryNoteLine_data()
    {
        QTest::addColumn<QString>("eject");
        QTest::addColumn<bool>("mayQuery");
        QTest::addColumn<bool>("opens");
        QTest::newRow("opens") << "1" << true << true;
        QTest::newRow("switched off") << "0" << true << false;
        QTest::newRow("without 130710") << "1" << false << false;
    }

    void popUpFromADeliveryNoteLine()
    {
        QFETCH(QString, eject);
        QFETCH(bool, mayQuery);
        QFETCH(bool, opens);
        Db db;
        // Set after Db, whose constructor puts this parameter to "1".
        SysParas.EJECTSTOCKINFO = eject;
        SysParas.PriceSource = QStringLiteral("销售价1");
        if (!mayQuery)
            testusers::loginUser({110210, 110211});
        int made = 0;
        // Stands in for the registered window so that openings can be counted, while still
        // building the real pop-up from the model and specification the editor hands over.
        RegisterWindow(QStringLiteral("TfrmCPCStock"), [&](QWidget* owner, const WindowArgs& a) -> QWidget* {
            ++made;
            return new TfrmCPCStock(owner, a.values.value(QStringLiteral("edxinghao")).toString(),
                                    a.values.value(QStringLiteral("edguige")).toString());
        });
        TfrmSaleBill editor;
        showAndWait(&editor);
        auto* grid = editor.advgrid;
        // The blanks around the model are deliberate: the pop-up must receive "BV" without them.
        grid->setCells(grid->column(bills::fld::FXINGHAO), 1, QStringLiteral(" BV "));
        grid->setCells(grid->column(bills::fld::FGUIGE), 1, QStringLiteral("2.5"));
        // In view mode a double-click reaches the line.
        editor.SetEditMode(1);
        QString shown, model, spec;
        // Starts as true so that the check for missing prices fails if the handler never gets to
        // look at the rows.
        bool values = true;
        if (opens) {
            // Set up before the double-click, because a modal pop-up holds that call until it
            // closes. Everything needed is copied out first, then d->close() lets the test go on.
            testkit::onModal<TfrmCPCStock>([&](TfrmCPCStock* d) {
                QTest::qWait(50);
                model = d->panel->edxinghao->currentText();
                spec = d->panel->edguige->currentText();
                shown = rows(*d->panel->advgrid);
                const StringGrid& g = *d->panel->advgrid;
                values = false;
                for (int r = 1; r <= g.lastDataRow(); ++r)
                    values = values || !g.cells(col(g, "FPRICE"), r).isEmpty();
                d->close();
            });
        }
        MsgBoxRecorder boxes;
        const QPoint at = grid->cellRect(grid->column(bills::fld::FNAME), 1).center();
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(made, opens ? 1 : 0);
        // Where the pop-up is switched off or not permitted, the double-click does nothing and
        // raises no message.
        QVERIFY(boxes.shown.empty());
        if (opens) {
            QCOMPARE(model, QStringLiteral("BV"));
            QCOMPARE(spec, QStringLiteral("2.5"));
            QCOMPARE(shown, QStringLiteral("BV/2.5/=9.00|; BV/2.5/成品仓库=10.00|; BV/2.5/成品仓库2=7.00|; "
                                           "BVR/12.5/成品仓库=3.00|"));
            QVERIFY(!values);
        }
        // An empty line opens nothing.
        const QPoint empty = grid->cellRect(grid->column(bills::fld::FNAME), 2).center();
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, empty);
        QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, {}, empty);
        // The count stays as it was after the first line, in all three cases.
        QCOMPARE(made, opens ? 1 : 0);
        // The factory refers to the local counter, so it is replaced by an empty one before that
        // counter goes out of scope.
        RegisterWindow(QStringLiteral("TfrmCPCStock"), WindowFactory());
    }
};

QTEST_MAIN(TestStockOnHandWindow)
#include "tst_db_stockonhandwindow.moc"
