#include "DatabaseUpgrade.h"

#include "BillParas.h"
#include "CatalogNames.h"
#include "DefaultTemplates.h"
#include "ItemTexts.h"
#include "PermissionCatalog.h"
#include "Schema.h"
#include "SeedBillLayouts.h"
#include "SeedLayouts.h"
#include "StockBalance.h"
#include "SysParas.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

constexpr int kLastStep = 23;

int addParameter(const QSqlDatabase& db, const SysParamDef& d)
{
    // Probed by caption only: a caption under another fitemid counts as present.
    if (sql::scalar(db, QStringLiteral("select count(*) from pisysparameter where fname = :n"),
                    {{QStringLiteral("n"), d.caption}})
            .toLongLong()
        > 0)
        return 0;
    sql::exec(db,
              QStringLiteral("insert into pisysparameter (fitemid, fname, fparameter, fbianliang, fhide, findex) "
                             "values (:id, :n, :v, :f, 0, :id)"),
              {{QStringLiteral("id"), d.id},
               {QStringLiteral("n"), d.caption},
               {QStringLiteral("v"), d.value},
               {QStringLiteral("f"), d.field}});
    return 1;
}

bool hasColumn(const QSqlDatabase& db, const QString& table, const QString& column)
{
    // The empty result still names every column; PostgreSQL gives them in
    // lower case, so the names compare without letter case.
    const QSqlRecord r = sql::exec(db, QStringLiteral("select * from %1 where 1=2").arg(table)).record();
    for (int i = 0; i < r.count(); ++i) {
        if (r.fieldName(i).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// An index by name, when the file has it. PostgreSQL keeps names in lower case.
int dropIndex(const QSqlDatabase& db, const QString& name)
{
    const bool lite = sql::dialectOf(db) == Dialect::SQLite;
    const QString present = lite ? QStringLiteral(
                                "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = :n")
                                 : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() "
                                                  "AND indexname = :n");
    if (sql::scalar(db, present, {{QStringLiteral("n"), lite ? name : name.toLower()}}).toInt() == 0)
        return 0;
    sql::exec(db, QStringLiteral("DROP INDEX %1").arg(name));
    return 1;
}

int addColumn(const QSqlDatabase& db, const UpgradeColumn& u)
{
    if (!sql::isKnownColumn(u.table, u.column))
        throw DbError(QStringLiteral("未知的表或字段：%1.%2").arg(u.table, u.column), QString());
    if (hasColumn(db, u.table, u.column))
        return 0;
    sql::exec(db, QStringLiteral("alter table %1 add column %2 %3")
                      .arg(u.table, u.column, schema::sqlTypeOfUpgrade(u.sqlType, sql::dialectOf(db))));
    return 1;
}

QList<UpgradeGridRow> buildGridRows()
{
    QList<UpgradeGridRow> rows;
    const auto add = [&](int step, const char* layout, const QString& field, const QString& caption, int colId,
                         const char* editor = "") {
        rows.append({step, QString::fromUtf8(layout), field, caption, colId, QString::fromUtf8(editor)});
    };
    // field1..fieldN at colId from, from+1, ...
    const auto range = [&](int step, const char* layout, const char* field, const char* caption, int first, int last,
                           int from, const char* editor = "") {
        for (int i = first; i <= last; ++i)
            add(step, layout, QString::fromUtf8(field) + QString::number(i),
                QString::fromUtf8(caption) + QString::number(i), from + i - first, editor);
    };
    const QString jian = QStringLiteral("FJIANQTY");
    const QString jianCaption = QStringLiteral("件数");

    range(4, "cqsalebill", "FLinkProperty", "关联属性", 1, 5, 45);
    range(6, "cqorderbill", "FLinkProperty", "关联属性", 1, 5, 37);
    range(6, "cqorderbill", "FDescription", "表格备注", 2, 5, 42);
    range(6, "cqstockbill", "FLinkProperty", "关联属性", 1, 5, 32);
    range(6, "cqstockbill", "FDescription", "表格备注", 2, 5, 40);
    add(6, "cqsalebill", jian, jianCaption, 60, "edFloat");
    add(6, "cqorderbill", jian, jianCaption, 46, "edFloat");
    add(12, "cqstockbill", jian, jianCaption, 44);
    add(12, "cqstockbillYCL", jian, jianCaption, 40);
    add(12, "cqcgbill", jian, jianCaption, 38);
    add(12, "QUERYSTOCK", jian, jianCaption, 23);
    range(14, "cqorderbill", "FTDQty", "推导性数量", 1, 4, 47, "edFloat");
    range(14, "销售查单-订单", "FTDQty", "推导性数量", 1, 4, 38);
    return rows;
}

} // namespace

const QList<UpgradeGridRow>& upgradeGridRows()
{
    static const QList<UpgradeGridRow> rows = buildGridRows();
    return rows;
}

UpgradeCounts RunUpgradeSteps(const QSqlDatabase& db)
{
    // Each step adds one kind of thing; the steps run in their order.
    UpgradeCounts c;
    for (int step = 1; step <= kLastStep; ++step) {
        for (const SysParamDef& d : sysParamDefs()) {
            if (d.upgradeStep == step)
                c.parameters += addParameter(db, d);
        }
        for (const UpgradeColumn& u : schema::upgradeColumns()) {
            if (u.step == step)
                c.columns += addColumn(db, u);
        }
        for (const UpgradeGridRow& g : upgradeGridRows()) {
            if (g.step == step)
                c.gridRows += seed::gridRow(db, g.layout, g.field, g.caption, 0, g.colId, g.editor);
        }
        for (const QString& name : schema::droppedIndexes(sql::dialectOf(db), step))
            c.droppedIndexes += dropIndex(db, name);
        // PostgreSQL keeps the stock balance per statement, not per line.
        if (step == 21)
            c.rowTriggers += stockbalance::ReplaceRowTriggers(db);
    }
    // The lists the creator writes, each row a database lacks: a module,
    // right or bill kind added after a release reaches the databases made
    // before it; a row that is there keeps what the user made of it.
    for (const ModuleDef& m : moduleTree())
        c.modules += seed::module(db, m.id, m.parentId, m.name, m.icon1, m.icon2, m.index);
    for (const PermissionDef& p : permissionCatalogue())
        c.permissions += seed::permission(db, p.id, p.moduleId, p.name, p.index);
    c.billTypes = AddMissingBillTypes(db);
    return c;
}

int AddMissingIndexes(const QSqlDatabase& db)
{
    const Dialect d = sql::dialectOf(db);
    const QSet<QString> tables = catalog::tableNames(db);
    const QSet<QString> indexes = catalog::lowerNames(
        db, d == Dialect::SQLite
                ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")
                : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"));
    // Unique keys are left alone: an older file may hold rows that break one.
    static const QRegularExpression plainIndex(QStringLiteral("^CREATE INDEX (\\w+) ON (\\w+) "));
    int added = 0;
    for (const QString& s : schema::createStatements(d)) {
        const QRegularExpressionMatch m = plainIndex.match(s);
        if (!m.hasMatch() || indexes.contains(m.captured(1).toLower()) || !tables.contains(m.captured(2).toLower()))
            continue;
        sql::exec(db, s);
        ++added;
    }
    return added;
}

// A table made before it named its storage parameters gets them; only the
// pages written from then on leave the room, the rows already stored stay put.
int AddMissingStorage(const QSqlDatabase& db)
{
    if (sql::dialectOf(db) != Dialect::PostgreSQL)
        return 0;
    int changed = 0;
    for (const TableDef& t : schema::tables()) {
        if (t.pgStorage.isEmpty())
            continue;
        QSqlQuery q = sql::exec(db, QStringLiteral("SELECT reloptions FROM pg_class WHERE oid = to_regclass(:t)"),
                                {{QStringLiteral("t"), t.name.toLower()}});
        if (!q.next())
            continue;
        // "{fillfactor=80}" as the driver hands the text array over.
        QString stored = q.value(0).toString();
        stored.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
        const QStringList options = stored.toLower().split(QLatin1Char(','));
        bool missing = false;
        for (QString option : t.pgStorage.split(QLatin1Char(','))) {
            option.remove(QLatin1Char(' '));
            missing = missing || !options.contains(option.toLower());
        }
        if (!missing)
            continue;
        sql::exec(db, QStringLiteral("ALTER TABLE %1 SET (%2)").arg(t.name, t.pgStorage));
        ++changed;
    }
    return changed;
}

int AddMissingTemplates(const QSqlDatabase& db)
{
    const QSet<QString> served = catalog::lowerNames(db,
                                                     QStringLiteral("SELECT DISTINCT FGongneng FROM cq_doc_template"));
    int added = 0;
    for (const DefaultTemplate& t : DefaultTemplates()) {
        if (served.contains(QString::number(t.gongneng)))
            continue;
        WriteDefaultTemplate(db, t);
        ++added;
    }
    return added;
}

UpgradeCounts UpgradeDatabase(const QSqlDatabase& db)
{
    Transaction t(db);
    t.lock(seed::lockName());
    UpgradeCounts c = RunUpgradeSteps(db);
    // A database made before its creator wrote a line layout of its list.
    c.gridRows += SeedMissingLineLayouts(db);
    c.indexes = AddMissingIndexes(db);
    c.storage = AddMissingStorage(db);
    c.templates = AddMissingTemplates(db) + RefreshDefaultTemplates(db);
    // After the columns: the balance sums FJIANQTY, which step 11 adds.
    c.stockBalance = stockbalance::AddMissing(db);
    // After the balance: the mend fills it afresh.
    c.itemTexts = itemtexts::MendItemTexts(db);
    t.commit();
    return c;
}

UpgradeCounts UpgradeDatabase()
{
    return UpgradeDatabase(sql::defaultDb());
}
