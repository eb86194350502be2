/*
 * Reads and writes records of a flat class table as maps from lower-case column name to text. The
 * stores pass their table and column lists; statements are put together from these names, while
 * the values are bound under the column names. Load, Write and Visible first check the table name,
 * since it becomes part of the statement. Write opens no transaction of its own: the caller locks
 * before and commits after.
 */
#include "FlatRecords.h"

#include "Lookups.h"
#include "MasterListQuery.h"
#include "Schema.h"

#include <QSqlRecord>

namespace flatrecords {

namespace {

// Throws DbError, so an unknown name never reaches the database.
void requireKnown(const QString& table)
{
    if (!schema::isKnownTable(table))
        throw DbError(QStringLiteral("unknown table %1").arg(table), QString());
}

} // namespace

Values Load(const QString& table, qint32 itemId, const QString& skip)
{
    requireKnown(table);
    Values v;
    QSqlQuery q = sql::exec(QStringLiteral("select * from %1 where FItemID = :id").arg(table),
                            {{QStringLiteral("id"), itemId}});
    if (!q.next())
        return v;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i).toLower();
        // The column name is already lower case here, so `skip` must be given in lower case to
        // match.
        if (skip.isEmpty() || name != skip)
            v.insert(name, FieldText(q.value(i)));
    }
    return v;
}

Values Normalised(const Values& input)
{
    Values v;
    // Keys that differ only in case fall together, and the later one in map order wins.
    for (auto it = input.begin(); it != input.end(); ++it)
        v.insert(it.key().toLower(), it.value().trimmed());
    return v;
}

qint32 Write(const QString& table, const QStringList& columns, const Values& values, bool isNew, qint32 itemId,
             qint32 parentId, const QDate& today)
{
    requireKnown(table);
    Binds b;
    for (const QString& c : columns)
        b.insert(c, values.value(c, QStringLiteral("")));
    // Set after the loop, so it replaces whatever the editor's values held under this name; the
    // new record's columns below do the same.
    b.insert(QStringLiteral("fparentid"), parentId);
    if (isNew) {
        b.insert(QStringLiteral("fadddate"), today.toString(QStringLiteral("yyyy-MM-dd")));
        b.insert(QStringLiteral("fhide"), 0);
        b.insert(QStringLiteral("findex"),
                 GetNextID(table, QStringLiteral("FIndex"), QStringLiteral(" where FParentID = :p"),
                           {{QStringLiteral("p"), parentId}})
                     .toLongLong());
        QStringList params;
        for (const QString& c : columns)
            params << QLatin1Char(':') + c;
        sql::exec(QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(table, columns.join(QLatin1Char(',')), params.join(QLatin1Char(','))),
                  b);
        // The key is the largest plus one, given under the write lock the
        // caller holds: the largest is this record.
        return sql::scalar(QStringLiteral("select max(FItemID) from %1").arg(table)).toInt();
    }
    {
        QStringList sets;
        // Both markers take the same name: fname becomes "fname = :fname".
        for (const QString& c : columns)
            sets << QStringLiteral("%1 = :%1").arg(c);
        b.insert(QStringLiteral("id"), itemId);
        sql::exec(QStringLiteral("update %1 set %2 where FItemID = :id").arg(table, sets.join(QLatin1Char(','))), b);
    }
    return itemId;
}

QSqlQuery Visible(const QString& table, const QStringList& fields, const QString& where, const Binds& binds,
                  const QString& order)
{
    requireKnown(table);
    // `where` follows an "and", so a condition with an "or" at its top level must come in
    // brackets.
    return sql::exec(QStringLiteral("select %1 from %2 where FParentID <> 0 and fhide = 0 and %3 order by %4")
                         .arg(masterlist::SelectList(fields), table, where, order),
                     binds);
}

} // namespace flatrecords
