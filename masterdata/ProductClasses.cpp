/*
 * Keeps the class tree in cqproductclass and makes bulk changes to the products filed under a
 * class. DeleteClass, SaveTopClass and SaveSubClass share one shape: open a Transaction, test the
 * rule, write, commit. A refusal returns before the first write and never reaches the commit. The
 * helpers in the unnamed namespace take the caller's Transaction, so key, index and insert belong
 * to the same unit of work. The product actions at the end are single statements without a test of
 * their own.
 */
#include "ProductClasses.h"

#include "Lookups.h"
#include "Sql.h"

namespace productclasses {

namespace {

const QString kClassTable = QStringLiteral("cqproductclass");

// The maximum is null when the parent has no children, so the first child gets 1. Siblings with 1,
// 2 and 5 give 6: gaps are not refilled.
qint32 nextIndex(Transaction& t, qint32 parentId)
{
    const QVariant v = sql::scalar(t.db(), QStringLiteral("select max(FIndex) from cqproductclass where FParentID=:p"),
                                   {{QStringLiteral("p"), parentId}});
    return v.isNull() ? 1 : v.toInt() + 1;
}

// Another class of the same level with exactly this name.
bool nameUsed(Transaction& t, bool topLevel, const QString& name, bool isNew, qint32 classId)
{
    // Sub-classes are compared across all parents, but never with top classes, so a top class and
    // a sub-class may share a name.
    QString statement = QStringLiteral("select count(*) from cqproductclass where %1 and FName=:name")
                            .arg(topLevel ? QStringLiteral("FParentID=0") : QStringLiteral("FParentID<>0"));
    Binds b{{QStringLiteral("name"), name}};
    // A rename leaves its own row out of the count; otherwise saving a class with its name
    // unchanged would be refused as used.
    if (!isNew) {
        statement += QStringLiteral(" and FClassID<>:id");
        b.insert(QStringLiteral("id"), classId);
    }
    return sql::scalar(t.db(), statement, b).toInt() > 0;
}

// Stores the name as given and does not commit: callers trim it, test it with nameUsed and commit
// afterwards.
qint32 insertClass(Transaction& t, qint32 parentId, const QString& name)
{
    const qint32 id = qint32(t.nextKey(kClassTable, QStringLiteral("FClassID")));
    sql::exec(t.db(),
              QStringLiteral("insert into cqproductclass(FClassID,FParentID,FName,FHide,FIndex) "
                             "values(:id,:parent,:name,0,:index)"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("parent"), parentId},
               {QStringLiteral("name"), name},
               {QStringLiteral("index"), nextIndex(t, parentId)}});
    return id;
}

} // namespace

const DeleteWords& BrowserDeleteWords()
{
    // The texts follow the field order of DeleteWords. Each head ends with 【 and its tail starts
    // with 】, so the class name lands between the brackets.
    static const DeleteWords w{QStringLiteral("物料大类【"), QStringLiteral("】下存在物料分类，不能删除此物料大类！"),
                               QStringLiteral("物料分类【"), QStringLiteral("】下存在物料规格，不能删除此物料分类！"),
                               QStringLiteral("物料大类必须至少有一个，不能删除最后一个物料大类！")};
    return w;
}

const DeleteWords& PickerDeleteWords()
{
    static const DeleteWords w{QStringLiteral("产品大类【"), QStringLiteral("】下存在产品分类，不能删除此产品大类！"),
                               QStringLiteral("产品分类【"), QStringLiteral("】下存在产品规格，不能删除此产品分类！"),
                               QString()};
    return w;
}

