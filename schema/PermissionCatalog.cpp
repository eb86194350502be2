/*
 * Builds the module tree and the permission items from two sources, the bill kinds' entries and a
 * built-in module list, and answers permission questions from the result. The lists are derived on
 * first use and kept in one static object that the lookups and both public accessors share. A
 * rights question is turned into an id and checked against the ids of the derived items, so tree,
 * items and granted rights can't disagree. The test hooks change a source and then derive
 * everything again, since a changed source has no effect on lists already derived.
 */
#include "PermissionCatalog.h"

#include "BillParas.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// The child modules with the actions their windows test. A module's items
// are numbered 1, 2, ... in action order, which puts every item the upgrade
// and the audit seed add at the index they give it. A bill kind's module is
// its entry's (schema/KindFacts.cpp); the others are listed here.
struct ModuleActions {
    int id;
    int parentId;
    QString name;
    QList<int> actions;
    // Null for a module without a report window, which reportPermission() then skips. Only the
    // pointer is kept, so the text must outlive the list, as a string literal does.
    const char* window = nullptr; // a report module's window class: the main window's row and the window's rights
};

// A group takes this number as its first icon and the next one as its second; a module has the
// same number for both.
constexpr int kGroupIcon = 0;
constexpr int kModuleIcon = 29;

// Returned as a mutable reference because addModule() appends to this same list.
QList<ModuleActions>& modules()
{
    using namespace right;
    static const QList<int> master = {View, Edit, Delete, Export};
    static const QList<int> report = {View, Export};
    static QList<ModuleActions> m = {
        {module::Products, 1, "物料资料", master},
        {module::Partners, 1, "商户资料", master},
        {module::Staff, 1, "职员资料", master},
        {module::FinanceSettings, 1, "财务设置", master},
        {module::Assistant, 1, "辅助设置", master},
        {module::Notices, 1, "公告管理", {View, Edit, Delete}},
        {module::Documents, 1, "文档管理", master},

        {1105, 2, "对账单", report, "TfrmRptSale11"},
        {1150, 2, "客户销售汇总明细表", report, "TfrmRptSale01"},
        {1151, 2, "产品销售汇总明细表", report, "TfrmRptSale02"},
        {1152, 2, "客户-产品销售汇总表", report, "TfrmRptSale03"},
        {1153, 2, "产品-客户销售汇总表", report, "TfrmRptSale04"},
        {1154, 2, "客户销售ABC分析表", report, "TfrmRptSale05"},
        {1155, 2, "产品销售ABC分析表", report, "TfrmRptSale06"},
        {1156, 2, "销售订单统计分析表", report, "TfrmRptSale07"},
        {1157, 2, "客户应收账款统计表", report, "TfrmRptSale08"},
        {1158, 2, "销售利润统计分析表", report, "TfrmRptSale10"},
        {1160, 2, "业务员提成统计报表", report, "TfrmRptSale22"},
        {1161, 2, "业务员销售汇总明细表", report, "TfrmRptSale20"},
        {1162, 2, "司机送货汇总明细表", report, "TfrmRptSale21"},
        {1163, 2, "车号送货汇总明细表", report, "TfrmRptSale23"},

        {1250, 3, "供应商供货统计表", report, "TfrmRptProcure01"},
        {1251, 3, "材料采购统计表", report, "TfrmRptProcure02"},
        {1256, 3, "供应商应付款统计", report, "TfrmRptProcure1256"},

        {module::StockQuery, 4, "存货查询", {View, StockValues}},
        {1350, 4, "物料收发存汇总表", report, "TfrmRptCKCP01"},
        {1351, 4, "产品进仓统计报表", report, "TfrmRptCKCP02"},
        {1352, 4, "产品出仓统计报表", report, "TfrmRptCKCP03"},
        {1353, 4, "库存存货警戒报表", report, "TfrmRptCKCP04"},
        {1354, 4, "材料进库统计报表", report, "TfrmRptCKCP05"},
        {1355, 4, "材料出库统计报表", report, "TfrmRptCKCP06"},

        {module::OpeningBalances, 5, "应收应付余额初始化", master},
        {1650, 5, "帐户余额统计报表", report, "TfrmRptFinance01"},
        {1651, 5, "收入统计分析报表", report, "TfrmRptFinance02"},
        {1652, 5, "支出统计分析报表", report, "TfrmRptFinance03"},
    };
    return m;
}

// The tree, the items and their ids as the module list gives them; made
// again when a test adds a module.
struct CatalogueLists {
    QList<ModuleDef> tree;
    QList<PermissionDef> items;
    QSet<int> ids;
};

// The modules in the tree's order: in each group the bill kinds' modules
// first, by number, then the group's others as listed.
QList<ModuleActions> treeOrder()
{
    QList<ModuleActions> kinds;
    // A kind whose module id is 0 adds nothing to the tree.
    for (const BillKindDef& k : billKinds())
        if (k.module.id != 0)
            kinds.append({k.module.id, k.module.group, k.module.name, k.module.actions});
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const ModuleActions& a, const ModuleActions& b) { return a.id < b.id; });
    QList<ModuleActions> out;
    // Groups run outermost, so the list comes out grouped by parent. A module whose parent is not
    // 1 to 5 is left out here and so gets no items or ids either.
    for (int group = 1; group <= 5; ++group)
        for (const QList<ModuleActions>& list : {kinds, modules()})
            for (const ModuleActions& m : list)
                if (m.parentId == group)
                    out.append(m);
    return out;
}

