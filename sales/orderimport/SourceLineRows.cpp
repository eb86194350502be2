/*
 * Reads open source lines and lays them out as picker rows grouped by bill, with subtotals and a
 * footer. planRows decides the order and numbering of rows and works out the sums, and serves two
 * users: LayOutGroupedRows, which has all texts in memory, and PagedPickerRows, which reads ids
 * and figures of all lines first and the texts a page of bills at a time. Everything depends on
 * lines being ordered by FInterID and FEntryID, because a bill is recognised by comparing
 * neighbours.
 */
#include "SourceLineRows.h"

#include "ExactDecimal.h"
#include "Lookups.h"
#include "NumberFormat.h"
#include "Schema.h"
#include "Sql.h"

#include <QSqlQuery>

#include <algorithm>
#include <utility>

namespace orderimport {

namespace {

// Gives the row a cell for each column, so that callers can assign by column index.
PickerRow blankRow(PickerRow::Kind kind, int columns)
{
    PickerRow r;
    r.kind = kind;
    for (int c = 0; c < columns; ++c)
        r.cells << QString();
    return r;
}

} // namespace

namespace {

// The rows laid out from the lines' bills and shown figures alone: each
// line's row is handed to line(i, row number), every other row (subtotals,
// the empty row, the footer) to other(row).
void planRows(int lines, const std::function<qint64(int)>& interIdOf,
              const std::function<std::pair<double, double>(int)>& figuresOf, const RowShape& shape,
              const std::function<void(int, int)>& line, const std::function<void(PickerRow&&)>& other)
{
    // Counts every row handed out, subtotals included. Two lines of one bill are rows 1 and 2,
    // their subtotal is row 3, and the next bill starts at 4 whether or not subtotals show their
    // number.
    int rows = 0;
    // Summed as exact decimals, as every figure the clerk sees is.
    numbertext::ExactDecimal billQty, billOpen, allQty, allOpen;
    const auto closeBill = [&] {
        PickerRow s = blankRow(PickerRow::Kind::Subtotal, shape.columnCount);
        if (shape.numberSubtotals)
            s.cells[kPickNo] = QString::number(rows + 1);
        s.cells[kPickLabel] = QStringLiteral("本单小计");
        if (!billQty.isZero())
            s.cells[shape.qtyCol] = FormatNumber(billQty.toDouble(), shape.subtotalQtyPattern);
        if (!billOpen.isZero())
            s.cells[shape.openCol] = FormatNumber(billOpen.toDouble(), shape.subtotalOpenPattern);
        other(std::move(s));
        ++rows;
        // Only the bill's sums start again; the footer's sums run through all bills.
        billQty = billOpen = numbertext::ExactDecimal();
    };
    for (int i = 0; i < lines; ++i) {
        // A bill ends where the id changes, so a bill whose lines were not adjacent would get
        // several subtotals. The last bill has no successor and is closed after the loop.
        if (i > 0 && interIdOf(i - 1) != interIdOf(i))
            closeBill();
        line(i, ++rows);
        // The sums read the shown texts, as the grid holds them.
        const auto [qty, open] = figuresOf(i);
        const auto q = numbertext::ExactDecimal::FromFigure(qty);
        const auto o = numbertext::ExactDecimal::FromFigure(open);
        billQty += q;
        billOpen += o;
        allQty += q;
        allOpen += o;
    }
    if (lines == 0)
        other(blankRow(PickerRow::Kind::Empty, shape.columnCount));
    else
        closeBill();
    PickerRow f = blankRow(PickerRow::Kind::Footer, shape.columnCount);
    f.cells[kPickLabel] = QStringLiteral("所有合计");
    // Unlike a subtotal, the footer writes a zero: with two decimals an empty list shows 0.00.
    f.cells[shape.qtyCol] = QString::number(allQty.toDouble(), 'f', shape.footerDecimals);
    f.cells[shape.openCol] = QString::number(allOpen.toDouble(), 'f', shape.footerDecimals);
    other(std::move(f));
}

// A line's row: its cells, its number, the bill's header texts on the
// bill's first line only.
PickerRow lineRow(const QStringList& cells, int number, bool continued, const RowShape& shape)
{
    PickerRow r = blankRow(PickerRow::Kind::Line, shape.columnCount);
    // Cells beyond the shape are dropped and missing ones stay blank, so an empty list of cells
    // gives a row with nothing but its number.
    for (int c = 0; c < shape.columnCount && c < cells.size(); ++c)
        r.cells[c] = cells[c];
    r.cells[kPickNo] = QString::number(number);
    if (continued) {
        for (int c : shape.firstOnly)
            r.cells[c].clear();
    }
    return r;
}

// The sort order is part of the contract: planRows groups by it and readPage matches rows against
// the planned lines in it. Table, columns and condition are inserted as SQL text, while values
// stay placeholders for the binds.
QString openLineStatement(const OpenLineSource& source, const QString& columns, const QString& where)
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY FInterID ASC, FEntryID ASC")
        .arg(columns, source.table, where);
}

// Its order and its two optional columns have to mirror readOpenLine, which reads by position; a
// column added to one and not the other shifts every field after it.
QString openLineColumns(const OpenLineSource& source)
{
    QStringList columns{QStringLiteral("FInterID"), QStringLiteral("FEntryID"), QStringLiteral("fcs"),
                        QStringLiteral("FDate"), QStringLiteral("fbillno")};
    if (!source.ownNo.isEmpty())
        columns << source.ownNo;
    columns << QStringLiteral("fcontractno") << QStringLiteral("fxinghao") << QStringLiteral("fguige")
            << QStringLiteral("fcolor") << QStringLiteral("fpack") << source.qty << QStringLiteral("ffenduan");
    if (!source.deliveryDate.isEmpty())
        columns << source.deliveryDate;
    columns << QStringLiteral("funit") << source.open;
    return columns.join(QStringLiteral(", "));
}

// The row q stands on, read as openLineColumns selects it.
OpenLine readOpenLine(const QSqlQuery& q, const OpenLineSource& source)
{
    int column = 0;
    // Each call moves on one column, so the reads below must stay separate statements in the order
    // of the SELECT. An optional column that was not selected must not be read either.
    const auto next = [&q, &column] { return q.value(column++); };
    OpenLine l;
    l.interId = next().toLongLong();
    l.entryId = next().toLongLong();
    l.customer = FieldText(next());
    l.date = sql::toDate(next());
    l.billNo = FieldText(next());
    if (!source.ownNo.isEmpty())
        l.ownNo = FieldText(next());
    l.contractNo = FieldText(next());
    l.model = FieldText(next());
    l.spec = FieldText(next());
    l.colour = FieldText(next());
    l.pack = FieldText(next());
    l.qty = next().toDouble();
    l.fenduan = FieldText(next());
    if (!source.deliveryDate.isEmpty())
        l.deliveryDate = sql::toDate(next());
    l.unit = FieldText(next());
    l.open = next().toDouble();
    return l;
}

} // namespace

