/*
 * Sums, adds and multiplies figures as exact decimals inside SQL, so a total is rounded at most
 * once, at its end, and not at each row. One half builds SQL text: for PostgreSQL, casts to
 * numeric; for SQLite, calls to merlo_ functions. The other half is those functions, which turn
 * each argument into an ExactDecimal, work on that and hand back a double or a text.
 * AddExactFunctions must have run on a SQLite connection before a statement with these names is
 * prepared on it. MarginOf does the margin's arithmetic on values the program already holds.
 */
#include "ExactSums.h"

#include "ExactDecimal.h"
#include "NumberText.h"

#include <sqlite3.h>

#include <cstddef>
#include <memory>
#include <new>

namespace sql {

using numbertext::ExactDecimal;

namespace {

// A stored value as a figure: a number as its 15-digit form, a text of
// plain decimals exactly (a kept sum, ExactText), any other text as the
// number SQLite reads from it (as its own SUM would).
ExactDecimal figureOf(sqlite3_value* v)
{
    // A NULL would come out of the last line as 0, so the callers test for NULL before they ask
    // for a figure.
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER)
        return ExactDecimal::FromWhole(sqlite3_value_int64(v));
    if (type == SQLITE_TEXT) {
        // The text is fetched before its byte count: the fetch may convert the value to UTF-8, and
        // the count must be that of the converted text.
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        ExactDecimal written;
        if (text && ExactDecimal::FromText(text, sqlite3_value_bytes(v), &written))
            return written;
    }
    return ExactDecimal::FromFigure(sqlite3_value_double(v));
}

void resultText(sqlite3_context* ctx, const ExactDecimal& figure)
{
    const QByteArray text = figure.text().toLatin1();
    // SQLITE_TRANSIENT makes SQLite take its own copy, since `text` is gone when this function
    // returns.
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// Quantity times (price less cost), unrounded: 3, 10 and 7.5 give 7.5. Without a quantity or a
// price there is no margin and `out` stays untouched; a NULL cost counts as 0, so 3, 10 and NULL
// give 30.
bool margin(sqlite3_value** argv, ExactDecimal* out)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return false;
    const ExactDecimal cost = sqlite3_value_type(argv[2]) == SQLITE_NULL ? ExactDecimal() : figureOf(argv[2]);
    *out = figureOf(argv[0]) * (figureOf(argv[1]) - cost);
    return true;
}

// An aggregate's running sum, made in SQLite's own context memory.
struct Running {
    ExactDecimal sum;
    // Tells a sum that came to 0 from one that met no value; the latter ends as NULL, as SQL's SUM
    // does.
    bool any;
};

// SQLite's context memory is aligned for 8 bytes, the sum wants 16: the
// running sum stands at the first address within it that suits it, the
// same at every call.
constexpr int kRunningRoom = int(sizeof(Running) + alignof(Running) - 1);

Running* placed(void* at)
{
    if (!at)
        return nullptr;
    // With an alignment of 16, a block starting 8 bytes past a multiple of 16 is entered 8 bytes
    // in; the 15 spare bytes cover the worst case. std::align changes only the local `at` and
    // `room`.
    std::size_t room = kRunningRoom;
    return static_cast<Running*>(std::align(alignof(Running), sizeof(Running), at, room));
}

Running* running(sqlite3_context* ctx)
{
    return placed(sqlite3_aggregate_context(ctx, kRunningRoom));
}

void add(sqlite3_context* ctx, const ExactDecimal& figure)
{
    Running* r = running(ctx);
    if (!r) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    // Zeroed memory is an empty sum.
    r->sum += figure;
    r->any = true;
}

void exactSumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        add(ctx, figureOf(argv[0]));
}

void marginSumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    ExactDecimal m;
    if (margin(argv, &m))
        add(ctx, m);
}

void sumFinal(sqlite3_context* ctx)
{
    // A size of 0 allocates nothing: when no step has added a value this yields null, and the
    // result is NULL.
    const Running* r = placed(sqlite3_aggregate_context(ctx, 0));
    if (!r || !r->any)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, r->sum.toDouble());
}

// Ends the same running sum as text, which figureOf can read back digit for digit, so kept sums
// can be summed again without passing through a double.
void textSumFinal(sqlite3_context* ctx)
{
    const Running* r = placed(sqlite3_aggregate_context(ctx, 0));
    if (!r || !r->any)
        sqlite3_result_null(ctx);
    else
        resultText(ctx, r->sum);
}

void marginScalar(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    ExactDecimal m;
    if (margin(argv, &m))
        sqlite3_result_double(ctx, m.toDouble());
    else
        sqlite3_result_null(ctx);
}

// The exact sum of the arguments; false when one is NULL.
bool addAll(int argc, sqlite3_value** argv, ExactDecimal* sum)
{
    // One NULL makes the whole sum NULL, as + does in the PostgreSQL form.
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return false;
        *sum += figureOf(argv[i]);
    }
    return true;
}

