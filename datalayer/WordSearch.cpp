/*
 * Turns the text of a search box into a condition: each word gets one parameter that is tried on
 * every column with OR, and the words are joined with AND.
 */
#include "WordSearch.h"

#include "Lookups.h"
#include "Sql.h"

namespace sql {

WordSearch BuildWordSearch(const QString& text, const QStringList& columns, const QString& prefix)
{
    WordSearch out;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || columns.isEmpty())
        return out;
    QStringList groups;
    int n = 0;
    for (const QString& word : SplitBySpace(trimmed)) {
        if (word.isEmpty())
            continue;
        const QString param = prefix + QString::number(n++);
        out.binds.insert(param, ContainsPattern(word));
        QStringList ors;
        for (const QString& c : columns)
            ors << ciLike(c, param);
        groups << QLatin1Char('(') + ors.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    out.condition = groups.join(QStringLiteral(" AND "));
    return out;
}

QString ContainsPattern(const QString& text)
{
    QString w = text;
    // The escape sign itself goes first; later it would double the signs put before % and _. The
    // text 5%_! becomes %5!%!_!!% here.
    w.replace(QLatin1Char('!'), QStringLiteral("!!"));
    w.replace(QLatin1Char('%'), QStringLiteral("!%"));
    w.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QLatin1Char('%') + w + QLatin1Char('%');
}

} // namespace sql
