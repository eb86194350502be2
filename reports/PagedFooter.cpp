// The paged run's footer summed by the database in one statement over the
// lines that are not void: the statement, the way it runs (on PostgreSQL
// folded into the bills' count, in shares on SQLite for a long list), its
// row read back, and on SQLite each bill's figures summed apart with it,
// which later reads hold the bills against.

#include "PagedRun_p.h"
#include "Schema.h"
#include "SelectText_p.h"

#include "FuncLibCommon.h"
#include "RowsFoundFirst.h"
#include "ShownSums.h"

#include <cmath>
#include <limits>
#include <optional>

namespace report::detail {

namespace {

// The footer's sums over many lines, shared out among the read connections
// pinned to the snapshot by rows (each runs the statement over its share at
// once) and added up; nothing where they cannot be (the caller's connection then runs
// the statement, and raises what it raises).
// A share's bills' sums added into those of the shares before: a bill
// whose lines fall in two shares is summed in both.
void addBillSums(sql::BillSums& into, QHash<qint64, size_t>& at, const sql::BillSums& part)
{
    const size_t width = size_t(part.figures);
    into.figures = part.figures;
    for (size_t b = 0; b < part.keys.size(); ++b) {
        auto it = at.constFind(part.keys[b]);
        if (it == at.cend()) {
            it = at.insert(part.keys[b], into.keys.size());
            into.keys.push_back(part.keys[b]);
            into.units.resize(into.units.size() + width, 0);
        }
        for (size_t f = 0; f < width; ++f)
            into.units[*it * width + f] += part.units[b * width + f];
    }
}

std::optional<sql::FooterBlob> sharedFooterSums(const sql::ReadSnapshot& snapshot, const SelectParts& totals,
                                                const QByteArray& kinds, const Binds& binds,
                                                const std::vector<qint64>& splits)
{
    if (splits.empty() || !schema::isKnownTable(totals.from.trimmed()))
        return std::nullopt; // a join or a view: no one rowid to share out by
    SelectParts share = totals;
    share.where = share.where.isEmpty() ? sql::RowShare()
                                        : QStringLiteral("(%1) AND %2").arg(share.where, sql::RowShare());
    const std::optional<std::vector<QByteArray>> blobs = snapshot.readShares(share.statement(), binds, splits);
    if (!blobs)
        return std::nullopt;
    sql::FooterBlob whole;
    std::vector<sql::FooterSum>& sums = whole.sums;
    bool billsApart = kinds.endsWith('k');
    sql::BillSums bills;
    QHash<qint64, size_t> billAt;
    for (const QByteArray& blob : *blobs) {
        const sql::FooterBlob part = sql::FooterSums(blob, kinds);
        if (part.sums.empty())
            continue; // no line in this share
        if (sums.empty())
            sums.assign(part.sums.size(), sql::FooterSum{0, 0});
        if (part.sums.size() != sums.size())
            return std::nullopt;
        for (size_t i = 0; i < sums.size(); ++i) {
            if (__builtin_add_overflow(sums[i].lines, part.sums[i].lines, &sums[i].lines)
                || __builtin_add_overflow(sums[i].units, part.sums[i].units, &sums[i].units))
                return std::nullopt;
        }
        billsApart = billsApart && part.bills.has_value();
        if (billsApart)
            addBillSums(bills, billAt, *part.bills);
    }
    if (billsApart)
        whole.bills = std::move(bills);
    return whole;
}

} // namespace

namespace {
qint64 g_sharedFooterLines = 20000;
} // namespace

qint64 SharedFooterLines()
{
    return g_sharedFooterLines;
}

void SetSharedFooterLines(qint64 lines)
{
    g_sharedFooterLines = lines;
}

std::optional<PagedRun::FooterStatement> PagedRun::footerStatement(const PagedStatement& st, const Tally& tally,
                                                                   QList<int>* lineFields) const
{
    // A figure shown with its decimals is summed as the cells show it; any
    // other (a plain figure) is summed by the lines, and only where the list
    // holds one that is not 0: an empty one sums to 0 unread.
    FooterStatement fs;
    QStringList select;
    QStringList held;
    QStringList texts;
    // SQLite: every figure and test handed to one function, one step per
    // line (kinds: one letter per value), where a SUM per figure would cost
    // a call and a step each.
    QStringList values;
    QStringList heldValues;
    QStringList textValues;
    const bool sqlite = sql::dialectOf(sql::defaultDb()) == Dialect::SQLite;
    for (int i : std::as_const(st.summed)) {
        const QString figure = sumFigure(st, i);
        const int decimals = tally.table.sumDecimals(i);
        if (figure.isEmpty()) {
            *lineFields << i;
        } else if (decimals >= 0 && decimals <= sql::kShownSumMaxDecimals) {
            select << sql::ShownUnitsSum(figure, decimals) + QStringLiteral(" AS merlo_sum%1").arg(i);
            fs.kinds += char('0' + decimals);
            values << figure;
            fs.summedHere << i;
            // SQLite reads a text's leading digits as a number where the
            // program reads no number at all: a text among the fields a
            // figure worked out in SQL reads leaves the sum to the lines.
            for (const QString& name : m_def.fields[i].compute&& sqlite ? m_def.fields[i].reads : QStringList()) {
                const QString read = itemExpression(st.items[findItem(st.items, name)]);
                texts << QStringLiteral("typeof(%1) = 'text'").arg(read);
                textValues << read;
            }
        } else {
            held << QStringLiteral("%1 <> 0").arg(figure);
            heldValues << figure;
            fs.looked << i;
        }
    }
    // One count for them all: mostly none holds a figure, and where one
    // does, the lines add them all.
    if (!held.isEmpty())
        select << QStringLiteral("COUNT(CASE WHEN %1 THEN 1 END) AS merlo_held").arg(held.join(QStringLiteral(" OR ")));
    if (!texts.isEmpty())
        select
            << QStringLiteral("COUNT(CASE WHEN %1 THEN 1 END) AS merlo_texts").arg(texts.join(QStringLiteral(" OR ")));
    if (select.isEmpty())
        return std::nullopt;
    fs.held = !held.isEmpty();
    fs.heldWhere = held.join(QStringLiteral(" OR "));
    fs.texts = !texts.isEmpty();
    fs.values = int(values.size());
    fs.heldValues = int(heldValues.size());
    fs.totals = st.parts();
    fs.totals.select = select.join(QStringLiteral(", "));
    if (sqlite) {
        // Each bill's figures apart too, for later reads to hold the bills
        // against (a bill re-saved or voided since the search).
        fs.kinds += QByteArray(heldValues.size(), 'h') + QByteArray(textValues.size(), 't') + QByteArray("k");
        fs.totals.select = QStringLiteral("%1('%2', %3) AS merlo_footer")
                               .arg(QLatin1String(sql::kFooterSumsFunction), QString::fromLatin1(fs.kinds),
                                    (values + heldValues + textValues
                                     + QStringList{itemExpression(st.items[st.keyItem])})
                                        .join(QStringLiteral(", ")));
    }
    fs.totals.orderBy.clear();
    // Void lines are left out once for every field, not field by field; a
    // state is read with the blanks around it ignored, as the lines read it.
    if (st.voidItem >= 0) {
        const QString notVoid = funclib::stateNotVoid(
            QStringLiteral("TRIM(%1)").arg(itemExpression(st.items[st.voidItem])));
        fs.totals.where =
            fs.totals.where.isEmpty() ? notVoid : QStringLiteral("(%1) AND %2").arg(fs.totals.where, notVoid);
    }
    return fs;
}

std::optional<PagedRun::FooterRow> PagedRun::readFooter(const PagedStatement& st, const Tally& tally,
                                                        const FooterStatement& fs,
                                                        const Meanwhile& meanwhile) const
{
    const bool sqlite = sql::dialectOf(sql::defaultDb()) == Dialect::SQLite;
    // PostgreSQL: the bills' count sums the footer with it, the lines read
    // once by one server process, which keeps the pages it mapped for the
    // next search (a helper process maps them afresh each time).
    if (meanwhile) {
        if (std::optional<FooterRow> row = meanwhile(fs))
            return row;
    }
    // SQLite: a long list's footer shared out among the read connections
    // pinned to the snapshot, one share each.
    qint64 lines = 0;
    for (const Count& c : tally.counts)
        lines += c.lines;
    if (sqlite && lines >= SharedFooterLines()) {
        if (std::optional<sql::FooterBlob> sums = sharedFooterSums(*m_snapshot, fs.totals, fs.kinds, st.query.binds,
                                                                   tally.rowSplits))
            return footerOfSums(fs, *sums);
    }
    std::optional<QSqlRecord> row;
    m_snapshot->attempt([&] {
        QSqlQuery q = sql::execWhole(fs.totals.statement(), st.query.binds);
        if (q.next())
            row = q.record();
    });
    if (!row)
        return std::nullopt;
    return sqlite ? footerOfSums(fs, sql::FooterSums(row->value(0).toByteArray(), fs.kinds))
                  : footerOfRecord(fs, *row);
}

PagedRun::FooterRow PagedRun::footerOfSums(const FooterStatement& fs, const sql::FooterBlob& blob)
{
    FooterRow r;
    const std::vector<sql::FooterSum>& sums = blob.sums;
    r.bills = blob.bills;
    for (qsizetype v = 0; v < fs.kinds.size() && size_t(v) < sums.size(); ++v) {
        const sql::FooterSum& s = sums[size_t(v)];
        if (v < fs.values)
            r.units.push_back(s.lines > 0 ? std::optional(s.units) : std::nullopt);
        else if (v < fs.values + fs.heldValues)
            r.holds = r.holds || s.lines > 0;
        else if (fs.kinds[v] == 't')
            r.textRead = r.textRead || s.lines > 0;
    }
    r.units.resize(size_t(fs.values));
    return r;
}

PagedRun::FooterRow PagedRun::footerOfRecord(const FooterStatement& fs, const QSqlRecord& row)
{
    FooterRow r;
    for (int i : std::as_const(fs.summedHere)) {
        const QVariant u = row.value(QStringLiteral("merlo_sum%1").arg(i));
        r.units.push_back(u.isNull() ? std::nullopt : std::optional(std::llround(u.toDouble())));
    }
    r.holds = fs.held && row.value(QStringLiteral("merlo_held")).toLongLong() > 0;
    r.textRead = fs.texts && row.value(QStringLiteral("merlo_texts")).toLongLong() > 0;
    return r;
}

bool PagedRun::sumTotals(const PagedStatement& st, Tally& tally, QList<int>* lineFields,
                         const Meanwhile& meanwhile) const
{
    tally.total.assign(size_t(st.n), FigureSum());
    tally.billsSummed = false;
    lineFields->clear();
    const std::optional<FooterStatement> fs = footerStatement(st, tally, lineFields);
    if (!fs)
        return false;
    try {
        const std::optional<FooterRow> row = readFooter(st, tally, *fs, meanwhile);
        if (!row)
            return false;
        if (row->textRead) {
            lineFields->clear();
            return false;
        }
        for (qsizetype at = 0; at < fs->summedHere.size(); ++at) {
            const int field = fs->summedHere[at];
            if (const std::optional<qint64>& units = row->units[size_t(at)])
                tally.total[size_t(field)].addUnits(*units, tally.table.sumDecimals(field));
        }
        if (row->holds)
            *lineFields << fs->looked;
        std::sort(lineFields->begin(), lineFields->end());
        if (row->bills && row->bills->figures == int(fs->summedHere.size())) {
            tally.billFields = fs->summedHere;
            tally.billAt.clear();
            for (size_t b = 0; b < row->bills->keys.size(); ++b)
                tally.billAt.insert(row->bills->keys[b], qsizetype(b) * row->bills->figures);
            tally.billUnits = row->bills->units;
            tally.billsSummed = true;
        }
        return true;
    } catch (const DbError&) {
        // A summed field that is no number there: the lines are read.
        tally.total.assign(size_t(st.n), FigureSum());
        lineFields->clear();
        return false;
    }
}

void PagedRun::takeBillSums(const PagedStatement& st, Tally& tally, const QList<int>& lineFields)
{
    constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
    for (Count& c : tally.counts) {
        if (c.sums < 0)
            c.sums = openSums(st, tally, kUnknown);
        const auto at = tally.billAt.constFind(c.key);
        for (qsizetype pos = 0; pos < st.summed.size(); ++pos) {
            const int field = st.summed[pos];
            if (lineFields.contains(field))
                continue;
            double& figure = tally.pages.counted[size_t(c.sums + pos)];
            const qsizetype f = tally.billsSummed ? tally.billFields.indexOf(field) : -1;
            if (f < 0) {
                figure = kUnknown;
                continue;
            }
            // A bill the statement did not meet has only void lines.
            const qint64 units = at == tally.billAt.cend() ? 0 : tally.billUnits[size_t(*at + f)];
            figure = double(units) / std::pow(10.0, tally.table.sumDecimals(field));
        }
    }
}

} // namespace report::detail
