#include "StockFinderQueries.h"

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

namespace stockfinder {

namespace {

QString extra(const Filters& f, const char* name)
{
    return f.extra.value(QString::fromLatin1(name)).toString();
}

// The kind's rows of the days, narrowed by warehouse, model and specification.
SelectBuilder base(const QString& selectList, const Filters& f, int ftype)
{
    SelectBuilder b(selectList, QStringLiteral("cqstockbill"));
    b.where(QStringLiteral("ftype = :ftype"), {{QStringLiteral("ftype"), ftype}});
    b.days(QStringLiteral("FDate"), f.from, f.to);
    b.contains(QStringLiteral("fstock"), extra(f, "stock"));
    b.contains(QStringLiteral("fxinghao"), extra(f, "xinghao"));
    b.contains(QStringLiteral("fguige"), extra(f, "guige"));
    return b;
}

// Stock-out kinds store quantities, amounts and pieces negative; the lists
// show them positive. Prices are never turned.
bool outward(int ftype)
{
    return ftype == 2 || ftype == 12;
}

const QString kHeader = QStringLiteral("fbillno, FBillStatus, FDate, fstock, fdepartment, fuse, fzhidan, fjingshou, "
                                       "fzbbillno, fmemo");

// A stock kind's ftype is its bill kind: its registry row names the layouts.
Definition detail(const QString& key, int ftype)
{
    Definition d;
    d.key = key;
    d.voidField = QStringLiteral("FBillStatus"); // void bills listed, summed nowhere
    d.layout = finderLayout(ftype, false);
    report::Grouping g;
    g.captionField = QStringLiteral("fstock");
    g.subtotalWhenEmpty = false;
    d.grouping = g;
    d.needsIdColumn = true;
    d.footerCaptionField = QStringLiteral("fstock");
    d.fields = FieldList()
                   .texts(QStringLiteral("FInterID, fbillno, FBillStatus"))
                   .dates(QStringLiteral("FDate"))
                   .texts(QStringLiteral("fstock, fdepartment, fuse, fname, fxinghao, fguige, fcolor, fpack, funit, "
                                         "FBatchNo, FStockPlace, fdescription, fzhidan, fjingshou, fzbbillno, fmemo, "
                                         "FBIANMA"))
                   .plain(QStringLiteral("FJIANQTY"))
                   .formatted(QStringLiteral("fqty"), Pattern::Qty)
                   .formatted(QStringLiteral("fprice"), Pattern::Price)
                   .formatted(QStringLiteral("famount"), Pattern::Amount)
                   .footer(QStringLiteral("fqty, famount, FJIANQTY"))
                   .subtotal(QStringLiteral("fqty"), Pattern::Qty)
                   // The bill's amount is written with the price pattern.
                   .subtotal(QStringLiteral("famount"), Pattern::Price)
                   .header(kHeader)
                   .fields();
    const QString figures = outward(ftype) ? QStringLiteral(
                                "ABS(fqty) AS fqty, fprice, funit, ABS(famount) AS famount, ABS(FJIANQTY) AS FJIANQTY")
                                           : QStringLiteral("fqty, fprice, funit, famount, FJIANQTY");
    const QString select =
        QStringLiteral("FInterID, FBillStatus, fbillno, fzbbillno, FDate, fdepartment, fstock, fuse, "
                       "fname, fxinghao, fguige, fcolor, fpack, ")
        + figures + QStringLiteral(", FBatchNo, FStockPlace, fdescription, fzhidan, fjingshou, fmemo, FBIANMA");
    d.query = [select, ftype](const Filters& f) {
        return base(select, f, ftype).orderBy(QStringLiteral("FInterID DESC, FEntryID ASC")).query();
    };
    return d;
}

Definition summary(const QString& key, int ftype)
{
    Definition d;
    d.key = key;
    d.voidField = QStringLiteral("FBillStatus"); // void bills listed, summed nowhere
    d.layout = finderLayout(ftype, true);
    d.needsIdColumn = true;
    d.footerCaptionField = QStringLiteral("fstock");
    d.fields = FieldList()
                   .texts(QStringLiteral("FInterID, fbillno, FBillStatus"))
                   .dates(QStringLiteral("FDate"))
                   .texts(QStringLiteral("fstock, fdepartment, fuse, fzhidan, fjingshou, fzbbillno, fmemo"))
                   .formatted(QStringLiteral("fqty"), Pattern::Qty)
                   .formatted(QStringLiteral("famount"), Pattern::Amount)
                   .footer(QStringLiteral("fqty, famount"))
                   .fields();
    const QString headerColumns = QStringLiteral(
        "FInterID, FBillStatus, fbillno, fzbbillno, FDate, fdepartment, fstock, fuse, fzhidan, "
        "fjingshou, fmemo");
    const QString sums = outward(ftype) ? QStringLiteral("SUM(ABS(fqty)) AS fqty, SUM(ABS(famount)) AS famount")
                                        : QStringLiteral("SUM(fqty) AS fqty, SUM(famount) AS famount");
    // Stock-in lists show the newest bill first, stock-out lists the oldest.
    const QString order = outward(ftype) ? QStringLiteral("FInterID") : QStringLiteral("FInterID DESC");
    d.query = [headerColumns, sums, order, ftype](const Filters& f) {
        return base(headerColumns + QStringLiteral(", ") + sums, f, ftype)
            .groupBy(headerColumns)
            .orderBy(order)
            .query();
    };
    return d;
}

} // namespace

// clang-format off
const Definition& QueryProductInDetail() { static const Definition d = detail(QStringLiteral("QueryProductInDetail"), 1); return d; }
const Definition& QueryProductInSummary() { static const Definition d = summary(QStringLiteral("QueryProductInSummary"), 1); return d; }
const Definition& QueryProductOutDetail() { static const Definition d = detail(QStringLiteral("QueryProductOutDetail"), 2); return d; }
const Definition& QueryProductOutSummary() { static const Definition d = summary(QStringLiteral("QueryProductOutSummary"), 2); return d; }
const Definition& QueryMaterialInDetail() { static const Definition d = detail(QStringLiteral("QueryMaterialInDetail"), 11); return d; }
const Definition& QueryMaterialInSummary() { static const Definition d = summary(QStringLiteral("QueryMaterialInSummary"), 11); return d; }
const Definition& QueryMaterialOutDetail() { static const Definition d = detail(QStringLiteral("QueryMaterialOutDetail"), 12); return d; }
const Definition& QueryMaterialOutSummary() { static const Definition d = summary(QStringLiteral("QueryMaterialOutSummary"), 12); return d; }
// clang-format on

QList<FinderKind> finderKinds()
{
    return {
        finderKindOf<bills::ProductStockIn>(&QueryProductInDetail, &QueryProductInSummary),
        finderKindOf<bills::ProductStockOut>(&QueryProductOutDetail, &QueryProductOutSummary),
        finderKindOf<bills::MaterialStockIn>(&QueryMaterialInDetail, &QueryMaterialInSummary),
        finderKindOf<bills::MaterialStockOut>(&QueryMaterialOutDetail, &QueryMaterialOutSummary),
    };
}

} // namespace stockfinder