void exactAddScalar(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    ExactDecimal sum;
    if (addAll(argc, argv, &sum))
        sqlite3_result_double(ctx, sum.toDouble());
    else
        sqlite3_result_null(ctx);
}

void exactTextScalar(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    ExactDecimal sum;
    if (addAll(argc, argv, &sum))
        resultText(ctx, sum);
    else
        sqlite3_result_null(ctx);
}

} // namespace

QString ExactSum(Dialect d, const QString& expression)
{
    if (d == Dialect::PostgreSQL)
        return QStringLiteral("SUM((%1)::numeric)").arg(expression);
    return QStringLiteral("merlo_exact_sum(%1)").arg(expression);
}

// Takes the dialect of the default connection; a statement for another connection needs the
// overload that is given one.
QString ExactSum(const QString& expression)
{
    return ExactSum(dialectOf(defaultDb()), expression);
}

QString ExactAdd(const QStringList& terms)
{
    return ExactAdd(dialectOf(defaultDb()), terms);
}

QString ExactAdd(Dialect d, const QStringList& terms)
{
    if (d == Dialect::PostgreSQL) {
        QStringList numeric;
        for (const QString& t : terms)
            numeric << QStringLiteral("(%1)::numeric").arg(t);
        return QLatin1Char('(') + numeric.join(QStringLiteral(" + ")) + QLatin1Char(')');
    }
    return QStringLiteral("merlo_exact_add(%1)").arg(terms.join(QStringLiteral(", ")));
}

QString ExactText(const QStringList& terms)
{
    return QStringLiteral("merlo_exact_text(%1)").arg(terms.join(QStringLiteral(", ")));
}

QString ExactTextSum(const QString& expression)
{
    return QStringLiteral("merlo_exact_text_sum(%1)").arg(expression);
}

QString ExactMargin(Dialect d, const QString& qty, const QString& price, const QString& cost)
{
    // The outer parentheses are needed by ExactMarginSum, which puts SUM directly before this
    // text. All three expressions go in with one arg() call, so a %1 inside one of them is not
    // replaced in turn.
    if (d == Dialect::PostgreSQL)
        return QStringLiteral("((%1)::numeric * ((%2)::numeric - COALESCE((%3)::numeric, 0)))").arg(qty, price, cost);
    return QStringLiteral("merlo_margin(%1, %2, %3)").arg(qty, price, cost);
}

QString ExactMarginSum(Dialect d, const QString& qty, const QString& price, const QString& cost)
{
    if (d == Dialect::PostgreSQL)
        return QStringLiteral("SUM%1").arg(ExactMargin(d, qty, price, cost));
    return QStringLiteral("merlo_margin_sum(%1, %2, %3)").arg(qty, price, cost);
}

QVariant MarginOf(const QVariant& qty, const QVariant& price, const QVariant& cost)
{
    bool qtyOk = false, priceOk = false, costOk = false;
    const double q = qty.isNull() ? 0 : qty.toDouble(&qtyOk);
    const double p = price.isNull() ? 0 : price.toDouble(&priceOk);
    const double c = cost.isNull() ? 0 : cost.toDouble(&costOk);
    // A quantity or price that is null or no number gives an invalid QVariant; a cost of that sort
    // counts as 0.
    if (!qtyOk || !priceOk)
        return {};
    const ExactDecimal costFigure = costOk ? ExactDecimal::FromFigure(c) : ExactDecimal();
    return (ExactDecimal::FromFigure(q) * (ExactDecimal::FromFigure(p) - costFigure)).toDouble();
}

void AddExactFunctions(sqlite3* db)
{
    if (!db)
        return;
    // SQLITE_DETERMINISTIC promises equal results for equal arguments, so a function registered
    // here must not come to depend on outside state. SQLITE_INNOCUOUS lets views and triggers call
    // them even where the schema is not trusted.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "merlo_exact_sum", 1, flags, nullptr, nullptr, exactSumStep, sumFinal, nullptr);
    sqlite3_create_function_v2(db, "merlo_margin_sum", 3, flags, nullptr, nullptr, marginSumStep, sumFinal, nullptr);
    sqlite3_create_function_v2(db, "merlo_exact_add", -1, flags, nullptr, exactAddScalar, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "merlo_exact_text", -1, flags, nullptr, exactTextScalar, nullptr, nullptr, nullptr);
    // Shares its step with merlo_exact_sum; only the final function differs, giving text instead
    // of a double.
    sqlite3_create_function_v2(db, "merlo_exact_text_sum", 1, flags, nullptr, nullptr, exactSumStep, textSumFinal,
                               nullptr);
    sqlite3_create_function_v2(db, "merlo_margin", 3, flags, nullptr, marginScalar, nullptr, nullptr, nullptr);
}

} // namespace sql
