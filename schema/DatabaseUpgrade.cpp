#include "DatabaseUpgrade.h"

#include "BillParas.h"
#include "CatalogNames.h"
#include "DefaultTemplates.h"
#include "ItemTexts.h"
#include "KeptReadings.h"
#include "PermissionCatalog.h"
#include "SaleMonthSums.h"
#include "Schema.h"
#include "SchemaMend.h"
#include "SeedBillLayouts.h"
#include "SeedLayouts.h"
#include "StockBalance.h"
#include "SysParas.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

constexpr int kLastStep = 25;

// What the database holds of the keys the steps probe, read at the start
// of the run (under its lock) with a statement per kind of key instead of
// one per key: a current database is probed in a few statements. What the
// run adds or drops is kept up to date here, so a later step sees it. A
// table's columns are read when a step first asks for them (a missing table
// fails there, as a probe of it always did).
class Holdings {
public:
    explicit Holdings(const QSqlDatabase& db) : m_db(db)
    {
        m_lite = sql::dialectOf(db) == Dialect::SQLite;
        QSqlQuery q = sql::exec(db, QStringLiteral("select fname from pisysparameter"));
        while (q.next())
            m_parameters.insert(q.value(0).toString());
        // The layouts' rows as the database folds their letter case (the
        // probe compares UPPER to UPPER); only the layouts the steps touch.
        QStringList layouts;
        for (const UpgradeGridRow& g : upgradeGridRows()) {
            if (!layouts.contains(g.layout))
                layouts << g.layout;
        }
        Binds binds;
        const QString marks = sql::bindList(binds, QStringLiteral("l"), layouts, QStringLiteral("UPPER(%1)"));
        q = sql::exec(db,
                      QStringLiteral("select distinct UPPER(ftablename), UPPER(ffieldname) from picxGridsetting "
                                     "where UPPER(ftablename) in (%1)")
                          .arg(marks),
                      binds);
        while (q.next())
            m_gridRows.insert(gridKey(q.value(0).toString(), q.value(1).toString()));
        q = sql::exec(db, QStringLiteral("select FModuleID from cq_Module"));
        while (q.next())
            m_modules.insert(q.value(0).toLongLong());
        q = sql::exec(db, QStringLiteral("select FPerssionID from cq_ModulePermission"));
        while (q.next())
            m_permissions.insert(q.value(0).toLongLong());
    }

    // Probed by caption only: a caption under another fitemid counts as present.
    int addParameter(const SysParamDef& d)
    {
        if (m_parameters.contains(d.caption))
            return 0;
        sql::exec(m_db,
                  QStringLiteral("insert into pisysparameter (fitemid, fname, fparameter, fbianliang, fhide, findex) "
                                 "values (:id, :n, :v, :f, 0, :id)"),
                  {{QStringLiteral("id"), d.id},
                   {QStringLiteral("n"), d.caption},
                   {QStringLiteral("v"), d.value},
                   {QStringLiteral("f"), d.field}});
        m_parameters.insert(d.caption);
        return 1;
    }

    int addColumn(const UpgradeColumn& u)
    {
        if (!schema::isKnownColumn(u.table, u.column))
            throw DbError(QStringLiteral("未知的表或字段：%1.%2").arg(u.table, u.column), QString());
        // PostgreSQL gives the names in lower case: they compare without letter case.
        QSet<QString>& columns = columnsOf(u.table);
        if (columns.contains(u.column.toLower()))
            return 0;
        sql::exec(m_db, QStringLiteral("alter table %1 add column %2 %3")
                            .arg(u.table, u.column, schema::sqlTypeOfUpgrade(u.sqlType, sql::dialectOf(m_db))));
        columns.insert(u.column.toLower());
        return 1;
    }

    int addGridRow(const UpgradeGridRow& g)
    {
        // Our layouts' and fields' names have no letters beyond ASCII but
        // Chinese, which have no case: Qt folds them as either engine does.
        const QString key = gridKey(g.layout.toUpper(), g.field.toUpper());
        if (m_gridRows.contains(key))
            return 0;
        const int added = seed::gridRow(m_db, g.layout, g.field, g.caption, 0, g.colId, g.editor);
        m_gridRows.insert(key);
        return added;
    }

    int addModule(const ModuleDef& m)
    {
        if (m_modules.contains(m.id))
            return 0;
        m_modules.insert(m.id);
        return seed::module(m_db, m.id, m.parentId, m.name, m.icon1, m.icon2, m.index);
    }

