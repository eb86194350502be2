// The product stock bills saved and loaded through the bill store: one row
// per line, the stock-out sign, the refusals, a failing statement, the
// shipped quantities of the delivery notes a stock-out bill draws from, and
// the state commands of the two kinds.
#include "BillFields.h"
#include "BillNumbers.h"
#include "BillParas.h"
#include "BillStates.h"
#include "BillStore.h"
#include "LayoutColumns.h"
#include "Schema.h"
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
        // Prefixed numbers: the four stock kinds share one table of numbers.
        SysParas.BILLNOSTYLE = QStringLiteral("4");
        SysParas.BILLNODECIMAL = QStringLiteral("5");
        SysParas.savepanduan = QStringLiteral("1");
        SysParas.savehint = QStringLiteral("0");
        sql::exec("DELETE FROM cqstock");
        for (const char* w : {"成品仓库", "成品仓库2", "原材仓库"})
            sql::exec("INSERT INTO cqstock (FName) VALUES (:n)", {{"n", QString::fromUtf8(w)}});
    }
};

struct Line {
    QString model, spec, qty, price, amount;
    QString weight = QString();
    QString colour1 = QString();
    QString saleId = QString(), saleEntry = QString();
};

BillDocument stockBill(int typeId, const QList<Line>& lines, const QString& warehouse = QStringLiteral("成品仓库"))
{
    BillDocument d(typeId);
    d.billNo = QStringLiteral("临时号");
    d.date = QDate(2026, 12, 1);
    d.status = QStringLiteral("未审核");
    d.setHeader("fstock", warehouse);
    d.setHeader("fdepartment", QStringLiteral("车间"));
    d.setHeader("fzhidan", SysParas.UserName);
    d.setHeader("fjingshou", QStringLiteral("李四"));
    d.setHeader("fmemo", QStringLiteral("O'Neil 的货"));
    d.setHeader("fzbbillno", QStringLiteral("Z-1"));
    d.setHeader("FStyle", typeId == ProductStockOut ? QStringLiteral("其他出库") : QStringLiteral("盘盈入库"));
    d.setHeader("fuse", QStringLiteral("样品"));
    if (typeId == ProductStockIn)
        d.setHeader("fcs", QStringLiteral("甲公司"));
    for (const Line& l : lines) {
        BillLine& b = d.addLine();
        b.setText("fname", QStringLiteral("电线"));
        b.setText("fxinghao", l.model);
        b.setText("fguige", l.spec);
        b.setText("fqty", l.qty);
        b.setText("fprice", l.price);
        b.setText("famount", l.amount);
        b.setText("FWeight", l.weight);
        b.setText("FCQty1", l.colour1);
        b.setText("FSaleInterID", l.saleId);
        b.setText("FSaleEntryID", l.saleEntry);
    }
    return d;
}

SaveOptions options(const QString& savepanduan = QStringLiteral("1"))
{
    SaveOptions o;
    o.savepanduan = savepanduan;
    o.userName = SysParas.UserName;
    return o;
}

GridColumns layout()
{
    return gridlayouts::LoadLayout(QStringLiteral("cqstockbill"));
}

SaveOutcome save(BillDocument& d, const GridColumns& cols = layout(), const SaveOptions& o = options())
{
    return BillStore::saveBill(kindOf(d.kind), d, cols, o);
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

double shipped(qint64 note, int entry)
{
    return sql::scalar("SELECT FOutQty FROM cqsalebill WHERE FInterID = :i AND FEntryID = :e",
                       {{"i", note}, {"e", entry}})
        .toDouble();
}

// Delivery notes 12 (lines 1: 50, 2: 30), 13 (1: 20) and 14 (2: 10), nothing shipped.
void deliveryNotes()
{
    const QList<std::tuple<int, int, double>> lines{{12, 1, 50}, {12, 2, 30}, {13, 1, 20}, {14, 2, 10}};
    for (const auto& [id, entry, qty] : lines)
        sql::exec("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, fxinghao, fguige, fqty, FOutQty, "
                  "FBillStatus) VALUES (:i, :e, 1, :no, '甲公司', 'BV', '2.5', :q, 0, '未审核')",
                  {{"i", id}, {"e", entry}, {"no", QStringLiteral("S-%1").arg(id)}, {"q", qty}});
}

Line drawn(int note, int entry, const QString& qty)
{
    Line l{"BV", "2.5", qty, "2", ""};
    l.saleId = QString::number(note);
    l.saleEntry = QString::number(entry);
    return l;
}

} // namespace

