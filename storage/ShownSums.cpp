#include "ShownSums.h"

#include "NumberFormat.h"
#include "Connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace sql {

namespace {

constexpr qint64 kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
static_assert(std::size(kPowers) == kShownSumMaxDecimals + 1);

// merlo_shown_units(figure, decimals): NULL for NULL; a number rounded as
// its cell shows it, in whole units of the last decimal. A text (which the
// program would parse) or a figure too large to add as whole units is an
// error: the caller then adds the lines itself.
void shownUnits(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != 2) {
        sqlite3_result_error(ctx, "merlo_shown_units takes two arguments", -1);
        return;
    }
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const int decimals = sqlite3_value_int(argv[1]);
    if ((type != SQLITE_INTEGER && type != SQLITE_FLOAT) || decimals < 0 || decimals > kShownSumMaxDecimals) {
        sqlite3_result_error(ctx, "merlo_shown_units: not a figure", -1);
        return;
    }
    const double units = ShownFigure(sqlite3_value_double(argv[0]), decimals) * double(kPowers[decimals]);
    if (!(std::fabs(units) < 1e14)) {
        sqlite3_result_error(ctx, "merlo_shown_units: too large", -1);
        return;
    }
    sqlite3_result_int64(ctx, std::llround(units));
}

// merlo_footer_sums(kinds, value, ...): a footer's sums in one step per
// line, where a SUM of merlo_shown_units per figure would take one call
// and one step each. `kinds` has one letter per value: a digit is a figure
// shown with that many decimals, summed as merlo_shown_units sums it (a
// text or a figure too large is an error); 'h' counts the lines where a
// plain figure holds something other than 0 (as `value <> 0` does); 't'
// counts the lines where a value is a text. Gives a blob of one pair of
// 64-bit whole numbers per value: the lines counted (for a figure, those
// that hold one) and, for a figure, its sum in whole units; NULL over no line.
// With a last kind 'k', each bill's figures are summed apart as well: one
// record per bill after the pairs, its key and then its units per figure.
struct FooterSums {
    QByteArray kinds;
    std::vector<qint64> pairs;
    int figures = 0;          // digit kinds
    bool keyed = false;       // bills summed apart
    std::vector<qint64> bills; // records of 1 + figures
    std::unordered_map<qint64, size_t> billAt;
    size_t lastBill = 0; // the record of the line before: a bill's lines mostly come together
};

// The record of the line's bill; nullptr where its key is no whole number
// (the bills are then no longer summed apart).
qint64* billRecord(FooterSums& f, sqlite3_value* key)
{
    if (sqlite3_value_type(key) != SQLITE_INTEGER) {
        f.keyed = false;
        f.bills.clear();
        f.billAt.clear();
        return nullptr;
    }
    const qint64 k = sqlite3_value_int64(key);
    const size_t width = size_t(1 + f.figures);
    if (f.bills.empty() || f.bills[f.lastBill] != k) {
        const auto [it, added] = f.billAt.try_emplace(k, f.bills.size());
        if (added) {
            f.bills.push_back(k);
            f.bills.resize(f.bills.size() + width - 1, 0);
        }
        f.lastBill = it->second;
    }
    return &f.bills[f.lastBill + 1];
}

void footerSumsStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto** state = static_cast<FooterSums**>(sqlite3_aggregate_context(ctx, int(sizeof(FooterSums*))));
    if (!state) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (!*state) {
        const auto* kinds = argc >= 1 ? reinterpret_cast<const char*>(sqlite3_value_text(argv[0])) : nullptr;
        QByteArray k(kinds ? kinds : "");
        bool known = argc >= 1 && k.size() == argc - 1;
        int figures = 0;
        for (qsizetype i = 0; i < k.size(); ++i) {
            const char c = k[i];
            const bool digit = c >= '0' && c <= char('0' + kShownSumMaxDecimals);
            figures += digit;
            known = known && (digit || c == 'h' || c == 't' || (c == 'k' && i == k.size() - 1));
        }
        if (!known) {
            sqlite3_result_error(ctx, "merlo_footer_sums: one kind per value", -1);
            return;
        }
        const bool keyed = k.endsWith('k');
        *state = new FooterSums{std::move(k), std::vector<qint64>(size_t(argc - 1) * 2, 0), figures, keyed, {}, {}, 0};
    }
    FooterSums& f = **state;
    // The key's own pair tells, in its second number, that a key was no
    // whole number.
    qint64* bill = f.keyed ? billRecord(f, argv[argc - 1]) : nullptr;
    if (f.kinds.endsWith('k') && !bill)
        f.pairs[size_t(argc - 2) * 2 + 1] = 1;
    int figure = 0;
    for (int i = 1; i < argc; ++i) {
        const char kind = f.kinds[i - 1];
        const int type = sqlite3_value_type(argv[i]);
        if (kind == 'k')
            continue;
        if (type == SQLITE_NULL) {
            figure += kind >= '0' && kind <= '9';
            continue;
        }
        qint64* pair = &f.pairs[size_t(i - 1) * 2];
        if (kind == 't') {
            pair[0] += type == SQLITE_TEXT;
        } else if (kind == 'h') {
            // Numbers compare as numbers; a text or a blob is never 0.
            pair[0] += type == SQLITE_INTEGER ? sqlite3_value_int64(argv[i]) != 0
                       : type == SQLITE_FLOAT ? sqlite3_value_double(argv[i]) != 0
                                              : 1;
        } else {
            if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) {
                sqlite3_result_error(ctx, "merlo_footer_sums: not a figure", -1);
                return;
            }
            const int decimals = kind - '0';
            const double units = ShownFigure(sqlite3_value_double(argv[i]), decimals) * double(kPowers[decimals]);
            if (!(std::fabs(units) < 1e14) || __builtin_add_overflow(pair[1], std::llround(units), &pair[1])) {
                sqlite3_result_error(ctx, "merlo_footer_sums: too large", -1);
                return;
            }
            ++pair[0];
            if (bill)
                bill[figure] += std::llround(units); // below the whole sum, which did not overflow
            ++figure;
        }
    }
}

