// The editor's decisions without its widgets: titles, the lock refusals of
// the mode switch read from the stored state, the refusal of a bill of
// another kind, provisional numbers drawn with the customer's code, and the
// kinds table every editor is built from.

#include "BillController.h"
#include "BillFields.h"
#include "BillKinds.h"
#include "BillNumbers.h"
#include "DatabaseUpgrade.h"
#include "LayoutColumns.h"
#include "BillParas.h"
#include "Schema.h"
#include "Sql.h"
#include "TestDb.h"
#include "TestUsers.h"

#include <QSet>
#include <QtTest>

using namespace bills;

namespace {

// Puts the answers of BillController, the kinds table and a new database's grid layout to the test
// without any window. This helper writes a one-line bill straight into cqsalebill with a given
// key, ftype and state; the test then sets l_InterID to that key, so what the controller says
// about lock or kind has to come from the stored row. A test with a controller makes its own
// TestDb, calls LoadBillTypes and then builds the controller, in that order.
void storedBill(qint64 id, int ftype, const QString& state)
{
    sql::exec(
        QStringLiteral(
            "INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, FBillStatus) VALUES (:id, 1, :t, :no, :s)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("t"), ftype},
         {QStringLiteral("no"), QStringLiteral("N%1").arg(id)},
         {QStringLiteral("s"), state}});
}

} // namespace

class TestBillController : public QObject {
    Q_OBJECT

private slots:
    void init() { testusers::loginAdmin(); }

    void everyKindIsComplete()
    {
        // An empty table would let the loop below pass without checking anything.
        QVERIFY(!bills::billKinds().isEmpty());
        for (const BillKind& k : bills::billKinds()) {
            QVERIFY2(schema::isKnownTable(k.table), qPrintable(k.table));
            QVERIFY(!k.windowKey.isEmpty());
            QVERIFY(!k.lineLayout.isEmpty());
            QVERIFY(::billKind(k.typeId));
            QVERIFY(k.module > 0);
            // Compares addresses, so the lookup must hand out this very entry and not a copy. Two
            // kinds sharing a typeId would fail here too, as the lookup can return only one of
            // them.
            QCOMPARE(bills::billKind(k.typeId), &k);
            for (const HeaderField& h : k.header)
                QVERIFY2(schema::isKnownColumn(k.table, h.column), qPrintable(h.column));
        }
        const BillKind* dn = bills::billKind(DeliveryNote);
        QVERIFY(dn);
        // These figures are written out by hand: one more header field on the delivery note makes
        // 26, and the 25 has to change with it.
        QCOMPARE(dn->permission(action::Edit), 110211);
        QCOMPARE(dn->autoStock.autoTypeId, 103);
        QCOMPARE(dn->header.size(), 25);
        QVERIFY(!bills::billKind(99999));
    }

    void aNewDatabaseHoldsTheLineLayout()
    {
        TestDb db;
        const QList<TCols> cols = gridlayouts::LoadLayout(QStringLiteral("cqsalebill"));
        QSet<QString> fields;
        QSet<int> ids;
        for (const TCols& c : cols) {
            // Names are put in capitals, so the case they are stored in does not matter. The ids
            // go into a set because a repeated FCOLID would leave it smaller than the list and
            // fail the size check below.
            fields.insert(c.ffieldname.toUpper());
            ids.insert(c.FCOLID);
            // Every saved column is a column of the table.
            if (c.FIsSave == 0)
                QVERIFY2(schema::isKnownColumn(QStringLiteral("cqsalebill"), c.ffieldname), qPrintable(c.ffieldname));
        }
        QCOMPARE(ids.size(), cols.size());
        for (const QString& f : {fld::FBIANMA,
                                 fld::FNAME,
                                 fld::FXINGHAO,
                                 fld::FGUIGE,
                                 fld::FQTY,
                                 fld::FPRICE,
                                 fld::FAMOUNT,
                                 fld::FQTY2,
                                 fld::FPRICE2,
                                 fld::FZHEKOU,
                                 fld::FZHEKOUAMOUNT,
                                 fld::FAMOUNTBEFORE,
                                 fld::FWEIGHT,
                                 fld::FJIANQTY,
                                 fld::FGRCB,
                                 fld::FSHUILV,
                                 fld::FQUOTEINTERID,
                                 fld::FQUOTEENTRYID,
                                 fld::colourQty(10),
                                 fld::derivedQty(4),
                                 fld::guigePart(5),
                                 fld::linkProperty(5),
                                 QStringLiteral("FDESCRIPTION9")})
            QVERIFY2(fields.contains(f), qPrintable(f));
        // The product code opens the picker; the keys are never typed.
        for (const TCols& c : cols) {
            if (c.ffieldname.toUpper() == fld::FBIANMA)
                QCOMPARE(c.FEDITORTYPE, QStringLiteral("edEditBtn"));
            // In both flags 0 means yes: the key column is read-only with FReadOnly 0, and kept
            // out of the saved columns by an FIsSave other than 0.
            if (c.ffieldname.toUpper() == QLatin1String("FINTERID"))
                QVERIFY(c.FReadOnly == 0 && c.FIsSave != 0);
        }
        // The start-up upgrade finds nothing to add.
        const int before = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM picxGridsetting")).toInt();
        UpgradeDatabase();
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM picxGridsetting")).toInt(), before);
    }

