// The material stock bills saved and loaded through the bill store: kind 11
// stored as typed without a customer, kind 12 stored negative and shown
// positive with its delivery-note links, numbers unique over every stock
// row, refusals, and the state commands of the two kinds.
#include "BillFields.h"
#include "BillNumbers.h"
#include "BillParas.h"
#include "BillStates.h"
#include "BillStore.h"
#include "LayoutColumns.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace bills;

namespace {

const BillKind& kindOf(int typeId)
{
    return *bills::billKind(typeId);
}

struct Db {
    TestDb db;
    Db()
    {
        LoadSysParas();
        testusers::loginAdmin();
        LoadBillTypes();
        SysParas.BILLNOSTYLE = QStringLiteral("4");
        SysParas.BILLNODECIMAL = QStringLiteral("5");
        SysParas.savepanduan = QStringLiteral("1");
        SysParas.savehint = QStringLiteral("0");
        SysParas.qtyround = SysParas.priceround = SysParas.jineround = SysParas.weighrround = QStringLiteral("#0.00");
        sql::exec("DELETE FROM cqstock");
        for (const char* w : {"成品仓库", "原材仓库"})
            sql::exec("INSERT INTO cqstock (FName) VALUES (:n)", {{"n", QString::fromUtf8(w)}});
    }
};

struct Line {
    QString qty, price, amount;
    QString weight = QString();
    QString colour1 = QString(), colour2 = QString(), pieces = QString();
    QString saleId = QString(), saleEntry = QString();
};

BillDocument materialBill(int typeId, const QList<Line>& lines, const QString& warehouse = QStringLiteral("原材仓库"))
{
    BillDocument d(typeId);
    d.billNo = QStringLiteral("临时号");
    d.date = QDate(2026, 12, 1);
    d.status = QStringLiteral("未审核");
    d.setHeader("fstock", warehouse);
    d.setHeader("fdepartment", QStringLiteral("拉丝车间"));
    d.setHeader("fzhidan", SysParas.UserName);
    d.setHeader("fjingshou", QStringLiteral("李四"));
    d.setHeader("fmemo", QStringLiteral("O'Neil 的料"));
    d.setHeader("FStyle", typeId == MaterialStockOut ? QStringLiteral("采购退货") : QStringLiteral("盘盈进库"));
    d.setHeader("fuse", QStringLiteral("生产"));
    // A customer the material bills have no place for.
    d.setHeader("fcs", QStringLiteral("甲公司"));
    for (const Line& l : lines) {
        BillLine& b = d.addLine();
        b.setText("fname", QStringLiteral("铜杆"));
        b.setText("fxinghao", QStringLiteral("T8"));
        b.setText("fguige", QStringLiteral("8mm"));
        b.setText("fqty", l.qty);
        b.setText("fprice", l.price);
        b.setText("famount", l.amount);
        b.setText("FWeight", l.weight);
        b.setText("FCQty1", l.colour1);
        b.setText("FCQty2", l.colour2);
        b.setText("FJIANQTY", l.pieces);
        b.setText("FSaleInterID", l.saleId);
        b.setText("FSaleEntryID", l.saleEntry);
    }
    return d;
}

SaveOptions options()
{
    SaveOptions o;
    o.savepanduan = QStringLiteral("1");
    o.userName = SysParas.UserName;
    return o;
}

GridColumns layout()
{
    return gridlayouts::LoadLayout(QStringLiteral("cqstockbillYCL"));
}

SaveOutcome save(BillDocument& d)
{
    return BillStore::saveBill(kindOf(d.kind), d, layout(), options());
}

QStringList dump(const QString& table)
{
    QStringList rows;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT * FROM %1").arg(table));
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

QStringList dumpAll()
{
    return dump("cqstockbill") + dump("piOperation") + dump("cqsalebill");
}

} // namespace

class TestMaterialBill : public QObject {
    Q_OBJECT

private slots:
    void theKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("ftype");
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("styleCaption");
        QTest::addColumn<int>("sign");
        QTest::newRow("material in") << int(MaterialStockIn) << 11 << 1302 << "TfrmMaterialInStockBill"
                                     << "进库类型:" << 1;
        QTest::newRow("material out") << int(MaterialStockOut) << 12 << 1303 << "TfrmMaterialOutStockBill"
                                      << "出库类型:" << -1;
    }
    void theKinds()
    {
        QFETCH(int, kind);
        QFETCH(int, ftype);
        QFETCH(int, module);
        QFETCH(QString, window);
        QFETCH(QString, styleCaption);
        QFETCH(int, sign);
        Db db;
        const BillKind& k = kindOf(kind);
        QCOMPARE(k.table, QStringLiteral("cqstockbill"));
        QCOMPARE(k.ftype, ftype);
        QCOMPARE(k.permission(action::Edit), module * 100 + 11);
        QCOMPARE(k.windowKey, window);
        QCOMPARE(k.lineLayout, QStringLiteral("cqstockbillYCL"));
        QCOMPARE(k.stockMemoryKey, QString::number(kind));
        QCOMPARE(k.defaultWarehouse, QStringLiteral("原材仓库"));
        QCOMPARE(k.storedSign, sign);
        QVERIFY(!k.followUps.shippedQty);
        QVERIFY(!k.storedHeader.contains(QStringLiteral("fcs"), Qt::CaseInsensitive));
        QStringList controls;
        for (const HeaderField& f : k.header) {
            controls << f.control;
            if (f.control == QLatin1String("cbstyle"))
                QCOMPARE(f.caption, styleCaption);
        }
        QVERIFY(!controls.contains(QStringLiteral("edcs")));
        QVERIFY(controls.contains(QStringLiteral("eddepartment")) && controls.contains(QStringLiteral("eduse")));
        QCOMPARE(k.displayNameText(),
                 kind == MaterialStockIn ? QStringLiteral("材料进库单") : QStringLiteral("材料出库单"));
        QVERIFY(!layout().isEmpty());
    }