void footerSumsFinal(sqlite3_context* ctx)
{
    auto** state = static_cast<FooterSums**>(sqlite3_aggregate_context(ctx, 0));
    if (!state || !*state) {
        sqlite3_result_null(ctx);
        return;
    }
    FooterSums* f = *state;
    f->pairs.insert(f->pairs.end(), f->bills.begin(), f->bills.end());
    sqlite3_result_blob64(ctx, f->pairs.data(), sqlite3_uint64(f->pairs.size() * sizeof(qint64)), SQLITE_TRANSIENT);
    delete f;
}

// merlo_bill_lines(key): each bill's count of lines, one pair of 64-bit
// whole numbers (the key, its lines) per bill in the order the bills are
// first met, as a blob; NULL over no line, and where a key is no whole
// number (the caller then counts the lines itself).
struct BillLines {
    std::vector<qint64> pairs;
    std::unordered_map<qint64, size_t> at;
    size_t last = 0; // the pair of the line before: a bill's lines mostly come together
    bool uncounted = false;
};

BillLines* billLinesOf(sqlite3_context* ctx, bool make)
{
    auto** state = static_cast<BillLines**>(sqlite3_aggregate_context(ctx, make ? int(sizeof(BillLines*)) : 0));
    if (!state)
        return nullptr;
    if (!*state && make)
        *state = new BillLines;
    return *state;
}

void billLinesStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    BillLines* b = billLinesOf(ctx, true);
    if (!b) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (b->uncounted)
        return;
    if (argc != 1 || sqlite3_value_type(argv[0]) != SQLITE_INTEGER) {
        b->uncounted = true;
        b->pairs.clear();
        b->at.clear();
        return;
    }
    const qint64 key = sqlite3_value_int64(argv[0]);
    if (!b->pairs.empty() && b->pairs[b->last] == key) {
        ++b->pairs[b->last + 1];
        return;
    }
    const auto [it, added] = b->at.try_emplace(key, b->pairs.size());
    if (added) {
        b->pairs.push_back(key);
        b->pairs.push_back(0);
    }
    b->last = it->second;
    ++b->pairs[b->last + 1];
}

void billLinesFinal(sqlite3_context* ctx)
{
    BillLines* b = billLinesOf(ctx, false);
    if (!b || b->uncounted) {
        sqlite3_result_null(ctx);
        delete b;
        return;
    }
    sqlite3_result_blob64(ctx, b->pairs.data(), sqlite3_uint64(b->pairs.size() * sizeof(qint64)), SQLITE_TRANSIENT);
    delete b;
}

// merlo_row_splits(rowid, shares): every rowid kept, then the ones at each
// share's start picked out.
struct RowSplitState {
    std::vector<qint64> rows;
    int shares = 0;
    bool unsplit = false;
};

void rowSplitsStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto** state = static_cast<RowSplitState**>(sqlite3_aggregate_context(ctx, int(sizeof(RowSplitState*))));
    if (!state) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (!*state)
        *state = new RowSplitState{{}, argc == 2 ? sqlite3_value_int(argv[1]) : 0, false};
    RowSplitState& r = **state;
    if (r.unsplit)
        return;
    if (argc != 2 || r.shares < 2 || sqlite3_value_type(argv[0]) != SQLITE_INTEGER) {
        r.unsplit = true;
        r.rows.clear();
        return;
    }
    r.rows.push_back(sqlite3_value_int64(argv[0]));
}

void rowSplitsFinal(sqlite3_context* ctx)
{
    auto** state = static_cast<RowSplitState**>(sqlite3_aggregate_context(ctx, 0));
    RowSplitState* r = state ? *state : nullptr;
    if (!r || r->unsplit || r->rows.size() < size_t(r->shares)) {
        sqlite3_result_null(ctx);
        delete r;
        return;
    }
    // Each share's first rowid in place, the rows before it left in no order.
    std::vector<qint64> splits;
    auto from = r->rows.begin();
    for (int i = 1; i < r->shares; ++i) {
        const auto at = r->rows.begin() + qsizetype(r->rows.size() * size_t(i) / size_t(r->shares));
        std::nth_element(from, at, r->rows.end());
        splits.push_back(*at);
        from = at;
    }
    sqlite3_result_blob64(ctx, splits.data(), sqlite3_uint64(splits.size() * sizeof(qint64)), SQLITE_TRANSIENT);
    delete r;
}

} // namespace

