// A new database holds exactly the tables and columns of the data model, on
// SQLite and PostgreSQL alike.

#include "Schema.h"
#include "TestDb.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Every table of the data model with every column, the added ones included.
// "X{1-3}" stands for X1, X2, X3. Written out here on its own, apart from the
// schema code, so a column lost or renamed there shows up.
const char* kExpected = R"(
cqsalebill: FInterID ftype fbillno fzbbillno FDate fcs fcsbianma faddress fcsaddress fcsphone fcsfax fcslinker
  fzhidan fzhidantime fyewuyuan fjingshou fmemo FMemo{2-9} forderno fcontractno finvoiceno finvoice fpaystyle fsiji
  fchepai fstock fstyle fdayin fdayintime FBillStatus FSelfShoukuanStyle FSelfShoukuanAmount FSelfShoukuanDate
  FLastPayDate FAleadyPayAmount
  FEntryID fbianma fname fxinghao fguige fguige{1-5} fcolor fpack fbatchno funit fqty fprice famount fweight
  fdescription FLinkProperty{1-5} FCQTY{1-10} FJIANQTY FCSPYM FXINGHAOPYM
  ffenduan fcompany FGRCB FZhekou FZhekouAmount FAmountBefore FShuilv funit2 fqty2 fprice2 FTDQty{1-4}
  fdescription{2-9} FQuoteInterID FQuoteEntryID FOrderQty FOrderOutQty FOutQty FTCL FSaveTime
cqorderbill: FInterID fbillno fzbbillno FDate fcs fcontractno faddress fcsphone fcsfax fzhidan fyewuyuan fjingshou
  fmemo FBillStatus
  FEntryID fbianma fname fxinghao fguige fguige{1-5} fcolor fpack fbatchno funit fqty fprice famount fweight
  fdescription FLinkProperty{1-5} FCQTY{1-10} FJIANQTY FCSPYM FXINGHAOPYM
  ffenduan fcompany FGRCB fjhdate FDescription{2-5} FTDQty{1-4} FQuoteInterID FQuoteEntryID FOutQty FNoOutQty
  FSaveTime
cqstockbill: FInterID ftype fbillno fzbbillno FDate FStyle fcs fdepartment fstock fuse fzhidan fjingshou fmemo
  FBillStatus fautoid fautotypeid
  FEntryID fbianma fname fxinghao fguige fguige{1-5} fcolor fpack fbatchno funit fqty fprice famount fweight
  fdescription FLinkProperty{1-5} FCQTY{1-10} FJIANQTY FCSPYM FXINGHAOPYM
  FStockPlace FDescription{2-5} FSaleInterID FSaleEntryID FSaveTime
cqcgbill: FInterID ftype fbillno fzbbillno fcheck finvoiceno FDate fcs fstock fzhidan fjingshou fyewuyuan fmemo
  FBillStatus
  FEntryID fbianma fname fxinghao fguige fguige{1-5} fcolor fpack fbatchno funit fqty fprice famount fweight
  fdescription FLinkProperty{1-5} FCQTY{1-10} FJIANQTY FCSPYM FXINGHAOPYM FOutQty FSaveTime
cqsaleshoukuan: FInterID fdate fbillno fzbbillno faccount foutstockno fcs fcsbianma FInvoiceNo fcontractno fzhidan
  fjingshou fyewuyuan fmemo ftype fstyle FBillStatus famount FCSPYM FSaveTime
cqcgfukuan: FInterID fdate fbillno fzbbillno faccount finstockno fcs fcsbianma FInvoiceNo fzhidan fjingshou
  fyewuyuan fmemo ftype fstyle FBillStatus famount FSaveTime
piperfinance: FItemID fdate fbillno fzbbillno faccount fzhidan fjingshou fmemo ftype fstyle FBillStatus famount
  FSaveTime
picuslink: FItemID FParentID FName fbianma fgroup FTYPE faddress fpostcode fphone ffax fcity fprovince fcountry
  flinker flinkerphone ffaren fyingyezhizhao fkaihuhang fzhanghao fshuihao femail fhttp femployees fregamount
  fannualsale fhangye fiso ffirstdate fmemo fadddate FZHEKOU FYEWUYUAN FPRICESTYLE FCSPYM fhide findex fnamereading
piperlink: FItemID FParentID FName fgroup fchenghu fsex fnickname fprovince fcity faddress fpostcode ffamilyphone
  fxiaolingtong fmobile fblog fperhttp fcompany fdepartment fduty fofficephone fofficefax fhttp fcompanyaddress
  fpeiou fbirthday fchengyuan fmemory ffirstdate faihao ftechang femail fqq fmsn fmemo fadddate FPhoto fhide findex
