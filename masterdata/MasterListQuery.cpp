#include "MasterListQuery.h"

#include "GridLayouts.h"
#include "Lookups.h"
#include "grid/StringGrid.h"

namespace masterlist {

QStringList LayoutFields(const QString& layout, const QString& table)
{
    QStringList fields =
        gridlayouts::LayoutValues(layout, QStringLiteral("picxGridsetting"), QStringLiteral("ffieldname"));
    for (QString& f : fields) {
        f = f.trimmed();
        if (!sql::isKnownColumn(table, f))
            f.clear();
    }
    return fields;
}

QString SelectList(const QStringList& fields)
{
    QStringList parts;
    for (int i = 0; i < fields.size(); ++i)
        parts << (fields[i].isEmpty() ? QStringLiteral("'' AS blank%1").arg(i + 1) : fields[i]);
    return parts.join(QLatin1Char(','));
}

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
            ors << sql::ciLike(c, param);
        groups << QLatin1Char('(') + ors.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    out.condition = groups.join(QStringLiteral(" AND "));
    return out;
}

void NameGridColumns(StringGrid& grid, const QStringList& fields)
{
    for (int c = 1; c < grid.colCount() && c - 1 < fields.size(); ++c) {
        TCols rec = grid.colRecord(c) ? *grid.colRecord(c) : TCols();
        rec.ffieldname = fields[c - 1];
        grid.setColRecord(c, rec);
    }
}

} // namespace masterlist
