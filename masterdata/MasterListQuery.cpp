/*
 * Turns a grid layout into a select list and puts the field names on the grid's columns, keeping
 * all three in the same order.
 */
#include "MasterListQuery.h"

#include "GridLayouts.h"
#include "Lookups.h"
#include "grid/StringGrid.h"
#include "Schema.h"

namespace masterlist {

QStringList LayoutFields(const QString& layout, const QString& table)
{
    QStringList fields = gridlayouts::LayoutValues(layout, QStringLiteral("picxGridsetting"),
                                                   QStringLiteral("ffieldname"));
    for (QString& f : fields) {
        f = f.trimmed();
        if (!schema::isKnownColumn(table, f))
            f.clear();
    }
    return fields;
}

QString SelectList(const QStringList& fields)
{
    QStringList parts;
    // The fields fname, empty, fmobile give "fname,'' AS blank2,fmobile"; the position keeps the
    // aliases apart.
    for (int i = 0; i < fields.size(); ++i)
        parts << (fields[i].isEmpty() ? QStringLiteral("'' AS blank%1").arg(i + 1) : fields[i]);
    return parts.join(QLatin1Char(','));
}

void NameGridColumns(StringGrid& grid, const QStringList& fields)
{
    // Column 0 has no field: fields[0] belongs to column 1.
    for (int c = 1; c < grid.colCount() && c - 1 < fields.size(); ++c) {
        TCols rec = grid.colRecord(c) ? *grid.colRecord(c) : TCols();
        rec.ffieldname = fields[c - 1];
        grid.setColRecord(c, rec);
    }
}

} // namespace masterlist