QList<PickerRow> LayOutGroupedRows(const QList<SourceLine>& lines, const RowShape& shape)
{
    QList<PickerRow> rows;
    // Parses the figure back from the cell text, so the sums add up to what the rows show; a line
    // without that cell counts 0.
    const auto shown = [&](int i, int col) {
        return col < lines[i].cells.size() ? ParseNumber(lines[i].cells[col]) : 0.0;
    };
    planRows(
        int(lines.size()), [&](int i) { return lines[i].interId; },
        [&](int i) { return std::pair{shown(i, shape.qtyCol), shown(i, shape.openCol)}; }, shape,
        [&](int i, int number) {
            rows << lineRow(lines[i].cells, number, i > 0 && lines[i - 1].interId == lines[i].interId, shape);
        },
        [&](PickerRow&& r) { rows << std::move(r); });
    return rows;
}

LineCells LineCellsAt(const LineColumns& at, const QString& qtyPattern)
{
    // Captures the columns and the pattern by value, because the returned function is kept and
    // called long after this one has returned.
    return [at, qtyPattern](const OpenLine& l) {
        QStringList cells(at.count);
        const auto put = [&cells](int col, const QString& text) {
            // A column number outside the row is skipped, which lets a kind of picker do without a
            // column.
            if (col >= 0 && col < cells.size())
                cells[col] = text;
        };
        // An invalid date, such as one that was not selected, becomes an empty text.
        const auto day = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); };
        put(kPickInterId, QString::number(l.interId));
        put(kPickEntryId, QString::number(l.entryId));
        put(kPickLabel, l.customer);
        put(at.date, day(l.date));
        put(at.billNo, l.billNo);
        put(at.ownNo, l.ownNo);
        put(at.contract, l.contractNo);
        put(at.model, l.model);
        put(at.spec, l.spec);
        put(at.colour, l.colour);
        put(at.pack, l.pack);
        put(at.qty, FormatNumber(l.qty, qtyPattern));
        put(at.fenduan, l.fenduan);
        put(at.deliveryDate, day(l.deliveryDate));
        put(at.unit, l.unit);
        put(at.open, FormatNumber(l.open, qtyPattern));
        return cells;
    };
}

