#pragma once
// The condition of a search box, shared by the master-data lists and every
// finder: SQL text and bound values, nothing else.

#include "Connection.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace sql {

// The trimmed text is cut at runs of blanks into words, and every word must
// be found, as a plain piece of text in any letter case, in at least one of
// the columns. On PostgreSQL:
//   (concat_ws(chr(31), c1, c2, ...) ILIKE :w0 ESCAPE '!') AND (... :w1 ...)
// with the words bound as '%' word '%' (% and _ taken literally; a word
// holding the separator is tested column by column); on SQLite
// one call per word tests all the columns, as LIKE would (ASCII letters in
// any case, NULL columns hold nothing):
//   (merlo_has_word(:w0, c1, c2, ...)) AND (merlo_has_word(:w1, ...))
// with the words bound as typed. Columns come from the caller's code. An
// empty condition for a blank text.
struct WordSearch {
    QString condition;
    Binds binds;
    bool isEmpty() const { return condition.isEmpty(); }
};
WordSearch BuildWordSearch(const QString& text, const QStringList& columns,
                           const QString& prefix = QStringLiteral("w"));

// Gives a SQLite connection the word test above (its handle:
// SqliteHandle). Every connection the program opens gets it
// (sql::setUpSession).
void AddWordFunction(sqlite3* db);

// The LIKE value (for ESCAPE '!') that finds `text` anywhere, as typed: a %
// or _ in it is no wildcard.
QString ContainsPattern(const QString& text);

} // namespace sql

// The words of a search box: runs of blanks count as one, a leading blank
// gives an empty first word, "" gives one empty word.
QStringList SplitBySpace(const QString& text);
