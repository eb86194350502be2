/*
 * Builds the report definitions behind the finder's stock lists. DetailOf() and SummaryOf() look a
 * definition up in a cache and, on the first request for a type id, have detail() or summary()
 * build it from the kind's registry row. A definition carries its fields and a query function that
 * is called later with the filters: base() sets the conditions, the function adds the order and,
 * for summaries, the grouping. finderKinds() hands the two accessors on as functions.
 */
#include "StockFinderQueries.h"

#include "BillParas.h"
#include "ExactSums.h"
#include "FieldList.h"
#include "SelectBuilder.h"
#include "window/FinderRows.h"

#include <map>

using report::Columns;
using report::Definition;
using report::FieldList;
using report::Filters;
using report::Pattern;
using report::SelectBuilder;

namespace stockfinder {

namespace {

// A name missing from `extra` gives an invalid QVariant, whose text is empty, so a filter that was
// never set acts like an empty one.
QString extra(const Filters& f, const char* name)
{
    return f.extra.value(QString::fromLatin1(name)).toString();
}

// The kind's rows of the days, narrowed by warehouse, model and specification.
SelectBuilder base(const QString& selectList, const Filters& f, int ftype)
{
    SelectBuilder b(selectList, kStockTable);
    b.where(QStringLiteral("ftype = :ftype"), {{QStringLiteral("ftype"), ftype}});
    b.days(QStringLiteral("FDate"), f.from, f.to);
    b.contains(QStringLiteral("fstock"), extra(f, "stock"));
    b.contains(QStringLiteral("fxinghao"), extra(f, "xinghao"));
    b.contains(QStringLiteral("fguige"), extra(f, "guige"));
    return b;
}

// Stock-out kinds store quantities, amounts and pieces negative; the lists
// show them positive. Prices are never turned. The kind's registry row says
// which way it moves stock.
bool outward(const bills::BillKind& k)
{
    return k.way == StockWay::Out;
}

const QString kHeader = QStringLiteral("fbillno, FBillStatus, FDate, fstock, fdepartment, fuse, fzhidan, fjingshou, "
                                       "fzbbillno, fmemo");

// A stock kind's registry row names its rows (ftype), its layouts and its way.
Definition detail(const QString& key, int typeId)
{
    // Dereferenced at once, so `typeId` must belong to a registered kind; summary() relies on the
    // same.
    const bills::BillKind& k = *bills::registeredKind(typeId);
    const int ftype = k.ftype;
    Definition d;
    d.key = key;
    d.voidField = QStringLiteral("FBillStatus"); // void bills listed, summed nowhere
    d.layout = finderLayout(typeId, false);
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
    // The aliases keep the column names alike for both ways, so one field list serves them. In a
    // stock-out kind a line stored as fqty -5, fprice 10, famount -50 lists as 5, 10, 50.
    const QString figures = outward(k) ? QStringLiteral(
                                "ABS(fqty) AS fqty, fprice, funit, ABS(famount) AS famount, ABS(FJIANQTY) AS FJIANQTY")
                                       : QStringLiteral("fqty, fprice, funit, famount, FJIANQTY");
    const QString select =
        QStringLiteral("FInterID, FBillStatus, fbillno, fzbbillno, FDate, fdepartment, fstock, fuse, "
                       "fname, fxinghao, fguige, fcolor, fpack, ")
        + figures + QStringLiteral(", FBatchNo, FStockPlace, fdescription, fzhidan, fjingshou, fmemo, FBIANMA");
    // Captured by value: the function lives on in the definition long after detail() has returned.
    d.query = [select, ftype](const Filters& f) {
        // FInterID comes first to keep a bill's lines next to each other, and FEntryID then puts
        // them in their order within the bill.
        return base(select, f, ftype).orderBy(QStringLiteral("FInterID DESC, FEntryID ASC")).query();
    };
    return d;
}

// One row per bill: the same rows as detail(), summed in the database, so there is no grouping
// with subtotals here.
Definition summary(const QString& key, int typeId)
{
    const bills::BillKind& k = *bills::registeredKind(typeId);
    const int ftype = k.ftype;
    Definition d;
    d.key = key;
    d.voidField = QStringLiteral("FBillStatus"); // void bills listed, summed nowhere
    d.layout = finderLayout(typeId, true);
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
    // Serves as both select list and GROUP BY, so a column added here lands in both. The lines of
    // a bill must agree in all these columns: one that differed, say in fmemo, would split the
    // bill into two rows.
    const QString headerColumns = QStringLiteral(
        "FInterID, FBillStatus, fbillno, fzbbillno, FDate, fdepartment, fstock, fuse, fzhidan, "
        "fjingshou, fmemo");
    // The sign is dropped line by line, before the sum, so a bill's total matches the figures
    // detail() lists: -5 and -3 give 8. A stock-out bill with lines of -5 and 2 gives 7, not 3.
    const QString qty = outward(k) ? QStringLiteral("ABS(fqty)") : QStringLiteral("fqty");
    const QString amount = outward(k) ? QStringLiteral("ABS(famount)") : QStringLiteral("famount");
    const QString sums = QStringLiteral("%1 AS fqty, %2 AS famount").arg(sql::ExactSum(qty), sql::ExactSum(amount));
    // Stock-in lists show the newest bill first, stock-out lists the oldest.
    const QString order = outward(k) ? QStringLiteral("FInterID") : QStringLiteral("FInterID DESC");
    d.query = [headerColumns, sums, order, ftype](const Filters& f) {
        return base(headerColumns + QStringLiteral(", ") + sums, f, ftype)
            .groupBy(headerColumns)
            .orderBy(order)
            .query();
    };
    return d;
}

// Made once per kind and list; a map's entries stay where they are.
template <typename Make>
const Definition& kindDefinition(int slot, Make make)
{
    // Each lambda has a type of its own and so gets its own instance of this template and its own
    // map: DetailOf() and SummaryOf() do not share one. References handed out stay valid as later
    // kinds are added.
    static std::map<int, Definition> all;
    auto it = all.find(slot);
    // make() finishes before anything is stored, so a build that throws leaves no entry and the
    // next call tries again.
    if (it == all.end())
        it = all.emplace(slot, make()).first;
    return it->second;
}

} // namespace

const Definition& DetailOf(int typeId)
{
    // Details take even slots and summaries odd ones: type id 7 gives 14 here and 15 in
    // SummaryOf().
    return kindDefinition(typeId * 2, [typeId] { return detail(QStringLiteral("StockDetail_%1").arg(typeId), typeId); });
}

const Definition& SummaryOf(int typeId)
{
    return kindDefinition(typeId * 2 + 1,
                          [typeId] { return summary(QStringLiteral("StockSummary_%1").arg(typeId), typeId); });
}

QList<FinderKind> finderKinds()
{
    QList<FinderKind> kinds;
    for (const bills::BillKind* k : bills::stockKinds()) {
        // Copied out so that the functions below hold the number itself and need neither the
        // loop's pointer nor the registry row.
        const int typeId = k->typeId;
        // The return type has to be spelled out: a lambda without it would return a copy of the
        // cached definition instead of a reference to it.
        kinds << finderKindOf(
            typeId, [typeId]() -> const Definition& { return DetailOf(typeId); },
            [typeId]() -> const Definition& { return SummaryOf(typeId); });
    }
    return kinds;
}

} // namespace stockfinder
