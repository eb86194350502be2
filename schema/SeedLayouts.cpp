/*
 * Writes the seed rows to the database, probing for each row by its key and inserting it only if
 * absent. The functions in namespace seed do the work and open no transaction, so they can be
 * combined inside a caller's. SeedGridLayout(), SeedSaleBillHeaderTexts() and
 * SeedAuditPermissions() wrap them in run(), which adds the transaction and the lock.
 * SeedMissingListLayouts() calls them directly, because it already runs inside the upgrade's
 * transaction. Counts of inserted rows are added up on the way back.
 */
#include "SeedLayouts.h"

#include "PermissionCatalog.h"

#include <QSet>
#include <QSqlQuery>

namespace {

// The rows of this layout carry no field name; they are told apart by FCOLID alone, which is the
// label number.
const QString kHeaderLayout = QStringLiteral("送货单表头文字");

// The captions of the delivery-note header labels, by label number.
const char* const kHeaderCaptions[] = {
    "送货单号:", "客户名称:", "客户地址:", "联系电话:", "联系人:",   "自编单号:", "订单号码:", "合同号码:",
    "发票号码:", "送货日期:", "出货仓库:", "单据备注:", "打印人员:", "客户传真:", "制单人员:", "付款方式:",
    "业务人员:", "送货司机:", "送货地址:", "车牌:",     "备注1:",    "备注2:",    "备注3:",    "备注4:",
};

// One seed procedure as a run of its own: one transaction, the run-wide lock.
template <typename F>
int run(const QSqlDatabase& db, F body)
{
    // Opened before the body so that the probes and the inserts they decide on belong to one
    // transaction. If the body throws, commit() is not reached.
    Transaction t(db, seed::lockName());
    const int n = body();
    t.commit();
    return n;
}

// Expects a "select count(*)" statement; a result that does not convert to a number counts as 0,
// that is, as not there.
bool exists(const QSqlDatabase& db, const QString& statement, const Binds& binds)
{
    return sql::scalar(db, statement, binds).toLongLong() > 0;
}

} // namespace

namespace seed {

QString lockName()
{
    return QStringLiteral("merlo-upgrade");
}

// A row found for the field is left as it is, even if its column number or caption differs from
// the arguments.
int gridRow(const QSqlDatabase& db, const QString& layout, const QString& field, const QString& caption, int width,
            int colId, const QString& editor)
{
    const Binds key = {{QStringLiteral("t"), layout}, {QStringLiteral("f"), field}};
    if (exists(db,
               QStringLiteral("select count(*) from picxGridsetting where %1 and %2")
                   .arg(sql::ciEq(QStringLiteral("ftablename"), QStringLiteral("t")),
                        sql::ciEq(QStringLiteral("ffieldname"), QStringLiteral("f"))),
               key))
        return 0;
    Binds b = key;
    b.insert(QStringLiteral("c"), caption);
    b.insert(QStringLiteral("w"), width);
    b.insert(QStringLiteral("n"), colId);
    // Without an editor the insert leaves FEDITORTYPE out, so the column takes its database
    // default and not an empty string.
    if (editor.isEmpty()) {
        sql::exec(db,
                  QStringLiteral("insert into picxGridsetting (ftablename, ffieldname, fshowname, FStr1, fwidth, "
                                 "FCOLID, findex) values (:t, :f, :c, :c, :w, :n, :n)"),
                  b);
    } else {
        b.insert(QStringLiteral("e"), editor);
        sql::exec(db,
                  QStringLiteral("insert into picxGridsetting (ftablename, ffieldname, fshowname, FStr1, fwidth, "
                                 "FCOLID, findex, FEDITORTYPE) values (:t, :f, :c, :c, :w, :n, :n, :e)"),
                  b);
    }
    return 1;
}

// The position advances for columns that exist already too, so a missing row gets its number from
// the list: if only the third column is absent, it is written with FCOLID 3.
int layout(const QSqlDatabase& db, const SeedLayout& l)
{
    int added = 0;
    int position = 0;
    for (const SeedColumn& c : l.columns)
        added += gridRow(db, l.name, c.field, c.caption, c.width, ++position);
    return added;
}

QHash<QString, QStringList> layoutFields(const QSqlDatabase& db, const QStringList& names)
{
    Binds binds;
    const QString marks = sql::bindList(binds, QStringLiteral("l"), names, QStringLiteral("UPPER(%1)"));
    QHash<QString, QStringList> fields;
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("select UPPER(ftablename), ffieldname from picxGridsetting "
                                           "where UPPER(ftablename) in (%1)")
                                .arg(marks),
                            binds);
    // A row without a field name still creates its layout's key, which is how the header captions
    // are recognised as present.
    while (q.next())
        fields[q.value(0).toString()] << q.value(1).toString();
    return fields;
}

