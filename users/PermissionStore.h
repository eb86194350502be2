#pragma once
// The permission items of the modules (cq_ModulePermission) and the grants of
// one user (cq_UserPermission). Each writing action is one transaction, and
// no grant row with id 0 is ever written: that id means "administrators
// only" and must not be given to anybody.
// Every function throws DbError when a statement fails.

#include <QList>
#include <QSet>
#include <QString>

namespace users {

struct PermissionItem {
    qint64 id = 0;    // FPerssionID
    int moduleId = 0; // FModuleID
    QString name;     // FName
};

// The child modules of a top module, in FModuleID order.
QList<int> ChildModules(int topModuleId);

// The items of the modules, ordered by module and FIndex.
QList<PermissionItem> ModuleItems(const QList<int>& moduleIds);

// The ids among `ids` that the user holds.
QSet<qint64> UserGrants(qint64 userId, const QList<qint64>& ids);

// Every grant of a user, ordered.
QList<qint64> AllGrants(qint64 userId);

// "授权": every listed item is taken away from the user and given again when
// ticked; the user's other grants stay.
struct GrantLine {
    qint64 id = 0;
    bool granted = false;
};
void WriteGrants(qint64 userId, const QList<GrantLine>& lines);

// One action row of the item generator.
struct GeneratorAction {
    int action = 0; // 10..18
    bool ticked = false;
    QString name; // the name edit's text
};
// Replaces the items of a module by the ticked actions: id = module id
// followed by the action's two digits, name = module name + "-" + trimmed
// edit, FIndex = action - 9. Actions 14..18 need a name; 10..13 do not.
// Users keep their grants. Returns the number of items written.
int GenerateModuleItems(int moduleId, const QString& moduleName, const QList<GeneratorAction>& actions);

// The ordinary users a copy may go to: every one but the source.
struct CopyTarget {
    qint64 id = 0;
    QString name;
};
QList<CopyTarget> CopyTargets(qint64 sourceId);

// The target (an ordinary user) ends with exactly the source's grants.
// False when the target is gone or is an administrator.
bool CopyPermissions(qint64 sourceId, qint64 targetId);

} // namespace users
