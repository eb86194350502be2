#pragma once
// The module tree (cq_Module) and the permission catalogue
// (cq_ModulePermission) of a new database: one item for every permission id
// that a window tests. An id is the module id times 100 plus the action.

#include <QList>
#include <QString>

// Permission ids are module id * 100 + action (110213: module 1102, action 13).
// The id 0 means "administrators only".
inline constexpr qint32 AdminOnly = 0;

struct ModuleDef {
    int id;       // FModuleID
    int parentId; // FParentID, 0 for a top group
    QString name;
    int icon1;
    int icon2;
    int index; // FIndex among siblings
};

struct PermissionDef {
    int id; // FPerssionID
    int moduleId;
    QString name; // "module-action"
    int index;    // FIndex within the module
};

const QList<ModuleDef>& moduleTree();
const QList<PermissionDef>& permissionCatalogue();

// The name of an action of a module, as its catalogue item shows it
// ("查看", "编辑", ... "审核").
QString actionName(int moduleId, int action);

// The modules by name: each number is written here once. A bill kind's
// module is a number of its entry (schema/KindFacts.cpp), asked through the
// kind (bills::kindPermission()); a report module is found by its window
// (reportPermission()).
namespace module {
inline constexpr int Products = 1000;
inline constexpr int Partners = 1003; // 商户资料: customers and suppliers
inline constexpr int Staff = 1005;
inline constexpr int FinanceSettings = 1008;
inline constexpr int Assistant = 1009;
inline constexpr int Notices = 1010;
inline constexpr int Documents = 1013;
inline constexpr int StockQuery = 1307;
inline constexpr int OpeningBalances = 1702;
} // namespace module

// The actions of a module, the last two digits of its permission ids: the
// one place their numbers are written. A module holds the ones its windows
// test (permissionOf() says which).
namespace right {
inline constexpr int View = 10;        // 查看: open an editor, search a finder, show a report
inline constexpr int Edit = 11;        // 编辑: new, save, rows, pickers
inline constexpr int Delete = 12;      // 删除
inline constexpr int Export = 13;      // 打印(导出)
inline constexpr int UnAudit = 14;     // 反审
inline constexpr int Void = 15;        // 作废
inline constexpr int SignBack = 16;    // 签回 (delivery notes)
inline constexpr int Receipt = 17;     // 允许收款 / 允许付款 from the bill
inline constexpr int SeeAll = 18;      // 查看所有用户单据: every user's bills, not only one's own
inline constexpr int Salesman = 20;    // 允许更改业务员 (sales bills)
inline constexpr int StockValues = 20; // 查看存货金额 (the stock query's value columns)
inline constexpr int Audit = 30;       // every bill module's 审核
} // namespace right

// The actions of a report module: view and print (export).
inline constexpr int kReportView = right::View;
inline constexpr int kReportExport = right::Export;

// The permission id of an action of a module when the catalogue holds that
// item; AdminOnly (0) otherwise, so a right the catalogue does not know is
// granted to nobody by mistake. Every right a window tests is asked here (or
// through reportPermission() and a bill kind's module).
int permissionOf(int moduleId, int action);

// The id an item of a module's action is stored under, whether or not the
// catalogue holds it: for writing items (the catalogue, the item generator
// of the module window). A right is never tested by it: ask permissionOf().
qint64 permissionItemId(int moduleId, int action);

// The seam through which a test adds a module of its own, as a later release
// would: the tree, the catalogue, the rights handed out and the upgrade take
// it up. `window` names a report module's window (nullptr: none).
namespace cataloguetesting {
void addModule(int id, int parentId, const char* name, const QList<int>& actions, const char* window = nullptr);
// The kinds' entries changed (kindtesting::addKind): their modules join.
void kindsChanged();
} // namespace cataloguetesting

// A report window's permission id of an action, from its module in the
// catalogue (the main window's row and the window's own rights read it);
// 0 for a window of no report module.
int reportPermission(const QString& windowClass, int action);
