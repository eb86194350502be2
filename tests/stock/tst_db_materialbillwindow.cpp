// The material stock editors driven as a user drives them: opening with the
// material warehouse and kinds, a product entered with its cost price, a
// line typed and saved (stock-out negative), reopened positive, a new bill
// keeping warehouse and kind, the refusals, printing with the bill's rows.
#include "StockBillEditor.h"
#include "StockWindowKit.h"

#include "BillFields.h"
#include "ProductEvents.h"
#include "Settings.h"
#include "StockBillPrint.h"
#include "uniBillPrintSelect.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSqlQuery>
#include <QToolButton>

using namespace bills;
using namespace stockkit;

class TestMaterialBillWindow : public QObject {
    Q_OBJECT

private slots:
    void aMaterialStockInBillWithAProductEntered()
    {
        Db db;
        sql::exec("INSERT INTO cqproduct (FModelID, FBianma, FName, FXinghao, FGuige, FUnit, FCBPrice, FProcurePrice) "
                  "VALUES (601, 'M-1', '铜杆', 'T8', '8mm', '吨', 3.5, 2.2)");
        SysParas.AutoGetJH = QStringLiteral("1");
        SysParas.AutoFillPrice = QStringLiteral("0");
        SysParas.TIAOMAINPUTQTY = QStringLiteral("2");
        settings::Write(settings::StockSelected(12), QStringLiteral("原材仓库2"));
        const QString number = GetNewBillNo(MaterialStockIn);
        Editor<bills::MaterialStockIn> e;
        QCOMPARE(e.w->windowTitle(), QStringLiteral("材料进库单"));
        QCOMPARE(e.title(), QStringLiteral(" 材料进库单 - 新增"));
        QCOMPARE(e.w->header(QStringLiteral("fbillno")), number);
        QVERIFY(number.startsWith(QStringLiteral("CJ-")));
        // No key "11" yet: the material warehouse, whatever "12" holds.
        QCOMPARE(e.w->header(QStringLiteral("fstock")), QStringLiteral("原材仓库"));
        QCOMPARE(e.w->cbstyle->currentText(), QStringLiteral("正常进库"));
        QStringList kinds;
        for (int i = 0; i < e.w->cbstyle->count(); ++i)
            kinds << e.w->cbstyle->itemText(i);
        QCOMPARE(kinds, (QStringList{"正常进库", "采购进库", "盘盈进库", "其他进库"}));
        QVERIFY(!e.w->ptitle->control(QStringLiteral("edcs")));
        QVERIFY(!e.w->spImport->isVisible());
        QVERIFY(e.w->minimumWidth() >= 900 && e.w->minimumHeight() >= 550);

        // A product chosen in the picker takes its cost price.
        PostAddProduct(e.w.get(), 601);
        QCoreApplication::processEvents();
        QCOMPARE(e.cell(fld::FBIANMA, 1), QStringLiteral("M-1"));
        QCOMPARE(e.cell(fld::FPRICE, 1), QStringLiteral("3.5"));
        QCOMPARE(e.cell(fld::FQTY, 1), QStringLiteral("2.00"));
        QCOMPARE(e.cell(fld::FAMOUNT, 1), QStringLiteral("7.00"));
        // A typed model and specification take the purchase price.
        e.type(fld::FXINGHAO, 2, QStringLiteral("T8"));
        QCOMPARE(e.cell(fld::FPRICE, 2), QString());
        e.type(fld::FGUIGE, 2, QStringLiteral("8mm"));
        QCOMPARE(e.cell(fld::FBIANMA, 2), QStringLiteral("M-1"));
        QCOMPARE(e.cell(fld::FPRICE, 2), QStringLiteral("2.2"));
        e.type(fld::FQTY, 2, QStringLiteral("2"));
        QCOMPARE(e.cell(fld::FAMOUNT, 2), QStringLiteral("4.40"));
        QCOMPARE(e.w->pamount->text(), QStringLiteral("11.40"));

        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QVERIFY2(e.w->l_InterID > 0, qPrintable(boxes.lastText()));
        QCOMPARE(e.title(), QStringLiteral(" 材料进库单 - 查看"));
        QSqlQuery q = sql::exec("SELECT ftype, fqty, famount, fcs, FStyle, fstock, fprice FROM cqstockbill "
                                "WHERE FInterID = :i ORDER BY FEntryID",
                                {{"i", e.w->l_InterID}});
        for (const double price : {3.5, 2.2}) {
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 11);
            QCOMPARE(q.value(1).toDouble(), 2.0);
            QCOMPARE(q.value(2).toDouble(), 2 * price);
            QVERIFY(q.value(3).toString().isEmpty());
            QCOMPARE(q.value(4).toString(), QStringLiteral("正常进库"));
            QCOMPARE(q.value(5).toString(), QStringLiteral("原材仓库"));
            QCOMPARE(q.value(6).toDouble(), price);
        }
        QVERIFY(!q.next());
        QCOMPARE(count("SELECT COUNT(*) FROM piOperation WHERE FModule = '材料进库单' AND FFunction = '保存'"), 1);

