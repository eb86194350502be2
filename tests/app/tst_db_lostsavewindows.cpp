// A save of a stock or purchase bill whose connection breaks at its COMMIT
// while the server stays away (PostgreSQL): the clerk sees one box, the one
// that says it is not known whether the bill was saved and where to look,
// and the lines stay as typed; as the sales editors do.

#include "BillEditor.h"
#include "BillEditorKit.h"
#include "BillFields.h"
#include "BillParas.h"
#include "GuardedTestMain.h"
#include "LostCommit.h"
#include "MsgBox.h"
#include "StockBillEditor.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestUsers.h"
#include "uniProcureBill.h"
#include "uniProcureBillTuihuo.h"
#include "uniSaleBillTuihuo.h"

#include "EditorWindowsKit.h"

#include <QComboBox>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

namespace fld = bills::fld;
using bills::BillEditor;

const QString kUnknown = QStringLiteral("不知道这张单据是否已经保存");

const struct {
    const char* name;
    BillEditor* (*open)();
    const char* finder; // where the box sends the clerk to look
} kEditorsLosingASave[] = {
    {"销售退货", []() -> BillEditor* { return new TfrmSaleBillTuihuo(nullptr, 0); }, "销售查单"},
    {"产品进仓", []() -> BillEditor* { return new StockBillEditor(kindid::ProductStockIn, nullptr, 0); }, ""},
    {"材料出库", []() -> BillEditor* { return new StockBillEditor(kindid::MaterialStockOut, nullptr, 0); }, ""},
    {"采购进库", []() -> BillEditor* { return new TfrmProcureBill(nullptr, 0); }, ""},
    {"采购退货", []() -> BillEditor* { return new TfrmProcureBillTuihuo(nullptr, 0); }, ""},
};

void setUp()
{
    LoadSysParas();
    testusers::loginAdmin();
    LoadBillTypes();
    SysParas.savepanduan = QStringLiteral("1");
    SysParas.savehint = QStringLiteral("0");
    SysParas.AutoNewBill = QStringLiteral("0");
    SysParas.qtyround = SysParas.priceround = SysParas.jineround = SysParas.weighrround = QStringLiteral("#0.00");
    sql::exec("INSERT INTO picuslink (FItemID, FParentID, FName, FTYPE, fhide) VALUES (11, 1, '铜材厂', '供应商', 0)");
}

} // namespace

class TestLostSaveWindows : public QObject {
    Q_OBJECT
private slots:
    void oneBoxForALostSave_data()
    {
        QTest::addColumn<int>("editor");
        for (int i = 0; i < int(std::size(kEditorsLosingASave)); ++i)
            QTest::addRow("%s", kEditorsLosingASave[i].name) << i;
    }
    void oneBoxForALostSave()
    {
        QFETCH(int, editor);
        if (!testOnPostgres())
            QSKIP("SQLite has no connection to break between the commit and its answer");
        lostcommit::ProxiedDb db;
        QVERIFY2(db.open(), qPrintable(db.error()));
        setUp();
        std::optional<MsgBoxRecorder> recorder(std::in_place);
        std::unique_ptr<BillEditor> w(kEditorsLosingASave[editor].open());
        billkit::showActive(*w);
        if (QComboBox* cs = w->ptitle->combo(QStringLiteral("edcs")))
            cs->setEditText(QStringLiteral("铜材厂"));
        billkit::typeIntoCell(*w->advgrid, w->advgrid->column(fld::FXINGHAO), 1, QStringLiteral("BV"));
        billkit::typeIntoCell(*w->advgrid, w->advgrid->column(fld::FQTY), 1, QStringLiteral("5"));
        billkit::typeIntoCell(*w->advgrid, w->advgrid->column(fld::FPRICE), 1, QStringLiteral("12"));
        QTest::qWait(20);

        db.cutAtCommit(true, true);
        // The boxes shown on screen: the focus leaves the bill for them.
        recorder.reset();
        auto answers = std::make_unique<editorkit::Answerer>(editorkit::Answer::Enter);
        QTest::mouseClick(w->spsavebill, Qt::LeftButton);
        QVERIFY(db.hasCut());
        // What follows the click (a box after its event) is over.
        editorkit::settle();
        QTest::qWait(100);
        editorkit::settle();
        const QStringList texts = answers->texts;
        answers.reset();
        const QString shown = texts.join('\n');
        QVERIFY2(texts.size() == 1, qPrintable(shown));
        QVERIFY2(texts.first().contains(kUnknown), qPrintable(shown));
        QCOMPARE(w->l_InterID, qint64(0));
        QVERIFY(w->b_IfEdit);
        QCOMPARE(w->advgrid->cells(w->advgrid->column(fld::FXINGHAO), 1), QStringLiteral("BV"));
        QVERIFY(db.comeBack());
    }
};

MERLO_GUARDED_TEST_MAIN(TestLostSaveWindows)
#include "tst_db_lostsavewindows.moc"
