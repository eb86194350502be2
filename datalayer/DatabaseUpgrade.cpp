#include "DatabaseUpgrade.h"

#include "Schema.h"
#include "SeedLayouts.h"
#include "SysParas.h"

#include <QSqlRecord>

namespace {

int addParameters(const QSqlDatabase& db, std::initializer_list<int> ids)
{
    int added = 0;
    for (int id : ids) {
        const SysParamDef* d = nullptr;
        for (const SysParamDef& p : sysParamDefs()) {
            if (p.id == id && p.upgrade)
                d = &p;
        }
        Q_ASSERT(d);
        // Probed by caption only: a caption under another fitemid counts as present.
        if (sql::scalar(db, QStringLiteral("select count(*) from pisysparameter where fname = :n"),
                        {{QStringLiteral("n"), d->caption}})
                .toLongLong()
            > 0)
            continue;
        sql::exec(db,
                  QStringLiteral("insert into pisysparameter (fitemid, fname, fparameter, fbianliang, fhide, findex) "
                                 "values (:id, :n, :v, :f, 0, :id)"),
                  {{QStringLiteral("id"), d->id},
                   {QStringLiteral("n"), d->caption},
                   {QStringLiteral("v"), d->value},
                   {QStringLiteral("f"), d->field}});
        ++added;
    }
    return added;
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

int addColumns(const QSqlDatabase& db, int step)
{
    int added = 0;
    for (const UpgradeColumn& u : schema::upgradeColumns()) {
        if (u.step != step)
            continue;
        if (!sql::isKnownColumn(u.table, u.column))
            throw DbError(QStringLiteral("未知的表或字段：%1.%2").arg(u.table, u.column), QString());
        if (hasColumn(db, u.table, u.column))
            continue;
        sql::exec(db, QStringLiteral("alter table %1 add column %2 %3")
                          .arg(u.table, u.column, schema::sqlTypeOfUpgrade(u.sqlType, sql::dialectOf(db))));
        ++added;
    }
    return added;
}

// Grid rows: numbered fields field1..fieldN with captions caption1..captionN
// at column numbers from..from+N-1.
int addGridRange(const QSqlDatabase& db, const QString& layout, const QString& field, const QString& caption,
                 int count, int from, const QString& editor = QString())
{
    int added = 0;
    for (int i = 1; i <= count; ++i)
        added += seed::gridRow(db, layout, field + QString::number(i), caption + QString::number(i), 0,
                               from + i - 1, editor);
    return added;
}

int addGridRow(const QSqlDatabase& db, const QString& layout, const QString& field, const QString& caption,
               int colId, const QString& editor = QString())
{
    return seed::gridRow(db, layout, field, caption, 0, colId, editor);
}

} // namespace

UpgradeCounts RunUpgradeSteps(const QSqlDatabase& db)
{
    const QString sale = QStringLiteral("cqsalebill");
    const QString order = QStringLiteral("cqorderbill");
    const QString stock = QStringLiteral("cqstockbill");
    const QString link = QStringLiteral("FLinkProperty");
    const QString linkCaption = QStringLiteral("关联属性");
    const QString desc = QStringLiteral("FDescription");
    const QString descCaption = QStringLiteral("表格备注");
    const QString jian = QStringLiteral("FJIANQTY");
    const QString jianCaption = QStringLiteral("件数");
    const QString td = QStringLiteral("FTDQty");
    const QString tdCaption = QStringLiteral("推导性数量");
    const QString edFloat = QStringLiteral("edFloat");

    UpgradeCounts c;
    c.parameters += addParameters(db, {104, 105, 106, 107, 108, 109, 110});
    c.columns += addColumns(db, 2);
    c.permissions += seed::permission(db, 110420, 1104, QStringLiteral("销售收款-允许更改业务员"), 7);
    c.gridRows += addGridRange(db, sale, link, linkCaption, 5, 45);
    c.columns += addColumns(db, 5);

    // Step 6: description columns are numbered from 2.
    c.gridRows += addGridRange(db, order, link, linkCaption, 5, 37);
    for (int i = 2; i <= 5; ++i)
        c.gridRows += addGridRow(db, order, desc + QString::number(i), descCaption + QString::number(i), 40 + i);
    c.gridRows += addGridRange(db, stock, link, linkCaption, 5, 32);
    for (int i = 2; i <= 5; ++i)
        c.gridRows += addGridRow(db, stock, desc + QString::number(i), descCaption + QString::number(i), 38 + i);
    c.gridRows += addGridRow(db, sale, jian, jianCaption, 60, edFloat);
    c.gridRows += addGridRow(db, order, jian, jianCaption, 46, edFloat);

    c.columns += addColumns(db, 7);
    c.parameters += addParameters(db, {111, 112, 113, 114, 115});
    c.columns += addColumns(db, 9);
    c.parameters += addParameters(db, {207, 116, 117, 118});
    c.columns += addColumns(db, 11);

    c.gridRows += addGridRow(db, stock, jian, jianCaption, 44);
    c.gridRows += addGridRow(db, QStringLiteral("cqstockbillYCL"), jian, jianCaption, 40);
    c.gridRows += addGridRow(db, QStringLiteral("cqcgbill"), jian, jianCaption, 38);
    c.gridRows += addGridRow(db, QStringLiteral("QUERYSTOCK"), jian, jianCaption, 23);

    c.columns += addColumns(db, 13);
    c.gridRows += addGridRange(db, order, td, tdCaption, 4, 47, edFloat);
    c.gridRows += addGridRange(db, QStringLiteral("销售查单-订单"), td, tdCaption, 4, 38);

    c.modules += seed::module(db, 1163, 2, QStringLiteral("车号送货汇总明细表"), 29, 29, 18);
    c.permissions += seed::permission(db, 116310, 1163, QStringLiteral("车号送货汇总明细表-查看"), 1);
    c.permissions += seed::permission(db, 116313, 1163, QStringLiteral("车号送货汇总明细表-打印(导出)"), 2);

    c.columns += addColumns(db, 16);
    c.parameters += addParameters(db, {208});
    return c;
}

UpgradeCounts UpgradeDatabase(const QSqlDatabase& db)
{
    Transaction t(db);
    t.lock(seed::lockName());
    const UpgradeCounts c = RunUpgradeSteps(db);
    t.commit();
    return c;
}

UpgradeCounts UpgradeDatabase()
{
    return UpgradeDatabase(sql::defaultDb());
}