    void lockRefusals_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        // An empty text means that no refusal is expected. The audited and signed-back texts tell
        // the user to take the audit back first; the void one offers no way to edit.
        QTest::newRow("open") << fld::StateOpen << QString();
        QTest::newRow("audited") << fld::StateAudited << "本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑！";
        QTest::newRow("signed back") << fld::StateSignedBack
                                     << "本单在【已签回】状态，并被锁定！请先反审本单才能继续编辑！";
        QTest::newRow("void") << fld::StateVoid << "本单在【已作废】状态，不能再次编辑！";
    }

    void lockRefusals()
    {
        QFETCH(QString, state);
        QFETCH(QString, text);
        TestDb db;
        LoadBillTypes();
        storedBill(5, 1, state);
        BillController c(*bills::billKind(DeliveryNote), BillSettings());
        QVERIFY(!c.editRefusal()); // a new bill is never locked
        // Up to here the controller had no key, so the stored bill did not count. Now state and
        // refusal are both those of bill 5.
        c.l_InterID = 5;
        QCOMPARE(c.storedState(), state);
        const auto r = c.editRefusal();
        QCOMPARE(r ? r->text : QString(), text);
        // Called with another action text, so only the outcome is compared, a refusal or none, and
        // not the wording.
        QCOMPARE(LockRefusal(state, QStringLiteral("并保存")).has_value(), !text.isEmpty());
    }

    void aReturnIsNotOpenedAsADeliveryNote()
    {
        TestDb db;
        LoadBillTypes();
        // Both bills lie in the same table and both are open, so only their ftype, 2 against 1,
        // can make the difference.
        storedBill(8, 2, fld::StateOpen);
        storedBill(9, 1, fld::StateOpen);
        BillController c(*bills::billKind(DeliveryNote), BillSettings());
        c.l_InterID = 8;
        QVERIFY(c.wrongKindRefusal());
        c.l_InterID = 9;
        QVERIFY(!c.wrongKindRefusal());
    }

    void titleAndNumberWithTheCustomersCode()
    {
        TestDb db;
        LoadBillTypes();
        // The apostrophe would break a lookup that pasted the name unescaped into its SQL. The
        // search below also has blanks around the name, which must not keep K9 from being found.
        sql::exec(
            QStringLiteral(
                "INSERT INTO picuslink (FItemID, FParentID, FName, fbianma, FTYPE, fhide) VALUES (2, 1, :n, 'K9', '客户', 0)"),
            {{QStringLiteral("n"), QStringLiteral("O'Neil")}});
        BillController c(*bills::billKind(DeliveryNote), BillSettings());
        QCOMPARE(c.title(QStringLiteral("编辑")),
                 QStringLiteral(" ") + BillParas.name(kindid::DeliveryNote) + QStringLiteral(" - 编辑"));
        QCOMPARE(c.customerCode(QStringLiteral(" O'Neil ")), QStringLiteral("K9"));
        QCOMPARE(c.customerCode(QStringLiteral("nobody")), QString());
        // Both sides ask for a number of type 103 with code K9, one after the other, and must get
        // the same one: asking for a provisional number does not use it up.
        QCOMPARE(c.provisionalNumber(QStringLiteral("O'Neil")), GetNewBillNo(103, QStringLiteral("K9")));
    }
};

QTEST_GUILESS_MAIN(TestBillController)
#include "tst_db_billcontroller.moc"