// Reads the ids and two figures of every line in one query and plans all rows from them. That is
// enough for the row count, subtotals and footer, so no product text is fetched until a row is
// shown.
PagedPickerRows::PagedPickerRows(OpenLineQuery query, RowShape shape, LineCells cells)
    : m_query(std::move(query)), m_shape(std::move(shape)), m_cells(std::move(cells))
{
    const OpenLineSource& source = m_query.source;
    QSqlQuery q = sql::exec(openLineStatement(source,
                                              QStringLiteral("FInterID, FEntryID, %1, %2").arg(source.qty, source.open),
                                              m_query.where),
                            m_query.binds);
    std::vector<std::pair<double, double>> figures;
    while (q.next()) {
        m_lines.push_back({q.value(0).toLongLong(), q.value(1).toLongLong()});
        // Rounded through the line pattern and parsed back before summing: with two decimals two
        // lines of 1.234 show 1.23 each and their subtotal is 2.46, not the 2.47 that rounding the
        // sum would give.
        figures.emplace_back(ParseNumber(FormatNumber(q.value(2).toDouble(), m_shape.lineQtyPattern)),
                             ParseNumber(FormatNumber(q.value(3).toDouble(), m_shape.lineOpenPattern)));
    }
    // Room for about one subtotal per four lines plus two rows, so 100 lines reserve 127; more
    // bills than that merely make the vector grow.
    m_rows.reserve(m_lines.size() + m_lines.size() / 4 + 2);
    // A line row keeps its index into m_lines and no texts; the other rows have index -1 and carry
    // their finished cells.
    planRows(
        int(m_lines.size()), [this](int i) { return m_lines[size_t(i)].interId; },
        [&figures](int i) { return figures[size_t(i)]; }, m_shape,
        [this](int i, int) { m_rows.push_back({PickerRow::Kind::Line, i, {}}); },
        [this](PickerRow&& r) { m_rows.push_back({r.kind, -1, std::move(r.cells)}); });
}

// Answers without reading a page. A line's number is its position plus one, the same count
// planRows keeps; other rows return whatever their number cell holds, which may be empty.
QString PagedPickerRows::number(int row) const
{
    const PickerRow::Kind k = kind(row);
    if (k == PickerRow::Kind::Line)
        return QString::number(row + 1);
    return m_rows[size_t(row)].cells.value(kPickNo);
}