// Compares without letter case. "销售查单-订单" holding just FTDQty1 to FTDQty4 gives true; one more
// field such as fbillno gives false. An empty list gives true.
bool holdsOnlyUpgradeRows(const QString& layout, const QStringList& fields)
{
    QSet<QString> upgraded;
    for (const UpgradeGridRow& g : upgradeGridRows()) {
        if (g.layout.compare(layout, Qt::CaseInsensitive) == 0)
            upgraded << g.field.toLower();
    }
    for (const QString& field : fields) {
        if (!upgraded.contains(field.toLower()))
            return false;
    }
    return true;
}

// Numbers the captions 1 to 24 by their place in kHeaderCaptions, counting those skipped as well.
// A caption put in the middle of the array would shift the numbers of all after it.
int headerTexts(const QSqlDatabase& db)
{
    int added = 0;
    int colId = 0;
    for (const char* caption : kHeaderCaptions) {
        ++colId;
        const Binds key = {{QStringLiteral("t"), kHeaderLayout}, {QStringLiteral("n"), colId}};
        if (exists(db, QStringLiteral("select count(*) from picxGridsetting where ftablename = :t and FCOLID = :n"),
                   key))
            continue;
        Binds b = key;
        b.insert(QStringLiteral("c"), QString::fromUtf8(caption));
        sql::exec(db,
                  QStringLiteral("insert into picxGridsetting (ftablename, fshowname, FStr1, FCOLID, findex) "
                                 "values (:t, :c, :c, :n, :n)"),
                  b);
        ++added;
    }
    return added;
}

// Only the id is probed: an existing right keeps its name, module and index, and whether the
// module exists is not checked.
int permission(const QSqlDatabase& db, int id, int moduleId, const QString& name, int index)
{
    if (exists(db, QStringLiteral("select count(*) from cq_ModulePermission where FPerssionID = :id"),
               {{QStringLiteral("id"), id}}))
        return 0;
    sql::exec(db,
              QStringLiteral("insert into cq_ModulePermission (FPerssionID, FModuleID, FName, FIndex) "
                             "values (:id, :m, :name, :ix)"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("m"), moduleId},
               {QStringLiteral("name"), name},
               {QStringLiteral("ix"), index}});
    return 1;
}

int module(const QSqlDatabase& db, int id, int parentId, const QString& name, int icon1, int icon2, int index)
{
    if (exists(db, QStringLiteral("select count(*) from cq_Module where FModuleID = :id"),
               {{QStringLiteral("id"), id}}))
        return 0;
    sql::exec(db,
              QStringLiteral("insert into cq_Module (FModuleID, FParentID, FName, FICON1, FICON2, FIndex) "
                             "values (:id, :p, :name, :i1, :i2, :ix)"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("p"), parentId},
               {QStringLiteral("name"), name},
               {QStringLiteral("i1"), icon1},
               {QStringLiteral("i2"), icon2},
               {QStringLiteral("ix"), index}});
    return 1;
}

int auditPermissions(const QSqlDatabase& db)
{
    // The audit right (action 30) of every bill module, as the catalogue
    // names and places it.
    int added = 0;
    for (const PermissionDef& p : permissionCatalogue()) {
        // The last two digits of an id are the action, so an id such as 1230 passes: 1230 % 100 =
        // 30.
        if (p.id % 100 == right::Audit)
            added += permission(db, p.id, p.moduleId, p.name, p.index);
    }
    return added;
}

} // namespace seed

int SeedGridLayout(const QString& name, const QSqlDatabase& db)
{
    const SeedLayout* l = seedLayout(name);
    // An unknown name returns 0 before run() is called, so no transaction is opened and no lock is
    // taken.
    return l ? run(db, [&] { return seed::layout(db, *l); }) : 0;
}
int SeedSaleBillHeaderTexts(const QSqlDatabase& db)
{
    return run(db, [&] { return seed::headerTexts(db); });
}
int SeedMissingListLayouts(const QSqlDatabase& db)
{
    QStringList names{kHeaderLayout};
    for (const SeedLayout& l : seedLayouts())
        names << l.name;
    // Reads what all layouts hold once, before anything is written, so the decisions below rest on
    // the state before this call.
    const QHash<QString, QStringList> held = seed::layoutFields(db, names);
    // All or nothing: a single header row is enough to skip the captions, unlike
    // SeedSaleBillHeaderTexts(), which fills each gap.
    int written = held.contains(kHeaderLayout.toUpper()) ? 0 : seed::headerTexts(db);
    for (const SeedLayout& l : seedLayouts()) {
        // A layout without rows is not in the hash; value() then gives an empty list and the
        // layout is written in full.
        if (seed::holdsOnlyUpgradeRows(l.name, held.value(l.name.toUpper())))
            written += seed::layout(db, l);
    }
    return written;
}

int SeedAuditPermissions(const QSqlDatabase& db)
{
    return run(db, [&] { return seed::auditPermissions(db); });
}
