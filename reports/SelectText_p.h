#pragma once
// Reading a statement composed by SelectBuilder back from its text: the
// select list's items and the terms of its order. Shared by the paged run's
// first pass (PagedRun.cpp) and its later reads (LazyPages.cpp).

#include <QString>
#include <QStringList>

#include <optional>

namespace report::detail {

// The select list's items, split at the commas outside brackets and quotes.
QStringList selectItems(const QString& list);
// The name an item gives its result column: "expr AS name", "name" or
// "t.name"; empty for an expression without a name.
QString itemName(const QString& item);
// What an item computes: "expr AS name" without its name.
QString itemExpression(const QString& item);
// A bare column, so a condition on it means what ordering by it means.
bool isBareColumn(const QString& item);

// An item of an order that names a column: "fcs", "p.fcs DESC",
// "fcs COLLATE merlo_pinyin", `fcs COLLATE "zh-x-icu" ASC` (around the
// column its sort form, translate(replace(fcs, ...), ...)).
struct OrderTerm {
    QString column;
    QString collation; // unquoted; empty for the column's own order
    bool descending = false;
};
std::optional<OrderTerm> orderTerm(const QString& item);
// "FInterID DESC, FEntryID ASC": the leading column, its direction and the
// collation it is ordered by.
bool leadingOrder(const QString& orderBy, QString* column, bool* descending, QString* collation);
// An item of an order without its ASC or DESC and its collation: the
// column it reads.
QString orderedColumn(const QString& item);
// An order with its leading item in the column's own order (its collation
// left out), for reads that place each row by that column's value.
QString withoutLeadingCollation(const QString& orderBy);
// The item that gives its column the name (case-blind); -1 when none does.
int findItem(const QStringList& items, const QString& name);

} // namespace report::detail
