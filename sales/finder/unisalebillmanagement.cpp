/*
 * Specialises the general BillFinder for sales bills and adds commands for printing and signing
 * back delivery notes, singly or in batches. The constructor passes the setup to the base, then
 * fills the pmmore menu. The commands do nothing unless the kind box stands on delivery notes;
 * they then open another window by key or run a state command of the base.
 */
#include "unisalebillmanagement.h"

#include "BillKinds.h"
#include "Permissions.h"
#include "grid/StringGrid.h"

#include <QDateEdit>
#include <QMenu>

using salefinder::Kind;

namespace {

BillFinder::Setup finderSetup()
{
    BillFinder::Setup s;
    s.options.caption = QStringLiteral("查找历史单据(销售)");
    s.options.bannerTitle = QStringLiteral(" 销售历史单据 - 查找");
    s.options.gridTitle = QStringLiteral("   单据列表 (双击打开单据)");
    s.options.wordHint = QStringLiteral("录入单据上的内容试试吧。可输入多个条件，以空格分隔");
    s.kinds = salefinder::finderKinds();
    s.partyType = QStringLiteral("客户");
    s.widthsModule = QStringLiteral("销售查单");
    return s;
}

// The same keys are used to test whether a window can be opened and to open it, so menu state and
// click cannot drift apart.
const QString kPrintChooser = QStringLiteral("Tfrmbillprintselect");
const QString kBatchWindow = QStringLiteral("TfrmSaleBatch");

} // namespace

Tfrmsalebillmanagement::Tfrmsalebillmanagement(QWidget* parent) : BillFinder(finderSetup(), parent)
{
    setObjectName(QStringLiteral("frmsalebillmanagement"));
    nprint = addMenuItem(pmmore, QStringLiteral("打印 - 送货单"), [this] { nprintClick(); });
    nqianhui = addMenuItem(pmmore, QStringLiteral("签回 - 送货单"), [this] { nqianhuiClick(); });
    pmmore->addSeparator();
    nbatchprint = addMenuItem(pmmore, QStringLiteral("批量打印 - 送货单"), [this] { nbatchprintClick(); });
    nbatchqianhui = addMenuItem(pmmore, QStringLiteral("批量签回 - 送货单"), [this] { nbatchqianhuiClick(); });
    pmmore->addSeparator();
    addLayoutItems();
    pmmore->addSeparator();
    addStateItems();
    // Run again now that the items exist; earlier passes stop at the nprint test.
    updateCommands();
}

Kind Tfrmsalebillmanagement::kind() const
{
    // The bound keeps the cast inside the enum: an index of -1, as with no selection, counts as
    // Delivery.
    return Kind(qBound(0, kindIndex(), 2));
}

void Tfrmsalebillmanagement::updateCommands()
{
    // The base goes first, so that the settings below have the last word on these items.
    BillFinder::updateCommands();
    if (!nprint)
        return; // still being built
    const bool delivery = kind() == Kind::Delivery;
    const auto offer = [](QAction* item, bool built) {
        // Enabling and clearing the tooltip undoes an earlier markNotProvided, so an item recovers
        // when the kind changes.
        if (built) {
            item->setEnabled(true);
            item->setToolTip(QString());
        } else {
            markNotProvided(item);
        }
    };
    // For returns and orders the items stay enabled, and their handlers return at once.
    offer(nprint, !delivery || CanOpenWindow(kPrintChooser));
    offer(nbatchprint, !delivery || CanOpenWindow(kBatchWindow));
    offer(nbatchqianhui, !delivery || CanOpenWindow(kBatchWindow));
}

void Tfrmsalebillmanagement::nprintClick()
{
    if (kind() != Kind::Delivery || !selectedId())
        return;
    if (!permitted(Export))
        return;
    const std::optional<QString> id = selectedId();
    // If the kind box was switched after the search, the listed rows belong to another kind, and
    // their ids must not be printed as delivery notes.
    if (id->isEmpty() || kindIndexListed() != kindIndex())
        return;
    const QString billNo = storedField(QStringLiteral("FBillNo"), *id);
    OpenWindowByKey(this, kPrintChooser,
                    {{QStringLiteral("l_InterID"), *id},
                     {QStringLiteral("l_GongnengID"), bills::DeliveryNote},
                     {QStringLiteral("l_IfPreview"), 1},
                     {QStringLiteral("l_DATASQL"), QString()}});
    // Refreshes the status in the selected row after the chooser call, without a new search.
    setSelectedCell(QStringLiteral("FBillStatus"), storedField(QStringLiteral("FBillStatus"), *id));
    AddOperationLog(kindRow().billName(), QStringLiteral("打印"), billNo);
}

void Tfrmsalebillmanagement::nqianhuiClick()
{
    if (kind() != Kind::Delivery)
        return;
    runStateCommand(bills::StateCommand::SignBack);
}

void Tfrmsalebillmanagement::nbatchprintClick()
{
    if (kind() != Kind::Delivery || !permitted(Export))
        return;
    // Takes the finder's dates, not its selection, so no row needs to be selected.
    OpenWindowByKey(this, kBatchWindow,
                    {{QStringLiteral("from"), dtpfrom->date()},
                     {QStringLiteral("to"), dtpto->date()},
                     {QStringLiteral("l_TYPE"), 1},
                     {QStringLiteral("l_cs"), QString()}});
    AddOperationLog(kindRow().billName(), QStringLiteral("打印"), QStringLiteral("批量打印"));
}

void Tfrmsalebillmanagement::nbatchqianhuiClick()
{
    if (kind() != Kind::Delivery || !permitted(SignBack))
        return;
    // Mode 2 goes with the SignBack permission, as mode 1 goes with Export; change them together.
    OpenWindowByKey(this, kBatchWindow,
                    {{QStringLiteral("from"), dtpfrom->date()},
                     {QStringLiteral("to"), dtpto->date()},
                     {QStringLiteral("l_TYPE"), 2},
                     {QStringLiteral("l_cs"), QString()}});
    AddOperationLog(kindRow().billName(), QStringLiteral("签回"), QStringLiteral("批量签回"));
}

void Tfrmsalebillmanagement::aptitleDblClick()
{
    changeBannerPicture();
}