// Expects a row from 0 to the row count less one; the index is not checked. Finished rows come
// straight from the plan, and a line comes from the one page held, which is replaced when the line
// lies outside it.
QStringList PagedPickerRows::cells(int row) const
{
    const Planned& p = m_rows[size_t(row)];
    if (p.kind != PickerRow::Kind::Line)
        return p.cells;
    if (m_pageFirst < 0 || p.line < m_pageFirst || p.line >= m_pageFirst + int(m_page.size()))
        readPage(p.line);
    // Taken from the planned ids and not from the page, so it also holds for the first line of a
    // page.
    const bool continued = p.line > 0 && m_lines[size_t(p.line - 1)].interId == m_lines[size_t(p.line)].interId;
    return lineRow(m_page[size_t(p.line - m_pageFirst)], row + 1, continued, m_shape).cells;
}

void PagedPickerRows::readPage(int line) const
{
    // Whole bills, from the asked line's on: the lines before it in its
    // bill come along.
    int first = line;
    while (first > 0 && m_lines[size_t(first - 1)].interId == m_lines[size_t(line)].interId)
        --first;
    const int lastAsked = std::min(int(m_lines.size()) - 1, line + kPageLines - 1);
    const qint64 to = m_lines[size_t(lastAsked)].interId;
    int last = lastAsked;
    // The page runs on to the end of the last bill for the same reason, so a long bill can make it
    // larger than kPageLines.
    while (last + 1 < int(m_lines.size()) && m_lines[size_t(last + 1)].interId == to)
        ++last;
    // The page limits join the binds of the original query, which must therefore not use the names
    // page_from and page_to itself.
    Binds binds = m_query.binds;
    binds.insert(QStringLiteral("page_from"), m_lines[size_t(first)].interId);
    binds.insert(QStringLiteral("page_to"), to);
    const OpenLineSource& source = m_query.source;
    QSqlQuery q = sql::exec(
        openLineStatement(source, openLineColumns(source),
                          QStringLiteral("(%1) AND FInterID BETWEEN :page_from AND :page_to").arg(m_query.where)),
        binds);
    // One slot per planned line, empty at first. A line that is no longer returned keeps its empty
    // slot and shows blank, so the rows below it do not move up.
    std::vector<QStringList> page(size_t(last - first + 1));
    int at = first;
    while (q.next() && at <= last) {
        const OpenLine l = readOpenLine(q, source);
        const auto before = [&l](const Line& k) {
            return k.interId < l.interId || (k.interId == l.interId && k.entryId < l.entryId);
        };
        while (at <= last && before(m_lines[size_t(at)]))
            ++at;
        if (at <= last && m_lines[size_t(at)].interId == l.interId && m_lines[size_t(at)].entryId == l.entryId)
            page[size_t(at++ - first)] = m_cells(l);
    }
    // Replaced only after the whole read, so an exception on the way leaves the earlier page and
    // its start as they were.
    m_page = std::move(page);
    m_pageFirst = first;
}

// Reads all selected lines with all their texts at once, where PagedPickerRows would fetch them by
// page.
QList<OpenLine> QueryOpenLines(const OpenLineQuery& query)
{
    QSqlQuery q = sql::exec(openLineStatement(query.source, openLineColumns(query.source), query.where), query.binds);
    QList<OpenLine> out;
    while (q.next())
        out << readOpenLine(q, query.source);
    return out;
}

QStringList DistinctCustomers(const QString& table, const QList<qint64>& interIds)
{
    // An empty list would produce IN (), which is not valid SQL on many databases. The table name
    // becomes part of the statement text and cannot be bound, hence the check against the known
    // tables.
    if (interIds.isEmpty() || !schema::isKnownTable(table))
        return {};
    Binds binds;
    QStringList marks;
    // One placeholder per id: three ids give :i0,:i1,:i2.
    for (int i = 0; i < interIds.size(); ++i) {
        const QString name = QStringLiteral("i%1").arg(i);
        marks << QLatin1Char(':') + name;
        binds.insert(name, interIds[i]);
    }
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT DISTINCT fcs FROM %1 WHERE FInterID IN (%2)").arg(table, marks.join(QLatin1Char(','))),
        binds);
    QStringList out;
    while (q.next())
        out << FieldText(q.value(0));
    return out;
}

} // namespace orderimport