CatalogueLists deriveCatalogue()
{
    CatalogueLists d;
    d.tree = {
        {1, 0, QStringLiteral("基础资料"), kGroupIcon, kGroupIcon + 1, 1},
        {2, 0, QStringLiteral("销售管理"), kGroupIcon, kGroupIcon + 1, 2},
        {3, 0, QStringLiteral("采购管理"), kGroupIcon, kGroupIcon + 1, 3},
        {4, 0, QStringLiteral("仓存管理"), kGroupIcon, kGroupIcon + 1, 4},
        {5, 0, QStringLiteral("财务管理"), kGroupIcon, kGroupIcon + 1, 5},
    };
    // Indexed by group number: slots 1 to 5 count the modules placed so far, slot 0 stays unused.
    QList<int> count(6, 0);
    for (const ModuleActions& m : treeOrder()) {
        d.tree.append({m.id, m.parentId, m.name, kModuleIcon, kModuleIcon, ++count[m.parentId]});
        QList<int> actions = m.actions;
        // Item indexes follow the action numbers, whatever order the module lists them in. The
        // stock query's 10 and 20 become items 1 and 2.
        std::sort(actions.begin(), actions.end());
        int index = 0;
        for (int a : actions) {
            // permissionOf() can't be used here: it reads catalogueLists(), whose static may still
            // be being initialised by this very call. Module 1307 with action 20 gives 130720.
            const int id = int(permissionItemId(m.id, a));
            d.items.append({id, m.id, m.name + QLatin1Char('-') + actionName(m.id, a), ++index});
            d.ids.insert(id);
        }
    }
    return d;
}

CatalogueLists& catalogueLists()
{
    static CatalogueLists d = deriveCatalogue();
    return d;
}

} // namespace

namespace cataloguetesting {

void addModule(int id, int parentId, const char* name, const QList<int>& actions, const char* window)
{
    Q_ASSERT(parentId >= 1 && parentId <= 5);
    // The name is copied into a QString, but `window` is stored as the caller's pointer and must
    // stay valid.
    modules().append({id, parentId, QString::fromUtf8(name), actions, window});
    // Assigns into the existing object, so references from moduleTree() and permissionCatalogue()
    // see the new lists, while iterators or element references taken earlier no longer hold.
    catalogueLists() = deriveCatalogue();
}

void kindsChanged()
{
    catalogueLists() = deriveCatalogue();
}

} // namespace cataloguetesting

QString actionName(int moduleId, int action)
{
    // Salesman and StockValues are both 20, so one case serves both and the module decides the
    // wording. Receipt is decided by the module's hundreds: 1250 / 100 is 12, which reads as
    // paying, other modules as collecting.
    switch (action) {
    case right::View:
        return QStringLiteral("查看");
    case right::Edit:
        return QStringLiteral("编辑");
    case right::Delete:
        return QStringLiteral("删除");
    case right::Export:
        return QStringLiteral("打印(导出)");
    case right::UnAudit:
        return QStringLiteral("反审");
    case right::Void:
        return QStringLiteral("作废");
    case right::SignBack:
        return QStringLiteral("签回");
    case right::Receipt:
        return moduleId / 100 == 12 ? QStringLiteral("允许付款") : QStringLiteral("允许收款");
    case right::SeeAll:
        return QStringLiteral("查看所有用户单据");
    case right::Salesman: // right::StockValues
        return moduleId == module::StockQuery ? QStringLiteral("查看存货金额") : QStringLiteral("允许更改业务员");
    case right::Audit:
        return QStringLiteral("审核");
    }
    // An action without a name shows as its bare number.
    return QString::number(action);
}

int reportPermission(const QString& windowClass, int action)
{
    for (const ModuleActions& m : modules()) {
        // The null test must come first, as most modules outside the reports have no window. The
        // class name has to match exactly, including case.
        if (m.window && windowClass == QLatin1String(m.window))
            return permissionOf(m.id, action);
    }
    return 0;
}

qint64 permissionItemId(int moduleId, int action)
{
    // Widened before multiplying, so a large module id doesn't overflow int.
    return qint64(moduleId) * 100 + action;
}

int permissionOf(int moduleId, int action)
{
    const qint64 id = permissionItemId(moduleId, action);
    // An action outside 0 to 99 would run into another module's ids: module 1000 with action 110
    // gives 100110, which is also module 1001 with action 10. The range test on the id comes
    // before its narrowing to int, so a wrapped number is never looked up.
    const bool held = action >= 0 && action < 100 && id > 0 && id <= std::numeric_limits<int>::max()
                      && catalogueLists().ids.contains(int(id));
    return held ? int(id) : AdminOnly;
}

const QList<ModuleDef>& moduleTree()
{
    return catalogueLists().tree;
}

const QList<PermissionDef>& permissionCatalogue()
{
    return catalogueLists().items;
}