namespace {

// A blob of the aggregates above read back: whole 64-bit numbers in the
// machine's order, N to a value of T ({first, second} for two).
template <typename T, size_t N>
std::vector<T> blobValues(const QByteArray& blob)
{
    std::vector<T> values(size_t(blob.size()) / (N * sizeof(qint64)));
    for (size_t i = 0; i < values.size(); ++i) {
        qint64 v[N];
        std::memcpy(v, blob.constData() + i * sizeof(v), sizeof(v));
        if constexpr (N == 1)
            values[i] = v[0];
        else
            values[i] = {v[0], v[1]};
    }
    return values;
}

} // namespace

std::vector<qint64> RowSplits(const QByteArray& blob)
{
    return blobValues<qint64, 1>(blob);
}

FooterBlob FooterSums(const QByteArray& blob, const QByteArray& kinds)
{
    FooterBlob out;
    const qsizetype pairBytes = kinds.size() * qsizetype(2 * sizeof(qint64));
    if (blob.size() < pairBytes)
        return out;
    out.sums = blobValues<FooterSum, 2>(blob.left(pairBytes));
    if (!kinds.endsWith('k'))
        return out;
    BillSums b;
    for (char c : kinds)
        b.figures += c >= '0' && c <= '9';
    const std::vector<qint64> records = blobValues<qint64, 1>(blob.mid(pairBytes));
    const size_t width = size_t(1 + b.figures);
    if (out.sums.back().units != 0)
        return out; // a key that was no whole number: no bill summed apart
    for (size_t r = 0; r + width <= records.size(); r += width) {
        b.keys.push_back(records[r]);
        b.units.insert(b.units.end(), records.begin() + qsizetype(r + 1), records.begin() + qsizetype(r + width));
    }
    out.bills = std::move(b);
    return out;
}

std::vector<BillLineCount> BillLineCounts(const QByteArray& blob)
{
    return blobValues<BillLineCount, 2>(blob);
}

namespace {

// One line's figure in whole units, as the sums add it.
QString shownUnits(const QString& expression, int decimals)
{
    if (dialectOf(defaultDb()) == Dialect::SQLite) {
        // Whole numbers add up exactly in SQLite's SUM; an overflow fails.
        return QStringLiteral("merlo_shown_units(%1, %2)").arg(expression).arg(decimals);
    }
    // The figure scaled to units is rounded the way RoundHalfAway's short
    // way does, by the double itself, wherever its fraction lies farther
    // than 1e-3 from one half (its 15-digit form rounds the same there); the
    // rest as a numeric, which a double becomes with its 15 significant
    // digits and which ROUND rounds half away from zero. Whole units below
    // 2^53 add up exactly as doubles, in any order. Numerics cost the server
    // several times what doubles do, so only the few near one half take them.
    const QString v = QStringLiteral("CAST((%1) AS DOUBLE PRECISION)").arg(expression);
    const QString power = QString::number(kPowers[decimals]);
    const QString scaled = QStringLiteral("ABS(%1) * %2").arg(v, power);
    // A column that is mostly empty costs one test per line.
    return QStringLiteral("CASE WHEN %2 IS NULL THEN NULL "
                          "WHEN %1 < 1e9 AND ABS(%1 - FLOOR(%1) - 0.5) > 0.001 THEN SIGN(%2) * FLOOR(%1 + 0.5) "
                          "ELSE CAST(ROUND(CAST(%2 AS NUMERIC), %3) * %4 AS DOUBLE PRECISION) END")
        .arg(scaled, v)
        .arg(decimals)
        .arg(power);
}

} // namespace

QString ShownUnits(const QString& expression, int decimals)
{
    return shownUnits(expression, decimals);
}

QString ShownUnitsSum(const QString& expression, int decimals)
{
    return QStringLiteral("SUM(%1)").arg(shownUnits(expression, decimals));
}

QString ShownUnitsSumWhere(const QString& condition, const QString& expression, int decimals)
{
    return QStringLiteral("SUM(CASE WHEN %1 THEN %2 END)").arg(condition, shownUnits(expression, decimals));
}

void AddShownUnitsFunction(sqlite3* db)
{
    if (db)
        sqlite3_create_function_v2(db, "merlo_shown_units", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, shownUnits, nullptr, nullptr, nullptr);
}

void AddBillLinesFunction(sqlite3* db)
{
    if (db)
        sqlite3_create_function_v2(db, kFooterSumsFunction, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, nullptr, footerSumsStep, footerSumsFinal, nullptr);
    if (db)
        sqlite3_create_function_v2(db, kRowSplitsFunction, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, nullptr, rowSplitsStep, rowSplitsFinal, nullptr);
    if (db)
        sqlite3_create_function_v2(db, kBillLinesFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, nullptr, billLinesStep, billLinesFinal, nullptr);
}

} // namespace sql