cqproductclass: FClassID FParentID FName FHide FIndex
cqproduct: FModelID FClassID FBianma FName FXinghao FGuige FUnit FUnit2 FFactoryPrice FWeight ftiaoma
  FSalePrice{1-5} FProcurePrice FCBPrice FMinStock FMaxStock FJIANQTY FMemo{1-20} FTCL FLinkProperty{1-5}
  FStockPrice FAveragePrice FPhoto FHide FIndex FXINGHAOPYM fmodelreading
cqunit: FItemID FName FDefault
cqstock: FItemID FName FType
cqstockplace: FItemID FName FStock
cqcolor: FItemID FName
cqpack: FItemID FName
cqdepartment: FItemID FName
cqstandard: FItemID FName fhide FDefault
cqcwaccount: FItemID FNAME FBANK FACCOUNT FBALANCE
cqcwszitem: FItemID FNAME FTYPE
pisysparameter: fitemid fname fparameter fbianliang fhide findex
cqStockBillType: FTypeID FName FCaptionName FPrefix FDescription FHide FIndex FBillNoSQL FTableName
  FInterIDFieldByName
picxGridsetting: FItemID FCOLID findex ftablename fshowname ffieldname fwidth ftype falign FIsSave FReadOnly FCalc
  FHint FEDITORTYPE FNULL FSTR{1-5} fhide fsethide FFONTSIZE FFONTSTYLE FFONTNAME FFONTCOLOR
cqprintpara: FItemID FName FValue FHide FIndex
cqcompanyinfo: FItemID FCName FCAddress FCPhone FCFax FCLinker FCPostCode FCMail FCHttp FCSimpleName FCSEnglishName
  FCEnglishAddress FBank FAccount FShuihao
cq_user: FUserID FUsreCode FUserName FPassword FValid FIfAdmin FDescription
cq_UserPermission: FUserID FPermissionID
cq_Module: FModuleID FParentID FName FICON1 FICON2 FIndex
cq_ModulePermission: FPerssionID FModuleID FName FDescription FIndex
piOperation: FItemID FDateTime FUserName FModule FFunction FMemo
cq_gg: FItemID FCaption fbegdate fenddate FContent fcreateman fcreatedate FValid
cq_gg_user: FItemID FUserID fhide
cq_doc_template: FItemID FName FContent FGongneng FDescription FDefault
cq_doc_photo: FName FContent
cq_doc_doc: FItemID FParentID FName FFileName FContent FCreateMan FCreateDate FDescription
cq_doc_doc_class: FClassID FParentID FName FIndex FPermission
cqfriendhint: finterid fhint
_tmpCSABC: fcs fqty1 famount1 fqty2 famount2 fqty3 famount3
_tmpCPABC: fxinghao fguige fqty1 famount1 fqty2 famount2 fqty3 famount3
rptsale10: fxinghao fguige funit fsaleqty fsaleamount fstockqty fstockamount flirun
cqsalemonthsum: fmonth fcs fname fxinghao fguige funit fqty famount flirun fqtylines famountlines flirunlines flines
cqsalecsmonth: fcs fmonth famount flines
cqsalequote: FInterID FDate
cqstockbillWJ: FInterID FDate
cqstockonhand: kxinghao kguige kname kunit kbatchno kstock kstockplace kcolor kpack fxinghao fguige fname funit
  fbatchno fstock fstockplace fcolor fpack fqty FCQTY{1-10} FJIANQTY famount flines
merlo_mends: fname
)";

// Builds the map from lower-case table name to lower-case column names that everyTableAndColumn()
// checks against. The text is read word by word, so line breaks and indentation in kExpected carry
// no meaning. Lower case is needed because the list mixes spellings such as FDate and fdate, and
// PostgreSQL folds unquoted names.
QMap<QString, QSet<QString>> expectedTables()
{
    QMap<QString, QSet<QString>> out;
    QString table;
    // Captures the prefix and both bounds: "FMemo{2-9}" gives "FMemo", 2 and 9. The anchors make
    // the whole word match, so a plain column name falls through to the else branch.
    const QRegularExpression range(QStringLiteral("^(\\w*)\\{(\\d+)-(\\d+)\\}$"));
    // The literal starts with a line break, so the split yields an empty first piece. Without
    // SkipEmptyParts it would be stored as a nameless column under a nameless table.
    for (const QString& word :
         QString::fromUtf8(kExpected).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        // A trailing colon opens a table, and the words after it belong to that table until the
        // next such word.
        if (word.endsWith(QLatin1Char(':'))) {
            table = word.chopped(1).toLower();
            // operator[] creates the entry at once, so the table is expected even before its first
            // column is read.
            out[table];
            continue;
        }
        const auto m = range.match(word);
        if (m.hasMatch()) {
            // Both bounds are included: "fguige{1-5}" adds fguige1 to fguige5. The plain fguige is
            // a column of its own and has to be listed separately.
            for (int i = m.captured(2).toInt(); i <= m.captured(3).toInt(); ++i)
                out[table].insert((m.captured(1) + QString::number(i)).toLower());
        } else {
            out[table].insert(word.toLower());
        }
    }
    return out;
}

