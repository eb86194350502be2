/*
 * Turns the text notation in kTables and kUpgradeColumns into table definitions and answers
 * questions about them: which tables and columns exist, what type a column gets in each dialect,
 * and what an index or view of the schema is called or marked with. buildTables() parses both
 * texts once, on the first call of tables(), and that one constant list then serves every lookup;
 * table() keeps pointers into it, and isKnownTable() and isKnownColumn() go through table(). The
 * index helpers form a chain: indexCovers() reduces a statement to a comparable text, indexName()
 * puts a digest of that text into a name, and isOwnIndex() recognises names of that shape. The
 * view helpers do the like for views, with a digest of the whole statement.
 */
#include "Schema.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>

namespace {

// The tables in a small notation, one table a paragraph:
//   table <name>
//   cols  <name> <type>; ...     type: i integer, n number, t text, tN Text(N), d date, b blob
//                                "FMemo{2-9} t" stands for FMemo2 ... FMemo9
//   line                         the line block shared by the four line-bill tables
//   auto  <column>               numbered by the database on insert
//   key   <col>,<col>            unique index
//   index <col>,<col>            plain index; UPPER(col) indexes the case-blind lookups
//   index <col> where <cond>     partial index: "index FInterID where ftype = 2" finds the latest
//                                bill of a kind without offering every "ftype = ?" query an index;
//                                "index forderno where forderno <> ''" holds only the notes that
//                                name an order (most name none: the whole column's statistics,
//                                nearly all one empty value, made an order's notes look like all)
//   pgindex <expr>               an index on PostgreSQL only: "fbillno text_pattern_ops" serves
//                                prefix searches by byte order (~>=~, ~<~) whatever the collation
//                                "pgindex fxinghao,fguige": a model list's walk (one seek a
//                                model) reads a leaf page for each model off an index wide
//                                enough to give every model a page of its own; PostgreSQL keeps
//                                one entry for equal keys, so this narrow one is a fifth of the
//                                pages, which a server process new to them maps one by one
//   liteindex <col>,<col>        an index on SQLite only, the twin of a pgindex that needs an
//                                operator class ("fbillno,ftype,FInterID" beside
//                                "fbillno text_pattern_ops, ftype, FInterID")
//   index <keys>,FDate,<sums>     a covering index: a grouping over a period reads the index
//                                alone, in grouping order (the report summaries); the sale
//                                lines' "liteindex FDate,..." holds every figure the finder's
//                                and the statement's footers sum, so a period's footer reads
//                                the index alone, never the wide rows; their
//                                "index fcs,FDate,FBillStatus,famount" holds what a customer's
//                                detail sums by day and gives the balances the names
//   default <col>=<expr>
//   pgwith <parameters>          PostgreSQL storage parameters of the table: "fillfactor = 80"
//                                leaves room in every page, so that rewriting a column no index
//                                holds (an order line's delivered quantity) keeps the row in its
//                                page and writes no index entry
// Columns that the upgrade adds are not written here: they come from kUpgradeColumns.
const char* kTables = R"(
table cqsalebill
cols FInterID i; ftype i; fbillno t; fzbbillno t; FDate d; fcs t; fcsbianma t; faddress t
cols fcsaddress t; fcsphone t; fcsfax t; fcslinker t; fzhidan t; fzhidantime t; fyewuyuan t
cols fjingshou t; fmemo t; FMemo{2-9} t; forderno t; fcontractno t; finvoiceno t; finvoice t
cols fpaystyle t; fsiji t; fchepai t; fstock t; fstyle t; fdayin t; fdayintime t; FBillStatus t
line
cols ffenduan t; fcompany t; FGRCB n; FZhekou n; FZhekouAmount n; FAmountBefore n; FShuilv n
cols funit2 t; fqty2 n; fprice2 n; FTDQty{1-4} n; fdescription{2-9} t; FQuoteInterID i
cols FQuoteEntryID i; FOutQty n
key FInterID,FEntryID
index FDate
index fbillno
index FQuoteInterID,FQuoteEntryID
index UPPER(fxinghao),UPPER(fguige)
index FInterID where ftype = 1
index FInterID where ftype = 2
index FQuoteInterID,FQuoteEntryID,fqty,FBillStatus where FQuoteInterID <> 0
liteindex fbillno,ftype,FInterID
pgindex fbillno text_pattern_ops, ftype, FInterID
index fcs,FDate,FBillStatus,famount
index UPPER(fcs),FDate
index fyewuyuan,FDate
index fsiji,FDate
index fchepai,FDate
index fxinghao,fguige,FDate
index fcontractno
pgindex fxinghao,fguige
index finvoiceno
index fcs,fname,fxinghao,fguige,funit,FDate,ftype,FBillStatus,fqty,famount,fprice,FGRCB
index fxinghao,fguige,funit,fname,fcs,FDate,ftype,FBillStatus,fqty,famount,fprice,FGRCB
index fyewuyuan,fxinghao,fguige,FDate,FBillStatus,fqty,famount,fprice,FGRCB
index fcs,fcontractno,finvoiceno,finvoice,FBillStatus,famount,fqty,fprice,FGRCB
index fsiji,fchepai,FDate,FBillStatus,fqty,famount,fprice,FGRCB
index forderno where forderno <> ''
liteindex fcs,ftype,FDate,fbillno,FEntryID,FInterID,FBillStatus,fqty,famount,fweight,FTDQty1,FTDQty2,FTDQty3,FTDQty4,FZhekouAmount,FAmountBefore
liteindex FDate,FBillStatus,FInterID,fqty,famount,fprice,FGRCB,fweight,FTDQty1,FTDQty2,FTDQty3,FTDQty4,FZhekouAmount,FAmountBefore
index fguige
index fjingshou
index fpaystyle
index fname,fxinghao
index fcompany where fcompany <> ''
index fdescription where fdescription <> ''
index fdescription2 where fdescription2 <> ''
index fdescription3 where fdescription3 <> ''
index fdescription4 where fdescription4 <> ''
index fdescription5 where fdescription5 <> ''
index fdescription6 where fdescription6 <> ''
index fdescription7 where fdescription7 <> ''
index fdescription8 where fdescription8 <> ''
index fdescription9 where fdescription9 <> ''

table cqorderbill
cols FInterID i; fbillno t; fzbbillno t; FDate d; fcs t; fcontractno t; faddress t; fzhidan t
cols fyewuyuan t; fjingshou t; fmemo t; FBillStatus t
line
cols ffenduan t; fcompany t; FGRCB n; fjhdate d; FQuoteInterID i; FQuoteEntryID i
key FInterID,FEntryID
index FDate
index fbillno
index fxinghao,fguige
liteindex fbillno,FInterID
pgindex fbillno text_pattern_ops, FInterID
index fcs,FDate
index fguige
pgwith fillfactor = 80
index fyewuyuan
index fjingshou
index fcontractno
index fname,fxinghao
index fcompany where fcompany <> ''

table cqstockbill
cols FInterID i; ftype i; fbillno t; fzbbillno t; FDate d; FStyle t; fdepartment t; fstock t
cols fuse t; fzhidan t; fjingshou t; fmemo t; FBillStatus t; fautoid i; fautotypeid i
line
cols FStockPlace t; FSaleInterID i; FSaleEntryID i
key FInterID,FEntryID
index fbillno
index fautotypeid,fautoid
index FSaleInterID,FSaleEntryID
index FInterID where ftype = 1
index FInterID where ftype = 2
index FInterID where ftype = 11
index FInterID where ftype = 12
liteindex fbillno,ftype,FInterID
pgindex fbillno text_pattern_ops, ftype, FInterID
index fstock
index FDate,ftype,FInterID
index fguige
index fjingshou
index fuse
index fname,fxinghao
index fxinghao,fguige,funit,fname,fcolor,fstock,FStockPlace,FDate,ftype,FBillStatus,fqty,famount
pgindex fxinghao,fguige

table cqcgbill
cols FInterID i; ftype i; fbillno t; fzbbillno t; fcheck t; finvoiceno t; FDate d; fcs t
cols fstock t; fzhidan t; fjingshou t; fyewuyuan t; fmemo t; FBillStatus t
line
cols FLinkProperty{1-5} t50; FOutQty n
key FInterID,FEntryID
index FDate
index fbillno
index UPPER(fcs)
index FInterID where ftype = 1
index FInterID where ftype = 2
liteindex fbillno,ftype,FInterID
pgindex fbillno text_pattern_ops, ftype, FInterID
index fcs,FDate
index fxinghao,fguige,FDate
index finvoiceno
pgindex fxinghao,fguige
index fcs,FDate,FBillStatus,fqty,famount
index fxinghao,fguige,fname,FDate,FBillStatus,fqty,famount
index fguige
index fyewuyuan
index fjingshou
index fname,fxinghao

table cqsaleshoukuan
cols FInterID i; fdate d; fbillno t; fzbbillno t; faccount t; foutstockno t; fcs t; FInvoiceNo t
cols fcontractno t; fzhidan t; fjingshou t; fyewuyuan t; fmemo t; ftype i; fstyle t
cols FBillStatus t; famount n
key FInterID
index fdate
index fbillno
pgindex fbillno text_pattern_ops
index fcs
index faccount
index UPPER(fcs)
index foutstockno
liteindex fbillno,ftype,FInterID
pgindex fbillno text_pattern_ops, ftype, FInterID
index ftype,fdate
index fcs,fdate
index UPPER(fcs),fdate
index fcontractno
index FInvoiceNo
index faccount,fdate
index fjingshou
index fyewuyuan

table cqcgfukuan
cols FInterID i; fdate d; fbillno t; fzbbillno t; faccount t; finstockno t; fcs t; FInvoiceNo t
cols fzhidan t; fjingshou t; fyewuyuan t; fmemo t; ftype i; fstyle t; FBillStatus t; famount n
key FInterID
index fdate
index fbillno
pgindex fbillno text_pattern_ops
index fcs
index faccount
index UPPER(fcs)
index finstockno
liteindex fbillno,ftype,FInterID
pgindex fbillno text_pattern_ops, ftype, FInterID
index ftype,fdate
index fcs,fdate
index UPPER(fcs),fdate
index faccount,fdate
index fjingshou
index fyewuyuan

table piperfinance
cols FItemID i; fdate d; fbillno t; fzbbillno t; faccount t; fzhidan t; fjingshou t; fmemo t
cols ftype i; fstyle t; FBillStatus t; famount n
key FItemID
index fdate
index fbillno
pgindex fbillno text_pattern_ops
index faccount
liteindex fbillno,ftype,FItemID
pgindex fbillno text_pattern_ops, ftype, FItemID
index ftype,fdate
index faccount,fdate
index ftype,fstyle
index ftype,fjingshou
index FItemID where ftype = 1
index FItemID where ftype = 2
index fjingshou

table picuslink
cols FItemID i; FParentID i; FName t; fbianma t; fgroup t; FTYPE t; faddress t; fpostcode t
cols fphone t; ffax t; fcity t; fprovince t; fcountry t; flinker t; flinkerphone t; ffaren t
cols fyingyezhizhao t; fkaihuhang t; fzhanghao t; fshuihao t; femail t; fhttp t; femployees t
cols fregamount t; fannualsale t; fhangye t; fiso t; ffirstdate t; fmemo t; fadddate t; FZHEKOU t
cols fhide i; findex i
auto FItemID
index FParentID
index FName
index UPPER(FName)
index FTYPE,FParentID,fhide
index FTYPE,fnamereading

table piperlink
cols FItemID i; FParentID i; FName t; fgroup t; fchenghu t; fsex t; fnickname t; fprovince t
cols fcity t; faddress t; fpostcode t; ffamilyphone t; fxiaolingtong t; fmobile t; fblog t
cols fperhttp t; fcompany t; fdepartment t; fduty t; fofficephone t; fofficefax t; fhttp t
cols fcompanyaddress t; fpeiou t; fbirthday t; fchengyuan t; fmemory t; ffirstdate t; faihao t
cols ftechang t; femail t; fqq t; fmsn t; fmemo t; fadddate t; FPhoto b; fhide i; findex i
auto FItemID
index FParentID

table cqproductclass
cols FClassID i; FParentID i; FName t; FHide i; FIndex i
key FClassID

table cqproduct
cols FModelID i; FClassID i; FBianma t; FName t; FXinghao t; FGuige t; FUnit t; FFactoryPrice n
cols FWeight n; ftiaoma t; FSalePrice{1-5} n; FProcurePrice n; FCBPrice n; FMinStock n
cols FMaxStock n; FMemo{1-20} t; FPhoto b; FHide i; FIndex i
key FModelID
index FClassID
index FXinghao,FGuige
index FBianma
index UPPER(FXinghao),UPPER(FGuige)
index fmodelreading

table cqunit
cols FItemID i; FName t; FDefault i
key FItemID

table cqstock
cols FItemID i; FName t; FType t
key FItemID

table cqstockplace
cols FItemID i; FName t; FStock t
key FItemID

table cqcolor
cols FItemID i; FName t
key FItemID

table cqpack
cols FItemID i; FName t
key FItemID

table cqdepartment
cols FItemID i; FName t
key FItemID

table cqstandard
cols FItemID i; FName t; fhide i; FDefault i
key FItemID

table cqcwaccount
cols FItemID i; FNAME t; FBANK t; FACCOUNT t; FBALANCE t
key FItemID
index FACCOUNT

table cqcwszitem
cols FItemID i; FNAME t; FTYPE t
key FItemID

table pisysparameter
cols fitemid i; fname t; fparameter t; fbianliang t; fhide i; findex i
key fitemid
index fname
default fhide=0

table cqStockBillType
cols FTypeID i; FName t; FCaptionName t; FPrefix t; FDescription t; FHide i; FIndex i
cols FBillNoSQL t; FTableName t; FInterIDFieldByName t
key FTypeID

table picxGridsetting
cols FItemID i; FCOLID i; findex i; ftablename t; fshowname t; ffieldname t; fwidth i; ftype t
cols falign i; FIsSave i; FReadOnly i; FCalc t; FHint t; FEDITORTYPE t; FNULL i; FSTR{1-5} t
cols fhide i; fsethide i
auto FItemID
index ftablename,ffieldname
default fwidth=0
default falign=-1
default FIsSave=0
default FReadOnly=-1
default FNULL=0
default fhide=0
default fsethide=0

table cqprintpara
cols FItemID i; FName t; FValue t; FHide i; FIndex i
key FItemID

table cqcompanyinfo
cols FItemID i; FCName t; FCAddress t; FCPhone t; FCFax t; FCLinker t; FCPostCode t; FCMail t
cols FCHttp t; FCSimpleName t; FCSEnglishName t; FCEnglishAddress t; FBank t; FAccount t
cols FShuihao t
key FItemID

table cq_user
cols FUserID i; FUsreCode t; FUserName t; FPassword t; FValid i; FIfAdmin i; FDescription t
auto FUserID

table cq_UserPermission
cols FUserID i; FPermissionID i
index FUserID,FPermissionID

table cq_Module
cols FModuleID i; FParentID i; FName t; FICON1 i; FICON2 i; FIndex i
key FModuleID

table cq_ModulePermission
cols FPerssionID i; FModuleID i; FName t; FDescription t; FIndex i
key FPerssionID

table piOperation
cols FItemID i; FDateTime d; FUserName t; FModule t; FFunction t; FMemo t
auto FItemID
index FDateTime
default FDateTime=now

table cq_gg
cols FItemID i; FCaption t; fbegdate t; fenddate t; FContent t; fcreateman t; fcreatedate d
cols FValid i
key FItemID

table cq_gg_user
cols FItemID i; FUserID i; fhide i
index FItemID
default fhide=0

table cq_doc_template
cols FItemID i; FName t; FContent b; FGongneng i; FDescription t; FDefault i
auto FItemID
default FDefault=0

table cq_doc_photo
cols FName t; FContent b
index FName

table cq_doc_doc
cols FItemID i; FParentID i; FName t; FFileName t; FContent b; FCreateMan t; FCreateDate d
cols FDescription t
auto FItemID
index FParentID

table cq_doc_doc_class
cols FClassID i; FParentID i; FName t; FIndex i; FPermission t
key FClassID
index FParentID,FIndex

table cqfriendhint
cols finterid i; fhint t
key finterid

table _tmpCSABC
cols fcs t; fqty1 n; famount1 n; fqty2 n; famount2 n; fqty3 n; famount3 n

table _tmpCPABC
cols fxinghao t; fguige t; fqty1 n; famount1 n; fqty2 n; famount2 n; fqty3 n; famount3 n

table rptsale10
cols fxinghao t; fguige t; funit t; fsaleqty n; fsaleamount n; fstockqty n; fstockamount n
cols flirun n

table cqsalequote
cols FInterID i; FDate d
index FDate

table cqstockbillWJ
cols FInterID i; FDate d
index FDate
)";