class TestStockBill : public QObject {
    Q_OBJECT

private slots:
    void theKindsAndTheirLayouts()
    {
        Db db;
        for (int t : {ProductStockIn, ProductStockOut}) {
            const BillKind& k = kindOf(t);
            QCOMPARE(k.table, QStringLiteral("cqstockbill"));
            QCOMPARE(k.ftype, t);
            QCOMPARE(k.permission(action::Edit), t == ProductStockIn ? 130011 : 130111);
            for (const QString& c : BillStore::headerColumns(k))
                QVERIFY2(schema::isKnownColumn(k.table, c), qPrintable(c));
        }
        QVERIFY(BillStore::headerColumns(kindOf(ProductStockIn)).contains(QStringLiteral("fcs")));
        QVERIFY(!BillStore::headerColumns(kindOf(ProductStockOut)).contains(QStringLiteral("fcs")));
        // Both layouts of a new database: the saved columns are columns of
        // the table, the keys are shown but never saved from the grid.
        for (const char* name : {"cqstockbill", "cqstockbillYCL"}) {
            QSet<QString> fields;
            for (const TCols& c : gridlayouts::LoadLayout(QString::fromLatin1(name))) {
                fields.insert(c.ffieldname.toUpper());
                if (c.FIsSave == 0)
                    QVERIFY2(schema::isKnownColumn(QStringLiteral("cqstockbill"), c.ffieldname), qPrintable(c.ffieldname));
                if (QStringList{"FINTERID", "FENTRYID", "FTYPE"}.contains(c.ffieldname.toUpper()))
                    QVERIFY(c.FIsSave != 0);
            }
            for (const char* f : {"FBIANMA", "FQTY", "FPRICE", "FAMOUNT", "FWEIGHT", "FCQTY10", "FGUIGE5", "FJIANQTY",
                                  "FSTOCKPLACE", "FBATCHNO", "FSALEINTERID", "FSALEENTRYID", "FDESCRIPTION"})
                QVERIFY2(fields.contains(QString::fromLatin1(f)), f);
        }
    }

