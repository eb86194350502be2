// Pieces of statements and their values: case-blind comparisons, day
// ranges, stored dates read back, and the tables and columns of our schema.
#include "Sql.h"

#include "Schema.h"
#include "uniData.h"

#include <QDateTime>

namespace sql {

QString ciEq(const QString& column, const QString& param)
{
    return QStringLiteral("UPPER(%1) = UPPER(:%2)").arg(column, param);
}

QString ciLike(const QString& column, const QString& param)
{
    // Statements composed before any connection exists are SQLite's.
    const bool pg = frmData && dialectOf(frmData->connection()) == Dialect::PostgreSQL;
    const char* like = pg ? "ILIKE" : "LIKE";
    return QStringLiteral("%1 %2 :%3 ESCAPE '!'").arg(column, QLatin1String(like), param);
}

QString dayRange(const QString& column, const QString& param)
{
    return QStringLiteral("(%1 >= :%2_from AND %1 < :%2_to)").arg(column, param);
}

void bindDayRange(Binds& binds, const QString& param, const QDate& from, const QDate& to)
{
    binds.insert(param + QStringLiteral("_from"), from);
    binds.insert(param + QStringLiteral("_to"), to.addDays(1));
}

void bindDay(Binds& binds, const QString& param, const QDate& day)
{
    bindDayRange(binds, param, day, day);
}

namespace {

// A day stored as "yyyy-MM-dd" text, read without the general parser, which
// asks the time zone several times a value: a report reads thousands.
QDate plainDay(const QString& s)
{
    if (s.size() != 10 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-'))
        return {};
    return QDate::fromString(s, Qt::ISODate);
}

} // namespace

QDate toDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        const QDate day = plainDay(v.toString().trimmed());
        if (day.isValid())
            return day;
    }
    return toDateTime(v).date();
}

QDateTime toDateTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    if (const QDate day = plainDay(s); day.isValid())
        return day.startOfDay();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                          "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

bool isKnownTable(const QString& name)
{
    return schema::table(name) != nullptr;
}

bool isKnownColumn(const QString& table, const QString& column)
{
    const TableDef* t = schema::table(table);
    if (!t)
        return false;
    for (const ColumnDef& c : t->columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace sql
