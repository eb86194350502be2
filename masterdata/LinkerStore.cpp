/*
 * Binds the shared record functions to the table piperlink and adds what is special to people: the
 * required name and the photo. Text columns go through flatrecords, where the column lists decide
 * what is written. The photo is read, stored and cleared by separate statements, so saving a
 * person's text leaves it alone. Both list queries pass through one helper and show visible
 * records only.
 */
#include "LinkerStore.h"

#include "FlatRecords.h"
#include "MasterListQuery.h"
#include "Sql.h"

namespace linkers {

namespace {

const QString kTable = QStringLiteral("piperlink");

QSqlQuery list(const QStringList& fields, const QString& where, const Binds& binds, const QString& order)
{
    return flatrecords::Visible(kTable, fields, where, binds, order);
}

} // namespace

const QStringList& UpdateColumns()
{
    // These names serve as columns, as parameters and as keys into the editor's values, so they
    // stay in lower case.
    static const QStringList cols = {
        "fparentid",       "fgroup",   "fname",       "fchenghu",     "fsex",          "fnickname",  "fprovince",
        "fcity",           "faddress", "fpostcode",   "ffamilyphone", "fxiaolingtong", "fmobile",    "fblog",
        "fperhttp",        "fcompany", "fdepartment", "fduty",        "fofficephone",  "fofficefax", "fhttp",
        "fcompanyaddress", "fpeiou",   "fbirthday",   "fchengyuan",   "fmemory",       "ffirstdate", "faihao",
        "ftechang",        "femail",   "fqq",         "fmsn",         "fmemo"};
    return cols;
}

const QStringList& InsertColumns()
{
    // The three added columns get their values in flatrecords::Write when a record is new; an
    // update leaves them as they are.
    static const QStringList cols = UpdateColumns() + QStringList{"fadddate", "fhide", "findex"};
    return cols;
}

const QStringList& SearchColumns()
{
    static const QStringList cols = {"fname", "ffamilyphone", "fxiaolingtong", "fmobile"};
    return cols;
}

Values LoadLinker(qint32 itemId)
{
    // The photo is bytes, not text, and has its own loader.
    return flatrecords::Load(kTable, itemId, QStringLiteral("fphoto"));
}

SaveResult SaveLinker(const Values& input, bool isNew, qint32 itemId, qint32 parentId, const QDate& today)
{
    const Values v = flatrecords::Normalised(input);
    SaveResult r;
    // The values are trimmed by now, so a name of spaces counts as blank and is refused before the
    // table is locked.
    if (v.value(QStringLiteral("fname")).isEmpty()) {
        r.ok = false;
        r.message = QStringLiteral("请输入【姓名】。");
        return r;
    }
    Transaction tx;
    tx.lock(kTable);
    r.itemId = flatrecords::Write(kTable, isNew ? InsertColumns() : UpdateColumns(), v, isNew, itemId, parentId, today);
    tx.commit();
    return r;
}

QByteArray LoadLinkerPhoto(qint32 itemId)
{
    const QVariant v = sql::scalar(QStringLiteral("select FPhoto from piperlink where FItemID = :id"),
                                   {{QStringLiteral("id"), itemId}});
    if (!v.isValid() || v.isNull())
        return {};
    const QByteArray bytes = v.toByteArray();
    // A stored but empty photo also becomes a null array, so callers need a single test for "no
    // photo".
    return bytes.isEmpty() ? QByteArray() : bytes;
}

bool SaveLinkerPhoto(qint32 itemId, const QByteArray& bytes, QString* error)
{
    try {
        // One changed row means stored. The count is 0 when the id is gone or belongs to a class
        // row.
        const int n = sql::execAffected(
            QStringLiteral("update piperlink set FPhoto = :p where FItemID = :id and FParentID <> 0"),
            {{QStringLiteral("p"), bytes}, {QStringLiteral("id"), itemId}});
        if (n == 1)
            return true;
        if (error)
            *error = QStringLiteral("该联系人已不存在。");
    } catch (const DbError& e) {
        // A DbError becomes text here instead of reaching the caller; `error` may be null.
        if (error)
            *error = sql::saveFailureText(e, QString());
    }
    return false;
}

void ClearLinkerPhoto(qint32 itemId)
{
    sql::exec(QStringLiteral("update piperlink set FPhoto = NULL where FItemID = :id"),
              {{QStringLiteral("id"), itemId}});
}

QSqlQuery ClassList(const QStringList& fields, qint32 classId)
{
    return list(fields, QStringLiteral("FParentID = :p"), {{QStringLiteral("p"), classId}},
                QStringLiteral("findex asc"));
}

QSqlQuery Search(const QStringList& fields, const QString& text)
{
    const masterlist::WordSearch s = masterlist::BuildWordSearch(text, SearchColumns());
    // A text without words finds nothing, where an empty condition would not form a valid
    // statement.
    return list(fields, s.isEmpty() ? QStringLiteral("1 = 0") : s.condition, s.binds, QStringLiteral("FItemID asc"));
}

} // namespace linkers
