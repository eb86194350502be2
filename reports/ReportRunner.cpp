#include "ReportRunner.h"

#include "LayoutColumns.h"
#include "ReportCells_p.h"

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
    return {};
}

int FooterDecimals(const QString& qtyPattern, const QString& pricePattern)
{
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
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : ParseNumber(v.toString());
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
            if (s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-'))
                return s.left(10);
        }
        const QDate d = sql::toDate(v);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : v.toString();
    }
    case CellKind::Formatted: {
        const double d = number(v);
        return d == 0 ? QString() : FormatNumber(d, patterns.of(f.pattern));
    }
    case CellKind::Number:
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
constexpr double kUnitPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
}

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
    m_rest += figure;
}

void FigureSum::addUnits(qint64 units, int decimals)
{
    if (decimals >= 0 && decimals < int(std::size(kUnitPowers)) && (m_decimals < 0 || m_decimals == decimals)) {
        m_units += units;
        m_decimals = decimals;
        return;
    }
    m_rest += double(units) / std::pow(10.0, decimals);
}

double FigureSum::value() const
{
    return (m_decimals < 0 ? 0.0 : double(m_units) / kUnitPowers[m_decimals]) + m_rest;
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
    readRow(row, false);
    return writeRow(m_rows[size_t(row)]);
}

QStringList LazyTable::cellsOutOfOrder(int row) const
{
    readRow(row, true);
    return writeRow(m_rows[size_t(row)]);
}

double LazyTable::shownNumber(const Entry& e, int i) const
{
    if (e.values < 0)
        return cellNumber(e.cells().value(i));
    return shownValue(m_values[size_t(e.values + i)], i, e.continued);
}

