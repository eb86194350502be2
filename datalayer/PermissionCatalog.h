#pragma once
// The module tree (cq_Module) and the permission catalogue
// (cq_ModulePermission) of a new database: one item for every permission id
// that a window tests. An id is the module id times 100 plus the action.

#include <QList>
#include <QString>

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

// The actions of a report module: view and print (export).
inline constexpr int kReportView = 10;
inline constexpr int kReportExport = 13;

// A report window's permission id of an action, from its module in the
// catalogue (the main window's row and the window's own rights read it);
// 0 for a window of no report module.
int reportPermission(const QString& windowClass, int action);