    int addPermission(const PermissionDef& p)
    {
        if (m_permissions.contains(p.id))
            return 0;
        m_permissions.insert(p.id);
        return seed::permission(m_db, p.id, p.moduleId, p.name, p.index);
    }

private:
    static QString gridKey(const QString& layout, const QString& field) { return layout + QChar(0) + field; }

    // PostgreSQL: the columns of every table the steps add to, read from
    // the catalogue in one statement, not a round trip a table.
    void readColumnsAtOnce()
    {
        m_columnsRead = true;
        QStringList tables;
        for (const UpgradeColumn& u : schema::upgradeColumns()) {
            if (!tables.contains(u.table.toLower()))
                tables << u.table.toLower();
        }
        if (tables.isEmpty())
            return;
        Binds binds;
        const QString marks = sql::bindList(binds, QStringLiteral("t"), tables);
        QSqlQuery q = sql::exec(m_db,
                                QStringLiteral("SELECT c.relname, a.attname FROM pg_attribute a "
                                               "JOIN pg_class c ON c.oid = a.attrelid "
                                               "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                               "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') "
                                               "AND c.relname IN (%1) AND a.attnum > 0 AND NOT a.attisdropped")
                                    .arg(marks),
                                binds);
        while (q.next())
            m_columns[q.value(0).toString().toLower()].insert(q.value(1).toString().toLower());
    }

    QSet<QString>& columnsOf(const QString& table)
    {
        const QString key = table.toLower();
        if (!m_lite && !m_columnsRead)
            readColumnsAtOnce();
        // A table the catalogue did not name (elsewhere on the search path,
        // or missing: the probe fails as it always did) is probed itself.
        if (!m_columns.contains(key)) {
            // The empty result still names every column.
            const QSqlRecord r = sql::exec(m_db, QStringLiteral("select * from %1 where 1=2").arg(table)).record();
            QSet<QString> names;
            for (int i = 0; i < r.count(); ++i)
                names.insert(r.fieldName(i).toLower());
            m_columns.insert(key, names);
        }
        return m_columns[key];
    }

    QSqlDatabase m_db;
    bool m_lite = true;
    QSet<QString> m_parameters;
    QSet<QString> m_gridRows;
    QSet<qint64> m_modules;
    QSet<qint64> m_permissions;
    QHash<QString, QSet<QString>> m_columns;
    bool m_columnsRead = false;
};

} // namespace

