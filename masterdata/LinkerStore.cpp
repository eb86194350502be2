#include "LinkerStore.h"

#include "Lookups.h"
#include "MasterListQuery.h"
#include "Sql.h"

#include <QSqlRecord>

namespace linkers {

namespace {

const QString kTable = QStringLiteral("piperlink");

QSqlQuery list(const QStringList& fields, const QString& where, const Binds& binds, const QString& order)
{
    return sql::exec(QStringLiteral("select %1 from piperlink where FParentID <> 0 and fhide = 0 and %2 order by %3")
                         .arg(masterlist::SelectList(fields), where, order),
                     binds);
}

} // namespace

const QStringList& UpdateColumns()
{
    static const QStringList cols = {
        "fparentid",  "fgroup",     "fname",      "fchenghu",   "fsex",         "fnickname",       "fprovince",
        "fcity",      "faddress",   "fpostcode",  "ffamilyphone", "fxiaolingtong", "fmobile",       "fblog",
        "fperhttp",   "fcompany",   "fdepartment", "fduty",     "fofficephone", "fofficefax",      "fhttp",
        "fcompanyaddress", "fpeiou", "fbirthday", "fchengyuan", "fmemory",      "ffirstdate",      "faihao",
        "ftechang",   "femail",     "fqq",        "fmsn",       "fmemo"};
    return cols;
}

const QStringList& InsertColumns()
{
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
    Values v;
    QSqlQuery q = sql::exec(QStringLiteral("select * from piperlink where FItemID = :id"), {{QStringLiteral("id"), itemId}});
    if (!q.next())
        return v;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i).toLower();
        if (name != QLatin1String("fphoto"))
            v.insert(name, FieldText(q.value(i)));
    }
    return v;
}

SaveResult SaveLinker(const Values& input, bool isNew, qint32 itemId, qint32 parentId, const QDate& today)
{
    Values v;
    for (auto it = input.begin(); it != input.end(); ++it)
        v.insert(it.key().toLower(), it.value().trimmed());
    SaveResult r;
    if (v.value(QStringLiteral("fname")).isEmpty()) {
        r.ok = false;
        r.message = QStringLiteral("请输入【姓名】。");
        return r;
    }
    Transaction tx;
    tx.lock(kTable);
    const QStringList& cols = isNew ? InsertColumns() : UpdateColumns();
    Binds b;
    for (const QString& c : cols)
        b.insert(c, v.value(c, QStringLiteral("")));
    b.insert(QStringLiteral("fparentid"), parentId);
    if (isNew) {
        b.insert(QStringLiteral("fadddate"), today.toString(QStringLiteral("yyyy-MM-dd")));
        b.insert(QStringLiteral("fhide"), 0);
        b.insert(QStringLiteral("findex"), GetNextID(kTable, QStringLiteral("FIndex"), QStringLiteral(" where FParentID = :p"),
                                                     {{QStringLiteral("p"), parentId}})
                                               .toLongLong());
        QStringList params;
        for (const QString& c : cols)
            params << QLatin1Char(':') + c;
        sql::exec(QStringLiteral("insert into piperlink (%1) values (%2)").arg(cols.join(QLatin1Char(',')), params.join(QLatin1Char(','))), b);
    } else {
        QStringList sets;
        for (const QString& c : cols)
            sets << QStringLiteral("%1 = :%1").arg(c);
        b.insert(QStringLiteral("id"), itemId);
        sql::exec(QStringLiteral("update piperlink set %1 where FItemID = :id").arg(sets.join(QLatin1Char(','))), b);
    }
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
    return bytes.isEmpty() ? QByteArray() : bytes;
}

bool SaveLinkerPhoto(qint32 itemId, const QByteArray& bytes, QString* error)
{
    try {
        const int n = sql::execAffected(QStringLiteral("update piperlink set FPhoto = :p where FItemID = :id and FParentID <> 0"),
                                        {{QStringLiteral("p"), bytes}, {QStringLiteral("id"), itemId}});
        if (n == 1)
            return true;
        if (error)
            *error = QStringLiteral("该联系人已不存在。");
    } catch (const DbError& e) {
        if (error)
            *error = e.message();
    }
    return false;
}

void ClearLinkerPhoto(qint32 itemId)
{
    sql::exec(QStringLiteral("update piperlink set FPhoto = NULL where FItemID = :id"), {{QStringLiteral("id"), itemId}});
}

QSqlQuery ClassList(const QStringList& fields, qint32 classId)
{
    return list(fields, QStringLiteral("FParentID = :p"), {{QStringLiteral("p"), classId}}, QStringLiteral("findex asc"));
}

QSqlQuery Search(const QStringList& fields, const QString& text)
{
    const masterlist::WordSearch s = masterlist::BuildWordSearch(text, SearchColumns());
    return list(fields, s.isEmpty() ? QStringLiteral("1 = 0") : s.condition, s.binds, QStringLiteral("FItemID asc"));
}

} // namespace linkers
