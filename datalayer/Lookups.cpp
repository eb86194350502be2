/*
 * Builds small one-value statements from names, a condition tail and bound values, runs them
 * through sql::scalar and hands back a text or a count. The names and the tail are checked before
 * the statement is put together, because they go into its text unbound. GetSQLValue takes a whole
 * statement instead and lets only a single select through. The other functions run no statement:
 * they list a query's field names, test for a number and split texts.
 */
#include "Lookups.h"

#include "NumberText.h"
#include "Schema.h"

#include <QDateTime>
#include <QSqlRecord>

#include <cmath>

namespace {

void requireColumn(const QString& table, const QString& column)
{
    if (!schema::isKnownColumn(table, column))
        throw DbError(QStringLiteral("未知的表或字段：%1.%2").arg(table, column), QString());
}

// A condition is the tail of one statement: PostgreSQL would run a second
// one after a ";".
void requireTail(const QString& condition)
{
    if (condition.contains(QLatin1Char(';')))
        throw DbError(QStringLiteral("条件中不能有多条语句。"), condition);
}

} // namespace

QString GetNextID(const QString& table, const QString& field, const QString& condition, const Binds& binds)
{
    requireColumn(table, field);
    requireTail(condition);
    const QString statement = QStringLiteral("SELECT MAX(%1) FROM %2 %3").arg(field, table, condition);
    const QVariant v = sql::scalar(statement, binds);
    // MAX over no rows is NULL, which leaves t empty and starts the numbers at 1. A largest value
    // of "41" gives "42"; "A7" is no whole number and throws.
    const QString t = FieldText(v).trimmed();
    if (t.isEmpty())
        return QStringLiteral("1");
    bool ok = false;
    const qint64 largest = t.toLongLong(&ok);
    if (!ok)
        throw DbError(QStringLiteral("“%1”不是有效的整数。").arg(t), statement);
    return QString::number(largest + 1);
}

QString GetFieldValue(const QString& table, const QString& column, const QString& condition, const Binds& binds)
{
    requireColumn(table, column);
    requireTail(condition);
    return FieldText(sql::scalar(QStringLiteral("SELECT %1 FROM %2 %3").arg(column, table, condition), binds));
}

QString GetSQLValue(const QString& statement, const Binds& binds)
{
    // One select only: a WITH on PostgreSQL may carry a DELETE, and PostgreSQL
    // runs every statement of a text separated by ";".
    if (!statement.trimmed().left(6).toLower().startsWith(QLatin1String("select"))
        || statement.contains(QLatin1Char(';')))
        throw DbError(QStringLiteral("只能执行查询语句。"), statement);
    return FieldText(sql::scalar(statement, binds));
}

int GetRecordCountOf(const QString& table, const QString& field, const QString& condition, const Binds& binds)
{
    // "*" is no column, so only the table can be checked; COUNT(*) then counts every picked row,
    // NULLs or not.
    if (field != QLatin1String("*"))
        requireColumn(table, field);
    else if (!schema::isKnownTable(table))
        throw DbError(QStringLiteral("未知的表：%1").arg(table), QString());
    requireTail(condition);
    return sql::scalar(QStringLiteral("SELECT COUNT(%1) FROM %2 %3").arg(field, table, condition), binds).toInt();
}

QString GetFieldNameList(const QSqlQuery& query)
{
    const QSqlRecord r = query.record();
    QStringList names;
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i);
    return names.join(QLatin1Char(','));
}

bool IsNumeric(const QString& text)
{
    if (text.contains(QLatin1Char(',')))
        return false;
    bool ok = false;
    numbertext::Parse(text, &ok);
    return ok;
}

QStringList SplitByString(const QString& text, const QString& separator)
{
    QStringList out;
    // An empty separator is found at position 0 without using up any text, so the loop below would
    // never end.
    if (separator.isEmpty()) {
        if (!text.isEmpty())
            out << text;
        return out;
    }
    QString rest = text;
    // "a,,b," gives "a", "" and "b": after the last separator rest is empty and the loop ends, so
    // no empty piece follows.
    while (!rest.isEmpty()) {
        const qsizetype p = rest.indexOf(separator);
        if (p < 0) {
            out << rest;
            break;
        }
        out << rest.left(p);
        rest = rest.mid(p + separator.size());
    }
    return out;
}

QStringList SplitComma(const QString& text)
{
    return SplitByString(text, QStringLiteral(","));
}