UpgradeCounts RunUpgradeSteps(const QSqlDatabase& db)
{
    // Each step adds one kind of thing; the steps run in their order.
    UpgradeCounts c;
    Holdings held(db);
    for (int step = 1; step <= kLastStep; ++step) {
        for (const SysParamDef& d : sysParamDefs()) {
            if (d.upgradeStep == step)
                c.parameters += held.addParameter(d);
        }
        for (const UpgradeColumn& u : schema::upgradeColumns()) {
            if (u.step == step)
                c.columns += held.addColumn(u);
        }
        for (const UpgradeGridRow& g : upgradeGridRows()) {
            if (g.step == step)
                c.gridRows += held.addGridRow(g);
        }
        // PostgreSQL keeps the stock balance per statement, not per line.
        if (step == 21)
            c.rowTriggers += stockbalance::ReplaceRowTriggers(db);
        // The sales kept per customer, product and month, filled once.
        if (step == 25)
            c.monthSums += salemonthsums::AddMissing(db, &c.kept);
    }
    // The lists the creator writes, each row a database lacks: a module,
    // right or bill kind added after a release reaches the databases made
    // before it; a row that is there keeps what the user made of it.
    for (const ModuleDef& m : moduleTree())
        c.modules += held.addModule(m);
    for (const PermissionDef& p : permissionCatalogue())
        c.permissions += held.addPermission(p);
    c.billTypes = AddMissingBillTypes(db);
    return c;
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

namespace {

// "系统参数 2 行，功能模块 1 个": the parts that are not 0.
QString countsText(const QList<QPair<int, QString>>& parts)
{
    QStringList said;
    for (const auto& [count, words] : parts) {
        if (count > 0)
            said << words.arg(count);
    }
    return said.join(QStringLiteral("，"));
}

// What the run made or mended, one operation-log row per kind of repair:
// the clerk who finds a table, an index or a sum changed reads here when
// and why.
void writeUpgradeLog(const QSqlDatabase& db, const UpgradeCounts& c)
{
    const triggersets::Changes& k = c.kept;
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("补建表和字段"),
         countsText({{c.tables + c.columns, QStringLiteral("补建了 %1 个缺少的数据表或字段")}})},
        {QStringLiteral("补建索引"),
         countsText({{c.indexes + k.keys, QStringLiteral("建立了 %1 个缺少的索引")},
                     {c.droppedIndexes, QStringLiteral("删除了 %1 个本程序多余或重复的索引")}})},
        {QStringLiteral("重建视图"), countsText({{c.views, QStringLiteral("重建了 %1 个缺少或与本版本不同的打印视图")}})},
        {QStringLiteral("重建触发器"),
         countsText({{k.functions, QStringLiteral("重建了 %1 个与本版本不同的触发器函数")},
                     {k.triggers, QStringLiteral("补建了 %1 个缺少或与本版本不同的触发器")},
                     {c.rowTriggers, QStringLiteral("把 %1 个逐行记账的库存触发器改为逐条语句记账")}})},
        {QStringLiteral("启用触发器"), countsText({{k.enabled, QStringLiteral("重新启用了 %1 个被关闭的触发器")}})},
        {QStringLiteral("重新计算汇总"),
         k.refilled.isEmpty() ? QString()
                              : k.refilled.join(QStringLiteral("、")) + QStringLiteral("已根据单据重新计算")},
        {QStringLiteral("补充初始数据"),
         countsText({{c.parameters, QStringLiteral("系统参数 %1 行")},
                     {c.modules, QStringLiteral("功能模块 %1 个")},
                     {c.permissions, QStringLiteral("权限 %1 项")},
                     {c.billTypes, QStringLiteral("单据类型 %1 种")},
                     {c.gridRows, QStringLiteral("表格布局 %1 行")},
                     {c.templates, QStringLiteral("打印模板 %1 个")},
                     {c.readings, QStringLiteral("名称的拼音 %1 个")}})},
        {QStringLiteral("其它"),
         countsText({{c.storage, QStringLiteral("%1 个表设置了存储参数")},
                     {c.itemTexts, QStringLiteral("%1 项旧版的品名整理登记为已完成")}})},
    };
    // The run's user: the one logged in, or none (the command line).
    const QString user = SysParas.UserName.isNull() ? QStringLiteral("") : SysParas.UserName;
    for (const auto& [function, memo] : rows) {
        if (memo.isEmpty())
            continue;
        sql::exec(db,
                  QStringLiteral("INSERT INTO piOperation (FUserName, FModule, FFunction, FMemo) "
                                 "VALUES (:u, :m, :f, :memo)"),
                  {{QStringLiteral("u"), user},
                   {QStringLiteral("m"), QStringLiteral("数据库升级")},
                   {QStringLiteral("f"), function},
                   {QStringLiteral("memo"), memo}});
    }
}

} // namespace

UpgradeCounts UpgradeDatabase(const QSqlDatabase& db)
{
    Transaction t(db, seed::lockName());
    UpgradeCounts c = RunUpgradeSteps(db);
    // A database made before its creator wrote a layout of its lists (a
    // later kind's finder lists among them).
    c.gridRows += SeedMissingLineLayouts(db) + SeedMissingListLayouts(db);
    // What the creator makes, compared by what each thing is: a table,
    // column, index, view or numbering trigger a database lacks or holds
    // otherwise.
    const QStringList statements = schema::createStatements(sql::dialectOf(db));
    c.tables = schemamend::MakeTables(db, statements);
    const schemamend::IndexChanges indexes = schemamend::MakeIndexes(db, statements);
    c.indexes = indexes.made;
    c.droppedIndexes = indexes.dropped;
    c.views = schemamend::MakeViews(db, statements);
    const triggersets::Changes numbering = schemamend::MakeNumbering(db, statements);
    c.numbering = numbering.total();
    c.kept += numbering;
    c.storage = AddMissingStorage(db);
    c.templates = AddMissingTemplates(db) + RefreshDefaultTemplates(db);
    // After the columns: the balance sums FJIANQTY, which step 11 adds.
    c.stockBalance = stockbalance::AddMissing(db, &c.kept);
    c.itemTexts = itemtexts::StopMends(db);
    // After the columns: names written without their reading get it.
    c.readings = readings::FillMissing(db);
    writeUpgradeLog(db, c);
    t.commit();
    return c;
}

UpgradeCounts UpgradeDatabase()
{
    return UpgradeDatabase(sql::defaultDb());
}