// The line block of cqsalebill, cqorderbill, cqstockbill and cqcgbill
// (FLinkProperty1..5 are added by the upgrade except in cqcgbill, which had them).
const char* kLineBlock = "FEntryID i; fbianma t; fname t; fxinghao t; fguige t; fguige{1-5} t; fcolor t; fpack t; "
                         "fbatchno t; funit t; fqty n; fprice n; famount n; fweight n; fdescription t; FCQTY{1-10} n";

// The columns the upgrade adds, in its order. Step 18 is the save stamp of
// every bill table (bills/SaveStamp.h).
const char* kUpgradeColumns = R"(
2 cqsaleshoukuan fcsbianma varchar(50)
2 cqcgfukuan fcsbianma varchar(50)
5 cqproduct FTCL varchar(10)
5 picuslink FYEWUYUAN varchar(20)
5 cqproduct FLinkProperty{1-5} varchar(50)
5 cqproduct FStockPrice varchar(50)
5 cqproduct FAveragePrice varchar(50)
5 cqsalebill FTCL varchar(10)
5 cqsalebill FLinkProperty{1-5} varchar(50)
5 cqsalebill FOrderQty Float
5 cqsalebill FOrderOutQty Float
5 cqsalebill FSelfShoukuanStyle Varchar(20)
5 cqsalebill FSelfShoukuanAmount Float
5 cqsalebill FSelfShoukuanDate Date
5 cqsalebill FJIANQTY Float
5 cqorderbill FJIANQTY Float
5 cqproduct FJIANQTY Float
5 cqorderbill FLinkProperty{1-5} varchar(50)
5 cqstockbill FLinkProperty{1-5} varchar(50)
5 cqorderbill FDescription{2-5} varchar(50)
5 cqstockbill FDescription{2-5} varchar(50)
7 cqorderbill FOutQty Float
7 cqorderbill FNoOutQty Float
7 cqproduct FUnit2 varchar(20)
7 cqorderbill fcsphone varchar(50)
7 cqorderbill fcsfax varchar(50)
9 picxGridsetting FFONTSIZE varchar(20)
9 picxGridsetting FFONTSTYLE varchar(30)
9 picxGridsetting FFONTNAME varchar(30)
9 picxGridsetting FFONTCOLOR varchar(20)
11 cqstockbill FJIANQTY Float
11 cqcgbill FJIANQTY Float
13 cqstockbill fcs varchar(100)
13 cqorderbill FTDQty{1-4} Float
16 cqproduct FXINGHAOPYM varchar(255)
16 picuslink FCSPYM varchar(255)
16 cqorderbill FCSPYM varchar(255)
16 cqorderbill FXINGHAOPYM varchar(255)
16 cqsalebill FCSPYM varchar(255)
16 cqsalebill FXINGHAOPYM varchar(255)
16 cqsaleshoukuan FCSPYM varchar(255)
16 cqstockbill FCSPYM varchar(255)
16 cqstockbill FXINGHAOPYM varchar(255)
16 cqcgbill FCSPYM varchar(255)
16 cqcgbill FXINGHAOPYM varchar(255)
16 cqsalebill FLastPayDate varchar(30)
16 cqsalebill FAleadyPayAmount varchar(30)
16 picuslink FPRICESTYLE varchar
18 cqsalebill FSaveTime varchar(30)
18 cqorderbill FSaveTime varchar(30)
18 cqstockbill FSaveTime varchar(30)
18 cqcgbill FSaveTime varchar(30)
18 cqsaleshoukuan FSaveTime varchar(30)
18 cqcgfukuan FSaveTime varchar(30)
18 piperfinance FSaveTime varchar(30)
24 picuslink fnamereading blob
24 cqproduct fmodelreading blob
)";

