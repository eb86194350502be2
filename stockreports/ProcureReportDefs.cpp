/*
 * Builds the purchase reports as definitions: columns, field formats, a footer and a query lambda
 * that turns filters into a statement over cqcgbill. The two summaries group the lines and then
 * merge the groups per name; the two detail lists share one builder and differ only in the
 * condition passed to it. Each definition is built on first request and kept, so filter values
 * must enter inside the query lambda, never while the definition is built. Payables and the ledger
 * come from the partner ledger code, given the supplier side.
 */
#include "ProcureReportDefs.h"

#include "ExactSums.h"
#include "FieldList.h"
#include "FuncLibCommon.h"
#include "NameOrder.h"
#include "PartnerLedger.h"
#include "SaleMonthSums.h"
#include "SelectBuilder.h"

#include <QHash>

using report::Centre;
using report::col;
using report::Column;
using report::Definition;
using report::FieldList;
using report::Filters;
using report::Left;
using report::Pattern;
using report::Right;
using report::SelectBuilder;

namespace procrpt {

namespace {

// A key that is absent reads as an empty string, the same as an empty box. Blanks around the value
// are dropped, so " M8 " searches for "M8".
QString extra(const Filters& f, const char* name)
{
    return f.extra.value(QString::fromLatin1(name)).toString().trimmed();
}

const QString kTable = QStringLiteral("cqcgbill");
// The lines' quantity and amount summed as exact decimals.
QString sums()
{
    return QStringLiteral("%1 AS fqty, %2 AS famount")
        .arg(sql::ExactSum(QStringLiteral("fqty")), sql::ExactSum(QStringLiteral("famount")));
}

// These are the aliases that sums() gives its two columns; renaming one there means renaming it
// here, as the merge step finds the sums by these names.
const QStringList kSummed = {QStringLiteral("fqty"), QStringLiteral("famount")};

// A merged name column of a summary: NULL and '' one empty name.
QString merged(const QString& column)
{
    // The "u." qualifier belongs to the merging statement, so this expression fits only the order
    // passed to MergedPerName, not the inner grouped query.
    return salemonthsums::EmptyNameOf(QStringLiteral("u.") + column);
}

// Returns the builder it was given, so further conditions can be chained to the period.
SelectBuilder& periodOf(SelectBuilder& b, const Filters& f)
{
    b.where(funclib::notVoid());
    b.days(QStringLiteral("FDate"), f.from, f.to);
    return b;
}

// A summary's period, tested on each row: the supplier and the material
// indexes hold the day and both sums and list the lines in grouping order.
SelectBuilder& periodOfEachRow(SelectBuilder& b, const Filters& f)
{
    b.where(funclib::notVoid());
    b.daysOfEachRow(QStringLiteral("FDate"), f.from, f.to);
    return b;
}

Definition supplierSupply()
{
    Definition d;
    d.key = QStringLiteral("SupplierSupply");
    d.footerCaptionField = QStringLiteral("fcs");
    d.footerCaption = QStringLiteral("合计");
    // fbutton is a display column only: the query below does not select it.
    d.columns = {col("fcs", "供方名称"), col("fqty", "数量", Right), col("famount", "金额", Right),
                 col("fbutton", "明细报表", Centre, 90)};
    d.fields = FieldList()
                   .texts(QStringLiteral("fcs"))
                   .numbers(QStringLiteral("fqty"), Pattern::Qty)
                   .numbers(QStringLiteral("famount"), Pattern::Amount)
                   .texts(QStringLiteral("fbutton"))
                   .footer(QStringLiteral("fqty, famount"))
                   .fields();
    // Grouping alone leaves NULL and '' as two groups. With sums of 3 and 5 they reach the merge
    // as two rows and leave it as one empty name with 8.
    d.query = [](const Filters& f) {
        SelectBuilder b(QStringLiteral("fcs, ") + sums(), kTable);
        periodOfEachRow(b, f).contains(QStringLiteral("fcs"), f.words);
        // Grouped in the index's order, then merged per name: the empty
        // name first on both engines, then in pinyin order.
        return report::MergedPerName(b.groupBy(QStringLiteral("fcs")).query(), {QStringLiteral("fcs")},
                                     sql::byName(merged(QStringLiteral("fcs"))), kSummed);
    };
    return d;
}

Definition materialPurchase()
{
    Definition d;
    d.key = QStringLiteral("MaterialPurchase");
    d.footerCaptionField = QStringLiteral("fname");
    d.footerCaption = QStringLiteral("合计");
    d.columns = {col("fname", "材料名称"),   col("fxinghao", "型号"),       col("fguige", "规格"),
                 col("fqty", "数量", Right), col("famount", "金额", Right), col("fbutton", "明细报表", Centre, 90)};
    d.fields = FieldList()
                   .texts(QStringLiteral("fname, fxinghao, fguige"))
                   .numbers(QStringLiteral("fqty"), Pattern::Qty)
                   .numbers(QStringLiteral("famount"), Pattern::Amount)
                   .texts(QStringLiteral("fbutton"))
                   .footer(QStringLiteral("fqty, famount"))
                   .fields();
    // A row is one combination of all three names: M8 in specifications 20 and 30 gives two rows.
    // The three fields stand in the same order in the select, the grouping, the merge and the
    // sort; keep them in step.
    d.query = [](const Filters& f) {
        SelectBuilder b(QStringLiteral("fname, fxinghao, fguige, ") + sums(), kTable);
        periodOfEachRow(b, f)
            .contains(QStringLiteral("fxinghao"), extra(f, "xinghao"))
            .contains(QStringLiteral("fguige"), extra(f, "guige"));
        return report::MergedPerName(
            b.groupBy(QStringLiteral("fname, fxinghao, fguige")).query(),
            {QStringLiteral("fname"), QStringLiteral("fxinghao"), QStringLiteral("fguige")},
            sql::byGoodsNames({merged(QStringLiteral("fname")), merged(QStringLiteral("fxinghao")),
                               merged(QStringLiteral("fguige"))}),
            kSummed);
    };
    return d;
}

// The twenty columns of both detail lists.
Definition purchaseDetail(const QString& key, std::function<void(SelectBuilder&, const Filters&)> match)
{
    Definition d;
    d.key = key;
    d.footerCaptionField = QStringLiteral("fcs");
    d.footerCaption = QStringLiteral("合计");
    d.footerSpans = {{QStringLiteral("fbillno"), QStringLiteral("fzbbillno")}};
    // The id column has width 0 but stays in the list, so each row still carries its bill's id.
    d.columns = {col("FInterID", "ID", Left, 0), col("FDate", "日期"),         col("fbillno", "单号"),
                 col("fzbbillno", "自编单号"),   col("fcs", "供方名称"),       col("fxinghao", "型号"),
                 col("fguige", "规格"),          col("fcolor", "颜色"),        col("fpack", "包装"),
                 col("fqty", "数量", Right),     col("funit", "单位", Centre), col("fprice", "单价", Right),
                 col("famount", "金额", Right),  col("fdescription", "说明"),  col("finvoiceno", "发票号"),
                 col("fmemo", "备注"),           col("fzhidan", "制单"),       col("fjingshou", "经手"),
                 col("fyewuyuan", "业务员")};
    d.fields = FieldList()
                   .texts(QStringLiteral("FInterID"))
                   .dates(QStringLiteral("FDate"))
                   .texts(QStringLiteral("fbillno, fzbbillno, fcs, fxinghao, fguige, fcolor, fpack"))
                   .numbers(QStringLiteral("fqty"), Pattern::Qty)
                   .texts(QStringLiteral("funit"))
                   .numbers(QStringLiteral("fprice"), Pattern::Price)
                   .numbers(QStringLiteral("famount"), Pattern::Amount)
                   .texts(QStringLiteral("fdescription, finvoiceno, fmemo, fzhidan, fjingshou, fyewuyuan"))
                   .footer(QStringLiteral("fqty, famount"))
                   .fields();
    // The select list is taken from the columns, so a column added above is also read from the
    // table. It must therefore be a real field of cqcgbill; a button column as in the summaries
    // would break the statement. The field formats above follow the same order.
    QStringList select;
    for (const Column& c : d.columns)
        select << c.field;
    const QString list = select.join(QStringLiteral(", "));
    // Captured by value, because the lambda lives on in the stored definition after this function
    // has returned.
    d.query = [list, match](const Filters& f) {
        SelectBuilder b(list, kTable);
        periodOf(b, f);
        // The report's own condition joins the period and void tests already set.
        match(b, f);
        // The ids break ties: on one day bill 7 comes before bill 8, and within a bill entry 1
        // before entry 2, so the order does not change between runs.
        return b.orderBy(QStringLiteral("FDate ASC, FInterID ASC, FEntryID ASC")).query();
    };
    return d;
}

// Builds the definition for a slot on the first call and returns the stored one afterwards. The
// static hash exists once per Make type, and each caller passes its own lambda, so each hash holds
// a single entry. No later insert can then move a definition whose reference was handed out.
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

const Definition& SupplierSupply()
{
    return cached(1, [] { return supplierSupply(); });
}

const Definition& SupplierSupplyDetail()
{
    // Only the supplier's name is matched, trimmed first.
    return cached(2, [] {
        return purchaseDetail(QStringLiteral("SupplierSupplyDetail"), [](SelectBuilder& b, const Filters& f) {
            b.named(QStringLiteral("fcs"), f.words.trimmed());
        });
    });
}

const Definition& MaterialPurchase()
{
    return cached(3, [] { return materialPurchase(); });
}

const Definition& MaterialPurchaseDetail()
{
    // The material's name is not tested. If the summary shows Bolt, M8, 20 with 100 and Screw, M8,
    // 20 with 50, both rows correspond to the same detail list, whose quantity totals 150.
    return cached(4, [] {
        return purchaseDetail(QStringLiteral("MaterialPurchaseDetail"), [](SelectBuilder& b, const Filters& f) {
            b.named(QStringLiteral("fxinghao"), extra(f, "xinghao")).named(QStringLiteral("fguige"), extra(f, "guige"));
        });
    });
}

const Definition& Payables()
{
    // Uses the same supplier side as BuildPayableLedger, which keeps balances and ledger on the
    // same partner description.
    return cached(5, [] { return report::PartnerBalances(report::SupplierSide()); });
}

report::Table BuildPayableLedger(const QString& supplier, const QDate& from, const QDate& to,
                                 const report::Patterns& patterns)
{
    // Not cached, since the table depends on the supplier, the dates and the patterns; each call
    // builds a new one.
    return report::BuildPartnerLedger(report::SupplierSide(), supplier, from, to, patterns);
}

} // namespace procrpt
