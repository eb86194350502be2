// The customer part of a bill's header, filled from the customer master or
// from the customer's newest delivery note.
#include "CustomerFill.h"
#include "Sql.h"
#include "SysParas.h"
#include "TestDb.h"
#include "TestUsers.h"

#include <QtTest>

#include <memory>

using namespace bills;

namespace {

// The quote would end an SQL literal if the name were pasted into a statement, and the percent
// sign is a wildcard in LIKE, so a lookup must both bind the name and compare it literally.
const QString kName = QStringLiteral("O'Brien 50% 线缆");

// Phone, fax and contact are fixed texts ending in M, so a test can tell a master value from one
// taken out of a note. The id also serves as findex.
void masterCustomer(int id, const QString& name, const QString& code, const QString& address, const QString& salesman)
{
    sql::exec(
        QStringLiteral("INSERT INTO picuslink (FItemID, FParentID, FName, fbianma, FTYPE, faddress, fphone, ffax, "
                       "flinker, FYEWUYUAN, fhide, findex) VALUES (:id, 1, :n, :c, '客户', :a, '电话M', '传真M', "
                       "'联系人M', :y, 0, :id)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("n"), name},
         {QStringLiteral("c"), code},
         {QStringLiteral("a"), address},
         {QStringLiteral("y"), salesman}});
}

// One row of a stored note; empty texts stay empty.
void noteRow(qint64 id, int entry, const QString& cs, const QString& code, const QHash<QString, QString>& v)
{
    // A key missing from v reads as a null QString, so callers list only the columns they care
    // about; a misspelt key is silently dropped. The bill number follows the id, so id 10 gives
    // NO-10 on each of its entries.
    sql::exec(
        QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, fcsbianma, fcsaddress, "
                       "fcsphone, fcsfax, fcslinker, fpaystyle, fyewuyuan, fchepai, fsiji, faddress, FMemo2, FMemo3, "
                       "FMemo4, FMemo5) VALUES (:id, :e, 1, :no, :cs, :code, :ad, :ph, :fx, :lk, :pay, :y, :cp, :sj, "
                       ":da, :m2, :m3, :m4, :m5)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("e"), entry},
         {QStringLiteral("no"), QStringLiteral("NO-%1").arg(id)},
         {QStringLiteral("cs"), cs},
         {QStringLiteral("code"), code},
         {QStringLiteral("ad"), v.value("fcsaddress")},
         {QStringLiteral("ph"), v.value("fcsphone")},
         {QStringLiteral("fx"), v.value("fcsfax")},
         {QStringLiteral("lk"), v.value("fcslinker")},
         {QStringLiteral("pay"), v.value("fpaystyle")},
         {QStringLiteral("y"), v.value("fyewuyuan")},
         {QStringLiteral("cp"), v.value("fchepai")},
         {QStringLiteral("sj"), v.value("fsiji")},
         {QStringLiteral("da"), v.value("faddress")},
         {QStringLiteral("m2"), v.value("FMemo2")},
         {QStringLiteral("m3"), v.value("FMemo3")},
         {QStringLiteral("m4"), v.value("FMemo4")},
         {QStringLiteral("m5"), v.value("FMemo5")}});
}

// memo counts from 1, and 0 selects none. Memo 1 sets memos[0] and stands for column FMemo2, memo
// 2 sets memos[1] and stands for FMemo3.
CustomerFillOptions opts(const QString& source, bool logistics = false, int memo = 0)
{
    CustomerFillOptions o;
    o.source = source;
    o.logistics = logistics;
    if (memo > 0)
        o.memos[memo - 1] = true;
    return o;
}

} // namespace

