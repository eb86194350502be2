// Reading a composed statement's text: its select list's items, the names
// and expressions they give, and the terms of its order.

#include "SelectText_p.h"

#include "NameOrder.h"

#include <QRegularExpression>

namespace report::detail {

// The select list's items, split at the commas outside brackets and quotes.
QStringList selectItems(const QString& list)
{
    QStringList items;
    int depth = 0;
    QChar quote;
    qsizetype start = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            items << list.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    items << list.mid(start).trimmed();
    return items;
}

// The name an item gives its result column: "expr AS name", "name" or
// "t.name"; empty for an expression without a name.
QString itemName(const QString& item)
{
    static const QRegularExpression alias(QStringLiteral("\\s+AS\\s+\"?(\\w+)\"?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column(QStringLiteral("^(?:\\w+\\.)?(\\w+)$"));
    if (const QRegularExpressionMatch m = alias.match(item); m.hasMatch())
        return m.captured(1);
    if (const QRegularExpressionMatch m = column.match(item); m.hasMatch())
        return m.captured(1);
    return {};
}

// What an item computes: "expr AS name" without its name.
QString itemExpression(const QString& item)
{
    static const QRegularExpression alias(QStringLiteral("\\s+AS\\s+\"?\\w+\"?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return QString(item).remove(alias);
}

// A bare column, so a condition on it means what ordering by it means.
bool isBareColumn(const QString& item)
{
    static const QRegularExpression column(QStringLiteral("^(?:\\w+\\.)?\\w+$"));
    return column.match(item).hasMatch();
}

std::optional<OrderTerm> orderTerm(const QString& item)
{
    static const QRegularExpression term(
        QStringLiteral("^\\s*((?:\\w+\\.)?\\w+)(?:\\s+COLLATE\\s+(?:\"([^\"]+)\"|(\\w+)))?(?:\\s+(ASC|DESC))?"
                       "(?:\\s+NULLS\\s+(?:FIRST|LAST))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // A name's order on PostgreSQL sorts the column's sort form.
    const QRegularExpressionMatch m = term.match(sql::withoutSortForm(item));
    if (!m.hasMatch())
        return std::nullopt;
    return OrderTerm{m.captured(1), m.captured(2) + m.captured(3),
                     m.captured(4).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0};
}

// "FInterID DESC, FEntryID ASC": the leading column, its direction and the
// collation it is ordered by.
bool leadingOrder(const QString& orderBy, QString* column, bool* descending, QString* collation)
{
    const std::optional<OrderTerm> t = orderTerm(selectItems(orderBy).value(0));
    if (!t)
        return false;
    *column = t->column;
    *descending = t->descending;
    *collation = t->collation;
    return true;
}

// An item of an order without its ASC or DESC and its collation: the
// column it reads.
QString orderedColumn(const QString& item)
{
    if (const std::optional<OrderTerm> t = orderTerm(item))
        return t->column;
    static const QRegularExpression direction(QStringLiteral("\\s+(?:ASC|DESC)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    return QString(item).remove(direction);
}

// An order with its leading item in the column's own order (its collation
// left out), for reads that place each row by that column's value.
QString withoutLeadingCollation(const QString& orderBy)
{
    QStringList items = selectItems(orderBy);
    const std::optional<OrderTerm> t = orderTerm(items.value(0));
    if (!t || t->collation.isEmpty())
        return orderBy;
    items[0] = t->column + (t->descending ? QStringLiteral(" DESC") : QString());
    return items.join(QStringLiteral(", "));
}

int findItem(const QStringList& items, const QString& name)
{
    // An item's name ends it (its alias or its column, the alias perhaps
    // quoted): an item that does not end with the name is passed over
    // without the patterns, which a long list's first pass asks thousands
    // of times.
    const QString quoted = name + QLatin1Char('"');
    for (int i = 0; i < items.size(); ++i) {
        const QString& item = items[i];
        if (!item.endsWith(name, Qt::CaseInsensitive) && !item.endsWith(quoted, Qt::CaseInsensitive))
            continue;
        if (itemName(item).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace report::detail
