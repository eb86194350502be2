#include "ProcureFinderQueries.h"

#include "BillParas.h"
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

SelectBuilder base(const QString& selectList, const Filters& f, int ftype)
{
    SelectBuilder b(selectList, QStringLiteral("cqcgbill"));
    b.where(QStringLiteral("ftype = :ftype"), {{QStringLiteral("ftype"), ftype}});
    b.days(QStringLiteral("FDate"), f.from, f.to);
    b.words(f.words, Columns(kSearch));
    return b;
}

// A return's lines are stored negative: the detail shows quantity and amount
// positive and leaves weight and pieces as stored.
Definition detail(int ftype)
{
    Definition d;
    d.key = ftype == 1 ? QStringLiteral("QueryProcureInDetail") : QStringLiteral("QueryProcureReturnDetail");
    d.voidField = QStringLiteral("FBillStatus"); // void bills listed, summed nowhere
    d.layout = ftype == 1 ? QStringLiteral("采购查单-采购入库单") : QStringLiteral("采购查单-采购退货单");
    d.grouping = report::Grouping{};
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
    d.query = [ftype](const Filters& f) {
        const QString qty = ftype == 1 ? QStringLiteral("fqty") : QStringLiteral("ABS(fqty) AS fqty");
        const QString amount = ftype == 1 ? QStringLiteral("famount") : QStringLiteral("ABS(famount) AS famount");
        return base(QStringLiteral("FInterID, FBillStatus, fbillno, fzbbillno, finvoiceno, FDate, fcs, fname, "
                                   "fxinghao, fguige, fcolor, fpack, %1, fweight, fprice, funit, %2, fdescription, "
                                   "fzhidan, fjingshou, fyewuyuan, fmemo, fbianma, FJIANQTY")
                        .arg(qty, amount),
                    f, ftype)
            .orderBy(QStringLiteral("FInterID DESC, FEntryID ASC"))
            .query();
    };
    return d;
}

// A bill's sums over its lines that match the words; a return's keep their sign.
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
        const QString group = QStringLiteral("FInterID, FBillStatus, fbillno, fzbbillno, finvoiceno, FDate, fcs, "
                                             "fzhidan, fjingshou, fyewuyuan, fmemo");
        return base(group + QStringLiteral(", SUM(fqty) AS fqty, SUM(fweight) AS fweight, SUM(famount) AS famount"), f,
                    ftype)
            .groupBy(group)
            .orderBy(QStringLiteral("FInterID DESC"))
            .query();
    };
    return d;
}

} // namespace

const Definition& QueryProcureInDetail()
{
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

QList<FinderKind> finderKinds()
{
    return {
        finderKindOf<bills::ProcureIn>(&QueryProcureInDetail, &QueryProcureInSummary),
        finderKindOf<bills::ProcureReturn>(&QueryProcureReturnDetail, &QueryProcureReturnSummary),
    };
}

} // namespace procurefinder