        // Saving in view mode is refused.
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("本单不在编辑状态，不能保存！"));

        // Closing remembers the warehouse under "11" only.
        e.w->ptitle->combo(QStringLiteral("edstock"))->setCurrentText(QStringLiteral("原材仓库2"));
        QVERIFY(e.w->close());
        QCOMPARE(settings::Read(settings::StockSelected(11)), QStringLiteral("原材仓库2"));
        QCOMPARE(settings::Read(settings::StockSelected(12)), QStringLiteral("原材仓库2"));
        QCOMPARE(settings::Read(settings::StockSelected(1)), QStringLiteral("成品仓库"));
    }

    void theBarcodeBarAndTheTotals()
    {
        Db db;
        SysParas.tiaomastart = QStringLiteral("1");
        {
            Editor<bills::MaterialStockIn> e;
            billkit::checkBarcodeBar(*e.w);
            QCOMPARE(billkit::totalCaptions(*e.w), QStringList({"数量:", "金额:", "重量:", "大写:"}));
        }
        Editor<bills::MaterialStockOut> e;
        billkit::checkBarcodeBar(*e.w);
        QCOMPARE(billkit::totalCaptions(*e.w), QStringList({"数量:", "金额:", "重量:", "大写:"}));
    }

    void aMaterialStockOutLineTypedSavedAndReopened()
    {
        Db db;
        Editor<bills::MaterialStockOut> e;
        QCOMPARE(e.w->windowTitle(), QStringLiteral("材料出库单"));
        QCOMPARE(e.title(), QStringLiteral(" 材料出库单 - 新增"));
        QVERIFY(e.w->header(QStringLiteral("fbillno")).startsWith(QStringLiteral("CK-")));
        QCOMPARE(e.w->cbstyle->itemText(1), QStringLiteral("采购退货"));
        QVERIFY(e.w->spImport->isVisible() && e.w->spImport->isEnabled());

        // Without a warehouse the focus goes to the department.
        e.w->ptitle->combo(QStringLiteral("edstock"))->setCurrentIndex(-1);
        e.type(fld::FXINGHAO, 1, QStringLiteral("T8"));
        {
            MsgBoxRecorder boxes;
            QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
            QCOMPARE(boxes.lastText(), QStringLiteral("必须选择【仓库】！"));
            QCOMPARE(QApplication::focusWidget(), e.w->ptitle->control(QStringLiteral("eddepartment")));
            QCOMPARE(count("SELECT COUNT(*) FROM cqstockbill"), 0);
        }
        e.w->ptitle->combo(QStringLiteral("edstock"))->setCurrentText(QStringLiteral("原材仓库2"));
        e.w->cbstyle->setCurrentIndex(2);
        e.w->ptitle->setValue(QStringLiteral("fdepartment"), QStringLiteral("拉丝车间"));
        e.type(fld::FGUIGE, 1, QStringLiteral("8mm"));
        e.type(fld::FPRICE, 1, QStringLiteral("12.5"));
        e.type(fld::FQTY, 1, QStringLiteral("5"));
        QCOMPARE(e.cell(fld::FAMOUNT, 1), QStringLiteral("62.50"));
        e.type(fld::FWEIGHT, 1, QStringLiteral("3.2"));
        QCOMPARE(e.w->pamount->text(), QStringLiteral("62.50"));

        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->spsavebill, Qt::LeftButton);
        QVERIFY2(e.w->l_InterID > 0, qPrintable(boxes.lastText()));
        QCOMPARE(e.title(), QStringLiteral(" 材料出库单 - 查看"));
        // The grid and the totals keep the positive figures.
        QCOMPARE(e.cell(fld::FQTY, 1), QStringLiteral("5.00"));
        QCOMPARE(e.w->pamount->text(), QStringLiteral("62.50"));
        QSqlQuery q = sql::exec("SELECT ftype, fqty, fprice, famount, FWeight, FStyle, fstock FROM cqstockbill "
                                "WHERE FInterID = :i",
                                {{"i", e.w->l_InterID}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 12);
        QCOMPARE(q.value(1).toDouble(), -5.0);
        QCOMPARE(q.value(2).toDouble(), 12.5);
        QCOMPARE(q.value(3).toDouble(), -62.5);
        QCOMPARE(q.value(4).toDouble(), -3.2);
        QCOMPARE(q.value(5).toString(), QStringLiteral("盘亏出库"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("原材仓库2"));

        Editor<bills::MaterialStockOut> again(e.w->l_InterID);
        QCOMPARE(again.title(), QStringLiteral(" 材料出库单 - 查看"));
        QCOMPARE(again.cell(fld::FQTY, 1), QStringLiteral("5.00"));
        QCOMPARE(again.cell(fld::FAMOUNT, 1), QStringLiteral("62.50"));
        QCOMPARE(again.cell(fld::FWEIGHT, 1), QStringLiteral("3.20"));
        QCOMPARE(again.w->pqty->text(), QStringLiteral("5.00"));
        QCOMPARE(again.w->cbstyle->currentText(), QStringLiteral("盘亏出库"));

        // A new bill keeps warehouse and kind; the rest starts empty.
        again.w->spnewbillClick();
        QCOMPARE(again.title(), QStringLiteral(" 材料出库单 - 新增"));
        QCOMPARE(again.w->header(QStringLiteral("fstock")), QStringLiteral("原材仓库2"));
        QCOMPARE(again.w->cbstyle->currentText(), QStringLiteral("盘亏出库"));
        QCOMPARE(again.w->header(QStringLiteral("fdepartment")), QString());
        QCOMPARE(again.cell(fld::FQTY, 1), QString());
        QCOMPARE(again.w->header(QStringLiteral("fzhidan")), SysParas.UserName);
    }

    void printingHandsTheChooserTheStoredRows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("printedQty");
        QTest::newRow("material in") << int(MaterialStockIn) << 10.0;
        QTest::newRow("material out") << int(MaterialStockOut) << -10.0;
    }
    void printingHandsTheChooserTheStoredRows()
    {
        QFETCH(int, kind);
        QFETCH(double, printedQty);
        Db db;
        sql::exec("INSERT INTO cqprintpara (FItemID, FName, FValue) VALUES (9001, '公司', '禾岚''s')");
        for (int e : {2, 1})
            sql::exec(
                "INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, fstock, FBillStatus, fxinghao, fqty) "
                "VALUES (25, :e, :t, 'CK-25', '原材仓库', '未审核', 'T8', :q)",
                {{"e", e}, {"t", kind}, {"q", printedQty}});
        int function = -1;
        QString detail;
        Binds binds;
        stockBillPrintHooks().runChooser = [&](Tfrmbillprintselect& c) {
            function = c.l_GongnengID;
            detail = c.l_DATASQL;
            binds = c.l_DATABINDS;
        };
        const auto open = [&](qint64 id) -> std::unique_ptr<StockBillEditor> {
            if (kind == MaterialStockIn)
                return std::make_unique<StockBillEditor>(bills::MaterialStockIn, nullptr, id);
            return std::make_unique<StockBillEditor>(bills::MaterialStockOut, nullptr, id);
        };
        {
            MsgBoxRecorder boxes;
            auto fresh = open(0);
            fresh->sppreviewbill->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));
        }
        QCOMPARE(function, -1);
        auto w = open(25);
        w->sbprintbill->click();
        stockBillPrintHooks().runChooser = nullptr;
        QCOMPARE(function, kind);
        // The chooser's detail: the print parameters first, then the stored rows in line order.
        QSqlQuery q = sql::exec(detail, binds);
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("公司")).toString(), QStringLiteral("禾岚's"));
        QCOMPARE(q.value(QStringLiteral("fentryid")).toInt(), 1);
        QCOMPARE(q.value(QStringLiteral("fqty")).toDouble(), printedQty);
        QVERIFY(q.next());
        QVERIFY(!q.next());
        QCOMPARE(count("SELECT COUNT(*) FROM piOperation WHERE FModule = :m AND FFunction = '打印' AND FMemo = 'CK-25'",
                       {{"m", bills::billKind(kind)->displayNameText()}}),
                 1);
    }

    void aGeneratedBillOpensForViewingOnly()
    {
        Db db;
        sql::exec(
            "INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, fstock, FStyle, FBillStatus, fautoid, "
            "fautotypeid, fxinghao, fqty) VALUES (30, 1, 11, 'CJ-30', '原材仓库', '采购进库', '已审核', 8, 112, 'T8', 4)");
        Editor<bills::MaterialStockIn> e(30);
        QCOMPARE(e.title(), QStringLiteral(" 材料进库单 - 查看"));
        QCOMPARE(e.w->cbstyle->currentText(), QStringLiteral("采购进库"));
        QCOMPARE(e.cell(fld::FQTY, 1), QStringLiteral("4.00"));
        MsgBoxRecorder boxes;
        QTest::mouseClick(e.w->speditbill, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑！"));
        QVERIFY(!e.w->b_IfEdit);
    }
};

QTEST_MAIN(TestMaterialBillWindow)
#include "tst_db_materialbillwindow.moc"
