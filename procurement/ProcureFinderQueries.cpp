/*
 * Builds the queries and column descriptions behind the purchase finder's lists. One detail and
 * one summary builder serve both bill kinds, with ftype 1 for stock-in and 2 for returns choosing
 * the key, the layout and whether figures are turned positive. Both start from base(), which sets
 * the kind, day and word conditions, and add their own columns and order. The public functions
 * keep one finished definition each, and finderKinds() pairs them up for the finder window. The
 * SQL itself is made later, when a definition's query function is called with the filters.
 */
#include "ProcureFinderQueries.h"

#include "BillParas.h"
#include "ExactSums.h"
#include "FieldList.h"
#include "SelectBuilder.h"
#include "window/FinderRows.h"

using report::Columns;
using report::Definition;
using report::FieldList;
using report::Filters;
using report::Pattern;
using report::SelectBuilder;

namespace procurefinder {

namespace {

// Every word must occur in one of these columns of the same line.
const QString kSearch = QStringLiteral(
    "FCS, fmemo, fdescription, FLinkProperty{1-5}, finvoiceno, fzbbillno, fyewuyuan, fzhidan, fjingshou, FBillNo, "
    "FName, FBianma, FXinghao, FBillStatus, FGuige");

// Shared by detail and summary, so both pick the same lines for the same filters. The words also
// search columns missing from the field lists, such as fjingshou, so a row can match on text that
// is not visible in it.
SelectBuilder base(const QString& selectList, const Filters& f, int ftype)
{
    SelectBuilder b(selectList, QStringLiteral("cqcgbill"));
    b.where(QStringLiteral("ftype = :ftype"), {{QStringLiteral("ftype"), ftype}});
    b.days(QStringLiteral("FDate"), f.from, f.to);
    b.words(f.words, Columns(kSearch));
    return b;
}

// The figures a return shows: its lines are stored negative and shown
// positive, every figure alike, as its editor shows them.
QString figure(const QString& field, int ftype)
{
    // The alias keeps the stored column name, so one field list serves both kinds: fqty with ftype
    // 2 gives "ABS(fqty) AS fqty", and a stored -5 shows as 5. arg() fills both %1 places.
    return ftype == 1 ? field : QStringLiteral("ABS(%1) AS %1").arg(field);
}

QString figureSum(const QString& field, int ftype)
{
    // ABS goes inside the sum, line by line, so return lines of -3 and -2 give 5.
    return QStringLiteral("%1 AS %2").arg(sql::ExactSum(ftype == 1 ? field : QStringLiteral("ABS(%1)").arg(field)), field);
}

// One row per line.
Definition detail(int ftype)
{
    Definition d;
    d.key = ftype == 1 ? QStringLiteral("QueryProcureInDetail") : QStringLiteral("QueryProcureReturnDetail");
    d.voidField = QStringLiteral("FBillStatus"); // void bills listed, summed nowhere
    d.layout = ftype == 1 ? QStringLiteral("采购查单-采购入库单") : QStringLiteral("采购查单-采购退货单");
    report::Grouping g;
    g.subtotalWhenEmpty = false; // a search that finds nothing shows one empty row
    d.grouping = g;
    d.needsIdColumn = true;
    d.fields = FieldList()
                   .texts(QStringLiteral("FInterID, fbillno, FBillStatus"))
                   .dates(QStringLiteral("FDate"))
                   .texts(QStringLiteral("fcs, fname, fxinghao, fguige, funit, fdescription, FBIANMA, FJIANQTY, "
                                         "finvoiceno, fzbbillno, fzhidan, fyewuyuan, fmemo"))
                   .formatted(QStringLiteral("fqty"), Pattern::Qty)
                   .formatted(QStringLiteral("fprice"), Pattern::Price)
                   .formatted(QStringLiteral("famount"), Pattern::Amount)
                   .formatted(QStringLiteral("fweight"), Pattern::Weight)
                   .footer(QStringLiteral("fqty, famount, fweight, FJIANQTY"))
                   .subtotal(QStringLiteral("fqty"), Pattern::Qty)
                   .subtotal(QStringLiteral("famount"), Pattern::Amount)
                   .subtotal(QStringLiteral("fweight"), Pattern::Weight)
                   .header(QStringLiteral("fbillno, FBillStatus, FDate, fcs, finvoiceno, fzbbillno, fzhidan, "
                                          "fyewuyuan, fmemo"))
                   .fields();
    // ftype is captured by value because the definition outlives this call.
    d.query = [ftype](const Filters& f) {
        // The wrapped figures fill %1 to %4 in the order of the arg() list, which differs from the
        // order of the field list; fprice is taken as stored for both kinds.
        return base(QStringLiteral("FInterID, FBillStatus, fbillno, fzbbillno, finvoiceno, FDate, fcs, fname, "
                                   "fxinghao, fguige, fcolor, fpack, %1, %2, fprice, funit, %3, fdescription, "
                                   "fzhidan, fjingshou, fyewuyuan, fmemo, fbianma, %4")
                        .arg(figure(QStringLiteral("fqty"), ftype), figure(QStringLiteral("fweight"), ftype),
                             figure(QStringLiteral("famount"), ftype), figure(QStringLiteral("FJIANQTY"), ftype)),
                    f, ftype)
            .orderBy(QStringLiteral("FInterID DESC, FEntryID ASC"))
            .query();
    };
    return d;
}

// A bill's sums over its lines that match the words, a return's positive
// as its lines are.
Definition summary(int ftype)
{
    Definition d;
    d.key = ftype == 1 ? QStringLiteral("QueryProcureInSummary") : QStringLiteral("QueryProcureReturnSummary");
    d.voidField = QStringLiteral("FBillStatus"); // void bills listed, summed nowhere
    d.layout = ftype == 1 ? QStringLiteral("采购查单-采购入库单2") : QStringLiteral("采购查单-采购退货单2");
    d.needsIdColumn = true;
    d.fields = FieldList()
                   .texts(QStringLiteral("FInterID, fbillno, FBillStatus"))
                   .dates(QStringLiteral("FDate"))
                   .texts(QStringLiteral("fcs, finvoiceno, fzbbillno, fzhidan, fyewuyuan, fmemo"))
                   .formatted(QStringLiteral("fqty"), Pattern::Qty)
                   .formatted(QStringLiteral("famount"), Pattern::Amount)
                   .formatted(QStringLiteral("fweight"), Pattern::Weight)
                   .footer(QStringLiteral("fqty, famount, fweight"))
                   .fields();
    d.query = [ftype](const Filters& f) {
        // The same text serves as select list and GROUP BY, so the two cannot drift apart. Lines
        // of one bill that differ in one of these columns, say in fmemo, come out as separate
        // rows.
        const QString group = QStringLiteral("FInterID, FBillStatus, fbillno, fzbbillno, finvoiceno, FDate, fcs, "
                                             "fzhidan, fjingshou, fyewuyuan, fmemo");
        // The words filter lines before they are summed: if a bill has lines of 10, 20 and 30 and
        // only the first two match, it shows 30.
        return base(group
                        + QStringLiteral(", %1, %2, %3")
                              .arg(figureSum(QStringLiteral("fqty"), ftype),
                                   figureSum(QStringLiteral("fweight"), ftype),
                                   figureSum(QStringLiteral("famount"), ftype)),
                    f, ftype)
            .groupBy(group)
            .orderBy(QStringLiteral("FInterID DESC"))
            .query();
    };
    return d;
}

} // namespace

const Definition& QueryProcureInDetail()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const Definition d = detail(1);
    return d;
}
const Definition& QueryProcureInSummary()
{
    static const Definition d = summary(1);
    return d;
}
const Definition& QueryProcureReturnDetail()
{
    static const Definition d = detail(2);
    return d;
}
const Definition& QueryProcureReturnSummary()
{
    static const Definition d = summary(2);
    return d;
}

// The order has to follow the Kind enum, stock-in at 0 and returns at 1. Within a kind the detail
// list is passed before the summary.
QList<FinderKind> finderKinds()
{
    return {
        finderKindOf<bills::ProcureIn>(&QueryProcureInDetail, &QueryProcureInSummary),
        finderKindOf<bills::ProcureReturn>(&QueryProcureReturnDetail, &QueryProcureReturnSummary),
    };
}

} // namespace procurefinder
