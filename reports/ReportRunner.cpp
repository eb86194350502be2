#include "ReportRunner.h"

#include "NumberFormat.h"
#include "SysParas.h"

#include <QSqlRecord>

#include <cmath>

namespace report {

Field makeField(const QString& name, CellKind kind, Pattern pattern)
{
    Field f;
    f.name = name;
    f.kind = kind;
    f.pattern = pattern;
    return f;
}

Field text(const QString& name) { return makeField(name, CellKind::Text); }
Field date(const QString& name) { return makeField(name, CellKind::Date); }
Field formatted(const QString& name, Pattern p) { return makeField(name, CellKind::Formatted, p); }
Field plain(const QString& name) { return makeField(name, CellKind::Plain); }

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
    case Pattern::Qty: return qty;
    case Pattern::Price: return price;
    case Pattern::Amount: return amount;
    case Pattern::Weight: return weight;
    case Pattern::None: break;
    }
    return {};
}

int FooterDecimals(const QString& qtyPattern, const QString& pricePattern)
{
    const int longer = int(std::max(qtyPattern.size(), pricePattern.size()));
    return std::max(2, longer - 2);
}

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

namespace {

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

} // namespace

Table Build(const Definition& def, QSqlQuery& query, bool subtotals, const Patterns& patterns)
{
    Table t;
    const int n = int(def.fields.size());
    for (const Field& f : def.fields)
        t.fields << f.name;
    t.footerDecimals = FooterDecimals(patterns.qty, patterns.price);
    subtotals = subtotals && def.grouping.has_value();

    // Each selected field's place in the result, found once.
    const QSqlRecord rec = query.record();
    QList<int> source(n, -1);
    for (int i = 0; i < n; ++i) {
        if (!def.fields[i].compute && !def.fields[i].late)
            source[i] = rec.indexOf(def.fields[i].name);
    }
    QList<int> keySources;
    const QStringList keyFields =
        def.grouping && !def.grouping->keyFields.isEmpty() ? def.grouping->keyFields : QStringList{def.idField};
    for (const QString& k : keyFields)
        keySources << rec.indexOf(k);
    const auto keyOf = [&query, &keySources]() {
        if (keySources.size() == 1)
            return keySources[0] >= 0 ? query.value(keySources[0]).toString().trimmed() : QString();
        QString key;
        for (int i = 0; i < keySources.size(); ++i) {
            if (i > 0)
                key += kKeySeparator;
            if (keySources[i] >= 0)
                key += query.value(keySources[i]).toString().trimmed();
        }
        return key;
    };

    QList<int> headerFields;
    for (int i = 0; i < n; ++i) {
        if (def.fields[i].header)
            headerFields << i;
    }

    const auto blankRow = [n](Row::Kind kind) {
        Row r;
        r.kind = kind;
        r.cells = QStringList(n, QString());
        return r;
    };

    QString previousKey;
    bool first = true;
    QList<bool> continued; // per result row: a further line of its block
    while (query.next()) {
        const QString key = keyOf();
        const bool sameBlock = !first && key == previousKey;
        if (subtotals && !first && !sameBlock)
            t.rows << blankRow(Row::Kind::Subtotal);
        Row r;
        r.number = QString::number(t.rows.size() + 1);
        r.cells.reserve(n);
        for (int i = 0; i < n; ++i) {
            const Field& f = def.fields[i];
            const QVariant v = f.compute ? f.compute(query) : (source[i] >= 0 ? query.value(source[i]) : QVariant());
            r.cells << (f.late ? QString() : cellText(f, v, patterns));
        }
        if (def.rowColour)
            r.colour = def.rowColour(query);
        continued << (subtotals && sameBlock);
        t.rows << r;
        previousKey = key;
        first = false;
    }
    // Late fields from the whole row, then the header fields cleared on a
    // block's further lines.
    QList<int> lateFields;
    for (int i = 0; i < n; ++i) {
        if (def.fields[i].late)
            lateFields << i;
    }
    for (int r = 0; r < t.rows.size(); ++r) {
        Row& row = t.rows[r];
        if (row.kind != Row::Kind::Data)
            continue;
        for (int i : lateFields) {
            row.cells[i] = def.fields[i].late([&t, &row](const QString& field) {
                const int at = t.fieldIndex(field);
                return at < 0 ? QString() : row.cells[at];
            });
        }
    }
    for (int r = 0, d = 0; r < t.rows.size(); ++r) {
        if (t.rows[r].kind != Row::Kind::Data)
            continue;
        if (continued.value(d++)) {
            for (int i : headerFields)
                t.rows[r].cells[i].clear();
        }
    }

    // The last block's subtotal; with no result at all it stands in the one
    // empty row and carries no sums.
    if (subtotals && t.rows.isEmpty() && !def.grouping->subtotalWhenEmpty)
        subtotals = false;
    if (subtotals)
        t.rows << blankRow(Row::Kind::Subtotal);
    else if (t.rows.isEmpty())
        t.rows << blankRow(Row::Kind::Data);

    // Subtotals: the displayed cells of each block summed, each sum that is
    // not 0 written with its pattern.
    if (subtotals) {
        const Grouping& g = *def.grouping;
        const int captionAt = t.fieldIndex(g.captionField);
        QList<double> running(n, 0.0);
        for (Row& r : t.rows) {
            if (r.kind == Row::Kind::Data) {
                for (int i = 0; i < n; ++i) {
                    if (def.fields[i].subtotal)
                        running[i] += cellNumber(r.cells[i]);
                }
                continue;
            }
            r.colour = g.colour;
            if (captionAt >= 0)
                r.cells[captionAt] = g.caption;
            for (int i = 0; i < n; ++i) {
                if (def.fields[i].subtotal && running[i] != 0)
                    r.cells[i] = FormatNumber(running[i], patterns.of(*def.fields[i].subtotal));
                running[i] = 0;
            }
        }
    }

    // The footer: sums over the result rows only, fixed decimals, no separators.
    Row footer = blankRow(Row::Kind::Footer);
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

Table Run(const Definition& def, const Filters& filters, const Patterns& patterns, const QStringList& layoutFields)
{
    if (def.needsIdColumn && !layoutFields.isEmpty()
        && !layoutFields.contains(def.idField, Qt::CaseInsensitive)) {
        Table t;
        for (const Field& f : def.fields)
            t.fields << f.name;
        t.stopped = true;
        return t;
    }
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
        line << (row.kind == Row::Kind::Data ? QStringLiteral("D")
                 : row.kind == Row::Kind::Subtotal ? QStringLiteral("S")
                                                     : QStringLiteral("F"));
        line << row.number;
        for (const QString& f : fields)
            line << table.cell(r, f);
        out << line;
    }
    return out;
}

} // namespace report
