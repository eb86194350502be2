/*
 * Turns a report definition and its values into formatted rows closed by a footer, either written
 * at once as a Table or kept as raw values in a LazyTable. RunLazy picks the path: a stopped
 * table, rows worked out in code, a paged run, or one full statement; Run goes straight to the
 * full read when it can. Cell texts come from cellText, and LazyTable::shownValue repeats its
 * rules in numbers so that sums agree with what the cells display. LazyTable entries with a value
 * offset are written by writeRow on request, after readRow or readAll has filled them in.
 */
#include "ReportRunner.h"

#include "LayoutColumns.h"
#include "ReportCells_p.h"

#include "ExactDecimal.h"
#include "FuncLibCommon.h"
#include "NumberFormat.h"
#include "SysParas.h"

#include <QSqlRecord>

#include <cmath>

namespace report {

bool NamesSomething(const QString& field)
{
    return gridlayouts::NamesSomething(field);
}

// Dates are marked whole whatever their name; other kinds only when the name passes
// NamesSomething. Looks::of later collects these flags into wholeFields.
Field makeField(const QString& name, CellKind kind, Pattern pattern)
{
    Field f;
    f.name = name;
    f.kind = kind;
    f.pattern = pattern;
    f.whole = kind == CellKind::Date || NamesSomething(name);
    return f;
}

Field text(const QString& name)
{
    return makeField(name, CellKind::Text);
}
Field date(const QString& name)
{
    return makeField(name, CellKind::Date);
}
Field formatted(const QString& name, Pattern p)
{
    return makeField(name, CellKind::Formatted, p);
}
Field plain(const QString& name)
{
    return makeField(name, CellKind::Plain);
}

const Field* Definition::field(const QString& name) const
{
    for (const Field& f : fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

Patterns Patterns::fromSysParas()
{
    // The values are matched to the members by position: qty, price, amount, weight. All four
    // initialise strings, so a reordering here or in the struct would swap patterns without a
    // compile error.
    return Patterns{SysParas.qtyround, SysParas.priceround, SysParas.jineround, SysParas.weighrround};
}

QString Patterns::of(Pattern p) const
{
    switch (p) {
    case Pattern::Qty:
        return qty;
    case Pattern::Price:
        return price;
    case Pattern::Amount:
        return amount;
    case Pattern::Weight:
        return weight;
    case Pattern::None:
        break;
    }
    // Pattern::None ends here with an empty pattern, and callers pass that on to ShownDecimals and
    // FormatNumber.
    return {};
}

int FooterDecimals(const QString& qtyPattern, const QString& pricePattern)
{
    // Counts every character of the pattern, not just those after the point: two "#0.00" patterns
    // give 5 - 2 = 3, while two "#0" patterns give 0 and are raised to the minimum of 2.
    const int longer = int(std::max(qtyPattern.size(), pricePattern.size()));
    return std::max(2, longer - 2);
}

int FooterDecimals(const QString& qtyPattern, const QString& pricePattern, const QString& shownPattern)
{
    return std::max(FooterDecimals(qtyPattern, pricePattern), ShownDecimals(shownPattern));
}

namespace {

// The decimals a definition's footer writes its sums with: the family's,
// or those its cells show; never fewer than its cells show, since a sum
// rounder than the figures it adds would not read as their sum.
int FooterDecimalsOf(const Definition& def, const Patterns& patterns)
{
    int decimals = 0;
    for (const Field& f : def.fields) {
        // With footerAsCells, summed fields without a pattern count too, through the empty
        // pattern. Otherwise they are skipped, and the family's decimals below set the floor.
        if (f.footer && (def.footerAsCells || f.pattern != Pattern::None))
            decimals = std::max(decimals, ShownDecimals(patterns.of(f.pattern)));
    }
    if (def.footerAsCells)
        return decimals;
    return std::max(FooterDecimals(patterns.qty, patterns.price), decimals);
}

} // namespace

int Table::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString Table::cell(int row, const QString& field) const
{
    const int i = fieldIndex(field);
    // An absent field, a row out of range and a row with too few cells all give an empty string,
    // so callers need no checks of their own.
    return i < 0 || row < 0 || row >= rows.size() ? QString() : rows[row].cells.value(i);
}

namespace detail {

// The number form of a value without a pattern: up to 15 significant digits.
QString plainNumber(double d)
{
    return QString::number(d, 'g', 15);
}

double number(const QVariant& v)
{
    if (v.isNull())
        return 0;
    // A text (a typed figure a column keeps) is read as the screen reads it:
    // QVariant would take "inf" and refuse "1,000".
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        return ParseNumber(v.toString());
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Failed conversions, infinities and NaN become 0, so one bad value cannot spoil a sum.
    return ok && std::isfinite(d) ? d : 0.0;
}

QString cellText(const Field& f, const QVariant& v, const Patterns& patterns)
{
    switch (f.kind) {
    case CellKind::Text:
        return v.isNull() ? QString() : v.toString();
    case CellKind::Date: {
        if (v.isNull())
            return {};
        // Stored days read back as "yyyy-MM-dd..." text on SQLite: the day is
        // its first ten characters, without a parse per row.
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString();
            // The dashes at positions 4 and 7 are the only test of the shape; the digits are not
            // checked. Shorter or differently built text falls through to sql::toDate.
            if (s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-'))
                return s.left(10);
        }
        const QDate d = sql::toDate(v);
        // A value that is no valid day is shown as it was stored rather than dropped.
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : v.toString();
    }
    case CellKind::Formatted: {
        const double d = number(v);
        // The test is on the value before rounding: only an exact 0 (or a null, which reads as 0)
        // is blank, while 0.001 under "#0.00" still goes to FormatNumber.
        return d == 0 ? QString() : FormatNumber(d, patterns.of(f.pattern));
    }
    case CellKind::Number:
        // Null reads as 0 here and is written as a zero, unlike Formatted, which blanks both, and
        // Given, which blanks null but writes a real zero.
        return FormatNumber(number(v), patterns.of(f.pattern));
    case CellKind::Given:
        return v.isNull() ? QString() : FormatNumber(number(v), patterns.of(f.pattern));
    case CellKind::NumberOrText:
        return v.typeId() == QMetaType::QString ? v.toString() : FormatNumber(number(v), patterns.of(f.pattern));
    case CellKind::Plain: {
        const double d = number(v);
        return d == 0 ? QString() : plainNumber(d);
    }
    }
    return {};
}

// A cell as the sums read it: blanks trimmed, "," removed; anything else 0.
double cellNumber(const QString& cell)
{
    bool ok = false;
    const double d = ParseNumber(cell, &ok);
    return ok ? d : 0;
}

namespace {
// Indexed by the number of decimals, so its length also limits which scales FigureSum may count in
// whole units: 0 to 8.
constexpr double kUnitPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// `units` whole units of 10^-decimals as an exact figure (10^-d is its own
// 15-digit form).
numbertext::ExactDecimal unitsFigure(qint64 units, int decimals)
{
    return numbertext::ExactDecimal::FromWhole(units) * numbertext::ExactDecimal::FromFigure(std::pow(10.0, -decimals));
}
} // namespace

// Adds in decimal rather than binary, so 0.1 and 0.2 make 0.3 and repeated additions do not gather
// binary noise.
void addExactly(double& sum, double figure)
{
    if (std::isnan(sum))
        return; // not known, and nothing added makes it known
    sum = (numbertext::ExactDecimal::FromFigure(sum) + numbertext::ExactDecimal::FromFigure(figure)).toDouble();
}

// Keeps the sum in two parts: an integer count of units at one scale, which is fast, and an exact
// decimal remainder for whatever does not fit. At 2 decimals, 12.34 becomes 1234 units. Figures
// with decimals of -1, with another scale than the first one counted, or too large go to the
// remainder, so no figure is lost.
void FigureSum::add(double figure, int decimals)
{
    if (decimals >= 0 && decimals < int(std::size(kUnitPowers)) && (m_decimals < 0 || m_decimals == decimals)) {
        const double units = figure * kUnitPowers[decimals];
        // Far below 2^53 the rounded figure times the power is within a
        // hair of its whole number of units.
        if (std::fabs(units) < 1e14 && std::fabs(double(m_units) + units) < 9e15) {
            addUnits(std::llround(units), decimals);
            return;
        }
    }
    m_rest += numbertext::ExactDecimal::FromFigure(figure);
}

void FigureSum::addUnits(qint64 units, int decimals)
{
    // The first units to arrive fix the scale, with m_decimals below 0 meaning none yet. Units of
    // a later, different scale are converted and join the remainder instead of being mixed into
    // m_units.
    if (decimals >= 0 && decimals < int(std::size(kUnitPowers)) && (m_decimals < 0 || m_decimals == decimals)) {
        m_units += units;
        m_decimals = decimals;
        return;
    }
    m_rest += unitsFigure(units, decimals);
}

double FigureSum::value() const
{
    // Without counted units there is no scale to convert with, so the remainder stands alone. The
    // step to double comes last, after both parts are added exactly.
    return (m_decimals < 0 ? m_rest : unitsFigure(m_units, m_decimals) + m_rest).toDouble();
}

} // namespace detail

using namespace detail;

double ShownFigure(double value, const QString& pattern)
{
    return ::ShownFigure(value, ShownDecimals(pattern));
}

int LazyTable::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString LazyTable::number(int row) const
{
    const Entry& e = m_rows[size_t(row)];
    return e.kind == Row::Kind::Data && e.number > 0 ? QString::number(e.number) : QString();
}

// Entry::cells() returns a reference, so a row without a Written block needs an empty list that
// outlives the call; all such rows share this one.
const QStringList& LazyTable::Entry::noCells()
{
    static const QStringList none;
    return none;
}

const QList<int>& LazyTable::Entry::noMarks()
{
    static const QList<int> none;
    return none;
}

// Returns the colour's place in m_colours, adding it if new. An invalid colour finds the entry the
// list starts with and gets 0, which plain() relies on. New colours go to the end, so indexes
// already stored in entries stay valid.
int LazyTable::colourIndex(const QColor& colour)
{
    // A list's rows share a few colours: the last one found is tried first.
    if (m_lastColour < m_colours.size() && m_colours[m_lastColour] == colour)
        return int(m_lastColour);
    for (size_t i = 0; i < m_colours.size(); ++i) {
        if (m_colours[i] == colour) {
            m_lastColour = i;
            return int(i);
        }
    }
    m_colours.push_back(colour);
    m_lastColour = m_colours.size() - 1;
    return int(m_lastColour);
}

// Expects the row to have been read. A negative offset returns the stored texts, and for a kUnread
// row that is normally an empty list, which is why cells() and table() read first.
QStringList LazyTable::writeRow(const Entry& e) const
{
    if (e.values < 0)
        return e.cells();
    const int n = int(m_defFields.size());
    QStringList cells;
    cells.reserve(n);
    bool late = false;
    for (int i = 0; i < n; ++i) {
        const Field& f = m_defFields[i];
        late = late || bool(f.late);
        cells << (f.late ? QString() : cellText(f, m_values[size_t(e.values + i)], m_patterns));
    }
    // Late fields from the whole row, then the header fields cleared on a
    // block's further lines.
    if (late) {
        // Late fields read from this copy, so their result does not depend on field order: a late
        // field that asks for another late field gets an empty string. Header cells are still
        // filled in it, since they are cleared only afterwards.
        const QStringList whole = cells;
        const auto cellOf = [this, &whole](const QString& field) {
            const int at = fieldIndex(field);
            return at < 0 ? QString() : whole[at];
        };
        for (int i = 0; i < n; ++i) {
            if (m_defFields[i].late)
                cells[i] = m_defFields[i].late(cellOf);
        }
    }
    if (e.continued) {
        for (int i = 0; i < n; ++i) {
            if (m_defFields[i].header)
                cells[i].clear();
        }
    }
    return cells;
}

QStringList LazyTable::cells(int row) const
{
    // Reading must come before the entry is looked up, since it may fill in that entry and its
    // values.
    readRow(row, false);
    return writeRow(m_rows[size_t(row)]);
}

QStringList LazyTable::cellsOutOfOrder(int row) const
{
    readRow(row, true);
    return writeRow(m_rows[size_t(row)]);
}

// Rows already written have no values left to read, so their figure is parsed back from the text.
double LazyTable::shownNumber(const Entry& e, int i) const
{
    if (e.values < 0)
        return cellNumber(e.cells().value(i));
    return shownValue(m_values[size_t(e.values + i)], i, e.continued);
}

// Must stay in step with cellText and writeRow: the result is what the written cell would read
// back as. For example, 0.125 under "#0.00" counts as 0.13, not 0.125.
double LazyTable::shownValue(const QVariant& v, int i, bool continued) const
{
    const Field& f = m_defFields[i];
    // writeRow blanks header cells on a block's further lines, so they count as 0 here; otherwise
    // a block's header amount would be summed once per line.
    if (continued && f.header)
        return 0;
    switch (f.kind) {
    case CellKind::Formatted:
    // The qualified names are needed: inside this class, plain number would find
    // LazyTable::number(int), and the global ShownFigure is the one that takes a count of decimals
    // instead of a pattern.
    case CellKind::Number:
        // What the written cell reads back as, without writing it.
        return ::ShownFigure(report::detail::number(v), m_shownDecimals[i]);
    case CellKind::NumberOrText:
        return v.typeId() == QMetaType::QString ? cellNumber(v.toString())
                                                : ::ShownFigure(report::detail::number(v), m_shownDecimals[i]);
    case CellKind::Plain: {
        // A zero (or empty) plain figure shows an empty cell, which reads
        // back as 0: a long list's empty columns are summed without a text
        // written and parsed per row.
        const double d = report::detail::number(v);
        return d == 0 ? 0 : cellNumber(plainNumber(d));
    }
    default:
        return cellNumber(cellText(f, v, m_patterns));
    }
}

// The -1 tells FigureSum::add that the figure has no fixed scale, which sends it to the exact
// remainder instead of the unit count.
int LazyTable::sumDecimals(int i) const
{
    const CellKind k = m_defFields[i].kind;
    return k == CellKind::Formatted || k == CellKind::Number ? m_shownDecimals[i] : -1;
}

// NumberOrText is settled value by value: typed text may carry more decimals than the pattern
// shows, while a number has been rounded to them.
int LazyTable::sumDecimals(int i, const QVariant& v) const
{
    if (m_defFields[i].kind == CellKind::NumberOrText)
        return v.typeId() == QMetaType::QString ? -1 : m_shownDecimals[i];
    return sumDecimals(i);
}

Looks Looks::of(const Definition& def)
{
    Looks l;
    const auto at = [&def](const QString& name) {
        for (int i = 0; i < def.fields.size(); ++i) {
            if (def.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    // Spans naming an absent field, or starting and ending on the same one, are dropped, as there
    // is nothing to merge.
    for (const FooterSpan& s : def.footerSpans) {
        const int first = at(s.firstField);
        const int last = at(s.lastField);
        if (first >= 0 && last >= 0 && first != last)
            l.footerSpans.append({first, last});
    }
    if (def.centreFooterCaption && !def.footerCaption.isEmpty())
        l.centredFooterCell = at(def.footerCaptionField);
    if (def.grouping && def.grouping->centreCaption)
        l.centredSubtotalCell = at(def.grouping->captionField);
    for (int i = 0; i < def.fields.size(); ++i) {
        if (def.fields[i].bold)
            l.boldFields << i;
        if (def.fields[i].whole)
            l.wholeFields << i;
    }
    return l;
}

Table LazyTable::table() const
{
    // Comes first because unread rows have no values to write, and because reading a bill changed
    // since the search can also alter the footer row copied below.
    readAll();
    Table t;
    t.fields = m_fields;
    t.footerDecimals = m_footerDecimals;
    t.stopped = m_stopped;
    t.looks = m_looks;
    t.rows.reserve(qsizetype(m_rows.size()));
    for (const Entry& e : m_rows) {
        Row r;
        r.kind = e.kind;
        r.number = e.kind == Row::Kind::Data && e.number > 0 ? QString::number(e.number) : QString();
        r.cells = writeRow(e);
        r.colour = m_colours[size_t(e.colour)];
        r.marked = e.marked();
        t.rows << r;
    }
    return t;
}

// Fills the lists that run parallel to the definition's fields. m_shownDecimals is worked out once
// here so that shownValue need not examine a pattern for each figure.
LazyTable LazyTable::shapedFor(const Definition& def, const Patterns& patterns)
{
    LazyTable t;
    t.m_defFields = def.fields;
    t.m_voidField = def.voidField;
    t.m_patterns = patterns;
    t.m_looks = Looks::of(def);
    for (const Field& f : def.fields) {
        t.m_fields << f.name;
        t.m_shownDecimals << ShownDecimals(patterns.of(f.pattern));
    }
    t.m_footerDecimals = FooterDecimalsOf(def, patterns);
    return t;
}

// totals is indexed by field, so it needs an entry for each field up to the last summed one, not
// just for the summed ones. fieldIndex searches m_fields, so the table must have been shaped
// before this call.
void LazyTable::appendFooter(const Definition& def, const std::vector<detail::FigureSum>& totals)
{
    Entry footer;
    footer.kind = Row::Kind::Footer;
    // The non-const cells() creates the entry's Written block. values stays at -1, which makes
    // writeRow return these texts unchanged.
    footer.cells() = QStringList(def.fields.size(), QString());
    for (qsizetype i = 0; i < def.fields.size(); ++i) {
        if (def.fields[i].footer)
            footer.cells()[i] = QString::number(RoundHalfAway(totals[size_t(i)].value(), m_footerDecimals), 'f',
                                                m_footerDecimals);
    }
    const int footerCaption = fieldIndex(def.footerCaptionField);
    // Written after the sums, so a caption placed on a summed field replaces that field's figure.
    if (footerCaption >= 0)
        footer.cells()[footerCaption] = def.footerCaption;
    m_rows.push_back(std::move(footer));
}

Table Build(const Definition& def, QSqlQuery& query, bool subtotals, const Patterns& patterns)
{
    return BuildLazy(def, query, subtotals, patterns).table();
}

Table BuildValues(const Definition& def, const QList<QVariantList>& rows, const Patterns& patterns)
{
    Table t;
    const int n = int(def.fields.size());
    for (const Field& f : def.fields)
        t.fields << f.name;
    t.footerDecimals = FooterDecimalsOf(def, patterns);
    t.looks = Looks::of(def);
    for (const QVariantList& values : rows) {
        Row r;
        // Taken before the row is appended, so numbering starts at 1.
        r.number = QString::number(t.rows.size() + 1);
        r.cells.reserve(n);
        for (int i = 0; i < n; ++i)
            r.cells << cellText(def.fields[i], values.value(i), patterns);
        t.rows << r;
    }
    // An empty result still gets one blank data row above the footer. It carries no number, and
    // its empty cells add 0 to the sums.
    if (t.rows.isEmpty()) {
        Row r;
        r.cells = QStringList(n, QString());
        t.rows << r;
    }
    // The footer: sums over the result rows only, fixed decimals, no separators.
    Row footer;
    footer.kind = Row::Kind::Footer;
    footer.cells = QStringList(n, QString());
    for (int i = 0; i < n; ++i) {
        if (!def.fields[i].footer)
            continue;
        // The shown figures summed exactly, rounded once.
        numbertext::ExactDecimal sum;
        for (const Row& r : t.rows) {
            // Reads the cell texts, not the raw values: two figures of 0.125 shown under "#0.00"
            // as 0.13 add up to 0.26, matching what a reader would add by hand.
            if (r.kind == Row::Kind::Data)
                sum += numbertext::ExactDecimal::FromFigure(cellNumber(r.cells[i]));
        }
        footer.cells[i] =
            QString::number(RoundHalfAway(sum.toDouble(), t.footerDecimals), 'f', t.footerDecimals);
    }
    const int footerCaption = t.fieldIndex(def.footerCaptionField);
    if (footerCaption >= 0)
        footer.cells[footerCaption] = def.footerCaption;
    t.rows << footer;
    return t;
}

// The entries keep their texts with values at -1, so m_defFields can stay empty: writeRow returns
// before it looks at any field.
LazyTable LazyTable::fromTable(const Table& table)
{
    LazyTable t;
    t.m_fields = table.fields;
    t.m_footerDecimals = table.footerDecimals;
    t.m_stopped = table.stopped;
    t.m_looks = table.looks;
    t.m_rows.reserve(size_t(table.rows.size()));
    for (const Row& r : table.rows) {
        Entry e;
        e.kind = r.kind;
        // An empty number converts to 0, which LazyTable::number and table() turn back into an
        // empty string.
        e.number = r.number.toInt();
        e.colour = t.colourIndex(r.colour);
        e.cells() = r.cells;
        if (!r.marked.isEmpty())
            e.marked() = r.marked;
        t.m_rows.push_back(std::move(e));
    }
    return t;
}

LazyTable RunLazy(const Definition& def, const Filters& filters, const Patterns& patterns,
                  const QStringList& layoutFields)
{
    // Returns before any statement is run, with the field names and looks but no rows, not even a
    // footer. An empty layout list skips this check.
    if (def.needsIdColumn && !layoutFields.isEmpty() && !layoutFields.contains(def.idField, Qt::CaseInsensitive)) {
        LazyTable t;
        for (const Field& f : def.fields)
            t.m_fields << f.name;
        t.m_defFields = def.fields;
        t.m_looks = Looks::of(def);
        t.m_stopped = true;
        return t;
    }
    // Rows worked out in code, or a last pass over the whole table: the
    // table is written at once.
    if (def.rows || def.finish) {
        Table t;
        if (def.rows) {
            t = BuildValues(def, def.rows(filters), patterns);
        } else {
            const Query q = def.query(filters);
            QSqlQuery result = sql::exec(q.statement, q.binds);
            t = Build(def, result, filters.subtotals, patterns);
        }
        if (def.finish)
            def.finish(t, filters, patterns);
        return LazyTable::fromTable(t);
    }
    // An empty optional means the paged run does not apply, and the full statement below is used
    // instead.
    if (std::optional<LazyTable> paged = detail::RunPagedOrEmpty(def, filters, patterns))
        return std::move(*paged);
    const Query q = def.query(filters);
    QSqlQuery result = sql::exec(q.statement, q.binds);
    return BuildLazy(def, result, filters.subtotals, patterns);
}

Table Run(const Definition& def, const Filters& filters, const Patterns& patterns, const QStringList& layoutFields)
{
    // The whole table is wanted: one statement, every row read at once.
    if (def.needsIdColumn && !layoutFields.isEmpty() && !layoutFields.contains(def.idField, Qt::CaseInsensitive))
        return RunLazy(def, filters, patterns, layoutFields).table();
    // RunLazy already builds these tables in full, so going through it keeps the handling of rows
    // and finish in one place.
    if (def.rows || def.finish)
        return RunLazy(def, filters, patterns, layoutFields).table();
    const Query q = def.query(filters);
    QSqlQuery result = sql::exec(q.statement, q.binds);
    return Build(def, result, filters.subtotals, patterns);
}

QList<QStringList> Dump(const Table& table, const QStringList& fields)
{
    QList<QStringList> out;
    for (int r = 0; r < table.rows.size(); ++r) {
        const Row& row = table.rows[r];
        QStringList line;
        line << (row.kind == Row::Kind::Data       ? QStringLiteral("D")
                 : row.kind == Row::Kind::Subtotal ? QStringLiteral("S")
                                                   : QStringLiteral("F"));
        line << row.number;
        for (const QString& f : fields) {
            // A name the table lacks still adds an empty entry, so each line keeps two leading
            // columns plus one per requested field. The index is checked before the marks are
            // searched.
            const int at = table.fieldIndex(f);
            line << table.cell(r, f) + (at >= 0 && row.marked.contains(at) ? QStringLiteral("*") : QString());
        }
        out << line;
    }
    return out;
}

} // namespace report