    void stockInIsStoredAsTypedWithoutACustomer()
    {
        Db db;
        BillDocument d = materialBill(MaterialStockIn, {{"1,200", "2.5", "3000"}, {"", "", ""}, {"100", "5", "500"}});
        d.lines()[1].setText("fxinghao", QString());
        d.lines()[1].setText("fguige", QString());
        const SaveOutcome s = save(d);
        QVERIFY2(s.saved, qPrintable(s.refusal.text));
        QVERIFY(d.billNo.startsWith(QStringLiteral("CJ-")));
        QSqlQuery q = sql::exec("SELECT FEntryID, ftype, fqty, famount, fcs, FStyle, fdepartment, fuse, fmemo, fbillno "
                                "FROM cqstockbill WHERE FInterID = :i ORDER BY FEntryID",
                                {{"i", d.interId}});
        QList<double> qty;
        while (q.next()) {
            QCOMPARE(q.value(0).toInt(), qty.size() + 1);
            QCOMPARE(q.value(1).toInt(), 11);
            qty << q.value(2).toDouble();
            QVERIFY(q.value(4).toString().isEmpty());
            QCOMPARE(q.value(5).toString(), QStringLiteral("盘盈进库"));
            QCOMPARE(q.value(6).toString(), QStringLiteral("拉丝车间"));
            QCOMPARE(q.value(7).toString(), QStringLiteral("生产"));
            QCOMPARE(q.value(8).toString(), QStringLiteral("O'Neil 的料"));
            QCOMPARE(q.value(9).toString(), d.billNo);
        }
        // The blank line between the two is dropped; "1,200" is a number.
        QCOMPARE(qty, (QList<double>{1200, 100}));

        const LoadOutcome r = BillStore::loadBill(kindOf(MaterialStockIn), d.interId, BillSettings::fromSysParas());
        QVERIFY(r.found);
        QCOMPARE(r.document.lines().size(), 2);
        QCOMPARE(r.document.lines()[1].text(fld::FQTY), QStringLiteral("100.00"));
        QCOMPARE(r.document.lines()[1].text(fld::FAMOUNT), QStringLiteral("500.00"));
        // A product stock bill is no material bill.
        QVERIFY(!BillStore::loadBill(kindOf(MaterialStockOut), d.interId, BillSettings::fromSysParas())
                     .refusal.text.isEmpty());
    }

