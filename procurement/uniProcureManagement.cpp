/*
 * Configures the shared bill finder for purchases: finderSetup fills in the captions, bill kinds
 * and party type, which the base class receives before the constructor adds the menu items.
 */
#include "uniProcureManagement.h"

#include <QMenu>

namespace {

BillFinder::Setup finderSetup()
{
    BillFinder::Setup s;
    s.options.caption = QStringLiteral("查找历史单据(采购)");
    s.options.bannerTitle = QStringLiteral(" 采购历史单据 - 查找");
    s.options.gridTitle = QStringLiteral("   单据列表 (双击打开单据)");
    s.options.wordHint = QStringLiteral("录入单据上的内容试试吧。可输入多个条件，以空格分隔");
    s.kinds = procurefinder::finderKinds();
    s.partyType = QStringLiteral("供应商");
    s.widthsModule = QStringLiteral("采购查单");
    return s;
}

} // namespace

TfrmProcureManagement::TfrmProcureManagement(QWidget* parent) : BillFinder(finderSetup(), parent)
{
    setObjectName(QStringLiteral("frmProcureManagement"));
    addStateItems();
    pmmore->addSeparator();
    addLayoutItems();
    // Runs last, once both groups of items have been added.
    updateCommands();
}
