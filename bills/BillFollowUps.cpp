// The follow-ups of a save: the automatic stock rows, the quantities of the
// orders and delivery notes the bill quotes, and the quick master data.
#include "BillSave_p.h"

#include "AutoStock.h"
#include "BillFields.h"
#include "CellNumbers.h"
#include "DeliveredQty.h"
#include "OrderQuantities.h"
#include "Prices.h"
#include "SaveChecks.h"
#include "Sql.h"

namespace bills {

// A note that makes its stock rows (the kind has an automatic kind and the
// user switched it on).
bool makesStockRows(const BillKind& kind, const SaveOptions& options)
{
    return options.autoStock && kind.autoStock.autoTypeId != 0;
}

namespace {

void writeStockRows(SaveWork& w)
{
    autostock::Write(w.kind, w.work.interId, w.work.billNo, w.options.autoStockPrice, w.options.userName, w.now.date(),
                     w.outQtyWithRows);
}

void readQuotedOrders(SaveWork& w)
{
    w.orders = OrdersQuotedBy(w.work.interId);
}

void updateQuotedOrders(SaveWork& w)
{
    w.orders += OrdersQuotedBy(w.work.interId);
    UpdateOrderOutQty(w.orders);
}

// The rows were written again without their delivered and open
// quantities: the notes quoting them give them back.
void updateOwnDelivered(SaveWork& w)
{
    UpdateOrderOutQty(QSet<qint64>{w.work.interId});
}

void readShippedNotes(SaveWork& w)
{
    w.shippedNotes = SaleBillsShippedBy(w.work.interId);
}

// Every delivery note the bill drew from before the save or draws from
// now, not only the last line's.
void updateShippedNotes(SaveWork& w)
{
    w.shippedNotes += SaleBillsShippedBy(w.work.interId);
    for (const qint64 note : std::as_const(w.shippedNotes))
        UpdateSaleOutQty(note);
}

// New products, purchase prices and cost prices, line by line.
void updateProducts(SaveWork& w)
{
    const SaveOptions& options = w.options;
    for (const BillLine& l : w.kept) {
        if (options.quickProducts)
            SaveProductQuick(l.trimmed(fld::FBIANMA), l.trimmed(fld::FNAME), l.trimmed(fld::FXINGHAO),
                             l.trimmed(fld::FGUIGE), l.trimmed(fld::FUNIT));
        if (options.purchasePrice) {
            // Every product of the line's model and specification takes
            // the price; a later line of the same product wins.
            bool isNumber = false;
            const double price = savechecks::cellValue(l.text(fld::FPRICE), 'n', &isNumber).toDouble();
            if (isNumber && price != 0)
                sql::exec(QStringLiteral("UPDATE cqproduct SET FProcurePrice = :price WHERE %1 AND %2")
                              .arg(sql::ciEq(QStringLiteral("FXinghao"), QStringLiteral("model")),
                                   sql::ciEq(QStringLiteral("FGuige"), QStringLiteral("spec"))),
                          {{QStringLiteral("price"), price},
                           {QStringLiteral("model"), l.trimmed(fld::FXINGHAO)},
                           {QStringLiteral("spec"), l.trimmed(fld::FGUIGE)}});
        }
        if (options.keepCost) {
            bool isNumber = false;
            const double cost = savechecks::cellValue(l.text(fld::FGRCB), 'n', &isNumber).toDouble();
            if (isNumber && cost != 0)
                sql::exec(QStringLiteral("UPDATE cqproduct SET FCBPrice = :cost WHERE %1 AND %2")
                              .arg(sql::ciEq(QStringLiteral("FXinghao"), QStringLiteral("model")),
                                   sql::ciEq(QStringLiteral("FGuige"), QStringLiteral("spec"))),
                          {{QStringLiteral("cost"), cost},
                           {QStringLiteral("model"), l.trimmed(fld::FXINGHAO)},
                           {QStringLiteral("spec"), l.trimmed(fld::FGUIGE)}});
        }
    }
}

void saveCustomer(SaveWork& w)
{
    const BillDocument& work = w.work;
    SaveCustomerQuick(
        work.header(fld::FCS).trimmed(), work.header(fld::FCSBIANMA).trimmed(),
        work.header(QStringLiteral("fcsaddress")).trimmed(), work.header(QStringLiteral("fcsphone")).trimmed(),
        work.header(QStringLiteral("fcsfax")).trimmed(), work.header(QStringLiteral("fcslinker")).trimmed());
}

} // namespace

// The follow-ups of a save of the kind, in the order they run: the one place
// that says which a kind (and the user's switches for it) asks for.
QList<FollowUp> followUpsOf(const BillKind& kind, const SaveOptions& options)
{
    QList<FollowUp> steps;
    if (makesStockRows(kind, options))
        steps << FollowUp{nullptr, writeStockRows};
    if (kind.followUps.orderQuantities)
        steps << FollowUp{readQuotedOrders, updateQuotedOrders};
    if (kind.followUps.ownDeliveredQty)
        steps << FollowUp{nullptr, updateOwnDelivered};
    if (kind.followUps.shippedQty)
        steps << FollowUp{readShippedNotes, updateShippedNotes};
    if (options.quickProducts || options.purchasePrice || options.keepCost)
        steps << FollowUp{nullptr, updateProducts};
    if (options.quickCustomer)
        steps << FollowUp{nullptr, saveCustomer};
    return steps;
}

} // namespace bills