    void stockOutIsStoredNegativeWithItsLinks()
    {
        Db db;
        sql::exec(
            "INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, fxinghao, fqty, FOutQty, FBillStatus) "
            "VALUES (40, 2, 1, 'XS-40', '甲公司', 'BV', 10, 4, '未审核')");
        const QStringList notes = dump("cqsalebill");
        Line l{"5", "12.5", "62.5"};
        l.weight = QStringLiteral("3.2");
        l.colour1 = QStringLiteral("2");
        l.colour2 = QStringLiteral("3");
        l.pieces = QStringLiteral("1");
        l.saleId = QStringLiteral("40");
        l.saleEntry = QStringLiteral("2");
        Line typed{"1,250.50", "1", ""};
        BillDocument d = materialBill(MaterialStockOut, {l, typed});
        const SaveOutcome s = save(d);
        QVERIFY2(s.saved, qPrintable(s.refusal.text));
        QVERIFY(d.billNo.startsWith(QStringLiteral("CK-")));
        QSqlQuery q = sql::exec(
            "SELECT ftype, fqty, fprice, famount, FWeight, FCQty1, FCQty2, FCQty3, FCQty10, FJIANQTY, "
            "FSaleInterID, FSaleEntryID, fcs FROM cqstockbill WHERE FInterID = :i ORDER BY FEntryID",
            {{"i", d.interId}});
        QVERIFY(q.next());
        const QList<double> expected{12, -5, 12.5, -62.5, -3.2, -2, -3, 0, 0, -1, 40, 2};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(q.value(i).toDouble(), expected[i]);
        QVERIFY(q.value(12).toString().isEmpty());
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toDouble(), -1250.5);
        QCOMPARE(q.value(3).toDouble(), 0.0);  // an empty amount
        QCOMPARE(q.value(10).toDouble(), 0.0); // no link
        // Nothing in the delivery note changes.
        QCOMPARE(dump("cqsalebill"), notes);

        const LoadOutcome r = BillStore::loadBill(kindOf(MaterialStockOut), d.interId, BillSettings::fromSysParas());
        QVERIFY(r.found);
        const BillLine& back = r.document.lines()[0];
        QCOMPARE(back.text(fld::FQTY), QStringLiteral("5.00"));
        QCOMPARE(back.text(fld::FPRICE), QStringLiteral("12.50"));
        QCOMPARE(back.text(fld::FAMOUNT), QStringLiteral("62.50"));
        QCOMPARE(back.text("FWeight"), QStringLiteral("3.20"));
        QCOMPARE(back.text(fld::colourQty(1)), QStringLiteral("2"));
        QCOMPARE(back.text(fld::colourQty(2)), QStringLiteral("3"));
        QCOMPARE(back.text(fld::colourQty(3)), QString());
        QCOMPARE(back.text("FJIANQTY"), QStringLiteral("1"));
        QCOMPARE(back.text("FSaleInterID"), QStringLiteral("40"));
        QCOMPARE(back.text("FSaleEntryID"), QStringLiteral("2"));
        QCOMPARE(r.document.lines()[1].text(fld::FQTY), QStringLiteral("1250.50"));
        QCOMPARE(r.document.header("FStyle"), QStringLiteral("采购退货"));

