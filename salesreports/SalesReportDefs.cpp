#include "SalesReportDefs.h"

#include "PartnerLedger.h"
#include "FieldList.h"
#include "FuncLibCommon.h"
#include "NameOrder.h"
#include "NumberFormat.h"
#include "PrintParaFields.h"
#include "SaleGoodsSums.h"
#include "SaleMonthSums.h"
#include "ExactSums.h"
#include "SelectBuilder.h"
#include "Sql.h"
#include "SysParas.h"
#include "WordSearch.h"

#include <QList>
#include <QPair>

#include <tuple>

using report::CellKind;
using report::Centre;
using report::col;
using report::Column;
using report::Definition;
using report::FieldList;
using report::Filters;
using report::hidden;
using report::Left;
using report::Pattern;
using report::Query;
using report::Right;
using report::SelectBuilder;

namespace salesrpt {

namespace {

QString tableOf(Source s)
{
    return s == Source::Sales ? QStringLiteral("cqsalebill") : QStringLiteral("cqorderbill");
}

QString extra(const Filters& f, const char* name)
{
    return f.extra.value(QString::fromLatin1(name)).toString().trimmed();
}

Dialect dialect()
{
    return sql::dialectOf(sql::defaultDb());
}

// The lines' quantity, amount and profit summed as exact decimals.
QString sums()
{
    const Dialect d = dialect();
    return QStringLiteral("%1 AS fqty, %2 AS famount, %3 AS flirun")
        .arg(sql::ExactSum(d, QStringLiteral("fqty")), sql::ExactSum(d, QStringLiteral("famount")),
             salemonthsums::ProfitSum(d));
}

QString lineProfit()
{
    return salemonthsums::LineProfit(dialect()) + QStringLiteral(" AS flirun");
}

// A name column as its rows are grouped: NULL and '' one empty name.
QString emptyName(const QString& column)
{
    return salemonthsums::EmptyNameOf(column);
}

// Void bills out and the days of the period.
SelectBuilder& periodOf(SelectBuilder& b, const Filters& f)
{
    b.where(funclib::notVoid());
    b.days(QStringLiteral("FDate"), f.from, f.to);
    return b;
}

// The same for a grouping of sales lines that an index in grouping order
// (customer, product or salesman first, holding the day and the summed columns)
// serves whole: a long period is read from that index in order rather than
// fetched line by line and sorted, a short one found by its days.
SelectBuilder& periodOfGrouping(SelectBuilder& b, const Filters& f)
{
    b.where(funclib::notVoid());
    b.daysOfGrouping(QStringLiteral("FDate"), f.from, f.to);
    return b;
}

// Model and specification as substrings. An empty box matches every text,
// the empty name (NULL or '') too, so it is not tested: that spares the
// server a pattern match on every line of a long period.
SelectBuilder& productLike(SelectBuilder& b, const Filters& f)
{
    for (const auto& [column, box, bind] : {std::tuple{"fxinghao", "xinghao", "xh"}, {"fguige", "guige", "gg"}}) {
        const QString c = QString::fromLatin1(column);
        const QString text = extra(f, box);
        if (!text.isEmpty())
            b.where(sql::ciLike(c, QString::fromLatin1(bind)),
                    {{QString::fromLatin1(bind), sql::ContainsPattern(text)}});
    }
    return b;
}

FieldList& sumFields(FieldList& l)
{
    return l.numbers(QStringLiteral("fqty"), Pattern::Qty)
        .numbers(QStringLiteral("famount, flirun"), Pattern::Amount)
        .footer(QStringLiteral("fqty, famount, flirun"));
}

// How the sales lines of a key are grouped.
enum class KeyGrouping {
    Indexed, // an index led by the key holds the day and the sums: a long period read from it in order
    Crew,    // the driver-then-vehicle index (crewSummary)
};

// A key's facts, one row per `Key`: its column and header, how its sales
// summary reads the lines, and what its sales detail shows beyond a
// customer's (the model column's caption, further columns).
struct KeyFacts {
    Key key;
    const char* column;
    const char* header;
    KeyGrouping grouping;
    const char* modelCaption; // the sales detail's fxinghao caption
    QList<QPair<const char*, const char*>> extraColumns;
};

const QList<KeyFacts>& keyFacts()
{
    static const QList<KeyFacts> facts = {
        {Key::Customer, "fcs", "客户名称", KeyGrouping::Indexed, "型号", {}},
        {Key::Salesman, "fyewuyuan", "业务员", KeyGrouping::Indexed, "型号", {}},
        {Key::Driver, "fsiji", "司机姓名", KeyGrouping::Crew, "型号", {{"fsiji", "司机"}}},
        {Key::Vehicle,
         "fchepai",
         "车牌号码",
         KeyGrouping::Crew,
         "产品名称",
         {{"fsiji", "司机"}, {"fchepai", "车牌号码"}}},
    };
    return facts;
}

const KeyFacts& keyFactsOf(Key key)
{
    for (const KeyFacts& f : keyFacts()) {
        if (f.key == key)
            return f;
    }
    Q_ASSERT(false);
    return keyFacts().first();
}

// The driver and vehicle summaries of sales lines. One index led by driver
// then vehicle, holding the day and the summed columns, serves both: the
// lines are grouped per driver and vehicle in that index's order, and the
// vehicle summary then merges those few rows per vehicle, so no line is
// fetched from the table or sorted.
Query crewSummary(const QString& k, const Filters& f)
{
    const bool vehicle = k != QLatin1String("fsiji");
    SelectBuilder b((vehicle ? QStringLiteral("fsiji, fchepai, ") : QStringLiteral("fsiji, ")) + sums(),
                    QStringLiteral("cqsalebill"));
    periodOfGrouping(b, f);
    if (!f.words.trimmed().isEmpty())
        b.where(sql::ciLike(k, QStringLiteral("k")), {{QStringLiteral("k"), sql::ContainsPattern(f.words.trimmed())}});
    // Empty names first on both engines, then in pinyin order.
    // The pairs are grouped in the index's order, then merged per name:
    // NULL and '' one empty name, first on both engines, then in pinyin order.
    const Query pairs = b.groupBy(vehicle ? QStringLiteral("fsiji, fchepai") : QStringLiteral("fsiji")).query();
    return report::MergedPerName(pairs, {k}, sql::byName(emptyName(QStringLiteral("u.") + k)));
}

Definition keySummary(Key key, Source source)
{
    Definition d;
    const QString k = KeyColumn(key);
    d.key = QStringLiteral("KeySummary_%1_%2").arg(k, tableOf(source));
    d.footerCaptionField = k;
    d.footerCaption = QStringLiteral("合计");
    d.columns = {Column{k, KeyHeader(key), Left, 80}, col("fqty", "数量", Right), col("famount", "金额", Right),
                 col("flirun", "利润", Right), col("fbutton", "明细报表", Centre, 90)};
    FieldList l;
    l.texts(k);
    sumFields(l).texts(QStringLiteral("fbutton"));
    d.fields = l.fields();
    const KeyGrouping grouping = keyFactsOf(key).grouping;
    if (source == Source::Sales && grouping == KeyGrouping::Crew) {
        d.query = [k](const Filters& f) { return crewSummary(k, f); };
        return d;
    }
    d.query = [k, grouping, source](const Filters& f) {
        SelectBuilder b(k + QStringLiteral(", ") + sums(), tableOf(source));
        if (grouping == KeyGrouping::Indexed && source == Source::Sales)
            periodOfGrouping(b, f);
        else
            periodOf(b, f);
        if (!f.words.trimmed().isEmpty())
            b.where(sql::ciLike(k, QStringLiteral("k")),
                    {{QStringLiteral("k"), sql::ContainsPattern(f.words.trimmed())}});
        // Grouped in the index's order, then NULL and '' merged into one
        // empty name, first on both engines, then in pinyin order.
        return report::MergedPerName(b.groupBy(k).query(), {k}, sql::byName(emptyName(QStringLiteral("u.") + k)));
    };
    return d;
}

// The detail columns of a sales line, then those a report adds.
QList<Column> saleDetailColumns(Key key)
{
    QList<Column> c = {hidden("FInterID", "ID"),     col("FDate", "日期"),          col("fbillno", "单号"),
                       col("fzbbillno", "自编单号"), col("fcs", "客户名称"),        col("fxinghao", "型号"),
                       col("fguige", "规格"),        hidden("fcolor", "颜色"),      hidden("fpack", "包装"),
                       col("fqty", "数量", Right),   hidden("ffenduan", "分段"),    col("funit", "单位", Centre),
                       col("fprice", "单价", Right), col("famount", "金额", Right), col("flirun", "利润", Right),
                       col("fcompany", "进货厂家"),  col("fdescription", "说明"),   col("finvoice", "开票状态"),
                       col("finvoiceno", "发票号"),  col("fcontractno", "合同号"),  col("faddress", "送货地址"),
                       col("fmemo", "备注"),         col("fzhidan", "制单"),        col("fjingshou", "经手"),
                       col("fyewuyuan", "业务员")};
    const KeyFacts& facts = keyFactsOf(key);
    c[5].caption = QString::fromUtf8(facts.modelCaption); // the column still shows the model
    for (const auto& [field, caption] : facts.extraColumns)
        c << col(field, caption);
    return c;
}

QList<Column> orderDetailColumns()
{
    return {hidden("FInterID", "ID"),      col("FDate", "日期"),         col("fbillno", "单号"),
            col("fzbbillno", "自编单号"),  col("fcs", "客户名称"),       col("fxinghao", "产品名称"),
            col("fguige", "规格"),         hidden("fcolor", "颜色"),     hidden("fpack", "包装"),
            col("fqty", "数量", Right),    hidden("ffenduan", "分段"),   col("funit", "单位", Centre),
            col("famount", "金额", Right), col("fjhdate", "交货日期"),   col("fcompany", "进货厂家"),
            col("fdescription", "说明"),   col("fcontractno", "合同号"), col("faddress", "送货地址"),
            col("fmemo", "备注")};
}

// A detail definition over the columns given; `match` adds the key test.
Definition detail(const QString& name, Source source, const QList<Column>& columns,
                  std::function<void(SelectBuilder&, const Filters&)> match)
{
    Definition d;
    d.key = name;
    d.columns = columns;
    d.footerCaptionField = QStringLiteral("fcs");
    d.footerCaption = QStringLiteral("合计");
    // The footer cells over the bill number and the own number are one.
    d.footerSpans = {{QStringLiteral("fbillno"), QStringLiteral("fzbbillno")}};
    FieldList l;
    QStringList select;
    for (const Column& c : columns) {
        const QString& f = c.field;
        if (f == QLatin1String("fqty"))
            l.numbers(f, Pattern::Qty);
        else if (f == QLatin1String("fprice"))
            l.numbers(f, Pattern::Price);
        else if (f == QLatin1String("famount") || f == QLatin1String("flirun"))
            l.numbers(f, Pattern::Amount);
        else if (f == QLatin1String("FDate") || f == QLatin1String("fjhdate"))
            l.dates(f);
        else
            l.texts(f);
        if (f != QLatin1String("flirun"))
            select << f;
    }
    bool profit = false;
    for (const Column& c : columns)
        profit = profit || c.field == QLatin1String("flirun");
    l.footer(profit ? QStringLiteral("fqty, famount, flirun") : QStringLiteral("fqty, famount"));
    d.fields = l.fields();
    const QString list = select.join(QStringLiteral(", "));
    d.query = [list, profit, source, match](const Filters& f) {
        SelectBuilder b(list + (profit ? QStringLiteral(", ") + lineProfit() : QString()), tableOf(source));
        periodOf(b, f);
        match(b, f);
        return b.orderBy(QStringLiteral("FDate ASC, FInterID ASC, FEntryID ASC")).query();
    };
    return d;
}

Definition keyDetail(Key key, Source source)
{
    const QString k = KeyColumn(key);
    const QList<Column> columns = source == Source::Sales ? saleDetailColumns(key) : orderDetailColumns();
    Definition d = detail(QStringLiteral("KeyDetail_%1_%2").arg(k, tableOf(source)), source, columns,
                          [k](SelectBuilder& b, const Filters& f) { b.named(k, f.words.trimmed()); });
    return d;
}

Definition productSummary(Source source)
{
    Definition d;
    d.key = QStringLiteral("ProductSummary_") + tableOf(source);
    const bool sales = source == Source::Sales;
    d.footerCaptionField = QStringLiteral("fname");
    d.footerCaption = QStringLiteral("合计");
    d.columns = {sales ? col("fname", "产品描述") : col("fname", "产品名称"),
                 sales ? col("fxinghao", "产品名称") : col("fxinghao", "型号"),
                 col("fguige", "规格"),
                 col("fqty", "数量", Right),
                 col("famount", "金额", Right),
                 col("flirun", "利润", Right),
                 col("fbutton", "明细报表", Centre, 90)};
    FieldList l;
    l.texts(QStringLiteral("fname, fxinghao, fguige"));
    sumFields(l).texts(QStringLiteral("fbutton"));
    d.fields = l.fields();
    d.query = [source](const Filters& f) {
        SelectBuilder b(QStringLiteral("fname, fxinghao, fguige, ") + sums(), tableOf(source));
        if (source != Source::Sales) {
            periodOf(b, f);
            productLike(b, f);
            return MergedPerProduct(b.groupBy(QStringLiteral("fname, fxinghao, fguige")).query());
        }
        // Sales lines grouped first in the order of the product index (with
        // the unit), then the few rows of that merged per product.
        periodOfGrouping(b, f);
        productLike(b, f);
        const Query units = b.groupBy(QStringLiteral("fxinghao, fguige, funit, fname")).query();
        return MergedPerProduct(units);
    };
    return d;
}

Definition productDetail(Source source)
{
    const QList<Column> columns = source == Source::Sales ? saleDetailColumns(Key::Customer) : orderDetailColumns();
    return detail(
        QStringLiteral("ProductDetail_") + tableOf(source), source, columns, [](SelectBuilder& b, const Filters& f) {
            b.named(QStringLiteral("fxinghao"), extra(f, "xinghao")).named(QStringLiteral("fguige"), extra(f, "guige"));
        });
}

report::Grouping groupOf(const QStringList& keys, const QString& captionField, const QString& caption)
{
    report::Grouping g;
    g.keyFields = keys;
    g.keyField = keys.first();
    g.captionField = captionField;
    g.caption = caption;
    g.colour = kSubtotalColour;
    g.centreCaption = true;
    return g;
}

using Term = sql::OrderTerm;

// Empty customers first on both engines, then names in pinyin order.
Term customerTerm()
{
    return Term::person(QStringLiteral("COALESCE(fcs, '')"));
}

Definition crossStatistics(bool customerFirst)
{
    Definition d;
    d.key = customerFirst ? QStringLiteral("CustomerProduct") : QStringLiteral("ProductCustomer");
    d.footerCaptionField = customerFirst ? QStringLiteral("fcs") : QStringLiteral("fname");
    d.footerCaption = QStringLiteral("所有合计");
    FieldList l;
    if (customerFirst) {
        d.grouping = groupOf({QStringLiteral("fcs")}, QStringLiteral("fcs"), QStringLiteral("客户小计"));
        d.columns = {hidden("fkey", "客户名称"),   col("fcs", "客户名称"),        col("fname", "产品描述"),
                     col("fxinghao", "产品名称"),  col("fguige", "规格"),         col("fqty", "数量", Right),
                     col("funit", "单位", Centre), col("famount", "金额", Right), col("flirun", "利润", Right)};
        l.texts(QStringLiteral("fkey, fcs, fname, fxinghao, fguige"));
    } else {
        // A product's block: description, model and specification as three
        // parts, so "AB"+"C" and "A"+"BC" stay two products.
        d.grouping = groupOf({QStringLiteral("fname"), QStringLiteral("fxinghao"), QStringLiteral("fguige")},
                             QStringLiteral("fname"), QStringLiteral("产品小计"));
        d.columns = {hidden("fkey", "产品名称"),   col("fname", "产品名称"),      col("fxinghao", "型号"),
                     col("fguige", "规格"),        col("fcs", "客户名称"),        col("fqty", "数量", Right),
                     col("funit", "单位", Centre), col("famount", "金额", Right), col("flirun", "利润", Right)};
        l.computed(
             QStringLiteral("fkey"), Pattern::None,
             [](const report::ResultRow& q) {
                 return QStringList{q.value(QStringLiteral("fname")).toString(),
                                    q.value(QStringLiteral("fxinghao")).toString(),
                                    q.value(QStringLiteral("fguige")).toString()}
                     .join(QString());
             },
             CellKind::Text)
            .texts(QStringLiteral("fname, fxinghao, fguige, fcs"));
    }
    l.numbers(QStringLiteral("fqty"), Pattern::Qty)
        .texts(QStringLiteral("funit"))
        .numbers(QStringLiteral("famount, flirun"), Pattern::Amount)
        .footer(QStringLiteral("fqty, famount, flirun"))
        .subtotal(QStringLiteral("fqty"), Pattern::Qty)
        .subtotal(QStringLiteral("famount, flirun"), Pattern::Amount)
        .header(customerFirst ? QStringLiteral("fcs") : QStringLiteral("fname, fxinghao, fguige"));
    d.fields = l.fields();
    if (customerFirst) {
        d.query = [](const Filters& f) {
            SelectBuilder b =
                report::SaleGoodsSums(QStringLiteral("fcs AS fkey, fcs, fname, fxinghao, fguige, funit, "), f.from, f.to);
            if (!f.words.trimmed().isEmpty())
                b.where(sql::ciLike(QStringLiteral("fcs"), QStringLiteral("k")),
                        {{QStringLiteral("k"), sql::ContainsPattern(f.words.trimmed())}});
            // Tens of thousands of grouped rows over a few hundred names.
            return b.groupBy(QStringLiteral("fcs, fname, fxinghao, fguige, funit"))
                .queryInNameOrder({customerTerm(), Term::goods(QStringLiteral("fname")),
                                   Term::goods(QStringLiteral("fxinghao")), Term::goods(QStringLiteral("fguige")),
                                   Term::goods(QStringLiteral("funit"))});
        };
    } else {
        d.query = [](const Filters& f) {
            SelectBuilder b =
                report::SaleGoodsSums(QStringLiteral("fname, fxinghao, fguige, funit, fcs, "), f.from, f.to);
            productLike(b, f);
            return b.groupBy(QStringLiteral("fname, fxinghao, fguige, funit, fcs"))
                .queryInNameOrder({Term::goods(QStringLiteral("fname")), Term::goods(QStringLiteral("fxinghao")),
                                   Term::goods(QStringLiteral("fguige")), Term::goods(QStringLiteral("funit")),
                                   customerTerm()});
        };
    }
    return d;
}

Definition openOrderLines()
{
    Definition d;
    d.key = QStringLiteral("OpenOrderLines");
    d.footerCaptionField = QString(); // the sums carry no label
    d.columns = {hidden("FInterID", "FInterID"),
                 hidden("FEntryID", "FEntryID"),
                 col("fbillno", "订单号码"),
                 col("FDate", "订单日期", Centre),
                 col("fcs", "客户名称"),
                 col("fxinghao", "产品名称"),
                 col("fguige", "规格"),
                 col("funit", "单位", Centre),
                 col("fqty", "订单数量", Right),
                 col("leftqty", "未送货数量", Right),
                 col("famount", "订单金额", Right),
                 col("fjhdate", "交货日期", Centre),
                 col("fzbbillno", "自编单号"),
                 col("FDescription", "备注")};
    d.fields = FieldList()
                   .texts(QStringLiteral("FInterID, FEntryID, fbillno"))
                   .dates(QStringLiteral("FDate"))
                   .texts(QStringLiteral("fcs, fxinghao, fguige, funit"))
                   .plain(QStringLiteral("fqty, leftqty, famount"))
                   .dates(QStringLiteral("fjhdate"))
                   .texts(QStringLiteral("fzbbillno, FDescription"))
                   .footer(QStringLiteral("fqty, leftqty, famount"))
                   .fields();
    d.query = [](const Filters& f) {
        // A line never delivered has no delivered quantity yet: fully open.
        // One exact difference: a line delivered in full is not listed.
        const QString left = sql::ExactAdd({QStringLiteral("fqty"), QStringLiteral("-COALESCE(foutqty, 0)")});
        SelectBuilder b(QStringLiteral("FInterID, FEntryID, fcs, FDate, fbillno, fzbbillno, fcontractno, fxinghao, "
                                       "fguige, fqty, fjhdate, famount, funit, %1 AS leftqty, FDescription")
                            .arg(left),
                        QStringLiteral("cqorderbill"));
        periodOf(b, f);
        b.where(left + QStringLiteral(" > 0"));
        if (!f.words.trimmed().isEmpty())
            b.where(sql::ciLike(QStringLiteral("fcs"), QStringLiteral("k")),
                    {{QStringLiteral("k"), sql::ContainsPattern(f.words.trimmed())}});
        return b.orderBy(QStringLiteral("FInterID ASC, FEntryID ASC")).query();
    };
    return d;
}

// The columns a statement word is looked for in.
const QStringList& statementSearchColumns()
{
    static const QStringList c = report::Columns(QStringLiteral(
        "FCS, fcsbianma, fcsaddress, fcsphone, fcsfax, fcslinker, fmemo, fmemo{2-9}, fdescription, "
        "fdescription{2-9}, FLinkProperty{1-5}, faddress, fchepai, fsiji, fstyle, fpaystyle, fdayin, forderno, "
        "fcontractno, finvoiceno, fzbbillno, fyewuyuan, fzhidan, FBillNo, FName, FBianma, FXinghao, FBillStatus, FGuige"));
    return c;
}

const QString kStatementSelect = QStringLiteral(
    "FInterID, FEntryID, FBillNo, FBillStatus, fdate, fcs, fbianma, FName, fxinghao, fguige, "
    "COALESCE(fxinghao, '') || '/' || COALESCE(fguige, '') AS FXinghaoguige, FQty, FUnit, fprice, famount, forderno, "
    "finvoiceno, fcontractno, fdescription, ftype, fyewuyuan, fzbbillno, fzhidantime, fcsbianma, fcsphone, fcsfax, "
    "fcslinker, FOrderQty, FOrderOutQty, fdayin, fdayintime, fweight, fpaystyle, fstyle, fzhidan, fmemo, fcsaddress, "
    "faddress, fsiji, fchepai, fmemo2, fmemo3, fmemo4, fmemo5, fmemo6, fmemo7, fmemo8, fmemo9, fdescription2, "
    "fdescription3, fdescription4, fdescription5, fdescription6, fdescription7, fdescription8, fdescription9, FQty2, "
    "FPrice2, FUnit2, FTDQty1, FTDQty2, FTDQty3, FTDQty4, fcompany, FGRCB, FZhekou, FZhekouAmount, FAmountBefore, "
    "FShuilv, fcolor, FPack, FLinkProperty1, FLinkProperty2, FLinkProperty3, FLinkProperty4, FLinkProperty5, FJIANQTY, "
    "fguige1, fguige2, fguige3, fguige4, fguige5, "
    "CASE WHEN ftype = 1 THEN '送货' ELSE '退货' END AS fsalesyle");

SelectBuilder statementBuilder(const QString& head, const Filters& f)
{
    SelectBuilder b(head + kStatementSelect, QStringLiteral("cqsalebill"));
    // Every line of a long period: on SQLite an index in the statement's
    // order holding the summed columns gives them in order without a sort
    // (the days tested on each row, so the day index does not win), its
    // customers in character-code order, which the paged run puts in name
    // order a customer at a time (the collation is the program's own). That
    // index is walked whole whatever the period, so a period of a few
    // months or less is found by its days and sorted. Search words read
    // each line whole: those lines are found by their days and the few
    // that match are sorted.
    const bool longPeriod = !f.from.isValid() || !f.to.isValid() || f.from.daysTo(f.to) > 92;
    const bool ordered = longPeriod && f.words.trimmed().isEmpty()
                         && sql::dialectOf(sql::defaultDb()) == Dialect::SQLite;
    if (ordered)
        periodOfGrouping(b, f);
    else
        periodOf(b, f);
    b.words(f.words, statementSearchColumns());
    // Over a long period the lines that hold the words are looked for by
    // several connections at once.
    b.findWordsFirst(longPeriod);
    // Customers in pinyin order. The bill's key last: lines of two bills
    // tied in the rest come in the same order on every read (the screen, a
    // later page, the print).
    b.orderBy(sql::byName(QStringLiteral("fcs"))
              + QStringLiteral(", ftype, fdate, FBillNo, FEntryID ASC, FInterID ASC"));
    b.orderIndexed(ordered);
    return b;
}

Definition statement()
{
    Definition d;
    d.key = QStringLiteral("Statement");
    d.layout = kStatementLayout;
    d.footerCaptionField = QStringLiteral("fcs");
    d.footerCaption = QStringLiteral("合计");
    // The layout's alignment holds for the label too.
    d.centreFooterCaption = false;
    d.fields = FieldList()
                   .texts(QStringLiteral("FInterID, fbillno, FBillStatus"))
                   .dates(QStringLiteral("FDate"))
                   .texts(QStringLiteral("fcs, fname, fxinghao, fguige, funit, FZhekou, fdescription, faddress, fsiji, "
                                         "fchepai, forderno, fcontractno, finvoiceno, fzbbillno, fzhidan, fyewuyuan, "
                                         "fmemo, fmemo{2-9}, fdescription{2-9}, FLinkProperty{1-5}, fcsbianma, "
                                         "fcsaddress, fcsphone, fcsfax, fcslinker, FJIANQTY, ftype, fzhidantime, "
                                         "FBIANMA, fdayin, fdayintime, fguige{1-5}, fsalesyle"))
                   .formatted(QStringLiteral("fqty, FOrderQty, FOrderOutQty, FTDQty{1-4}"), Pattern::Qty)
                   .formatted(QStringLiteral("fprice"), Pattern::Price)
                   .formatted(QStringLiteral("famount, FZhekouAmount, FAmountBefore"), Pattern::Amount)
                   .formatted(QStringLiteral("fweight"), Pattern::Weight)
                   .plain(QStringLiteral("fshuilv"))
                   .footer(QStringLiteral("fqty, famount, fweight, FTDQty{1-4}, FZhekouAmount, FAmountBefore"))
                   .fields();
    // Return lines stand out in the button-shadow colour.
    d.rowColour = [](const report::ResultRow& q) {
        return q.value(QStringLiteral("ftype")).toInt() == 2 ? kReturnColour : QColor();
    };
    d.rowColourFields = {QStringLiteral("ftype")};
    // The order leads with the bill's customer, kind, day and number, so a
    // long statement is read a page of bills at a time.
    d.billsStayTogether = true;
    d.query = [](const Filters& f) { return statementBuilder(QString(), f).query(); };
    return d;
}

} // namespace

QString KeyColumn(Key key)
{
    return QString::fromLatin1(keyFactsOf(key).column);
}

QString KeyHeader(Key key)
{
    return QString::fromUtf8(keyFactsOf(key).header);
}

namespace {

template <typename Make>
const Definition& cached(int slot, Make make)
{
    static QHash<int, Definition> all;
    auto it = all.find(slot);
    if (it == all.end())
        it = all.insert(slot, make());
    return *it;
}

} // namespace

const Definition& KeySummary(Key key, Source source)
{
    return cached(100 + int(key) * 2 + int(source), [=] { return keySummary(key, source); });
}

const Definition& KeyDetail(Key key, Source source)
{
    return cached(200 + int(key) * 2 + int(source), [=] { return keyDetail(key, source); });
}

const Definition& ProductSummary(Source source)
{
    return cached(300 + int(source), [=] { return productSummary(source); });
}

const Definition& ProductDetail(Source source)
{
    return cached(310 + int(source), [=] { return productDetail(source); });
}

const Definition& CustomerProduct()
{
    return cached(400, [] { return crossStatistics(true); });
}

const Definition& ProductCustomer()
{
    return cached(401, [] { return crossStatistics(false); });
}

const Definition& OpenOrderLines()
{
    return cached(500, [] { return openOrderLines(); });
}

const Definition& Receivables()
{
    return cached(600, [] { return report::PartnerBalances(report::CustomerSide()); });
}

const Definition& Statement()
{
    return cached(700, [] { return statement(); });
}

report::Query StatementPrintQuery(const Filters& f)
{
    const QString head = GetPrintParaFields()
                         + QStringLiteral(":pbeg AS FBegDate, :pend AS FEndDate, :puser AS FUserName, ");
    report::Query q = statementBuilder(head, f).query();
    q.binds.insert(QStringLiteral("pbeg"), f.from.toString(QStringLiteral("yyyy-MM-dd")));
    q.binds.insert(QStringLiteral("pend"), f.to.toString(QStringLiteral("yyyy-MM-dd")));
    q.binds.insert(QStringLiteral("puser"), SysParas.UserName);
    return q;
}

report::LedgerLayout ReceivableLedgerLayout()
{
    return report::PartnerLedgerLayout();
}

report::Table BuildReceivableLedger(const QString& customer, const QDate& from, const QDate& to,
                                    const report::Patterns& patterns)
{
    return report::BuildPartnerLedger(report::CustomerSide(), customer, from, to, patterns);
}

} // namespace salesrpt