// Qt Test runs init before and cleanup after each test slot, so every test starts from the same
// seeded rows and may add its own without disturbing the others.
class TestCustomerFill : public QObject {
    Q_OBJECT

private slots:
    // The database has to exist before any row is written. Note 11 is the newest one of the
    // customer under test; note 12 has a higher id but belongs to somebody else, so picking the
    // highest id alone would give wrong values.
    void init()
    {
        m_db = std::make_unique<TestDb>();
        testusers::loginAdmin();
        masterCustomer(20, kName, QStringLiteral("OB%1"), QStringLiteral("主档地址"), QStringLiteral("王五"));
        // Older note: full logistics and memos; newer note: some of them empty.
        noteRow(10, 1, kName, QStringLiteral("OB%1"),
                {{"fcsaddress", "旧地址"},
                 {"fpaystyle", "月结"},
                 {"fchepai", "粤A-1"},
                 {"fsiji", "老王"},
                 {"faddress", "一号仓"},
                 {"FMemo2", "备1"},
                 {"FMemo3", "备2"},
                 {"fyewuyuan", "旧业务"}});
        // Repeats the address of entry 1, so the customer has three note rows but only two
        // distinct addresses.
        noteRow(10, 2, kName, QStringLiteral("OB%1"), {{"faddress", "一号仓"}});
        // Pay style, fax, plate, driver and FMemo2 are left out here. That gap separates the two
        // rules under test: the latest non-empty value reaches back to note 10, the newest note
        // does not.
        noteRow(11, 1, kName, QStringLiteral("OB%1"),
                {{"fcsaddress", "新地址"},
                 {"fcsphone", "电话N"},
                 {"fcslinker", "小李"},
                 {"faddress", "二号仓"},
                 {"fyewuyuan", "新业务"},
                 {"FMemo3", "新备2"}});
        // Another customer whose name a LIKE pattern of ours would match.
        noteRow(12, 1, QStringLiteral("O'Brien 50X 线缆"), QStringLiteral("OBX1"), {{"faddress", "别家仓"}});
    }
    void cleanup() { m_db.reset(); }

    // With the master as source, contact data comes from the master while pay style, logistics and
    // memo are gathered from the notes.
    void masterByName()
    {
        // Outer blanks and a lower-case first letter must still find the customer.
        const CustomerFill f = FillFromName(QStringLiteral(" o'brien 50% 线缆 "), opts(SourceMaster, true, 1));
        QCOMPARE(f.value("fcsaddress"), QStringLiteral("主档地址"));
        QCOMPARE(f.value("fcsphone"), QStringLiteral("电话M"));
        QCOMPARE(f.value("fcsfax"), QStringLiteral("传真M"));
        QCOMPARE(f.value("fcslinker"), QStringLiteral("联系人M"));
        QCOMPARE(f.value("fyewuyuan"), QStringLiteral("王五"));
        QCOMPARE(f.value("fcsbianma"), QStringLiteral("OB%1"));
        // Latest non-empty values of the customer's notes.
        QCOMPARE(f.value("fpaystyle"), QStringLiteral("月结"));
        QCOMPARE(f.value("fchepai"), QStringLiteral("粤A-1"));
        QCOMPARE(f.value("fsiji"), QStringLiteral("老王"));
        // Both notes carry an address, so the one of note 11 wins over that of note 10; the
        // address of note 12 would mean the name had been matched as a pattern.
        QCOMPARE(f.value("faddress"), QStringLiteral("二号仓"));
        QCOMPARE(f.value("FMemo2"), QStringLiteral("备1"));
        // Both notes have a text in FMemo3, but only memo 1 was chosen, so the key itself must be
        // missing.
        QVERIFY(!f.has("FMemo3"));
        // Each address appears once although 一号仓 is stored twice, and 别家仓 of the other customer is
        // absent. The comparison also fixes the order.
        QCOMPARE(f.addresses, QStringList({QStringLiteral("一号仓"), QStringLiteral("二号仓")}));
        QVERIFY(!f.has("fcs"));
    }

    // Without logistics the plate, driver and delivery address get no key at all, even though the
    // notes hold them.
    void onlyTheChosenMemo()
    {
        const CustomerFill f = FillFromName(kName, opts(SourceMaster, false, 2));
        QCOMPARE(f.value("FMemo3"), QStringLiteral("新备2"));
        for (const char* c : {"FMemo2", "FMemo4", "FMemo5", "fchepai", "fsiji", "faddress"})
            QVERIFY2(!f.has(QString::fromLatin1(c)), c);
    }

    // Tells apart a key with an empty value from a missing key: an unknown name yields empty
    // contact fields and pay style, but no entry for the code.
    void unknownNameInMaster()
    {
        const CustomerFill f = FillFromName(QStringLiteral("无名氏"), opts(SourceMaster));
        for (const char* c : {"fcsaddress", "fcsphone", "fcsfax", "fcslinker", "fyewuyuan", "fpaystyle"}) {
            QVERIFY2(f.has(QString::fromLatin1(c)), c);
            QVERIFY2(f.value(QString::fromLatin1(c)).isEmpty(), c);
        }
        QVERIFY(!f.has("fcsbianma"));
        QVERIFY(f.addresses.isEmpty());
    }