// "FMemo{2-9}" -> FMemo2 ... FMemo9
QStringList expandRange(const QString& name)
{
    // The range must close the name: "FTDQty{1-4}" captures "FTDQty", "1" and "4". The pattern is
    // static so that it is compiled once, not for each column.
    static const QRegularExpression re(QStringLiteral("^(\\w*)\\{(\\d+)-(\\d+)\\}$"));
    const auto m = re.match(name);
    // A name without a range comes back as a list of one, so callers loop over the result in
    // either case.
    if (!m.hasMatch())
        return {name};
    QStringList out;
    // Both ends belong to the range. If the first number were larger than the last, the loop would
    // not run and the column would vanish from the table.
    for (int i = m.captured(2).toInt(); i <= m.captured(3).toInt(); ++i)
        out << m.captured(1) + QString::number(i);
    return out;
}

// Reads the text behind "cols", or the whole line block, into columns in the order written; that
// order is kept in the table definition. upgradeStep stays 0 here, which marks these as columns
// the table has from the start.
QList<ColumnDef> parseColumns(const QString& text)
{
    QList<ColumnDef> cols;
    // Empty parts are skipped, so a semicolon at the end of a line adds no column.
    for (const QString& item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // simplified() strips the blank left after each semicolon and folds runs of blanks;
        // without it the split would yield empty parts and the name would not be parts[0].
        const QStringList parts = item.simplified().split(QLatin1Char(' '));
        // An item is exactly a name and a type, with no blank inside either. The code below reads
        // parts[1] relying on this, and Q_ASSERT checks it in debug builds only.
        Q_ASSERT(parts.size() == 2);
        ColumnDef c;
        const QString t = parts[1];
        // Only the first letter picks the type, and it must be lower case: a letter without a case
        // of its own falls through to text.
        switch (t[0].toLatin1()) {
        case 'i':
            c.type = ColType::Integer;
            break;
        case 'n':
            c.type = ColType::Number;
            break;
        case 'd':
            c.type = ColType::Date;
            break;
        case 'b':
            c.type = ColType::Blob;
            break;
        default:
            c.type = ColType::Text;
            // The digits after the letter are the width: "t50" gives 50. A plain "t" leaves an
            // empty string, which toInt() turns into 0, the value that stands for unlimited text.
            c.width = t.mid(1).toInt();
            break;
        }
        // All columns of one range share the type and width already set in c; just the name
        // changes before each copy is stored. "FLinkProperty{1-5} t50" so gives five Text(50)
        // columns.
        for (const QString& n : expandRange(parts[0])) {
            c.name = n;
            cols << c;
        }
    }
    return cols;
}

