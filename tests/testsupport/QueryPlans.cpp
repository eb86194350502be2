/*
 * Asks the engine behind the default database how it would run a statement, and finds index names
 * in the schema's own CREATE statements, so that a test can look for the expected index in the
 * plan.
 */
#include "QueryPlans.h"

#include "Schema.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>

QString WithValues(QString statement, const Binds& binds)
{
    QStringList names = binds.keys();
    // ":from2" before ":from".
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& n : names) {
        const QVariant v = binds.value(n);
        QString literal;
        if (v.typeId() == QMetaType::QDate)
            literal = QStringLiteral("DATE '%1'").arg(v.toDate().toString(Qt::ISODate));
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            literal = v.toString();
        else
            literal = QStringLiteral("'%1'").arg(v.toString());
        // A plain text replacement, hence the order by length: with ":from" replaced first,
        // ":from2" would become that value's literal with a stray 2 behind it.
        statement.replace(QLatin1Char(':') + n, literal);
    }
    return statement;
}

QString IndexOn(const QString& table, const QString& columns)
{
    const QString tail = QStringLiteral(" ON %1 (%2)").arg(table, columns);
    for (const QString& s : schema::createStatements(sql::dialectOf(sql::defaultDb()))) {
        // "CREATE INDEX ix ON t (a, b)" yields its third word, "ix"; a statement beginning "CREATE
        // UNIQUE INDEX" does not match.
        if (s.startsWith(QLatin1String("CREATE INDEX ")) && s.endsWith(tail, Qt::CaseInsensitive))
            return s.section(QLatin1Char(' '), 2, 2);
    }
    return {};
}

QString PlanOf(const QString& statement, const Binds& binds)
{
    const bool sqlite = sql::dialectOf(sql::defaultDb()) == Dialect::SQLite;
    QSqlQuery r = sqlite ? sql::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + statement, binds)
                         : sql::exec(QStringLiteral("EXPLAIN ") + WithValues(statement, binds));
    QStringList lines;
    // The step's text is in the last column: SQLite returns id, parent, notused and detail,
    // PostgreSQL a single column.
    const int last = r.record().count() - 1;
    while (r.next())
        lines << r.value(last).toString();
    return lines.join(QLatin1Char('\n'));
}
