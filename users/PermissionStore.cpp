/*
 * Runs the SQL behind permission items and user grants. An item belongs to a module, a grant pairs
 * a user with an item id, and that id is the only link between them, so replacing a module's items
 * leaves the grants alone. Each writing function opens a Transaction first and commits last, so a
 * statement that throws leaves before the commit. The AdminOnly id is filtered out wherever items
 * or grants are inserted.
 */
#include "PermissionStore.h"

#include "PermissionCatalog.h"
#include "Permissions.h"
#include "Sql.h"

namespace users {

namespace {

// ":m0, :m1, ..." with the values bound.
QString bindList(const QString& prefix, const QList<qint64>& values, Binds& binds)
{
    // With prefix "m" and the values 7 and 9 the text becomes ":m0, :m1", and binds gains m0 = 7
    // and m1 = 9. The generated names must not clash with names already in binds. No values give
    // an empty text, which is why the callers return early for an empty list.
    QStringList names;
    for (int i = 0; i < values.size(); ++i) {
        const QString p = prefix + QString::number(i);
        names << QLatin1Char(':') + p;
        binds.insert(p, values[i]);
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

QList<int> ChildModules(int topModuleId)
{
    QList<int> out;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FModuleID FROM cq_Module WHERE FParentID = :p ORDER BY FModuleID"),
                            {{QStringLiteral("p"), topModuleId}});
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

QList<PermissionItem> ModuleItems(const QList<int>& moduleIds)
{
    QList<PermissionItem> out;
    if (moduleIds.isEmpty())
        return out;
    Binds b;
    const QString list = bindList(QStringLiteral("m"), QList<qint64>(moduleIds.begin(), moduleIds.end()), b);
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT FPerssionID, FModuleID, FName FROM cq_ModulePermission WHERE FModuleID IN (") + list
            + QStringLiteral(") ORDER BY FModuleID, FIndex"),
        b);
    while (q.next())
        out << PermissionItem{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString()};
    return out;
}

QSet<qint64> UserGrants(qint64 userId, const QList<qint64>& ids)
{
    QSet<qint64> out;
    // TfrmModule asks with no ids when its grid is to stay blank; the answer is then empty without
    // a query.
    if (ids.isEmpty())
        return out;
    Binds b{{QStringLiteral("u"), userId}};
    const QString list = bindList(QStringLiteral("p"), ids, b);
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT FPermissionID FROM cq_UserPermission WHERE FUserID = :u AND FPermissionID IN (") + list
            + QLatin1Char(')'),
        b);
    while (q.next())
        out.insert(q.value(0).toLongLong());
    return out;
}

QList<qint64> AllGrants(qint64 userId)
{
    QList<qint64> out;
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT FPermissionID FROM cq_UserPermission WHERE FUserID = :u ORDER BY FPermissionID"),
        {{QStringLiteral("u"), userId}});
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

void WriteGrants(qint64 userId, const QList<GrantLine>& lines)
{
    Transaction t;
    for (const GrantLine& l : lines) {
        const Binds b{{QStringLiteral("u"), userId}, {QStringLiteral("p"), l.id}};
        // Deleting first means that an item the user already holds ends as one row, not two. Lines
        // are handled in order, so the last line decides if an id comes twice.
        sql::exec(QStringLiteral("DELETE FROM cq_UserPermission WHERE FUserID = :u AND FPermissionID = :p"), b);
        if (l.granted && l.id != AdminOnly)
            sql::exec(QStringLiteral("INSERT INTO cq_UserPermission (FUserID, FPermissionID) VALUES (:u, :p)"), b);
    }
    t.commit();
}

int GenerateModuleItems(int moduleId, const QString& moduleName, const QList<GeneratorAction>& actions)
{
    Transaction t;
    // The old items go even if no action below qualifies; the module then ends without items and
    // the result is 0.
    sql::exec(QStringLiteral("DELETE FROM cq_ModulePermission WHERE FModuleID = :m"),
              {{QStringLiteral("m"), moduleId}});
    int written = 0;
    for (const GeneratorAction& a : actions) {
        const QString name = a.name.trimmed();
        if (!a.ticked || a.action < right::View || a.action > right::SeeAll)
            continue;
        if (a.action >= right::UnAudit && name.isEmpty())
            continue;
        // The admin may make items the program's catalogue does not hold
        // (for a module of the tree, or an action beyond its own).
        const qint64 id = permissionItemId(moduleId, a.action);
        // An item with this id would be useless in the grid, since WriteGrants never stores a
        // grant for it.
        if (id == AdminOnly)
            continue;
        // For module name "Stock" and action 11 with the edit text " Edit ", the item is named
        // "Stock-Edit" and its FIndex is 11 - 10 + 1 = 2. The index follows the action, so skipped
        // actions leave gaps in it.
        sql::exec(QStringLiteral("INSERT INTO cq_ModulePermission (FPerssionID, FModuleID, FName, FIndex) "
                                 "VALUES (:id, :m, :name, :idx)"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("m"), moduleId},
                   {QStringLiteral("name"), moduleName + QLatin1Char('-') + name},
                   {QStringLiteral("idx"), a.action - right::View + 1}});
        ++written;
    }
    t.commit();
    return written;
}

QList<CopyTarget> CopyTargets(qint64 sourceId)
{
    QList<CopyTarget> out;
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT FUserID, FUserName FROM cq_user WHERE FIfAdmin = 0 AND FUserID <> :u ORDER BY FUserID"),
        {{QStringLiteral("u"), sourceId}});
    while (q.next())
        out << CopyTarget{q.value(0).toLongLong(), q.value(1).toString()};
    return out;
}

bool CopyPermissions(qint64 sourceId, qint64 targetId)
{
    Transaction t;
    // The user may have been deleted or made an administrator since CopyTargets listed him, so the
    // type is read again. No row, and thus an invalid value, covers both cases.
    const bool ordinary = sql::scalar(QStringLiteral("SELECT 1 FROM cq_user WHERE FUserID = :u AND FIfAdmin = 0"),
                                      {{QStringLiteral("u"), targetId}})
                              .isValid();
    // A copy onto the same user must stop here, because the deletion below would empty the source
    // before it is read.
    if (!ordinary || targetId == sourceId)
        return false;
    sql::exec(QStringLiteral("DELETE FROM cq_UserPermission WHERE FUserID = :t"), {{QStringLiteral("t"), targetId}});
    // DISTINCT folds repeated source rows into one, and the last condition keeps id 0 from passing
    // to the target. A source without grants leaves the target with none.
    sql::exec(
        QStringLiteral(
            "INSERT INTO cq_UserPermission (FUserID, FPermissionID) "
            "SELECT DISTINCT CAST(:t AS INTEGER), FPermissionID FROM cq_UserPermission WHERE FUserID = :s AND FPermissionID <> 0"),
        {{QStringLiteral("t"), targetId}, {QStringLiteral("s"), sourceId}});
    t.commit();
    return true;
}

} // namespace users