    // Everything but the salesman is read from note 11 as it stands. Pay style is therefore empty
    // here, whereas masterByName gets 月结 from note 10.
    void newestNoteByName()
    {
        const CustomerFill f = FillFromName(kName, opts(SourceLatestBill, true, 2));
        QCOMPARE(f.value("fcsaddress"), QStringLiteral("新地址"));
        QCOMPARE(f.value("fcsphone"), QStringLiteral("电话N"));
        // QString compares null and empty as equal, so this shows only that there is no text;
        // whether a key exists needs has(), as done for the pay style below.
        QCOMPARE(f.value("fcsfax"), QString());
        QCOMPARE(f.value("fcslinker"), QStringLiteral("小李"));
        // From the newest note even when empty there.
        QVERIFY(f.has("fpaystyle"));
        QCOMPARE(f.value("fpaystyle"), QString());
        QCOMPARE(f.value("fchepai"), QString());
        QCOMPARE(f.value("faddress"), QStringLiteral("二号仓"));
        QCOMPARE(f.value("FMemo3"), QStringLiteral("新备2"));
        QCOMPARE(f.value("fcsbianma"), QStringLiteral("OB%1"));
        // The name box takes the salesman from the master.
        QCOMPARE(f.value("fyewuyuan"), QStringLiteral("王五"));
    }

    // A customer without notes gets empty contact fields, not the master's: 某地 must not show up as
    // address. The code is not filled either, and only the salesman still comes from the master.
    void noNoteYet()
    {
        masterCustomer(21, QStringLiteral("新客户"), QStringLiteral("XK"), QStringLiteral("某地"),
                       QStringLiteral("赵六"));
        const CustomerFill f = FillFromName(QStringLiteral("新客户"), opts(SourceLatestBill));
        for (const char* c : {"fcsaddress", "fcsphone", "fcsfax", "fcslinker", "fpaystyle"}) {
            QVERIFY2(f.has(QString::fromLatin1(c)), c);
            QVERIFY2(f.value(QString::fromLatin1(c)).isEmpty(), c);
        }
        QVERIFY(!f.has("fcsbianma"));
        QCOMPARE(f.value("fyewuyuan"), QStringLiteral("赵六"));
    }

    void byCode()
    {
        // The code matches regardless of case. Read as a LIKE pattern it would also fit OBX1, the
        // code of note 12.
        CustomerFill f = FillFromCode(QStringLiteral("ob%1"), opts(SourceLatestBill));
        QCOMPARE(f.value("fcs"), kName);
        // Differs from the lookup by name, which gives the master's 王五 for the same source.
        QCOMPARE(f.value("fyewuyuan"), QStringLiteral("新业务")); // from the newest note
        QCOMPARE(f.value("fcsaddress"), QStringLiteral("新地址"));
        f = FillFromCode(QStringLiteral("OB%1"), opts(SourceMaster));
        QCOMPARE(f.value("fcs"), kName);
        QCOMPARE(f.value("fyewuyuan"), QStringLiteral("王五")); // from the master
        QCOMPARE(f.value("fcsaddress"), QStringLiteral("主档地址"));
        // The address list is filled although logistics is off; that option governs the faddress
        // value, not this list.
        QCOMPARE(f.addresses, QStringList({QStringLiteral("一号仓"), QStringLiteral("二号仓")}));
        // An unknown code leaves the name box alone.
        f = FillFromCode(QStringLiteral("NOPE"), opts(SourceMaster));
        QVERIFY(!f.has("fcs"));
        QCOMPARE(f.value("fcsaddress"), QString());
    }

    // With a source that is neither the master nor the newest note, a lookup by name still sets
    // the salesman and a lookup by code sets no value, yet both deliver the address list.
    void anotherSourceFillsTheCommonPart()
    {
        CustomerFill f = FillFromName(kName, opts(QStringLiteral("其它")));
        QCOMPARE(f.values.keys(), QStringList{QStringLiteral("fyewuyuan")});
        QCOMPARE(f.addresses.size(), 2);
        f = FillFromCode(QStringLiteral("OB%1"), opts(QStringLiteral("")));
        QVERIFY(f.values.isEmpty());
        QCOMPARE(f.addresses.size(), 2);
        // A name of blanks only gives no keys at all, unlike an unknown name, which gives keys
        // with empty values.
        QVERIFY(FillFromName(QStringLiteral("  "), opts(SourceMaster)).values.isEmpty());
    }

private:
    // Owns the database of the running test and is null between tests, so the old one is gone
    // before init builds the next.
    std::unique_ptr<TestDb> m_db;
};

// Creates a main with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCustomerFill)
#include "tst_db_customerfill.moc"