// Translates the type spelling of the upgrade list into the same ColumnDef that parseColumns()
// yields, so that both kinds of column go through sqlType() alike. The table name is not carried
// over; buildTables() picks the table.
ColumnDef upgradeColumnDef(const UpgradeColumn& u)
{
    ColumnDef c;
    c.name = u.column;
    c.upgradeStep = u.step;
    // The list mixes "Float", "Varchar(20)" and "varchar(50)", so the type is compared in lower
    // case.
    const QString t = u.sqlType.toLower();
    if (t == QLatin1String("float")) {
        c.type = ColType::Number;
    } else if (t == QLatin1String("date")) {
        c.type = ColType::Date;
    } else if (t == QLatin1String("blob")) {
        c.type = ColType::Blob;
    } else {
        // Every type other than the three above is taken as text, whatever its word; only the
        // number in brackets is read from it.
        c.type = ColType::Text;
        static const QRegularExpression w(QStringLiteral("\\((\\d+)\\)"));
        const auto m = w.match(t);
        // "varchar(30)" gives 30. A bare "varchar", as FPRICESTYLE has, gets 255 and not 0, since
        // 0 would make it an unlimited TEXT column.
        c.width = m.hasMatch() ? m.captured(1).toInt() : 255;
    }
    return c;
}

