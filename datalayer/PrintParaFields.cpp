/*
 * Turns the rows of cqprintpara into the beginning of a SELECT list, one constant column per
 * parameter, in FItemID order. The text ends with a comma, so the caller must put at least one
 * more column after it.
 */
#include "PrintParaFields.h"

#include "Sql.h"

#include <QSqlQuery>

namespace {

// Doubles the quotes inside the value: O'K becomes 'O''K'.
QString literal(const QString& value)
{
    QString v = value;
    v.remove(QChar(0)); // neither engine keeps a NUL inside a text literal
    return QLatin1Char('\'') + v.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString identifier(const QString& name)
{
    QString n = name;
    n.remove(QChar(0));
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

QList<QPair<QString, QString>> GetPrintParas()
{
    QList<QPair<QString, QString>> out;
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FName, FValue FROM cqprintpara ORDER BY FItemID"));
    while (q.next()) {
        const QString name = q.value(0).toString();
        // A blank name could not serve as a column alias, so its row is left out.
        if (name.trimmed().isEmpty())
            continue;
        out.append({name, q.value(1).toString()});
    }
    return out;
}

QString GetPrintParaFields()
{
    // This fixed first column lets each parameter start with a comma. A parameter Size with value
    // A4 gives '' as 空白内容,'A4' as "Size", and an empty table still gives one column.
    QString text = QStringLiteral("'' as 空白内容");
    for (const auto& [name, value] : GetPrintParas())
        text += QLatin1Char(',') + literal(value) + QStringLiteral(" as ") + identifier(name);
    return text + QLatin1Char(',');
}
