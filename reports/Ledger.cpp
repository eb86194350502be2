/*
 * Builds a ledger as rows of display text and derives its balance and totals from that same text.
 * The constructor resolves the layout's field names against the table, opening() and add() append
 * rows, and finish() runs RunningBalance over them before appending the footer. Amounts are
 * formatted on entry and parsed back later, so the totals agree with the figures shown, not with
 * the doubles passed in. The balance follows row order, so opening() has to be called before the
 * first add().
 */
#include "Ledger.h"

#include "ExactDecimal.h"
#include "NumberFormat.h"

#include <algorithm>

namespace report {

namespace {

using numbertext::ExactDecimal;

// A shown cell as the exact figure it shows; an empty cell 0.
ExactDecimal cellNumber(const QString& cell)
{
    bool ok = false;
    const double d = ParseNumber(cell, &ok);
    // Text that does not parse also counts as 0, so such a cell leaves the balance and the sums
    // unchanged.
    return ok ? ExactDecimal::FromFigure(d) : ExactDecimal();
}

} // namespace

LedgerBuilder::LedgerBuilder(LedgerLayout layout, Patterns patterns)
    : m_layout(std::move(layout)), m_patterns(std::move(patterns))
{
    // Set before anything else, because the field lookups and the width of each blank row depend
    // on it.
    m_table.fields = m_layout.fields;
    m_table.footerDecimals = FooterDecimals(m_patterns.qty, m_patterns.price, m_patterns.amount);
    for (const FooterSpan& s : m_layout.footerSpans) {
        const int first = m_table.fieldIndex(s.firstField);
        const int last = m_table.fieldIndex(s.lastField);
        // A span with a missing end, or with both ends in one column, is dropped.
        if (first >= 0 && last >= 0 && first != last)
            m_table.looks.footerSpans.append({first, last});
    }
    m_table.looks.centredFooterCell = m_table.fieldIndex(m_layout.footerCaptionField);
}

Row LedgerBuilder::blank(Row::Kind kind) const
{
    Row r;
    r.kind = kind;
    // One cell per field, so an index found by fieldIndex can be used on the cells directly.
    r.cells = QStringList(m_table.fields.size(), QString());
    return r;
}

void LedgerBuilder::opening(const QDate& day, double amount, bool known)
{
    Row r = blank(Row::Kind::Data);
    r.number = QString::number(m_table.rows.size() + 1);
    const auto set = [&](const QString& field, const QString& text) {
        const int i = m_table.fieldIndex(field);
        if (i >= 0)
            r.cells[i] = text;
    };
    set(m_layout.typeField, QStringLiteral("1"));
    set(m_layout.captionField,
        QStringLiteral(" 期初(截至") + day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')'));
    set(m_layout.outField, known ? FormatNumber(amount, m_patterns.amount) : QString());
    r.colour = m_layout.openingColour;
    m_table.rows << r;
}

void LedgerBuilder::add(const QString& type, const QMap<QString, QString>& cells, double amount)
{
    Row r = blank(Row::Kind::Data);
    r.number = QString::number(m_table.rows.size() + 1);
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const int i = m_table.fieldIndex(it.key());
        if (i >= 0)
            r.cells[i] = it.value();
    }
    // A type outside lowerTypes puts its amount in the out column. Type and amount are written
    // after the caller's cells and replace them there.
    const bool lower = m_layout.lowerTypes.contains(type);
    const int type_ = m_table.fieldIndex(m_layout.typeField);
    if (type_ >= 0)
        r.cells[type_] = type;
    const int at = m_table.fieldIndex(lower ? m_layout.inField : m_layout.outField);
    if (at >= 0)
        r.cells[at] = FormatNumber(amount, m_patterns.amount);
    if (lower)
        r.colour = m_layout.lowerColour;
    m_table.rows << r;
}

// Adds up in ExactDecimal so binary rounding errors do not build up from row to row. With the
// default types, an opening 100, a "2" of 30 and a "1" of 50 show 100, 70 and 120.
double RunningBalance(Table& table, const LedgerLayout& layout, const Patterns& patterns)
{
    const int type = table.fieldIndex(layout.typeField);
    const int out = table.fieldIndex(layout.outField);
    const int in = table.fieldIndex(layout.inField);
    const int at = table.fieldIndex(layout.balanceField);
    ExactDecimal balance;
    for (Row& r : table.rows) {
        // Without a type column no row counts and the result is 0.
        if (r.kind != Row::Kind::Data || type < 0)
            continue;
        const QString kind = r.cells[type].trimmed();
        if (layout.raiseTypes.contains(kind) && out >= 0)
            balance += cellNumber(r.cells[out]);
        else if (layout.lowerTypes.contains(kind) && in >= 0)
            balance = balance - cellNumber(r.cells[in]);
        else
            continue;
        if (at >= 0)
            r.cells[at] = FormatNumber(balance.toDouble(), patterns.amount);
    }
    return balance.toDouble();
}

Table LedgerBuilder::finish()
{
    const double balance = RunningBalance(m_table, m_layout, m_patterns);
    const int out = m_table.fieldIndex(m_layout.outField);
    const int in = m_table.fieldIndex(m_layout.inField);
    ExactDecimal outSum, inSum;
    for (const Row& r : m_table.rows) {
        if (r.kind != Row::Kind::Data)
            continue;
        // Sums take data rows of whatever type, unlike the balance.
        if (out >= 0)
            outSum += cellNumber(r.cells[out]);
        if (in >= 0)
            inSum += cellNumber(r.cells[in]);
    }
    Row footer = blank(Row::Kind::Footer);
    const int n = m_table.footerDecimals;
    const auto fixed = [n](double v) { return QString::number(RoundHalfAway(v, n), 'f', n); };
    const auto set = [&](const QString& field, const QString& text) {
        const int i = m_table.fieldIndex(field);
        if (i >= 0)
            footer.cells[i] = text;
    };
    set(m_layout.footerCaptionField, m_layout.footerCaption);
    set(m_layout.outField, fixed(outSum.toDouble()));
    set(m_layout.inField, fixed(inSum.toDouble()));
    set(m_layout.balanceField, fixed(balance));
    m_table.rows << footer;
    Table t = std::move(m_table);
    // The fields are set only in the constructor, so another ledger needs a new builder.
    m_table = Table();
    return t;
}

} // namespace report
