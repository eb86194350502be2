/*
 * Reads and writes six small name tables with one set of SQL statements, steered by a fixed
 * description of each list. A tree node text is looked up to get its description, which supplies
 * the table name and, for two lists, an extra column. Saving checks the input first, then tests
 * the name and writes within one transaction, and reports a refusal as text. An empty text means
 * saved.
 */
#include "AssistantLists.h"

#include "Lookups.h"
#include "Sql.h"

namespace assistant {

namespace {

const QString kBlankName = QStringLiteral("必须输入【名称】！");
// RefusalConcernsList recognises this refusal by its text, so Save must return it unchanged.
const QString kNoType = QStringLiteral("必须选择【仓库类型】！");
const QString kNameUsed = QStringLiteral("【名称】已经使用，请重新输入！");

// The extra column's name goes straight into the SQL text. An empty result tells Rows and Save
// that the table has just FItemID and FName.
QString extraColumn(const ListKind& list)
{
    switch (list.extra) {
    case Extra::WarehouseType:
        return QStringLiteral("FType");
    case Extra::Warehouse:
        return QStringLiteral("FStock");
    case Extra::None:
        break;
    }
    return {};
}

} // namespace

const QList<ListKind>& Lists()
{
    // Table names cannot be bound as values, so they are inserted into the statements from this
    // list and must never come from user input.
    static const QList<ListKind> lists{
        {QStringLiteral("计量单位"), QStringLiteral("cqunit"), Extra::None, {}},
        {QStringLiteral("颜色设置"), QStringLiteral("cqcolor"), Extra::None, {}},
        {QStringLiteral("包装设置"), QStringLiteral("cqpack"), Extra::None, {}},
        {QStringLiteral("部门设置"), QStringLiteral("cqdepartment"), Extra::None, {}},
        {QStringLiteral("仓库设置"), QStringLiteral("cqstock"), Extra::WarehouseType, QStringLiteral("仓库类别")},
        {QStringLiteral("仓位设置"), QStringLiteral("cqstockplace"), Extra::Warehouse, QStringLiteral("所属仓库")},
    };
    return lists;
}

// The pointer leads into the static list and stays valid while the program runs; the caller must
// not delete it.
const ListKind* ListOf(const QString& node)
{
    for (const ListKind& l : Lists()) {
        if (l.node == node)
            return &l;
    }
    return nullptr;
}

const QStringList& WarehouseTypes()
{
    static const QStringList types{QStringLiteral("产品类型"), QStringLiteral("材料类型")};
    return types;
}

QList<Entry> Rows(const ListKind& list)
{
    const QString extra = extraColumn(list);
    QSqlQuery q = sql::exec(QStringLiteral("select FItemID, FName%1 from %2 order by FItemID asc")
                                .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra, list.table));
    QList<Entry> out;
    // The third value is read only when the query selected it; otherwise the entry's extra text
    // stays empty.
    while (q.next())
        out.append({FieldText(q.value(0)), FieldText(q.value(1)), extra.isEmpty() ? QString() : FieldText(q.value(2))});
    return out;
}

QStringList WarehouseNames()
{
    QStringList out;
    QSqlQuery q = sql::exec(QStringLiteral("select FName from cqstock order by FItemID"));
    while (q.next())
        out << FieldText(q.value(0));
    return out;
}

QString Save(const ListKind& list, bool isNew, const QString& itemId, const QString& typedName, const QString& extra)
{
    const QString name = typedName.trimmed();
    if (name.isEmpty())
        return kBlankName;
    // The type must equal one of the two texts letter for letter.
    if (list.extra == Extra::WarehouseType && !WarehouseTypes().contains(extra))
        return kNoType;
    Transaction tx;
    // The first row of that name, its own row left out; equal letter for letter.
    Binds b{{QStringLiteral("n"), name}};
    QString cond = QStringLiteral(" where FName = :n");
    if (!isNew) {
        cond += QStringLiteral(" and FItemID <> :id");
        b.insert(QStringLiteral("id"), itemId.toLongLong());
    }
    // The database may match more loosely than ==, for example without regard to letter case: if
    // it returns "PCS" for a typed "pcs", that is no clash. The name is not empty here, so an
    // empty answer never counts as one.
    if (GetFieldValue(list.table, QStringLiteral("FName"), cond, b) == name)
        return kNameUsed;
    const QString col = extraColumn(list);
    if (isNew) {
        // The key is taken inside the transaction that also inserts the row, and only after the
        // name has passed.
        const qint64 id = tx.nextKey(list.table, QStringLiteral("FItemID"));
        if (col.isEmpty())
            sql::exec(QStringLiteral("insert into %1 (FItemID, FName) values (:id, :n)").arg(list.table),
                      {{QStringLiteral("id"), id}, {QStringLiteral("n"), name}});
        else
            sql::exec(QStringLiteral("insert into %1 (FItemID, FName, %2) values (:id, :n, :x)").arg(list.table, col),
                      {{QStringLiteral("id"), id}, {QStringLiteral("n"), name}, {QStringLiteral("x"), extra}});
    } else {
        Binds u{{QStringLiteral("id"), itemId.toLongLong()}, {QStringLiteral("n"), name}};
        if (col.isEmpty()) {
            sql::exec(QStringLiteral("update %1 set FName = :n where FItemID = :id").arg(list.table), u);
        } else {
            u.insert(QStringLiteral("x"), extra);
            sql::exec(QStringLiteral("update %1 set FName = :n, %2 = :x where FItemID = :id").arg(list.table, col), u);
        }
    }
    tx.commit();
    return {};
}

bool RefusalConcernsList(const QString& refusal)
{
    return refusal == kNoType;
}

// The id is bound as a number, and an id text that is no number becomes 0. A single statement
// needs no Transaction here.
void Delete(const ListKind& list, const QString& itemId)
{
    sql::exec(QStringLiteral("delete from %1 where FItemID = :id").arg(list.table),
              {{QStringLiteral("id"), itemId.toLongLong()}});
}

} // namespace assistant
