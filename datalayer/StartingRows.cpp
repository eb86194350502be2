/*
 * Fills a newly created database with its first rows: the administrator, the company row,
 * parameters, bill kinds, modules with their permissions, and short lists of units, stocks and
 * standards. WriteStartingRows calls the helpers one after another on the connection it is given,
 * then lets the upgrade steps and the seeds add theirs. None of the functions here opens a
 * transaction itself, so grouping the writes is up to the caller.
 */
#include "DatabaseCreator.h"

#include "BillParas.h"
#include "DatabaseUpgrade.h"
#include "Password.h"
#include "PermissionCatalog.h"
#include "SeedLayouts.h"
#include "SysParas.h"

namespace {

void writeParameters(const QSqlDatabase& db)
{
    for (const SysParamDef& d : sysParamDefs()) {
        // The id is bound once and used twice, so findex starts out equal to fitemid.
        sql::exec(db,
                  QStringLiteral("insert into pisysparameter (fitemid, fname, fparameter, fbianliang, fhide, findex) "
                                 "values (:id, :n, :v, :f, 0, :id)"),
                  {{QStringLiteral("id"), d.id},
                   {QStringLiteral("n"), d.caption},
                   {QStringLiteral("v"), d.value},
                   {QStringLiteral("f"), d.field}});
    }
}

void writeBillKinds(const QSqlDatabase& db)
{
    for (const BillKindDef& k : billKinds()) {
        // The name fills both FName and FCaptionName, so a kind's caption starts out as its name.
        sql::exec(db,
                  QStringLiteral("insert into cqStockBillType (FTypeID, FName, FCaptionName, FPrefix, FDescription, "
                                 "FHide, FIndex, FBillNoSQL, FTableName, FInterIDFieldByName) "
                                 "values (:id, :n, :n, :p, :d, 0, :ix, :s, :t, :k)"),
                  {{QStringLiteral("id"), k.typeId},
                   {QStringLiteral("n"), k.name},
                   {QStringLiteral("p"), k.prefix},
                   {QStringLiteral("d"), k.description},
                   {QStringLiteral("ix"), k.index},
                   {QStringLiteral("s"), k.billNoSql()},
                   {QStringLiteral("t"), k.table},
                   {QStringLiteral("k"), k.idField}});
    }
}

void writePermissions(const QSqlDatabase& db)
{
    // Modules go in before the permissions, which refer to them by moduleId.
    for (const ModuleDef& m : moduleTree())
        seed::module(db, m.id, m.parentId, m.name, m.icon1, m.icon2, m.index);
    for (const PermissionDef& p : permissionCatalogue())
        seed::permission(db, p.id, p.moduleId, p.name, p.index);
}

void writeLists(const QSqlDatabase& db)
{
    const char* const units[] = {"米", "卷", "盘", "箱", "千克", "个"};
    // Ids follow the order of the array, counted from 1: 米 gets 1 and 个 gets 6. Only id 1 is
    // marked as the default, so reordering the array changes both the ids and the default unit.
    int id = 0;
    for (const char* u : units) {
        ++id;
        sql::exec(db, QStringLiteral("insert into cqunit (FItemID, FName, FDefault) values (:id, :n, :d)"),
                  {{QStringLiteral("id"), id}, {QStringLiteral("n"), QString::fromUtf8(u)}, {QStringLiteral("d"), id == 1 ? 1 : 0}});
    }
    sql::exec(db, QStringLiteral("insert into cqstock (FItemID, FName, FType) values (1, :n, :t)"),
              {{QStringLiteral("n"), QStringLiteral("成品仓库")}, {QStringLiteral("t"), QStringLiteral("产品类型")}});
    sql::exec(db, QStringLiteral("insert into cqstock (FItemID, FName, FType) values (2, :n, :t)"),
              {{QStringLiteral("n"), QStringLiteral("原材仓库")}, {QStringLiteral("t"), QStringLiteral("材料类型")}});
    sql::exec(db, QStringLiteral("insert into cqstandard (FItemID, FName, fhide, FDefault) values (1, :n, 0, 1)"),
              {{QStringLiteral("n"), QStringLiteral("国标")}});
}

} // namespace

// Expects the tables to exist and to hold none of these rows yet: the inserts use fixed ids and
// never look for an existing row.
void WriteStartingRows(const QSqlDatabase& db, const QString& adminPassword)
{
    sql::exec(db,
              QStringLiteral("INSERT INTO cq_user (FUsreCode, FUserName, FPassword, FValid, FIfAdmin, FDescription) "
                             "VALUES (:code, :name, :pw, 1, 1, :desc)"),
              {{QStringLiteral("code"), QStringLiteral("admin")},
               {QStringLiteral("name"), QStringLiteral("系统管理员")},
               {QStringLiteral("pw"), MakeStoredPassword(adminPassword)},
               {QStringLiteral("desc"), QStringLiteral("系统管理员")}});
    // The settings window updates the one company row; it must exist.
    sql::exec(db, QStringLiteral("INSERT INTO cqcompanyinfo (FItemID) VALUES (1)"));

    writeParameters(db);
    writeBillKinds(db);
    writePermissions(db);
    writeLists(db);

    // The grid rows the upgrade adds, written by the upgrade's own steps
    // (everything else it would add is present by now), then the rows the
    // settings window's seeds add: a new database needs neither.
    RunUpgradeSteps(db);
    // The same order as in UpgradeDatabaseAndSeeds: header texts, then layouts, then audit
    // permissions. A seed added there has to be added here too, or new and upgraded databases will
    // differ.
    seed::headerTexts(db);
    for (const SeedLayout& l : seedLayouts())
        seed::layout(db, l);
    seed::auditPermissions(db);
}