// Works in three passes whose order matters: the notation first creates the tables, then the
// upgrade columns are added to them, then the status defaults are set over the complete column
// lists. It runs while the static list in tables() is being initialised, so nothing called from
// here may call tables() or table().
QList<TableDef> buildTables()
{
    QList<TableDef> out;
    // Holds the table that the following lines describe. It is null until the first "table" line,
    // so that line must come before any other word in the notation.
    TableDef* cur = nullptr;
    for (const QString& raw : QString::fromUtf8(kTables).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // Splits at the first blank only, since the rest may hold blanks of its own, as in "index
        // FInterID where ftype = 1". The word "line" stands alone and gets an empty rest.
        const int sp = line.indexOf(QLatin1Char(' '));
        const QString word = sp < 0 ? line : line.left(sp);
        const QString rest = sp < 0 ? QString() : line.mid(sp + 1).trimmed();
        if (word == QLatin1String("table")) {
            out.append(TableDef{});
            // cur points into the list, and an append may move the elements. It is therefore set
            // anew right after each append, and the list does not grow again until the next
            // "table" line.
            cur = &out.last();
            cur->name = rest;
        } else if (word == QLatin1String("cols")) {
            cur->columns += parseColumns(rest);
        } else if (word == QLatin1String("line")) {
            // The shared block lands where the word stands: in cqsalebill after the bill's own
            // columns and before ffenduan. Moving the word changes the column order of the
            // definition.
            cur->columns += parseColumns(QString::fromUtf8(kLineBlock));
        } else if (word == QLatin1String("auto")) {
            // A plain assignment, so a second "auto" line in a table would replace the first;
            // "key" and the index words add to their lists instead.
            cur->autoKey = rest;
        } else if (word == QLatin1String("key")) {
            cur->uniqueKeys << rest.split(QLatin1Char(','));
        } else if (word == QLatin1String("index")) {
            // The condition is cut off before the split at commas, so a comma inside it could not
            // break it into false columns. For "FInterID where ftype = 2" the position is 8, the
            // keys are {"FInterID"}, and mid(9) appends "where ftype = 2" as the last item. The
            // search is case-sensitive: "where" must be written in lower case.
            const qsizetype where = rest.indexOf(QLatin1String(" where "));
            QStringList k = (where < 0 ? rest : rest.left(where)).split(QLatin1Char(','));
            if (where >= 0)
                k << rest.mid(where + 1);
            cur->indexes << k;
        } else if (word == QLatin1String("pgindex")) {
            // Kept as one text and not split, unlike a plain index: the terms may carry an
            // operator class, and the text is stored as written.
            cur->pgIndexes << rest;
        } else if (word == QLatin1String("liteindex")) {
            cur->sqliteIndexes << rest;
        } else if (word == QLatin1String("default")) {
            cur->defaults << rest;
        } else if (word == QLatin1String("pgwith")) {
            cur->pgStorage = rest;
        }
    }
    // Upgrade columns go behind the table's own, in the order of the list. Nothing checks whether
    // a column is there already, so a name belongs either in kTables or in kUpgradeColumns; in
    // both, it would be listed twice. An entry whose table is not in the notation is dropped.
    for (const UpgradeColumn& u : schema::upgradeColumns()) {
        for (TableDef& t : out) {
            if (t.name.compare(u.table, Qt::CaseInsensitive) == 0)
                t.columns << upgradeColumnDef(u);
        }
    }
    // Every bill status defaults to the empty text: rows written without a
    // status (opening balances) must pass "FBillStatus<>'已作废'".
    for (TableDef& t : out) {
        for (const ColumnDef& c : t.columns) {
            // In SQL a comparison with NULL is not true, so a row with a NULL status would fail
            // the condition above; the empty text passes it. This comparison is case-sensitive: a
            // new bill table must spell the column FBillStatus to get the default.
            if (c.name == QLatin1String("FBillStatus"))
                t.defaults << QStringLiteral("FBillStatus=''");
        }
    }
    return out;
}

} // namespace

