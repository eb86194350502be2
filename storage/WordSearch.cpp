#include "WordSearch.h"

#include "Connection.h"
#include "Sql.h"

#include <QVariant>

#include <sqlite3.h>

namespace sql {

namespace {

constexpr char kWordFunction[] = "merlo_has_word";

unsigned char folded(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The word (already folded) anywhere in the text, ASCII letters in any case:
// what LIKE '%word%' finds. Both end at their first NUL, as LIKE reads them;
// a UTF-8 text only matches a UTF-8 word at a character's first byte.
bool holds(const unsigned char* text, const unsigned char* word)
{
    if (!*word)
        return true;
    for (; *text; ++text) {
        if (folded(*text) != word[0])
            continue;
        size_t i = 1;
        while (word[i] && folded(text[i]) == word[i])
            ++i;
        if (!word[i])
            return true;
    }
    return false;
}

// merlo_has_word(word, c1, c2, ...): the word's test against every column in
// one call, the same answer as (c1 LIKE '%word%' OR c2 LIKE ... ) with the
// word's % _ and ! taken as written: 1 when a column holds it, NULL when none
// does and one of them is NULL (or the word is), else 0.
void hasWord(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char* raw = sqlite3_value_text(argv[0]);
    if (!raw) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    // Folded once per call into a buffer on the stack when it fits.
    unsigned char small[64];
    const size_t n = size_t(sqlite3_value_bytes(argv[0]));
    unsigned char* word = n < sizeof small ? small : static_cast<unsigned char*>(sqlite3_malloc64(n + 1));
    if (!word) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    size_t i = 0;
    for (; raw[i]; ++i)
        word[i] = folded(raw[i]);
    word[i] = 0;
    bool sawNull = false;
    bool found = false;
    for (int c = 1; c < argc && !found; ++c) {
        if (sqlite3_value_type(argv[c]) == SQLITE_NULL) {
            sawNull = true;
            continue;
        }
        const unsigned char* text = sqlite3_value_text(argv[c]);
        found = text && holds(text, word);
    }
    if (word != small)
        sqlite3_free(word);
    if (found)
        sqlite3_result_int(ctx, 1);
    else if (sawNull)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int(ctx, 0);
}

// Columns per call: within SQLite's and PostgreSQL's limits of a function's
// arguments (127 and 100).
constexpr int kColumnsPerCall = 90;

// What PostgreSQL joins the columns with (chr(31), the unit separator).
constexpr QChar kSeparator(0x1F);

bool sqliteStatement()
{
    // Statements composed before any connection exists are SQLite's.
    return dialectOf(programConnection()) == Dialect::SQLite;
}

} // namespace

void AddWordFunction(sqlite3* db)
{
    if (db)
        sqlite3_create_function_v2(db, kWordFunction, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, hasWord, nullptr, nullptr, nullptr);
}

WordSearch BuildWordSearch(const QString& text, const QStringList& columns, const QString& prefix)
{
    WordSearch out;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || columns.isEmpty())
        return out;
    const bool lite = sqliteStatement();
    QStringList groups;
    int n = 0;
    for (const QString& word : SplitBySpace(trimmed)) {
        if (word.isEmpty())
            continue;
        const QString param = prefix + QString::number(n++);
        QStringList ors;
        if (lite) {
            // One call tests every column: 47 LIKEs per line cost SQLite
            // several times the reading of the line.
            out.binds.insert(param, word);
            for (qsizetype at = 0; at < columns.size(); at += kColumnsPerCall) {
                ors << QStringLiteral("%1(:%2, %3)")
                           .arg(QLatin1String(kWordFunction), param,
                                columns.mid(at, kColumnsPerCall).join(QStringLiteral(", ")));
            }
        } else {
            out.binds.insert(param, ContainsPattern(word));
            // The columns joined by a separator no word holds, tested at
            // once: one ILIKE folds one text instead of 47. NULL columns are
            // left out of the joined text, so they still hold nothing.
            if (word.contains(kSeparator)) {
                for (const QString& c : columns)
                    ors << ciLike(c, param);
            } else {
                for (qsizetype at = 0; at < columns.size(); at += kColumnsPerCall) {
                    ors << QStringLiteral("concat_ws(chr(31), %1) ILIKE :%2 ESCAPE '!'")
                               .arg(columns.mid(at, kColumnsPerCall).join(QStringLiteral(", ")), param);
                }
            }
        }
        groups << QLatin1Char('(') + ors.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    out.condition = groups.join(QStringLiteral(" AND "));
    return out;
}

QString ContainsPattern(const QString& text)
{
    QString w = text;
    w.replace(QLatin1Char('!'), QStringLiteral("!!"));
    w.replace(QLatin1Char('%'), QStringLiteral("!%"));
    w.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QLatin1Char('%') + w + QLatin1Char('%');
}

} // namespace sql

QStringList SplitBySpace(const QString& text)
{
    QStringList out;
    QString rest = text;
    for (;;) {
        const qsizetype p = rest.indexOf(QLatin1Char(' '));
        if (p < 0) {
            out << rest;
            return out;
        }
        out << rest.left(p + 1).trimmed();
        rest = rest.mid(p + 1).trimmed();
    }
}