// Reads the real schema back through the Qt driver in the same shape as expectedTables(), so that
// the two maps can be subtracted set by set. Views are left out here;
// viewsExistAndAreKeyedByBillId() looks at those.
QMap<QString, QSet<QString>> actualTables(const QSqlDatabase& db)
{
    QMap<QString, QSet<QString>> out;
    for (const QString& t : db.tables(QSql::Tables)) {
        // SQLite reserves this prefix for its own tables, such as the sqlite_sequence that comes
        // with AUTOINCREMENT. They are no part of the data model and would be reported as extra.
        if (t.startsWith(QLatin1String("sqlite_")))
            continue;
        // The lookup uses the name just as the driver reported it; only the map key is lowered.
        const QSqlRecord r = db.record(t);
        // The entry exists even if the record comes back empty. The test then lists the columns as
        // missing, not the table.
        QSet<QString>& cols = out[t.toLower()];
        for (int i = 0; i < r.count(); ++i)
            cols.insert(r.fieldName(i).toLower());
    }
    return out;
}

} // namespace

// QtTest runs each private slot as a test of its own. Each one makes its own newly created
// database, which the fixed ids rely on: databaseNumberedIdsAndDefaults() expects the first
// piOperation row to be number 1.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    // Compares both ways and gathers the differences before asserting, so one run can name several
    // lost columns instead of stopping at the first.
    void everyTableAndColumn()
    {
        TestDb t(TestDb::Kind::Created);
        auto expected = expectedTables();
        // The sales per customer, product and month are kept on PostgreSQL,
        // those per customer and month on SQLite.
        expected.remove(sql::dialectOf(t.db()) == Dialect::SQLite ? QStringLiteral("cqsalemonthsum")
                                                                  : QStringLiteral("cqsalecsmonth"));
        // The monthly table of the other dialect has been taken out of expected by now. If it
        // exists all the same, for example cqsalemonthsum on SQLite, it is reported as extra.
        const auto actual = actualTables(t.db());
        QStringList missing, extra;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            if (!actual.contains(it.key())) {
                missing << it.key();
                // A table that is absent is named once. Without this jump the lookup below would
                // yield an empty set and list every one of its columns too.
                continue;
            }
            // Set difference in each direction. If fqty of cqsalebill were renamed to fquantity,
            // missing would get cqsalebill.fqty and extra would get cqsalebill.fquantity.
            for (const QString& c : it.value() - actual[it.key()])
                missing << it.key() + QLatin1Char('.') + c;
            for (const QString& c : actual[it.key()] - it.value())
                extra << it.key() + QLatin1Char('.') + c;
        }
        // Only tables unknown to the list are left to find here, since the loop above has already
        // compared the columns of the shared ones.
        for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
            if (!expected.contains(it.key()))
                extra << it.key();
        }
        // A failing QVERIFY2 leaves the function, so extra is printed only once missing is empty.
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + missing.join(QLatin1Char(' '))));
        QVERIFY2(extra.isEmpty(), qPrintable(QStringLiteral("extra: ") + extra.join(QLatin1Char(' '))));
    }

    void viewsExistAndAreKeyedByBillId()
    {
        TestDb t(TestDb::Kind::Created);
        QSet<QString> views;
        // Both sides are lowered before the comparison, because the case of a view's name depends
        // on the backend.
        for (const QString& v : t.db().tables(QSql::Views))
            views.insert(v.toLower());
        for (const QString& v : schema::viewNames())
            QVERIFY2(views.contains(v.toLower()), qPrintable(v));

        sql::exec(QStringLiteral(
            "INSERT INTO cqsalebill (FInterID, FEntryID, ftype, fbillno, fqty, fprice, famount) "
            "VALUES (7, 2, 1, 'XS-1', 3, 2, 6), (7, 1, 1, 'XS-1', 5, 2, 10), (8, 1, 1, 'XS-2', 1, 1, 1)"));
        // The three views differ in two columns: pntSaleBill shows both 单价 and 金额,
        // pntSaleBillNoPrice only 金额, and pntSaleBillNoPriceNoAmount neither.
        for (const char* view : {"pntSaleBill", "pntSaleBillNoPrice", "pntSaleBillNoPriceNoAmount"}) {
            // A view name cannot be a bound value, so it is put into the text, while the bill id
            // is bound.
            QSqlQuery q = sql::exec(
                QStringLiteral("SELECT * FROM %1 WHERE \"单据内码\" = :id ORDER BY \"序号\"").arg(QLatin1String(view)),
                {{QStringLiteral("id"), 7}});
            QList<int> lines;
            while (q.next())
                lines << q.value(QStringLiteral("序号")).toInt();
            QCOMPARE(lines, (QList<int>{1, 2}));
            // The record still describes the columns after the loop has run past the last row;
            // only its values are gone.
            const QSqlRecord r = q.record();
            // indexOf() returns -1 for an absent column. QByteArray makes == compare the text,
            // where two plain char pointers would compare addresses.
            QCOMPARE(r.indexOf(QStringLiteral("单价")) >= 0, QByteArray(view) == "pntSaleBill");
            QCOMPARE(r.indexOf(QStringLiteral("金额")) >= 0, !QByteArray(view).endsWith("NoAmount"));
        }
        QCOMPARE(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM piNullPntTable")).toInt(), 0);
    }

    // Inserts rows without their ids, time stamp or flags and checks what the database fills in.
    void databaseNumberedIdsAndDefaults()
    {
        TestDb t(TestDb::Kind::Created);
        sql::exec(QStringLiteral(
            "INSERT INTO piOperation (FUserName, FModule, FFunction, FMemo) VALUES ('a', 'b', 'c', '')"));
        sql::exec(QStringLiteral(
            "INSERT INTO piOperation (FUserName, FModule, FFunction, FMemo) VALUES ('a', 'b', 'c', '')"));
        QSqlQuery q = sql::exec(QStringLiteral("SELECT FItemID, FDateTime FROM piOperation ORDER BY FItemID"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        const QDateTime stamp = sql::toDateTime(q.value(1));
        // This has to come before the next check: secsTo() returns 0 for an invalid time, which
        // would pass as a perfect match.
        QVERIFY(stamp.isValid());
        // Five minutes allow for a slow run, yet a UTC stamp in a zone eight hours off would
        // differ by 28800 seconds. On a machine set to UTC the two cannot be told apart.
        QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 300); // local time, not UTC
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);

        // A class given "largest plus one" and a record numbered by the database never collide.
        sql::exec(QStringLiteral("INSERT INTO picuslink (FItemID, FParentID, FName) VALUES (5, 0, '客户')"));
        // No id is given, so the database must go on from the explicit 5 and assign 6. A counter
        // that ignored the 5 would start at 1 and run into it later.
        sql::exec(QStringLiteral("INSERT INTO picuslink (FParentID, FName) VALUES (5, '甲')"));
        QCOMPARE(sql::scalar(QStringLiteral("SELECT FItemID FROM picuslink WHERE FName = '甲'")).toInt(), 6);

        sql::exec(QStringLiteral("INSERT INTO picxGridsetting (ftablename, ffieldname) VALUES ('x', 'y')"));
        q = sql::exec(QStringLiteral("SELECT fhide, fsethide FROM picxGridsetting WHERE ftablename = 'x'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QCOMPARE(q.value(1).toInt(), 0);

        sql::exec(QStringLiteral("INSERT INTO cq_gg_user (FItemID, FUserID) VALUES (1, 0)"));
        QCOMPARE(sql::scalar(QStringLiteral("SELECT fhide FROM cq_gg_user")).toInt(), 0);
    }

    void administratorIsCreated()
    {
        TestDb t(TestDb::Kind::Created);
        QSqlQuery q = sql::exec(QStringLiteral("SELECT FIfAdmin, FValid, FPassword FROM cq_user WHERE FUserName = :n"),
                                {{QStringLiteral("n"), QStringLiteral("系统管理员")}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), 1);
        // The marker opens the standard encoded form of an Argon2id hash, so the column holds a
        // hash and not the password itself.
        QVERIFY(q.value(2).toString().startsWith(QLatin1String("$argon2id$")));
        // No second row may follow: the administrator is created once.
        QVERIFY(!q.next());
    }

    // The key of a bill line is the pair of bill id and line number. The view test stores (7, 2),
    // (7, 1) and (8, 1) side by side, so neither column is unique alone.
    void lineKeysAreUnique()
    {
        TestDb t(TestDb::Kind::Created);
        sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID) VALUES (1, 1)"));
        QVERIFY_THROWS_EXCEPTION(
            DbError, sql::exec(QStringLiteral("INSERT INTO cqsalebill (FInterID, FEntryID) VALUES (1, 1)")));
        // A product is keyed by FModelID alone, so the second insert of 3 repeats the key.
        QVERIFY_THROWS_EXCEPTION(DbError, {
            sql::exec(QStringLiteral("INSERT INTO cqproduct (FModelID) VALUES (3)"));
            sql::exec(QStringLiteral("INSERT INTO cqproduct (FModelID) VALUES (3)"));
        });
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include below is
// required because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_db_schema.moc"
