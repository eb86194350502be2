/*
 * Turns the finder's dates and search words into SQL over cqsalebill or cqorderbill and describes
 * how the rows are formatted, summed and grouped. A builder function fills one Definition: its
 * field list is fixed at that moment, while its query is a lambda that runs later, with the
 * filters of a search. Field list and SELECT meet only through column names, so a column added or
 * renamed on one side has to follow on the other. Delivery notes and returns share one base query;
 * orders go straight to SelectBuilder. Public accessors keep one copy of each definition, and
 * finderKinds pairs them as detail and summary.
 */
#include "SaleFinderQueries.h"

#include "BillParas.h"
#include "ExactSums.h"
#include "FieldList.h"
#include "Permissions.h"
#include "SaleMonthSums.h"
#include "SelectBuilder.h"
#include "SysParas.h"
#include "window/FinderRows.h"

using report::Columns;
using report::Definition;
using report::FieldList;
using report::Filters;
using report::Pattern;
using report::Query;
using report::SelectBuilder;

namespace salefinder {

namespace {

// Newest bill first, its lines in entry order: bill 8 with one line and bill 7 with two come out
// as 8/1, 7/1, 7/2. Sorting by FInterID first keeps a bill's lines together, which the grouped
// detail lists need for their header fields and subtotals.
const QString kDetailOrder = QStringLiteral("FInterID DESC, FEntryID ASC");
// The summaries group their rows by bill and neither select nor group by FEntryID, so the line
// number cannot appear in their ORDER BY.
const QString kSummaryOrder = QStringLiteral("FInterID DESC");

// Expands a compact column spec into SQL text. A range stands for numbered columns, so FTDQty{1-4}
// becomes FTDQty1, FTDQty2, FTDQty3, FTDQty4. The braces mean nothing to SQL, so a spec that has
// them must pass through here or through Columns before it reaches the builder. The return lists
// use no ranges and hand their text over directly.
QString list(const QString& spec)
{
    return Columns(spec).join(QStringLiteral(", "));
}

// Delivery notes and returns share cqsalebill; ftype tells them apart.
// A user without the right to see every user's delivery notes finds his own.
SelectBuilder deliveryBase(const QString& selectList, const Filters& f, int ftype, bool makerFilter)
{
    SelectBuilder b(selectList, QStringLiteral("cqsalebill"));
    // Without this condition a list would mix both kinds of bill. The delivery lists pass 1 and
    // the return lists pass 2; the value travels as a bound parameter, not as part of the SQL
    // text.
    b.where(QStringLiteral("ftype = :ftype"), {{QStringLiteral("ftype"), ftype}});
    // The permission is asked when the query lambda runs, not when the definition is built.
    // Definitions are static and live on, so a test made at build time would freeze the answer for
    // the first user. Only the delivery lists pass makerFilter as true; the return lists are not
    // narrowed to the maker.
    if (makerFilter && !HasPermission(SeeAllDeliveryNotes()))
        b.where(sql::ciEq(QStringLiteral("fzhidan"), QStringLiteral("maker")),
                {{QStringLiteral("maker"), SysParas.UserName}});
    b.days(QStringLiteral("FDate"), f.from, f.to);
    return b;
}

// ---- delivery notes

const QString kDeliverySearch = QStringLiteral(
    "FCS, fcsbianma, fcsaddress, fcsphone, fcsfax, fcslinker, fmemo, fmemo{2-9}, fdescription, "
    "fdescription{2-9}, FLinkProperty{1-5}, faddress, fchepai, fsiji, fdayin, fstyle, fpaystyle, forderno, "
    "fcontractno, finvoiceno, fzbbillno, fyewuyuan, fzhidan, FStock, FBillNo, FName, FBianma, FXinghao, "
    "FBillStatus, FGuige");

// One row per note line. The fields named in subtotal are totalled per group and those in header
// belong to the bill as a whole, so a new bill-level column normally goes into header as well as
// into the texts.
Definition deliveryDetail()
{
    Definition d;
    d.key = QStringLiteral("QueryDeliveryDetail");
    d.voidField = QStringLiteral("FBillStatus"); // void bills listed, summed nowhere
    d.layout = QStringLiteral("销售查单-送货单");
    // Setting a default Grouping turns grouping on for the detail lists; the summaries leave it
    // unset because their rows are already one per bill.
    d.grouping = report::Grouping{};
    // flirun is the one field here that the SELECT does not deliver: it is worked out per row from
    // fqty, fprice and FGRCB. FGRCB has no column of its own in this list, yet it has to stay in
    // the SELECT for that reason.
    d.fields = FieldList()
                   .texts(QStringLiteral("FInterID, fbillno, FBillStatus"))
                   .dates(QStringLiteral("FDate"))
                   .texts(QStringLiteral(
                       "fcs, fname, fxinghao, fguige, funit, fdescription, faddress, fsiji, fchepai, forderno, "
                       "fcontractno, finvoiceno, fzbbillno, fzhidan, fyewuyuan, fmemo, fmemo{2-9}, "
                       "fdescription{2-9}, FLinkProperty{1-5}, fcsbianma, fcsaddress, fcsphone, fcsfax, fcslinker, "
                       "fzhidantime, FBIANMA, fdayin, fdayintime, FStock, FPACK, FCOLOR, fguige{1-5}"))
                   .formatted(QStringLiteral("fqty"), Pattern::Qty)
                   .formatted(QStringLiteral("fprice"), Pattern::Price)
                   .formatted(QStringLiteral("famount"), Pattern::Amount)
                   .formatted(QStringLiteral("fweight"), Pattern::Weight)
                   // The line's profit by the one rule (none without a price).
                   .computed(QStringLiteral("flirun"), Pattern::Amount,
                             [](const report::ResultRow& q) {
                                 // The margin rule exists twice, here for a fetched row and as SQL
                                 // through sumsAs for the totals. If the rule changes, both must
                                 // change together, or the footer stops matching the lines.
                                 // Another input column would also have to be added to reads and
                                 // to the SELECT.
                                 return salemonthsums::ProfitOf(q.value(QStringLiteral("fqty")),
                                                                q.value(QStringLiteral("fprice")),
                                                                q.value(QStringLiteral("FGRCB")));
                             })
                   // Named, so a long list's first pass reads these three, not the whole line,
                   // and the database sums the margin as the lines show it.
                   .reads(QStringLiteral("flirun"), QStringLiteral("fprice, FGRCB, fqty"))
                   .sumsAs(QStringLiteral("flirun"), [](Dialect d) { return salemonthsums::LineProfit(d); })
                   .formatted(QStringLiteral("FOrderQty, FOrderOutQty, FTDQty{1-4}"), Pattern::Qty)
                   .formatted(QStringLiteral("FZhekouAmount, FAmountBefore"), Pattern::Amount)
                   .plain(QStringLiteral("FJIANQTY, FZhekou, FCQTY{1-10}, fshuilv"))
                   .footer(QStringLiteral("fqty, famount, fweight, flirun, FTDQty{1-4}, FJIANQTY, FZhekouAmount, "
                                          "FAmountBefore, FCQTY{1-10}"))
                   .subtotal(QStringLiteral("fqty, FTDQty{1-4}, FJIANQTY"), Pattern::Qty)
                   .subtotal(QStringLiteral("famount, flirun"), Pattern::Amount)
                   .subtotal(QStringLiteral("fweight"), Pattern::Weight)
                   .header(QStringLiteral(
                       "fbillno, FBillStatus, FDate, fcs, faddress, fsiji, fchepai, forderno, fcontractno, "
                       "finvoiceno, fzbbillno, fzhidan, fyewuyuan, fmemo, fmemo{2-9}, fcsbianma, fcsaddress, "
                       "fcsphone, fcsfax, fcslinker, fzhidantime, fdayin, fdayintime, FStock"))
                   .fields();
    // The lambda captures nothing and takes its input from the filters alone, so it can run again
    // for a new search after this function has returned. The words are looked up in
    // kDeliverySearch, which covers customer, goods and bill columns.
    d.query = [](const Filters& f) {
        return deliveryBase(list(QStringLiteral(
                                "FInterID, FBillStatus, fbillno, fzbbillno, finvoiceno, FDate, fcontractno, fcs, "
                                "fname, fxinghao, fguige, fcolor, fpack, fqty, fweight, fzhidantime, FTDQty{1-4}, "
                                "FOrderQty, FOrderOutQty, fprice, FGRCB, funit, famount, fzhidan, fjingshou, "
                                "fyewuyuan, faddress, fsiji, fchepai, forderno, fmemo, fmemo{2-9}, fdayin, "
                                "fdayintime, FStock, fshuilv, fcsbianma, fcsaddress, fcsphone, fcsfax, fcslinker, "
                                "FJIANQTY, FZhekou, FZhekouAmount, FAmountBefore, FCQTY{1-10}, fdescription, "
                                "fdescription{2-9}, FLinkProperty{1-5}, FBIANMA, fguige{1-5}, fstyle, fpaystyle")),
                            f, 1, true)
            .words(f.words, Columns(kDeliverySearch))
            .orderBy(kDetailOrder)
            .query();
    };
    return d;
}

// One row per note, with the line quantities and amounts summed by the database. There is no
// profit column here, and no subtotal or header fields, since there are no groups to total.
Definition deliverySummary()
{
    Definition d;
    d.key = QStringLiteral("QueryDeliverySummary");
    d.voidField = QStringLiteral("FBillStatus"); // void bills listed, summed nowhere
    d.layout = QStringLiteral("销售查单-送货单2");
    d.fields = FieldList()
                   .texts(QStringLiteral("FInterID, fbillno, FBillStatus"))
                   .dates(QStringLiteral("FDate"))
                   .texts(QStringLiteral("fcs, faddress, fsiji, fchepai, forderno, fcontractno, finvoiceno, fzbbillno, "
                                         "fzhidan, fyewuyuan, fmemo, fmemo{2-9}, fcsbianma, fcsaddress, fcsphone, "
                                         "fcsfax, fcslinker, fzhidantime"))
                   .formatted(QStringLiteral("fqty, FOrderQty, FOrderOutQty, FTDQty{1-4}"), Pattern::Qty)
                   .formatted(QStringLiteral("famount"), Pattern::Amount)
                   .formatted(QStringLiteral("fweight"), Pattern::Weight)
                   .plain(QStringLiteral("FJIANQTY"))
                   .footer(QStringLiteral("fqty, famount, fweight, FOrderQty, FOrderOutQty, FTDQty{1-4}, FJIANQTY"))
                   .fields();
    // The SELECT is put together from two parts, the bill's own columns and the sums. SQL wants a
    // plain selected column to be grouped too, so a column added to the first part must also go
    // into the groupBy list below.
    d.query = [](const Filters& f) {
        QStringList sums;
        // Each sum takes the name of the column it adds up, so fqty becomes its exact sum AS fqty.
        // The field list can then ask for fqty just as it does in the detail list.
        for (const QString& c : Columns(QStringLiteral("fqty, fweight, FGRCB, famount, FOrderQty, FOrderOutQty, "
                                                       "FTDQty{1-4}, FJIANQTY")))
            sums << QStringLiteral("%1 AS %2").arg(sql::ExactSum(c), c);
        const QString select =
            list(QStringLiteral("FInterID, FBillStatus, fbillno, fzbbillno, finvoiceno, FDate, fcontractno, fcs, "
                                "fzhidantime, fcsbianma, fcsaddress, fcsphone, fcsfax, fcslinker, fzhidan, fjingshou, "
                                "fyewuyuan, faddress, fsiji, fchepai, forderno, fmemo, fmemo{2-9}"))
            + QStringLiteral(", ") + sums.join(QStringLiteral(", "));
        // The summary searches fewer columns than the detail list. A word that occurs only in
        // FStock finds the note in the detail list but not here. removeAll compares exactly,
        // including case, and does nothing when there is no match, so these four names must be
        // spelled as in kDeliverySearch.
        QStringList search = Columns(kDeliverySearch);
        for (const char* c : {"fdayin", "fstyle", "fpaystyle", "FStock"})
            search.removeAll(QString::fromLatin1(c));
        return deliveryBase(select, f, 1, true)
            .words(f.words, search)
            .groupBy(list(QStringLiteral(
                "FInterID, FBillStatus, fbillno, fzbbillno, finvoiceno, FDate, fcontractno, fcs, fzhidan, fjingshou, "
                "fyewuyuan, faddress, fcsbianma, fcsaddress, fcsphone, fcsfax, fcslinker, fsiji, fchepai, forderno, "
                "fzhidantime, fmemo, fmemo{2-9}")))
            .orderBy(kSummaryOrder)
            .query();
    };
    return d;
}

// ---- returns: stored negative, listed positive

const QString kReturnSearch = QStringLiteral(
    "FCS, fmemo, fdescription, faddress, fchepai, fsiji, forderno, fcontractno, finvoiceno, fzbbillno, fyewuyuan, "
    "fzhidan, FBillNo, FName, FBianma, FXinghao, FGuige");

// Reads the same table as the delivery lists, with ftype 2 and no maker filter. The field list is
// shorter and has no profit column.
Definition returnDetail()
{
    Definition d;
    d.key = QStringLiteral("QueryReturnDetail");
    d.voidField = QStringLiteral("FBillStatus"); // void bills listed, summed nowhere
    d.layout = QStringLiteral("销售查单-退货单");
    d.grouping = report::Grouping{};
    d.needsIdColumn = true;
    d.fields = FieldList()
                   .texts(QStringLiteral("FInterID, fbillno, FBillStatus"))
                   .dates(QStringLiteral("FDate"))
                   .texts(QStringLiteral("fcs, fname, fxinghao, fguige, fcolor, fpack, funit, fdescription, fzhidan, "
                                         "fyewuyuan, fzbbillno, fmemo, FBIANMA, FCSBIANMA"))
                   .formatted(QStringLiteral("fqty"), Pattern::Qty)
                   .formatted(QStringLiteral("fprice"), Pattern::Price)
                   .formatted(QStringLiteral("famount"), Pattern::Amount)
                   .footer(QStringLiteral("fqty, famount"))
                   .subtotal(QStringLiteral("fqty"), Pattern::Qty)
                   .subtotal(QStringLiteral("famount"), Pattern::Amount)
                   .header(QStringLiteral("fbillno, FBillStatus, FDate, fcs, fzhidan, fyewuyuan, fzbbillno, fmemo, "
                                          "FCSBIANMA"))
                   .fields();
    // ABS is applied to quantity and amount but not to the price: a line stored as -3 at 20 with
    // amount -60 is listed as 3, 20 and 60. The aliases keep the plain names that the field list,
    // footer and subtotals refer to.
    d.query = [](const Filters& f) {
        return deliveryBase(QStringLiteral("FInterID, fbillno, FBillStatus, fzbbillno, finvoiceno, FDate, "
                                           "fcontractno, fcs, fname, fxinghao, fguige, fcolor, fpack, "
                                           "ABS(fqty) AS fqty, fprice, FGRCB, funit, ABS(famount) AS famount, "
                                           "fdescription, fzhidan, fjingshou, fyewuyuan, faddress, fmemo, FBIANMA, "
                                           "FCSBIANMA"),
                            f, 2, false)
            .words(f.words, Columns(kReturnSearch))
            .orderBy(kDetailOrder)
            .query();
    };
    return d;
}

// One row per return, grouped by the bill columns that the SELECT names.
Definition returnSummary()
{
    Definition d;
    d.key = QStringLiteral("QueryReturnSummary");
    d.voidField = QStringLiteral("FBillStatus"); // void bills listed, summed nowhere
    d.layout = QStringLiteral("销售查单-退货单2");
    d.fields = FieldList()
                   .texts(QStringLiteral("FInterID, fbillno, FBillStatus"))
                   .dates(QStringLiteral("FDate"))
                   .texts(QStringLiteral("fcs, fzhidan, fyewuyuan, fzbbillno, fmemo"))
                   .formatted(QStringLiteral("fqty"), Pattern::Qty)
                   .formatted(QStringLiteral("famount"), Pattern::Amount)
                   .footer(QStringLiteral("fqty, famount"))
                   .fields();
    d.query = [](const Filters& f) {
        // ABS sits inside the sum, so each line is made positive before it is added: lines of -3
        // and -2 give 5. Taking ABS of the finished sum would differ as soon as signs are mixed,
        // where -3 and 1 give 4 this way and 2 the other way.
        return deliveryBase(QStringLiteral("FInterID, fbillno, FBillStatus, fzbbillno, FDate, fcs, "
                                           "%1 AS fqty, %2 AS famount, fzhidan, fyewuyuan, fmemo")
                                .arg(sql::ExactSum(QStringLiteral("ABS(fqty)")),
                                     sql::ExactSum(QStringLiteral("ABS(famount)"))),
                            f, 2, false)
            .words(f.words, Columns(kReturnSearch))
            .groupBy(QStringLiteral("FInterID, fbillno, FBillStatus, fzbbillno, FDate, fcs, fzhidan, fyewuyuan, fmemo"))
            .orderBy(kSummaryOrder)
            .query();
    };
    return d;
}

// ---- orders

Definition orderDetail()
{
    // Orders have a table of their own, so there is no ftype condition, and the maker filter of
    // the delivery notes does not apply to them.
    Definition d;
    d.key = QStringLiteral("QueryOrderDetail");
    d.voidField = QStringLiteral("FBillStatus"); // void bills listed, summed nowhere
    d.layout = QStringLiteral("销售查单-订单");
    d.grouping = report::Grouping{};
    d.needsIdColumn = true;
    d.fields = FieldList()
                   .texts(QStringLiteral("FInterID, fbillno, FBillStatus"))
                   .dates(QStringLiteral("FDate"))
                   .texts(QStringLiteral("fcs, fname, fxinghao, fguige, fcolor, fpack, funit, fdescription, "
                                         "fdescription{2-5}, fzhidan, fyewuyuan, fzbbillno, fmemo, FBIANMA"))
                   .formatted(QStringLiteral("fqty, FTDQty{1-4}"), Pattern::Qty)
                   .formatted(QStringLiteral("fprice"), Pattern::Price)
                   .formatted(QStringLiteral("famount"), Pattern::Amount)
                   .plain(QStringLiteral("FJIANQTY, FOUTQTY, FNOOUTQTY, FCQTY{1-10}"))
                   .footer(QStringLiteral("fqty, famount, FJIANQTY, FOUTQTY, FNOOUTQTY, FTDQty{1-4}, FCQTY{1-10}"))
                   .subtotal(QStringLiteral("fqty, FJIANQTY"), Pattern::Qty)
                   .subtotal(QStringLiteral("famount, FOUTQTY, FNOOUTQTY"), Pattern::Amount)
                   .header(QStringLiteral("fbillno, FBillStatus, FDate, fcs, fzhidan, fyewuyuan, fzbbillno, fmemo"))
                   .fields();
    d.query = [](const Filters& f) {
        // This query starts from SelectBuilder directly because deliveryBase is tied to cqsalebill
        // and its ftype column. Date range, word search and sort order are then added as in the
        // other detail lists.
        return SelectBuilder(list(QStringLiteral(
                                 "FInterID, FBillStatus, fbillno, fzbbillno, fjhdate, FDate, fcontractno, fcs, fname, "
                                 "fxinghao, fguige, fcolor, fpack, fqty, FTDQty{1-4}, FCQTY{1-10}, fprice, FGRCB, "
                                 "funit, famount, fdescription, fdescription{2-5}, fzhidan, fjingshou, fyewuyuan, "
                                 "faddress, fmemo, FJIANQTY, FOUTQTY, FNOOUTQTY, FBIANMA")),
                             QStringLiteral("cqorderbill"))
            .days(QStringLiteral("FDate"), f.from, f.to)
            .words(f.words, Columns(QStringLiteral("FCS, fmemo, fdescription, fdescription{2-5}, faddress, "
                                                   "fcontractno, fzbbillno, fyewuyuan, fzhidan, fjingshou, FBillNo, "
                                                   "FName, FBianma, FXinghao, FGuige")))
            .orderBy(kDetailOrder)
            .query();
    };
    return d;
}

// One row per order, with ordered, FOUTQTY and FNOOUTQTY figures summed over its lines.
Definition orderSummary()
{
    Definition d;
    d.key = QStringLiteral("QueryOrderSummary");
    d.voidField = QStringLiteral("FBillStatus"); // void bills listed, summed nowhere
    d.layout = QStringLiteral("销售查单-订单2");
    d.needsIdColumn = true;
    d.fields = FieldList()
                   .texts(QStringLiteral("FInterID, fbillno, FBillStatus"))
                   .dates(QStringLiteral("FDate"))
                   .texts(QStringLiteral("fcs, fzhidan, fyewuyuan, fzbbillno, fmemo"))
                   .formatted(QStringLiteral("fqty"), Pattern::Qty)
                   .formatted(QStringLiteral("famount"), Pattern::Amount)
                   .plain(QStringLiteral("FJIANQTY, FOUTQTY, FNOOUTQTY"))
                   .footer(QStringLiteral("fqty, famount, FJIANQTY, FOUTQTY, FNOOUTQTY"))
                   .fields();
    d.query = [](const Filters& f) {
        QStringList sums;
        // The same column name serves as the sum's argument and as its alias. A quantity added
        // here also needs an entry in the field list, and in the footer if it is to be totalled;
        // it must stay out of groupBy, or an order would split into several rows.
        for (const char* c : {"fqty", "FJIANQTY", "FOUTQTY", "FNOOUTQTY", "famount"})
            sums << QStringLiteral("%1 AS %2").arg(sql::ExactSum(QLatin1String(c)), QLatin1String(c));
        // The joined sums replace %1 in the middle of the bill columns. The word search leaves out
        // fdescription2 to fdescription5, which the order detail list does search, so a word found
        // only there gives a row in the detail list and none here.
        return SelectBuilder(QStringLiteral("FInterID, FBillStatus, fbillno, fzbbillno, FDate, fcs, %1, fzhidan, "
                                            "fyewuyuan, fmemo")
                                 .arg(sums.join(QStringLiteral(", "))),
                             QStringLiteral("cqorderbill"))
            .days(QStringLiteral("FDate"), f.from, f.to)
            .words(f.words, Columns(QStringLiteral("FCS, fmemo, fdescription, faddress, fcontractno, fzbbillno, "
                                                   "fyewuyuan, fzhidan, fjingshou, FBillNo, FName, FBianma, "
                                                   "FXinghao, FGuige")))
            .groupBy(QStringLiteral("FInterID, FBillStatus, fbillno, fzbbillno, FDate, fcs, fzhidan, fyewuyuan, fmemo"))
            .orderBy(kSummaryOrder)
            .query();
    };
    return d;
}

} // namespace

// The definition is built on the first call and shared from then on, so callers may hold the
// reference while the program runs. Nothing that depends on the user or the search may be stored
// in it; that belongs in the query lambda. The other five accessors work the same way.
const Definition& QueryDeliveryDetail()
{
    static const Definition d = deliveryDetail();
    return d;
}
const Definition& QueryDeliverySummary()
{
    static const Definition d = deliverySummary();
    return d;
}
const Definition& QueryReturnDetail()
{
    static const Definition d = returnDetail();
    return d;
}
const Definition& QueryReturnSummary()
{
    static const Definition d = returnSummary();
    return d;
}
const Definition& QueryOrderDetail()
{
    static const Definition d = orderDetail();
    return d;
}
const Definition& QueryOrderSummary()
{
    static const Definition d = orderSummary();
    return d;
}

// The order of the rows is a contract: the position in this list is the kind index, which the
// sales window casts to Kind. Swapping two rows without changing the enum would make its delivery
// note commands act on another kind.
QList<FinderKind> finderKinds()
{
    // Each row gets the detail accessor first and the summary accessor second, as function
    // addresses, so making this list does not itself require the definitions to be built.
    return {
        finderKindOf<bills::DeliveryNote>(&QueryDeliveryDetail, &QueryDeliverySummary),
        finderKindOf<bills::SalesReturn>(&QueryReturnDetail, &QueryReturnSummary),
        finderKindOf<bills::SalesOrder>(&QueryOrderDetail, &QueryOrderSummary),
    };
}

} // namespace salefinder
