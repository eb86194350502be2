#include "WordSearch.h"

#include "Lookups.h"

namespace sql {

WordSearch BuildWordSearch(const QString& text, const QStringList& columns, const QString& prefix)
{
    WordSearch out;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || columns.isEmpty())
        return out;
    QStringList groups;
    int n = 0;
    for (QString word : SplitBySpace(trimmed)) {
        if (word.isEmpty())
            continue;
        // The word is looked for as typed: a % or _ in it is no wildcard.
        word.replace(QLatin1Char('!'), QStringLiteral("!!"));
        word.replace(QLatin1Char('%'), QStringLiteral("!%"));
        word.replace(QLatin1Char('_'), QStringLiteral("!_"));
        const QString param = prefix + QString::number(n++);
        out.binds.insert(param, QLatin1Char('%') + word + QLatin1Char('%'));
        QStringList ors;
        for (const QString& c : columns)
            ors << QStringLiteral("UPPER(%1) LIKE UPPER(:%2) ESCAPE '!'").arg(c, param);
        groups << QLatin1Char('(') + ors.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    out.condition = groups.join(QStringLiteral(" AND "));
    return out;
}

} // namespace sql