double LazyTable::shownValue(const QVariant& v, int i, bool continued) const
{
    const Field& f = m_defFields[i];
    if (continued && f.header)
        return 0;
    switch (f.kind) {
    case CellKind::Formatted:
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

int LazyTable::sumDecimals(int i) const
{
    const CellKind k = m_defFields[i].kind;
    return k == CellKind::Formatted || k == CellKind::Number ? m_shownDecimals[i] : -1;
}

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

void LazyTable::appendFooter(const Definition& def, const std::vector<detail::FigureSum>& totals)
{
    Entry footer;
    footer.kind = Row::Kind::Footer;
    footer.cells() = QStringList(def.fields.size(), QString());
    for (qsizetype i = 0; i < def.fields.size(); ++i) {
        if (def.fields[i].footer)
            footer.cells()[i] = QString::number(RoundHalfAway(totals[size_t(i)].value(), m_footerDecimals), 'f',
                                                m_footerDecimals);
    }
    const int footerCaption = fieldIndex(def.footerCaptionField);
    if (footerCaption >= 0)
        footer.cells()[footerCaption] = def.footerCaption;
    m_rows.push_back(std::move(footer));
}

namespace detail {

// The whole read's rows, stage by stage: each result row's values kept (its
// texts are written when it is first read), every row written at once
// where late sums, rows left out or marked cells need the texts, then the
// last block closed and the subtotal rows and the footer summed.
class LazyBuild {
public:
    LazyBuild(const Definition& def, QSqlQuery& query, bool subtotals, const Patterns& patterns)
        : m_def(def), m_query(query), m_patterns(patterns), m_subtotals(subtotals && def.grouping.has_value()),
          m_n(int(def.fields.size())), m_table(LazyTable::shapedFor(def, patterns))
    {
    }
    LazyTable result();

private:
    using Entry = LazyTable::Entry;

    // The stages, in the order result() runs them.
    void findSources();
    void readRows();
    void writeLateSums();
    void writeRows();
    void keepRows();
    void markRows();
    void closeLastBlock();
    void sumRows();
    void writeFooter();

    // The current result row's block key.
    QString keyOf() const;
    Entry blankRow(Row::Kind kind) const;
    // A written row's cells by field name, as keep and marks ask for them.
    auto cellReader(const Entry& e) const
    {
        return [this, &e](const QString& field) {
            const int at = m_table.fieldIndex(field);
            return at < 0 ? QString() : e.cells()[at];
        };
    }

    const Definition& m_def;
    QSqlQuery& m_query;
    const Patterns& m_patterns;
    bool m_subtotals;
    const int m_n;
    LazyTable m_table;
    // Each selected field's place in the result, found once.
    QList<int> m_source;
    int m_voidSource = -1;
    QList<int> m_keySources;
    std::vector<FigureSum> m_total; // the footer's sums
};

LazyTable LazyBuild::result()
{
    findSources();
    readRows();
    writeLateSums();
    // Rows the definition leaves out go before anything is summed; those
    // left are numbered again. Then the marked cells. Both read whole rows.
    if (m_def.keep || m_def.marks) {
        writeRows();
        if (m_def.keep)
            keepRows();
        if (m_def.marks)
            markRows();
    }
    closeLastBlock();
    sumRows();
    if (m_def.footerRow)
        writeFooter();
    return std::move(m_table);
}

void LazyBuild::findSources()
{
    const QSqlRecord rec = m_query.record();
    m_source = QList<int>(m_n, -1);
    for (int i = 0; i < m_n; ++i) {
        if (!m_def.fields[i].compute && !m_def.fields[i].late)
            m_source[i] = rec.indexOf(m_def.fields[i].name);
    }
    m_voidSource = m_def.voidField.isEmpty() ? -1 : rec.indexOf(m_def.voidField);
    const QStringList keyFields = m_def.grouping && !m_def.grouping->keyFields.isEmpty() ? m_def.grouping->keyFields
                                                                                         : QStringList{m_def.idField};
    for (const QString& k : keyFields)
        m_keySources << rec.indexOf(k);
}

QString LazyBuild::keyOf() const
{
    if (m_keySources.size() == 1)
        return m_keySources[0] >= 0 ? m_query.value(m_keySources[0]).toString().trimmed() : QString();
    QString key;
    for (int i = 0; i < m_keySources.size(); ++i) {
        if (i > 0)
            key += kKeySeparator;
        if (m_keySources[i] >= 0)
            key += m_query.value(m_keySources[i]).toString().trimmed();
    }
    return key;
}

// Each result row's values kept, its block's subtotal row placed before the
// next block's first row.
void LazyBuild::readRows()
{
    LazyTable& t = m_table;
    QString previousKey;
    bool first = true;
    const ResultRow row(m_query);
    while (m_query.next()) {
        const QString key = keyOf();
        const bool sameBlock = !first && key == previousKey;
        if (m_subtotals && !first && !sameBlock)
            t.m_rows.push_back(blankRow(Row::Kind::Subtotal));
        Entry e;
        e.number = int(t.m_rows.size()) + 1;
        e.values = qsizetype(t.m_values.size());
        e.continued = m_subtotals && sameBlock;
        e.uncounted = m_voidSource >= 0 && funclib::isVoidState(m_query.value(m_voidSource));
        for (int i = 0; i < m_n; ++i) {
            const Field& f = m_def.fields[i];
            t.m_values.push_back(f.compute ? f.compute(row)
                                           : (m_source[i] >= 0 ? m_query.value(m_source[i]) : QVariant()));
        }
        if (m_def.rowColour)
            e.colour = t.colourIndex(m_def.rowColour(row));
        t.m_rows.push_back(std::move(e));
        previousKey = key;
        first = false;
    }
}

// A late field that is summed is written on every row now (its sums need
// it); other rows wait until they are read.
void LazyBuild::writeLateSums()
{
    bool lateSums = false;
    for (const Field& f : m_def.fields)
        lateSums = lateSums || (f.late && (f.footer || f.subtotal));
    if (lateSums)
        writeRows();
}

// Every row not written yet written, and the kept values let go.
void LazyBuild::writeRows()
{
    for (Entry& e : m_table.m_rows) {
        if (e.values >= 0) {
            e.cells() = m_table.writeRow(e);
            e.values = -1;
        }
    }
    m_table.m_values.clear();
}

void LazyBuild::keepRows()
{
    LazyTable& t = m_table;
    std::vector<Entry, RowsAllocator<Entry>> kept;
    for (Entry& e : t.m_rows) {
        if (e.kind != Row::Kind::Data || m_def.keep(cellReader(e)))
            kept.push_back(std::move(e));
    }
    t.m_rows = std::move(kept);
    int number = 0;
    for (Entry& e : t.m_rows)
        e.number = e.kind == Row::Kind::Data ? ++number : 0;
}

void LazyBuild::markRows()
{
    for (Entry& e : m_table.m_rows) {
        if (e.kind != Row::Kind::Data)
            continue;
        for (const QString& f : m_def.marks(cellReader(e))) {
            const int at = m_table.fieldIndex(f);
            if (at >= 0 && !std::as_const(e).marked().contains(at))
                e.marked() << at;
        }
    }
}

// The last block's subtotal; with no result at all it stands in the one
// empty row and carries no sums.
void LazyBuild::closeLastBlock()
{
    if (m_subtotals && m_table.m_rows.empty() && !m_def.grouping->subtotalWhenEmpty)
        m_subtotals = false;
    if (m_subtotals)
        m_table.m_rows.push_back(blankRow(Row::Kind::Subtotal));
    else if (m_table.m_rows.empty() && m_def.blankWhenEmpty)
        m_table.m_rows.push_back(blankRow(Row::Kind::Data));
}

// Subtotals: the displayed cells of each block summed, each sum that is not
// 0 written with its pattern; the footer: sums over the result rows only.
void LazyBuild::sumRows()
{
    LazyTable& t = m_table;
    QList<int> summed;
    for (int i = 0; i < m_n; ++i) {
        if (m_def.fields[i].footer || (m_subtotals && m_def.fields[i].subtotal))
            summed << i;
    }
    std::vector<double> running(static_cast<size_t>(m_n), 0.0);
    m_total.assign(static_cast<size_t>(m_n), FigureSum());
    const Grouping* g = m_subtotals ? &*m_def.grouping : nullptr;
    const int captionAt = g ? t.fieldIndex(g->captionField) : -1;
    for (Entry& e : t.m_rows) {
        if (e.kind == Row::Kind::Data) {
            if (e.uncounted)
                continue;
            for (int i : std::as_const(summed)) {
                const double v = t.shownNumber(e, i);
                running[i] += v;
                m_total[size_t(i)].add(v, e.values < 0 ? -1 : t.sumDecimals(i, t.m_values[size_t(e.values + i)]));
            }
            continue;
        }
        if (!g)
            continue;
        e.colour = t.colourIndex(g->colour);
        if (captionAt >= 0)
            e.cells()[captionAt] = g->caption;
        for (int i = 0; i < m_n; ++i) {
            if (m_def.fields[i].subtotal && running[i] != 0)
                e.cells()[i] = FormatNumber(running[i], m_patterns.of(*m_def.fields[i].subtotal));
            running[i] = 0;
        }
    }
}

void LazyBuild::writeFooter()
{
    m_table.appendFooter(m_def, m_total);
}

LazyBuild::Entry LazyBuild::blankRow(Row::Kind kind) const
{
    Entry e;
    e.kind = kind;
    e.cells() = QStringList(m_n, QString());
    return e;
}

} // namespace detail

LazyTable BuildLazy(const Definition& def, QSqlQuery& query, bool subtotals, const Patterns& patterns)
{
    return detail::LazyBuild(def, query, subtotals, patterns).result();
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
        r.number = QString::number(t.rows.size() + 1);
        r.cells.reserve(n);
        for (int i = 0; i < n; ++i)
            r.cells << cellText(def.fields[i], values.value(i), patterns);
        t.rows << r;
    }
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
        double sum = 0;
        for (const Row& r : t.rows) {
            if (r.kind == Row::Kind::Data)
                sum += cellNumber(r.cells[i]);
        }
        footer.cells[i] = QString::number(RoundHalfAway(sum, t.footerDecimals), 'f', t.footerDecimals);
    }
    const int footerCaption = t.fieldIndex(def.footerCaptionField);
    if (footerCaption >= 0)
        footer.cells[footerCaption] = def.footerCaption;
    t.rows << footer;
    return t;
}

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
            const int at = table.fieldIndex(f);
            line << table.cell(r, f) + (at >= 0 && row.marked.contains(at) ? QStringLiteral("*") : QString());
        }
        out << line;
    }
    return out;
}

} // namespace report