        // Saved again as loaded: the same stored figures.
        BillDocument again = r.document;
        QVERIFY(save(again).saved);
        QCOMPARE(sql::scalar("SELECT SUM(fqty) FROM cqstockbill WHERE FInterID = :i", {{"i", d.interId}}).toDouble(),
                 -1255.5);
    }

    void aNumberIsUniqueOverEveryStockRow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("otherFtype");
        QTest::newRow("material in against a product stock-in bill") << int(MaterialStockIn) << 1;
        QTest::newRow("material out against a product stock-out bill") << int(MaterialStockOut) << 2;
        QTest::newRow("material out against a material stock-in bill") << int(MaterialStockOut) << 11;
    }
    void aNumberIsUniqueOverEveryStockRow()
    {
        QFETCH(int, kind);
        QFETCH(int, otherFtype);
        Db db;
        sql::exec("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, fstock, FBillStatus) "
                  "VALUES (3, 1, :t, 'JC-00007', '成品仓库', '未审核')",
                  {{"t", otherFtype}});
        BillDocument d = materialBill(kind, {{"1", "1", "1"}});
        QVERIFY(save(d).saved);
        d.billNo = QStringLiteral("JC-00007");
        const QStringList before = dumpAll();
        const SaveOutcome s = save(d);
        QVERIFY(!s.saved);
        QCOMPARE(s.refusal.text, QStringLiteral("单号已被使用。单号不允许重复，请更改！"));
        QCOMPARE(dumpAll(), before);
    }

    void aMissingWarehouse_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("focus");
        QTest::newRow("material in") << int(MaterialStockIn) << "fstock";
        QTest::newRow("material out") << int(MaterialStockOut) << "fdepartment";
    }
    void aMissingWarehouse()
    {
        QFETCH(int, kind);
        QFETCH(QString, focus);
        Db db;
        BillDocument d = materialBill(kind, {{"1", "1", "1"}}, QStringLiteral("  "));
        const SaveOutcome s = save(d);
        QVERIFY(!s.saved);
        QCOMPARE(s.refusal.text, QStringLiteral("必须选择【仓库】！"));
        QCOMPARE(s.refusal.focus, focus);
        QCOMPARE(dump("cqstockbill"), QStringList());
        // Department, use and kind may stay empty.
        BillDocument bare = materialBill(kind, {{"1", "1", "1"}});
        for (const char* h : {"fdepartment", "fuse", "FStyle"})
            bare.setHeader(h, QString());
        QVERIFY(save(bare).saved);
    }

    void stateCommands_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("autoId");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("refusal");
        const int audit = int(StateCommand::Audit), unaudit = int(StateCommand::UnAudit),
                  voiding = int(StateCommand::Void);
        for (int k : {int(MaterialStockIn), int(MaterialStockOut)}) {
            const QByteArray n = k == MaterialStockIn ? "in: " : "out: ";
            QTest::newRow(n + "audit") << k << "未审核" << 0 << audit << "";
            QTest::newRow(n + "audit a generated bill")
                << k << "已审核" << 9 << audit << "本单已在【已审核】状态，不能重复审核！";
            QTest::newRow(n + "un-audit a generated bill")
                << k << "已审核" << 9 << unaudit << "本单是系统自动生成的单据，不能反审！";
            QTest::newRow(n + "void a generated bill")
                << k << "已审核" << 9 << voiding << "本单已在【已审核】状态，不能作废！请先执行反审操作！";
            QTest::newRow(n + "un-audit a hand-made bill") << k << "已审核" << 0 << unaudit << "";
            QTest::newRow(n + "void") << k << "未审核" << 0 << voiding << "";
            QTest::newRow(n + "audit a void bill") << k << "已作废" << 0 << audit << "本单已经作废，不能审核！";
            QTest::newRow(n + "a bill deleted elsewhere") << k << "" << 0 << audit << "单据不存在，可能已被删除。";
        }
    }
    void stateCommands()
    {
        QFETCH(int, kind);
        QFETCH(QString, stored);
        QFETCH(int, autoId);
        QFETCH(int, command);
        QFETCH(QString, refusal);
        Db db;
        if (!stored.isEmpty())
            for (int e : {1, 2})
                sql::exec("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, fstock, FBillStatus, fautoid, "
                          "fautotypeid) VALUES (25, :e, :t, 'CK-9', '原材仓库', :s, :a, 114)",
                          {{"e", e}, {"t", kind}, {"s", stored}, {"a", autoId}});
        const StateTarget target = stateTargetOf(kind);
        QCOMPARE(target.table, QStringLiteral("cqstockbill"));
        QCOMPARE(target.permissionModule, kind == MaterialStockIn ? 1302 : 1303);
        const QStringList before = dumpAll();
        const StateResult r = run(target, StateCommand(command), 25, QStringLiteral("CK-9"));
        QCOMPARE(r.done, refusal.isEmpty());
        if (!r.done) {
            QCOMPARE(r.refusal, refusal);
            QCOMPARE(dumpAll(), before);
            return;
        }
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqstockbill WHERE FInterID = 25 AND FBillStatus = :s",
                             {{"s", r.newState}})
                     .toInt(),
                 2);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM piOperation WHERE FModule = :m AND FMemo = 'CK-9'",
                             {{"m", kindOf(kind).displayNameText()}})
                     .toInt(),
                 1);
    }
};

QTEST_GUILESS_MAIN(TestMaterialBill)
#include "tst_db_materialbill.moc"