// The tests go by classId alone; the name only fills the text. The first match wins, so a class
// with both sub-classes and products is refused for its sub-classes.
QString DeleteRefusal(qint32 classId, const QString& name, const DeleteWords& words)
{
    const Binds id{{QStringLiteral("id"), classId}};
    if (GetRecordCountOf(kClassTable, QStringLiteral("FClassID"), QStringLiteral(" where FParentID=:id"), id) > 0)
        return words.subClassesExist + name + words.subClassesExistTail;
    if (GetRecordCountOf(QStringLiteral("cqproduct"), QStringLiteral("FModelID"), QStringLiteral(" where FClassID=:id"),
                         id)
        > 0)
        return words.productsExist + name + words.productsExistTail;
    if (!words.lastTopClass.isEmpty()) {
        const qint32 parent =
            sql::scalar(QStringLiteral("select FParentID from cqproductclass where FClassID=:id"), id).toInt();
        // The count includes the class itself, so 1 means that no other top class would remain;
        // with 2 the delete may go ahead.
        if (parent == 0
            && GetRecordCountOf(kClassTable, QStringLiteral("FClassID"), QStringLiteral(" where FParentID=0")) == 1)
            return words.lastTopClass;
    }
    return QString();
}

QString DeleteClass(qint32 classId, const QString& name, const DeleteWords& words)
{
    Transaction t;
    // Tested again inside the transaction: the window's earlier test may be stale.
    const QString refusal = DeleteRefusal(classId, name, words);
    if (!refusal.isEmpty())
        return refusal;
    sql::exec(t.db(), QStringLiteral("delete from cqproductclass where FClassID=:id"),
              {{QStringLiteral("id"), classId}});
    t.commit();
    return QString();
}

// newId is written only for a new class; a rename or a refusal leaves the caller's variable
// untouched. It is filled before the commit, so use it only once Saved is returned.
SaveResult SaveTopClass(bool isNew, qint32 classId, const QString& name, qint32* newId)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return SaveResult::BlankName;
    Transaction t;
    if (nameUsed(t, true, n, isNew, classId))
        return SaveResult::NameUsed;
    if (isNew) {
        const qint32 id = insertClass(t, 0, n);
        if (newId)
            *newId = id;
    } else {
        sql::exec(t.db(), QStringLiteral("update cqproductclass set FName=:name where FClassID=:id"),
                  {{QStringLiteral("name"), n}, {QStringLiteral("id"), classId}});
    }
    t.commit();
    return SaveResult::Saved;
}

SaveResult SaveSubClass(bool isNew, qint32 classId, const QString& name, qint32 topClassId, qint32* newId)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return SaveResult::BlankName;
    // 0 is the parent value that marks a top class, so letting it through would file the sub-class
    // at the top level.
    if (topClassId == 0)
        return SaveResult::NoTopClass;
    Transaction t;
    if (nameUsed(t, false, n, isNew, classId))
        return SaveResult::NameUsed;
    if (isNew) {
        const qint32 id = insertClass(t, topClassId, n);
        if (newId)
            *newId = id;
    } else {
        // Name and parent are always written together, so a plain rename must pass the present
        // parent as topClassId.
        sql::exec(
            t.db(), QStringLiteral("update cqproductclass set FName=:name,FParentID=:parent where FClassID=:id"),
            {{QStringLiteral("name"), n}, {QStringLiteral("parent"), topClassId}, {QStringLiteral("id"), classId}});
    }
    t.commit();
    return SaveResult::Saved;
}

void MoveProduct(qint32 modelId, qint32 classId)
{
    sql::exec(QStringLiteral("update cqproduct set FClassID=:class where FModelID=:id"),
              {{QStringLiteral("class"), classId}, {QStringLiteral("id"), modelId}});
}

int SetClassUnit(qint32 classId, const QString& unit)
{
    return sql::execAffected(QStringLiteral("update cqproduct set FUnit=:unit where FClassID=:class"),
                             {{QStringLiteral("unit"), unit}, {QStringLiteral("class"), classId}});
}

int SetClassProductName(qint32 classId, const QString& name)
{
    // A null QString may be bound as SQL NULL; the non-null empty string stores a blank name
    // instead.
    return sql::execAffected(
        QStringLiteral("update cqproduct set FName=:name where FClassID=:class"),
        {{QStringLiteral("name"), name.isNull() ? QStringLiteral("") : name}, {QStringLiteral("class"), classId}});
}

// Once these rows are gone, DeleteRefusal no longer finds products in the class.
int DeleteClassProducts(qint32 classId)
{
    return sql::execAffected(QStringLiteral("delete from cqproduct where FClassID=:class"),
                             {{QStringLiteral("class"), classId}});
}

} // namespace productclasses
