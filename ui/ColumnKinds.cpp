#include "ColumnKinds.h"

#include "Schema.h"

namespace {

// Columns kept as text by the data model that hold figures all the same
// (stock price, commission rate, balances).
bool isFigureKeptAsText(const QString& table, const QString& column)
{
    static const QList<QPair<QString, QString>> figures{
        {QStringLiteral("cqproduct"), QStringLiteral("FStockPrice")},
        {QStringLiteral("cqproduct"), QStringLiteral("FAveragePrice")},
        {QStringLiteral("cqproduct"), QStringLiteral("FTCL")},
        {QStringLiteral("cqsalebill"), QStringLiteral("FTCL")},
        {QStringLiteral("cqcwaccount"), QStringLiteral("FBALANCE")},
    };
    for (const auto& [t, c] : figures) {
        if (t.compare(table, Qt::CaseInsensitive) == 0 && c.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The kind of `column` in `t`; Auto when the table has no such column.
ColumnKind kindIn(const TableDef& t, const QString& column)
{
    for (const ColumnDef& c : t.columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        switch (c.type) {
        case ColType::Integer:
        case ColType::Number:
            return ColumnKind::Number;
        case ColType::Text:
            return isFigureKeptAsText(t.name, c.name) ? ColumnKind::Number : ColumnKind::Text;
        case ColType::Date:
        case ColType::Blob:
            return ColumnKind::Text;
        }
    }
    // Columns that the upgrade adds are listed apart from the table.
    for (const UpgradeColumn& u : schema::upgradeColumns()) {
        if (u.table.compare(t.name, Qt::CaseInsensitive) != 0 || u.column.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        if (isFigureKeptAsText(u.table, u.column))
            return ColumnKind::Number;
        const QString type = u.sqlType.toLower();
        return type.startsWith(QLatin1String("float")) || type.startsWith(QLatin1String("int")) ? ColumnKind::Number
                                                                                                : ColumnKind::Text;
    }
    return ColumnKind::Auto;
}

} // namespace

ColumnKind ColumnKindOf(const QString& layout, const QString& field)
{
    const QString name = field.trimmed();
    if (name.isEmpty())
        return ColumnKind::Auto;
    if (const TableDef* own = schema::table(layout)) {
        const ColumnKind k = kindIn(*own, name);
        if (k != ColumnKind::Auto)
            return k;
    }
    // A layout over a query: the tables that have the column must agree.
    ColumnKind found = ColumnKind::Auto;
    for (const TableDef& t : schema::tables()) {
        const ColumnKind k = kindIn(t, name);
        if (k == ColumnKind::Auto)
            continue;
        if (found == ColumnKind::Auto)
            found = k;
        else if (found != k)
            return ColumnKind::Text; // texts stay as typed when in doubt
    }
    return found;
}