    void aNewStockInBillIsOneRowPerLine()
    {
        Db db;
        const QString expected = GetNewBillNo(ProductStockIn);
        // The product on the third row: the two empty rows before it go.
        BillDocument d = stockBill(ProductStockIn,
                                   {{"", "", "", "", ""}, {"", "", "", "", ""}, {"BV", "2.5", "10", "3", "30"}});
        d.billNo = QStringLiteral("我打的号");
        const SaveOutcome out = save(d);
        QVERIFY2(out.saved, qPrintable(out.refusal.text));
        QCOMPARE(d.billNo, expected);
        QSqlQuery q = sql::exec(
            "SELECT FEntryID, ftype, FBillStatus, fcs, fbillno, fzbbillno, FDate, fdepartment, fstock, "
            "fzhidan, fjingshou, fmemo, FStyle, fuse, fqty FROM cqstockbill WHERE FInterID = :i",
            {{"i", d.interId}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toString(), QStringLiteral("未审核"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("甲公司"));
        QCOMPARE(q.value(4).toString(), expected);
        QCOMPARE(q.value(5).toString(), QStringLiteral("Z-1"));
        QCOMPARE(sql::toDate(q.value(6)), QDate(2026, 12, 1));
        QCOMPARE(q.value(7).toString(), QStringLiteral("车间"));
        QCOMPARE(q.value(8).toString(), QStringLiteral("成品仓库"));
        QCOMPARE(q.value(9).toString(), SysParas.UserName);
        QCOMPARE(q.value(10).toString(), QStringLiteral("李四"));
        QCOMPARE(q.value(11).toString(), QStringLiteral("O'Neil 的货"));
        QCOMPARE(q.value(12).toString(), QStringLiteral("盘盈入库"));
        QCOMPARE(q.value(13).toString(), QStringLiteral("样品"));
        QCOMPARE(q.value(14).toDouble(), 10.0);
        QVERIFY(!q.next());
        QCOMPARE(
            sql::scalar("SELECT COUNT(*) FROM piOperation WHERE FFunction = '保存' AND FMemo = :n", {{"n", expected}})
                .toInt(),
            1);

        // Saved again: same id, same number, rows written again.
        const qint64 id = d.interId;
        d.lines()[0].setText(fld::FQTY, QStringLiteral("12"));
        const SaveOutcome again = save(d);
        QVERIFY2(again.saved, qPrintable(again.refusal.text));
        QVERIFY(!again.firstSave);
        QCOMPARE(d.interId, id);
        QCOMPARE(d.billNo, expected);
        QCOMPARE(sql::scalar("SELECT fqty FROM cqstockbill WHERE FInterID = :i", {{"i", id}}).toDouble(), 12.0);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqstockbill").toInt(), 1);
    }

    void kindsSharingTheTableDoNotShareANumber()
    {
        // Unprefixed numbers: stock-in and stock-out both start at 00001,
        // and a number is unique in the table.
        Db db;
        SysParas.BILLNOSTYLE = QStringLiteral("1");
        QStringList numbers;
        for (int kind : {ProductStockIn, ProductStockOut, ProductStockIn, ProductStockOut}) {
            BillDocument d = stockBill(kind, {{"BV", "2.5", "10", "3", "30"}});
            const SaveOutcome out = save(d);
            QVERIFY2(out.saved, qPrintable(out.refusal.text));
            numbers << d.billNo;
        }
        QCOMPARE(numbers, (QStringList{"00001", "00002", "00003", "00004"}));
        QCOMPARE(sql::scalar("SELECT COUNT(DISTINCT fbillno) FROM cqstockbill").toInt(), 4);
    }

    void stockOutIsStoredNegativeAndShownPositive()
    {
        Db db;
        SysParas.qtyround = SysParas.priceround = SysParas.jineround = SysParas.weighrround = QStringLiteral("#0.00");
        Line l{"BV", "2.5", "5", "20", "100"};
        l.weight = QStringLiteral("2.5");
        l.colour1 = QStringLiteral("3");
        BillDocument d = stockBill(ProductStockOut, {l});
        QVERIFY2(save(d).saved, "saved");
        QSqlQuery q = sql::exec("SELECT ftype, fqty, fprice, famount, FWeight, FCQty1, FCQty2, fcs FROM cqstockbill "
                                "WHERE FInterID = :i",
                                {{"i", d.interId}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(1).toDouble(), -5.0);
        QCOMPARE(q.value(2).toDouble(), 20.0);
        QCOMPARE(q.value(3).toDouble(), -100.0);
        QCOMPARE(q.value(4).toDouble(), -2.5);
        QCOMPARE(q.value(5).toDouble(), -3.0);
        QCOMPARE(q.value(6).toDouble(), 0.0);
        QVERIFY(q.value(7).toString().isEmpty());
        // The document keeps what the user typed.
        QCOMPARE(d.lines()[0].text(fld::FQTY), QStringLiteral("5"));

        const LoadOutcome r = BillStore::loadBill(kindOf(ProductStockOut), d.interId, BillSettings::fromSysParas());
        QVERIFY(r.found);
        const BillLine& back = r.document.lines()[0];
        QCOMPARE(back.text(fld::FQTY), QStringLiteral("5.00"));
        QCOMPARE(back.text(fld::FPRICE), QStringLiteral("20.00"));
        QCOMPARE(back.text(fld::FAMOUNT), QStringLiteral("100.00"));
        QCOMPARE(back.text("FWeight"), QStringLiteral("2.50"));
        QCOMPARE(back.text(fld::colourQty(1)), QStringLiteral("3"));
        QCOMPARE(back.text(fld::colourQty(2)), QString());
        QCOMPARE(r.document.header("FStyle"), QStringLiteral("其他出库"));
        QCOMPARE(r.document.header("fstock"), QStringLiteral("成品仓库"));
        // A stock-in bill is no stock-out bill.
        BillDocument in = stockBill(ProductStockIn, {{"BV", "2.5", "1", "1", "1"}});
        const SaveOutcome inSaved = save(in);
        QVERIFY2(inSaved.saved, qPrintable(inSaved.refusal.text));
        QVERIFY(!BillStore::loadBill(kindOf(ProductStockOut), in.interId, BillSettings::fromSysParas())
                     .refusal.text.isEmpty());
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");
        QTest::newRow("warehouse") << "warehouse"
                                   << "必须选择【仓库】！"
                                   << "fstock";
        QTest::newRow("number") << "number"
                                << "必须输入【单号】！"
                                << "fbillno";
        QTest::newRow("number of a material bill") << "used"
                                                   << "单号已被使用。单号不允许重复，请更改！"
                                                   << "fzbbillno";
        QTest::newRow("a typed row that is no line under savepanduan 2")
            << "noline"
            << "第1行没有【规格】，不能保存。请补全这一行，或删除它。"
            << "fguige";
        QTest::newRow("the rightmost incomplete column") << "required"
                                                         << "【颜色】列数据录入不完整，请检查！"
                                                         << "fcolor";
        QTest::newRow("a quantity that is not a number") << "nan"
                                                         << "【数量】列数据录入不完整，请检查！"
                                                         << "fqty";
        QTest::newRow("audited elsewhere") << "locked"
                                           << "本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑并保存！"
                                           << "";
    }

    void refusalsWriteNothing()
    {
        QFETCH(QString, case_);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        Db db;
        // A material stock-in bill holding the number "CJ-USED".
        sql::exec("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, fstock, FBillStatus, fxinghao, fqty) "
                  "VALUES (40, 1, 11, 'CJ-USED', '原材仓库', '未审核', 'M', 1)");
        BillDocument d = stockBill(ProductStockOut, {{"BV", "2.5", "5", "2", "10"}});
        QVERIFY(save(d).saved);
        GridColumns cols = layout();
        SaveOptions o = options();
        if (case_ == QLatin1String("warehouse"))
            d.setHeader("fstock", QStringLiteral(" "));
        else if (case_ == QLatin1String("number"))
            d.billNo = QStringLiteral(" ");
        else if (case_ == QLatin1String("used"))
            d.billNo = QStringLiteral("CJ-USED");
        else if (case_ == QLatin1String("noline")) {
            o.savepanduan = QStringLiteral("2");
            d.lines()[0].setText(fld::FGUIGE, QString());
        } else if (case_ == QLatin1String("required")) {
            for (TCols& c : cols) {
                if (c.ffieldname.compare(QStringLiteral("fname"), Qt::CaseInsensitive) == 0
                    || c.ffieldname.compare(QStringLiteral("fcolor"), Qt::CaseInsensitive) == 0)
                    c.FNULL = 1;
            }
            d.lines()[0].setText(fld::FNAME, QString());
        } else if (case_ == QLatin1String("nan"))
            d.lines()[0].setText(fld::FQTY, QStringLiteral("5'); DELETE FROM cqstockbill; --"));
        else if (case_ == QLatin1String("locked"))
            sql::exec("UPDATE cqstockbill SET FBillStatus = '已审核' WHERE FInterID = :i", {{"i", d.interId}});
        const QStringList before = dumpAll();
        const SaveOutcome out = save(d, cols, o);
        QVERIFY(!out.saved);
        QCOMPARE(out.refusal.text, text);
        QCOMPARE(out.refusal.focus.toLower(), focus.toLower());
        QCOMPARE(dumpAll(), before);
    }

    void aFailingInsertLeavesTheStoredBill()
    {
        Db db;
        BillDocument d = stockBill(ProductStockIn, {{"BV", "2.5", "5", "2", "10"}, {"RV", "1.5", "3", "1", "3"}});
        QVERIFY(save(d).saved);
        if (testOnPostgres()) {
            sql::exec("CREATE FUNCTION stockboom() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                      "RAISE EXCEPTION 'boom'; END $$");
            sql::exec("CREATE TRIGGER stockboom BEFORE INSERT ON cqstockbill FOR EACH ROW "
                      "WHEN (NEW.FEntryID = 2) EXECUTE FUNCTION stockboom()");
        } else {
            sql::exec("CREATE TRIGGER stockboom BEFORE INSERT ON cqstockbill WHEN NEW.FEntryID = 2 "
                      "BEGIN SELECT RAISE(ABORT, 'boom'); END");
        }
        const QStringList before = dumpAll();
        BillDocument edited = d;
        edited.lines()[0].setText(fld::FQTY, QStringLiteral("50"));
        const SaveOutcome out = save(edited);
        QVERIFY(!out.saved);
        QVERIFY(out.refusal.text.startsWith(QStringLiteral("保存失败，单据没有任何改动：")));
        QCOMPARE(dumpAll(), before);
        QCOMPARE(sql::scalar("SELECT fqty FROM cqstockbill WHERE FInterID = :i AND FEntryID = 1", {{"i", d.interId}})
                     .toDouble(),
                 5.0);
    }

    void shippedQuantitiesFollowEveryNote()
    {
        Db db;
        deliveryNotes();
        // S1 draws from notes 12 and 13, its last line from 13.
        BillDocument s1 = stockBill(ProductStockOut, {drawn(12, 1, "40"), drawn(12, 2, "30"), drawn(13, 1, "20")});
        QVERIFY(save(s1).saved);
        QCOMPARE(shipped(12, 1), 40.0);
        QCOMPARE(shipped(12, 2), 30.0);
        QCOMPARE(shipped(13, 1), 20.0);
        BillDocument s2 = stockBill(ProductStockOut, {drawn(12, 1, "10")});
        QVERIFY(save(s2).saved);
        BillDocument s3 = stockBill(ProductStockOut, {drawn(14, 2, "10")});
        QVERIFY(save(s3).saved);
        // A hand-made line without a source spoils no refresh.
        sql::exec("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, fqty, FBillStatus) "
                  "VALUES (900, 1, 2, 'H-1', -1, '未审核')");
        QCOMPARE(shipped(12, 1), 50.0);
        QCOMPARE(shipped(14, 2), 10.0);

        // S1 again without its note-13 line: that line reopens.
        BillDocument shorter = s1;
        shorter.lines().removeLast();
        QVERIFY(save(shorter).saved);
        QCOMPARE(shipped(13, 1), 0.0);
        QCOMPARE(shipped(12, 1), 50.0);
        // The same editor puts the line back: it holds the stamp of its last save.
        s1.stamp = shorter.stamp;
        QVERIFY(save(s1).saved);
        QCOMPARE(shipped(13, 1), 20.0);

        // Deleting S1 reopens what only S1 shipped, pair by pair.
        const StateTarget target = stateTargetOf(ProductStockOut);
        const StateCheck c = check(target, StateCommand::Delete, s1.interId);
        QVERIFY2(c.allowed, qPrintable(c.refusal));
        QCOMPARE(c.question, QStringLiteral("确实要删除产品出仓单【%1-成品仓库】吗？").arg(s1.billNo));
        QVERIFY(run(target, StateCommand::Delete, s1.interId, s1.billNo).done);
        QCOMPARE(shipped(12, 1), 10.0);
        QCOMPARE(shipped(12, 2), 0.0);
        QCOMPARE(shipped(13, 1), 0.0);
        QCOMPARE(shipped(14, 2), 10.0);

        // A void stock-out bill ships nothing; un-voiding is not a command,
        // voiding refreshes like a save.
        QVERIFY(run(target, StateCommand::Void, s3.interId, s3.billNo).done);
        QCOMPARE(shipped(14, 2), 0.0);
    }

    void stateCommands_data()
    {
        QTest::addColumn<QString>("stored"); // FBillStatus; "" no row at all
        QTest::addColumn<int>("autoId");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("question");
        const int audit = int(StateCommand::Audit), unaudit = int(StateCommand::UnAudit),
                  voiding = int(StateCommand::Void), del = int(StateCommand::Delete);
        QTest::newRow("audit") << "未审核" << 0 << audit << ""
                               << "";
        QTest::newRow("audit twice") << "已审核" << 0 << audit << "本单已在【已审核】状态，不能重复审核！"
                                     << "";
        QTest::newRow("audit void") << "已作废" << 0 << audit << "本单已经作废，不能审核！"
                                    << "";
        QTest::newRow("audit a bill deleted elsewhere") << "" << 0 << audit << "单据不存在，可能已被删除。"
                                                        << "";
        QTest::newRow("un-audit open") << "未审核" << 0 << unaudit << "本单还在【未审核】状态，不能反审！"
                                       << "";
        QTest::newRow("un-audit automatic") << "已审核" << 7 << unaudit << "本单是系统自动生成的单据，不能反审！"
                                            << "";
        QTest::newRow("un-audit") << "已审核" << 0 << unaudit << ""
                                  << "确实要要将本单反审到【未审核】状态吗？";
        QTest::newRow("void audited") << "已审核" << 0 << voiding
                                      << "本单已在【已审核】状态，不能作废！请先执行反审操作！"
                                      << "";
        QTest::newRow("void automatic void row") << "已作废" << 7 << voiding << "本单已经作废，不能再次作废！"
                                                 << "";
        QTest::newRow("void") << "未审核" << 0 << voiding << ""
                              << "确实要要将本单设置为【已作废】状态吗？";
        QTest::newRow("delete automatic") << "已作废" << 7 << del << "本单是系统自动生成的单据，不能删除！"
                                          << "";
        QTest::newRow("delete a bill deleted elsewhere") << "" << 0 << del << "单据不存在，可能已被删除。"
                                                         << "";
    }

    void stateCommands()
    {
        QFETCH(QString, stored);
        QFETCH(int, autoId);
        QFETCH(int, command);
        QFETCH(QString, refusal);
        QFETCH(QString, question);
        Db db;
        if (!stored.isEmpty())
            for (int e : {1, 2})
                sql::exec("INSERT INTO cqstockbill (FInterID, FEntryID, ftype, fbillno, fstock, FBillStatus, fautoid, "
                          "fautotypeid) VALUES (25, :e, 1, 'JC-9', '成品仓库', :s, :a, 103)",
                          {{"e", e}, {"s", stored}, {"a", autoId}});
        const StateTarget target = stateTargetOf(ProductStockIn);
        const StateCheck c = check(target, StateCommand(command), 25);
        QCOMPARE(c.refusal, refusal);
        QCOMPARE(c.allowed, refusal.isEmpty());
        QCOMPARE(c.question, question);
        const QStringList before = dumpAll();
        const StateResult r = run(target, StateCommand(command), 25, QStringLiteral("JC-9"));
        QCOMPARE(r.done, refusal.isEmpty());
        if (!r.done) {
            // Refused again under the lock: no cell changed, no log row.
            QCOMPARE(r.refusal, refusal);
            QCOMPARE(dumpAll(), before);
            return;
        }
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM cqstockbill WHERE FInterID = 25 AND FBillStatus = :s",
                             {{"s", r.newState}})
                     .toInt(),
                 2);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM piOperation WHERE FModule = :m AND FMemo = 'JC-9'",
                             {{"m", BillParas.name(kindid::ProductStockIn)}})
                     .toInt(),
                 1);
    }
};

QTEST_GUILESS_MAIN(TestStockBill)
#include "tst_db_stockbill.moc"