namespace schema {

// The list is built on the first call and lives, unchanged, until the program ends. Callers may
// keep references and pointers into it, as table() does.
const QList<TableDef>& tables()
{
    static const QList<TableDef> t = buildTables();
    return t;
}

// Looks the name up in a hash built on first use, keyed by the upper-case name. The pointer
// belongs to the list in tables() and must not be deleted.
const TableDef* table(const QString& name)
{
    static const QHash<QString, const TableDef*> byName = [] {
        QHash<QString, const TableDef*> h;
        // Takes the address of the element in the static list, hence the loop by reference: a copy
        // made for each turn would leave dangling pointers.
        for (const TableDef& t : tables())
            h.insert(t.name.toUpper(), &t);
        return h;
    }();
    return byName.value(name.toUpper(), nullptr);
}

// Parses the text anew on each call and returns a list of its own, with ranges expanded: "5
// cqproduct FLinkProperty{1-5} varchar(50)" gives five entries, all of step 5. It reads
// kUpgradeColumns directly and not tables(), which lets buildTables() call it.
QList<UpgradeColumn> upgradeColumns()
{
    QList<UpgradeColumn> out;
    for (const QString& raw : QString::fromUtf8(kUpgradeColumns).split(QLatin1Char('\n'))) {
        const QStringList p = raw.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Skips the empty first and last lines of the raw string. It also means that a type must
        // be written without blanks: "varchar (50)" would make five fields and the line would be
        // passed over.
        if (p.size() != 4)
            continue;
        for (const QString& col : expandRange(p[2]))
            out << UpgradeColumn{p[0].toInt(), p[1], col, p[3]};
    }
    return out;
}

// Only the blob type differs between the dialects. Dates become TIMESTAMP, so they can carry a
// time of day.
QString sqlType(const ColumnDef& c, Dialect d)
{
    switch (c.type) {
    case ColType::Integer:
        return QStringLiteral("INTEGER");
    case ColType::Number:
        return QStringLiteral("DOUBLE PRECISION");
    case ColType::Date:
        return QStringLiteral("TIMESTAMP");
    case ColType::Blob:
        return d == Dialect::PostgreSQL ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    case ColType::Text:
        // Width 50 gives VARCHAR(50), width 0 gives TEXT. PostgreSQL refuses a text longer than
        // the width, while SQLite does not enforce it.
        return c.width > 0 ? QStringLiteral("VARCHAR(%1)").arg(c.width) : QStringLiteral("TEXT");
    }
    // Reached by no listed type. The switch has no default, so a compiler can warn when a new
    // ColType lacks a case.
    return QStringLiteral("TEXT");
}

QString sqlTypeOfUpgrade(const QString& upgradeType, Dialect d)
{
    // Step, table and column stay empty because the type alone decides the result. Going through
    // upgradeColumnDef() keeps the answer the same as for the columns in tables(): "Float" gives
    // DOUBLE PRECISION, "varchar" gives VARCHAR(255).
    return sqlType(upgradeColumnDef(UpgradeColumn{0, {}, {}, upgradeType}), d);
}

QString indexCovers(const QString& createIndex)
{
    // "... ON [schema.]table [USING btree] (terms) [WHERE ...]"; PostgreSQL
    // writes casts ("(fcs)::text", "''::text") that our statements leave out.
    static const QRegularExpression on(QStringLiteral("^.*?\\son\\s+(?:\\w+\\.)?(\\w+)\\s*(?:using\\s+btree\\s*)?"),
                                       QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression casts(QStringLiteral("::\\w+(\\s+varying)?"));
    static const QRegularExpression noise(QStringLiteral("[\\s()\"]"));
    const QRegularExpressionMatch m = on.match(createIndex);
    // An empty result means that no index statement was recognised. Two such results are equal
    // too, so a caller must test for empty before it compares.
    if (!m.hasMatch())
        return QString();
    QString terms = createIndex.mid(m.capturedEnd()).toLower();
    // Casts must go first, while blanks still end them. With the blanks gone, "fcs::text desc"
    // would read "fcs::textdesc", and the cast pattern would swallow the "desc" as well.
    terms.remove(casts).remove(noise);
    return m.captured(1).toLower() + QLatin1Char(':') + terms;
}

// covers is meant to be the result of indexCovers(), so that spelling and blanks do not affect the
// name. Any change to that normal form, to the digest or to its length gives existing indexes new
// names. The eight hex digits also have to match the pattern in isOwnIndex().
QString indexName(const QString& kind, const QString& table, const QString& covers)
{
    const QByteArray digest = QCryptographicHash::hash(covers.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return QStringLiteral("%1_%2_%3").arg(kind, table, QString::fromLatin1(digest));
}

// The digest is taken over the exact text, so even one changed blank gives a new mark. The result
// is a fixed word and 40 hex digits; it holds no quote and can stand in an SQL literal as it is.
QString viewMark(const QString& createView)
{
    return QStringLiteral("merlo ")
           + QString::fromLatin1(QCryptographicHash::hash(createView.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// Takes the view's name as the third word of the statement, which must therefore begin "CREATE
// VIEW <name> " with single blanks. With "CREATE OR REPLACE VIEW" the third word would be
// "REPLACE".
QString viewComment(const QString& createView)
{
    return QStringLiteral("COMMENT ON VIEW %1 IS '%2'").arg(createView.section(QLatin1Char(' '), 2, 2),
                                                          viewMark(createView));
}

bool isOwnIndex(const QString& name, const QString& table)
{
    // The table part matches as little as possible, so a trailing number or digest goes to the
    // suffix: "ix_cqsalebill_3" gives "cqsalebill". A greedy match would take "cqsalebill_3", as
    // the suffix is optional. Table names with underscores still work, because the suffix must
    // reach the end of the name.
    static const QRegularExpression own(QStringLiteral("^(ix|px|lx|ux)_(.+?)(_(\\d+|[0-9a-f]{8}))?$"));
    const QRegularExpressionMatch m = own.match(name.toLower());
    // The whole table name has to agree, not just its beginning: "ix_cq_doc_doc_class_3" belongs
    // to cq_doc_doc_class and not to cq_doc_doc.
    return m.hasMatch() && m.captured(2) == table.toLower();
}

bool isKnownTable(const QString& name)
{
    return table(name) != nullptr;
}

// Columns of the upgrade count as known, since buildTables() has added them to the definitions. A
// true result therefore speaks of the schema, not of the columns an older database file really
// has.
bool isKnownColumn(const QString& tableName, const QString& column)
{
    const TableDef* t = table(tableName);
    if (!t)
        return false;
    for (const ColumnDef& c : t->columns) {
        // Case is ignored because the notation itself varies: the date is FDate in cqsalebill but
        // fdate in cqsaleshoukuan.
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace schema
