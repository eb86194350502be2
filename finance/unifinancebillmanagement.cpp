/*
 * Configures the shared bill finder for four finance kinds and answers its questions about rights
 * and list definitions. The constructor passes finderSetup() to BillFinder; afterwards a position
 * in the kind box is turned back into a kind through finance::financeKinds(), so s.kinds and that
 * list must keep the same order.
 */
#include "unifinancebillmanagement.h"

#include "FinanceStore.h"

#include <QMenu>

using finance::FinanceKind;

namespace {

template <const FinanceKind& (*Kind)()>
QString nameOf()
{
    return Kind().billName();
}

template <const FinanceKind& (*Kind)()>
FinderKind finderKind()
{
    const FinanceKind& k = Kind();
    FinderKind f;
    f.caption = k.findCaption;
    f.table = k.table;
    f.ftype = k.ftype;
    f.module = k.module;
    f.editorKey = k.windowKey;
    f.billKind = k.billKind;
    f.layouts[0] = f.layouts[1] = k.layout;
    // A plain function is stored instead of the text, so billName() is asked again at every call.
    f.billName = &nameOf<Kind>;
    f.keyColumn = k.keyColumn;
    return f;
}

BillFinder::Setup finderSetup()
{
    BillFinder::Setup s;
    s.options.caption = QStringLiteral("查找历史单据(财务)");
    s.options.bannerTitle = QStringLiteral(" 财务历史单据 - 查找");
    s.options.gridTitle = QStringLiteral("   单据列表 (双击打开单据)");
    s.options.wordBox = false;
    s.options.subtotalBox = false;
    // In the order of finance::financeKinds().
    s.kinds = {finderKind<&finance::IncomeVoucher>(), finderKind<&finance::ExpenseVoucher>(),
               finderKind<&finance::SaleReceipt>(), finderKind<&finance::SupplierPayment>()};
    for (const char* caption :
         {"FInterID", "单号", "日期", "客户名称", "数量", "金额", "合同号", "制单人", "经手人", "业务员", "备注"})
        s.emptyColumns.append({QString(), QString::fromUtf8(caption), -1, 64});
    // Un-audit and void leave the list as it was until the next search.
    s.showsNewState = false;
    s.rightWithoutBill = true;
    return s;
}

} // namespace

Tfrmfinancebillmanagement::Tfrmfinancebillmanagement(QWidget* parent) : BillFinder(finderSetup(), parent)
{
    setObjectName(QStringLiteral("frmfinancebillmanagement"));
    addStateItems(false);
    showEmptyList();
}

const FinanceKind& Tfrmfinancebillmanagement::kind() const
{
    // The clamp keeps the dereference off a null pointer: index -1 gives the kind at 0, index 4
    // the one at 3.
    return *finance::financeKinds().value(qBound(0, kindIndex(), 3));
}

const FinanceKind* Tfrmfinancebillmanagement::listedKind() const
{
    // A negative index gives null, so callers must test the result before using it.
    return kindIndexListed() < 0 ? nullptr : finance::financeKinds().value(kindIndexListed());
}

bool Tfrmfinancebillmanagement::mayOpen(const QString&)
{
    // Opening shows the bill: the kind's view right is asked first.
    return permitted(Search);
}

const report::Definition* Tfrmfinancebillmanagement::listDefinition()
{
    // Kept in a member because the caller receives a pointer to it; the next call overwrites what
    // that pointer shows.
    m_def = finance::RecentList(kind(), true);
    return &m_def;
}
