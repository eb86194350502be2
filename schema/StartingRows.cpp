/*
 * Fills the freshly created tables of a new database with the rows the program expects to find
 * there. WriteStartingRows is the one entry point: it writes the administrator, the company row
 * and the letterhead lines itself, then calls the helpers above it and the seeding functions of
 * other units in a fixed order. Each helper turns a list of definitions into rows of plain values,
 * which insertRows sends as bound parameters. The steps share nothing but the connection, and no
 * transaction is opened here.
 */
#include "DatabaseCreator.h"

#include "BillParas.h"
#include "DatabaseUpgrade.h"
#include "DefaultTemplates.h"
#include "KeptReadings.h"
#include "Password.h"
#include "PermissionCatalog.h"
#include "SeedLayouts.h"
#include "SeedBillLayouts.h"
#include "SeedPartnerLayouts.h"
#include "SeedProductLayouts.h"
#include "SysParas.h"

namespace {

// The rows of a new database go in with a few multi-row inserts: the table
// is empty, so nothing needs probing, and a new database is made quickly on
// a server too. Table and column names come from the lists below.
void insertRows(const QSqlDatabase& db, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows)
{
    // Each cell is a bound value and databases cap how many one statement may bind, so the chunk
    // limits rows: the eight-column grid rows bind at most 800. 250 rows go as 100, 100 and 50; an
    // empty list runs no statement.
    constexpr int kChunk = 100;
    for (qsizetype from = 0; from < rows.size(); from += kChunk) {
        QStringList tuples;
        Binds binds;
        for (qsizetype r = from; r < std::min<qsizetype>(rows.size(), from + kChunk); ++r) {
            // Values are matched to columns by position alone, so each row needs one per column,
            // in the same order. Release builds drop this check.
            Q_ASSERT(rows[r].size() == columns.size());
            QStringList names;
            for (qsizetype c = 0; c < columns.size(); ++c) {
                // The row number counts through the whole list, not the chunk: the second chunk
                // starts at r100c0. Names need only be unique within one statement.
                const QString name = QStringLiteral("r%1c%2").arg(r).arg(c);
                names << QLatin1Char(':') + name;
                binds.insert(name, rows[r][c]);
            }
            tuples << QLatin1Char('(') + names.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        sql::exec(db,
                  QStringLiteral("insert into %1 (%2) values %3")
                      .arg(table, columns.join(QLatin1Char(',')), tuples.join(QLatin1Char(','))),
                  binds);
    }
}

// An empty text becomes a NULL that still has the string type, so the column holds NULL and not
// ''.
QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

void writeParameters(const QSqlDatabase& db)
{
    QList<QVariantList> rows;
    // The id is written twice, as the key and as findex, so sorting by either gives the same
    // order.
    for (const SysParamDef& d : sysParamDefs())
        rows.append({d.id, d.caption, d.value, d.field, 0, d.id});
    insertRows(db, QStringLiteral("pisysparameter"),
               {"fitemid", "fname", "fparameter", "fbianliang", "fhide", "findex"}, rows);
}

void writeBillKinds(const QSqlDatabase& db)
{
    QList<QVariantList> rows;
    // billTypeRow and billTypeColumns must list their fields in the same order, since nothing here
    // pairs them by name.
    for (const BillKindDef& k : billKinds())
        rows.append(billTypeRow(k));
    insertRows(db, QStringLiteral("cqStockBillType"), billTypeColumns(), rows);
}

void writePermissions(const QSqlDatabase& db)
{
    // Ids come from the definitions and are not numbered here, because FParentID and the
    // permissions' FModuleID refer to them.
    QList<QVariantList> modules;
    for (const ModuleDef& m : moduleTree())
        modules.append({m.id, m.parentId, m.name, m.icon1, m.icon2, m.index});
    insertRows(db, QStringLiteral("cq_Module"), {"FModuleID", "FParentID", "FName", "FICON1", "FICON2", "FIndex"},
               modules);
    QList<QVariantList> items;
    for (const PermissionDef& p : permissionCatalogue())
        items.append({p.id, p.moduleId, p.name, p.index});
    insertRows(db, QStringLiteral("cq_ModulePermission"), {"FPerssionID", "FModuleID", "FName", "FIndex"}, items);
}

void writeLists(const QSqlDatabase& db)
{
    QList<QVariantList> units;
    int id = 0;
    // The position in this list gives the id, and the first unit is the default: 米 gets 1 and
    // FDefault 1, 卷 gets 2 and FDefault 0. Putting a unit in front would shift every id and move
    // the default.
    for (const char* u : {"米", "卷", "盘", "箱", "千克", "个"}) {
        ++id;
        units.append({id, QString::fromUtf8(u), id == 1 ? 1 : 0});
    }
    insertRows(db, QStringLiteral("cqunit"), {"FItemID", "FName", "FDefault"}, units);
    insertRows(db, QStringLiteral("cqstock"), {"FItemID", "FName", "FType"},
               {{1, QStringLiteral("成品仓库"), QStringLiteral("产品类型")},
                {2, QStringLiteral("原材仓库"), QStringLiteral("材料类型")}});
    insertRows(db, QStringLiteral("cqstandard"), {"FItemID", "FName", "fhide", "FDefault"},
               {{1, QStringLiteral("国标"), 0, 1}});
    // One class each, so that a bill saved on a new database can record the
    // customers and products it names.
    insertRows(db, QStringLiteral("picuslink"), {"FItemID", "FParentID", "FName", "fhide", "findex"},
               {{1, 0, QStringLiteral("未分类"), 0, 1}});
    insertRows(db, QStringLiteral("cqproductclass"), {"FClassID", "FParentID", "FName", "FHide", "FIndex"},
               {{1, 0, QStringLiteral("未分类"), 0, 1}});
}

// Every grid row that the upgrade and the settings window's seeds would add.
void writeGridRows(const QSqlDatabase& db)
{
    QList<QVariantList> rows;
    // The caption fills both fshowname and FStr1, and colId serves as both column number and sort
    // index. The width is 0 for these rows.
    for (const UpgradeGridRow& g : upgradeGridRows())
        rows.append({g.layout, g.field, g.caption, g.caption, 0, g.colId, g.colId, textOrNull(g.editor)});
    for (const SeedLayout& l : seedLayouts()) {
        // Numbering starts again at 1 for each layout, so the order of a layout's columns in its
        // list is their order in the grid.
        int position = 0;
        for (const SeedColumn& c : l.columns) {
            ++position;
            rows.append({l.name, c.field, c.caption, c.caption, c.width, position, position, textOrNull({})});
        }
    }
    insertRows(db, QStringLiteral("picxGridsetting"),
               {"ftablename", "ffieldname", "fshowname", "FStr1", "fwidth", "FCOLID", "findex", "FEDITORTYPE"}, rows);
    seed::headerTexts(db);
}

} // namespace

// Expects the tables to exist and be empty: the rows carry fixed ids and nothing checks for
// earlier ones, so it is meant to run once per database.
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
    // The letterhead lines that the first-run dialog fills and every print carries.
    sql::exec(db, QStringLiteral("INSERT INTO cqprintpara (FItemID, FName, FValue, FHide, FIndex) VALUES "
                                 "(1, '公司名称', '', 0, 1), (2, '公司地址', '', 0, 2), (3, '联系方式', '', 0, 3)"));

    writeParameters(db);
    writeBillKinds(db);
    writePermissions(db);
    writeLists(db);
    // Comes before the layout seeds, and the order matters: SeedProductLayouts inserts nothing for
    // a layout that has rows, so a cqproduct row written here would keep its columns out.
    writeGridRows(db);
    SeedPartnerLayouts(db);
    SeedProductLayouts(db);
    WriteDefaultTemplates(db);
    SeedBillLayouts(db);
    readings::FillMissing(db);
}
