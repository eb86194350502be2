/*
 * Reads and updates the rows of cqStockBillType. Checking and writing are separate calls:
 * SaveBillType tests nothing itself, so a caller runs CheckBillType first with the same texts.
 * Both trim their input in the same way, so the texts that were tested are the texts that get
 * stored.
 */
#include "BillTypeStore.h"

#include "Sql.h"

namespace billtypes {

QList<BillTypeRow> LoadBillTypeRows()
{
    QList<BillTypeRow> out;
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT FTypeID, FName, FCaptionName, FPrefix, FDescription FROM cqStockBillType "
                       "WHERE FHide = 0 ORDER BY FTypeID"));
    // The positions follow the SELECT list and the braces follow the field order of BillTypeRow,
    // so all three have to change together.
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString()});
    return out;
}

BillTypeRow LoadBillType(int typeId)
{
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT FTypeID, FName, FCaptionName, FPrefix, FDescription FROM cqStockBillType "
                       "WHERE FTypeID = :id"),
        {{QStringLiteral("id"), typeId}});
    // No such row gives typeId 0, the struct's default, by which a caller can tell it from a row
    // whose texts are empty.
    if (!q.next())
        return {};
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toString()};
}

namespace {

// Leaves the edited row itself out of the count; otherwise saving a type with its prefix unchanged
// would be refused as a duplicate of itself. A column name cannot be a bound value, so it goes in
// through arg, while the text is bound.
bool usedByOther(int typeId, const QString& column, const QString& value)
{
    // `column` is one of the two names below, never input.
    return sql::scalar(
               QStringLiteral("SELECT COUNT(*) FROM cqStockBillType WHERE FTypeID <> :id AND %1 = :v").arg(column),
               {{QStringLiteral("id"), typeId}, {QStringLiteral("v"), value}})
               .toLongLong()
           > 0;
}

} // namespace

QString CheckBillType(int typeId, const QString& captionName, const QString& prefix, QString* focus)
{
    const QString name = captionName.trimmed();
    const QString pre = prefix.trimmed();
    const auto refuse = [focus](const char* box, const char* text) {
        if (focus)
            *focus = QString::fromLatin1(box);
        return QString::fromUtf8(text);
    };
    if (name.isEmpty())
        return refuse("edcaptionname", "必须输入【显示名称】！");
    if (pre.isEmpty())
        return refuse("edprefix", "必须输入【编号前缀】！");
    // The queries come after both empty tests, so they run with real text only.
    if (usedByOther(typeId, QStringLiteral("FCaptionName"), name))
        return refuse("edcaptionname", "【显示名称】已经使用，请重新输入！");
    if (usedByOther(typeId, QStringLiteral("FPrefix"), pre))
        return refuse("edprefix", "【编号前缀】已经使用，请重新输入！");
    return QString();
}

void SaveBillType(int typeId, const QString& captionName, const QString& prefix, const QString& description)
{
    Transaction t;
    // An id without a row updates nothing and raises no SQL error.
    sql::exec(t.db(),
              QStringLiteral(
                  "UPDATE cqStockBillType SET FCaptionName = :n, FPrefix = :p, FDescription = :d WHERE FTypeID = :id"),
              {{QStringLiteral("n"), captionName.trimmed()},
               {QStringLiteral("p"), prefix.trimmed()},
               {QStringLiteral("d"), description.trimmed()},
               {QStringLiteral("id"), typeId}});
    t.commit();
}

} // namespace billtypes
