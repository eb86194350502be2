/*
 * Keeps classes and their records in one table, told apart by FParentID: 0 marks a class row,
 * another value names the class a record sits in. Saving and deleting a class open a Transaction
 * and lock the table before testing, so the tests and the write see the same rows. A refusal comes
 * back as text and leaves before the commit. The record functions are single statements whose
 * where clause uses FParentID to keep class rows out.
 */
#include "FlatClasses.h"

#include "KeptReadings.h"
#include "Lookups.h"
#include "Sql.h"

namespace flatclasses {

QString TableName(Table t)
{
    // This name is pasted into statement text, so it must stay a fixed one; values travel as
    // binds.
    return t == Table::Customer ? QStringLiteral("picuslink") : QStringLiteral("piperlink");
}

SaveResult SaveClass(Table t, bool isNew, qint32 classId, const QString& name)
{
    SaveResult r;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        r.kind = SaveResult::BlankName;
        r.message = QStringLiteral("必须输入【分类名称】！");
        return r;
    }
    const QString table = TableName(t);
    Transaction tx;
    // Locked before the name test and the key: otherwise two machines could both find a name free
    // or take the same FItemID.
    tx.lock(table);
    Binds probe{{QStringLiteral("name"), trimmed}};
    QString statement = QStringLiteral("select FName from %1 where FParentID = 0 and FName = :name").arg(table);
    // An edit leaves its own row out of the test, so an unchanged name is accepted.
    if (!isNew) {
        statement += QStringLiteral(" and FItemID <> :id");
        probe.insert(QStringLiteral("id"), classId);
    }
    QSqlQuery q = sql::exec(statement, probe);
    // The database may compare more loosely than QString, for example ignoring case, so the exact
    // comparison here decides.
    while (q.next()) {
        if (q.value(0).toString() == trimmed) {
            r.kind = SaveResult::NameUsed;
            r.message = QStringLiteral("【分类名称】已经使用，请重新输入！");
            return r;
        }
    }
    if (isNew) {
        // The key counts over the whole table because classes and records share FItemID; the index
        // counts class rows alone.
        const qint64 id = tx.nextKey(table, QStringLiteral("FItemID"));
        const QString index = GetNextID(table, QStringLiteral("FIndex"), QStringLiteral(" where FParentID = 0"));
        sql::exec(QStringLiteral("insert into %1 (FItemID, FParentID, FName, FHide, FIndex) "
                                 "values (:id, 0, :name, 0, :idx)")
                      .arg(table),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("name"), trimmed},
                   {QStringLiteral("idx"), index.toLongLong()}});
        // The step for the reading below needs the new row's key.
        classId = qint32(id);
    } else {
        sql::exec(QStringLiteral("update %1 set FName = :name where FItemID = :id").arg(table),
                  {{QStringLiteral("name"), trimmed}, {QStringLiteral("id"), classId}});
    }
    // The partners' table keeps each name's reading, its classes' too.
    if (t == Table::Customer)
        readings::WriteRow(tx.db(), table, classId);
    tx.commit();
    return r;
}

QString DeleteRefusal(Table t, qint32 classId, const QString& name)
{
    const QString table = TableName(t);
    // No test on FHide, so hidden records hold a class too.
    const int records = GetRecordCountOf(table, QStringLiteral("FItemID"), QStringLiteral(" where FParentID = :p"),
                                         {{QStringLiteral("p"), classId}});
    if (records > 0) {
        return t == Table::Customer
                   ? QStringLiteral("商户分类【%1】下存在商户名单，不能删除此商户分类！").arg(name)
                   : QStringLiteral("联系人分类【%1】下存在联系人名单，不能删除此联系人分类！").arg(name);
    }
    // The count includes the class being deleted: with two classes it may go, with one it is
    // refused.
    if (t == Table::Customer
        && GetRecordCountOf(table, QStringLiteral("FItemID"), QStringLiteral(" where FParentID = 0")) <= 1)
        return QStringLiteral("商户分类必须至少有一个，不能删除最后一个商户分类！");
    return {};
}

QString DeleteClass(Table t, qint32 classId, const QString& name)
{
    const QString table = TableName(t);
    Transaction tx;
    tx.lock(table);
    // Tested again under the lock: another machine may have filed a record
    // in the class since the window asked.
    const QString refusal = DeleteRefusal(t, classId, name);
    if (!refusal.isEmpty())
        return refusal;
    sql::exec(QStringLiteral("delete from %1 where FItemID = :id and FParentID = 0").arg(table),
              {{QStringLiteral("id"), classId}});
    tx.commit();
    return {};
}

int DeleteClassRecords(Table t, qint32 classId)
{
    // Pass a class's own FItemID; 0 is the mark of the class rows.
    return sql::execAffected(QStringLiteral("delete from %1 where FParentID = :p").arg(TableName(t)),
                             {{QStringLiteral("p"), classId}});
}

void MoveRecord(Table t, qint32 itemId, qint32 classId)
{
    // The test on FParentID keeps a class row from being turned into a record.
    sql::exec(QStringLiteral("update %1 set FParentID = :p where FItemID = :id and FParentID <> 0").arg(TableName(t)),
              {{QStringLiteral("p"), classId}, {QStringLiteral("id"), itemId}});
}

void DeleteRecord(Table t, qint32 itemId)
{
    sql::exec(QStringLiteral("delete from %1 where FItemID = :id and FParentID <> 0").arg(TableName(t)),
              {{QStringLiteral("id"), itemId}});
}

qint32 ClassOf(Table t, qint32 itemId)
{
    return GetFieldValue(TableName(t), QStringLiteral("FParentID"), QStringLiteral(" where FItemID = :id"),
                         {{QStringLiteral("id"), itemId}})
        .toInt();
}

} // namespace flatclasses
