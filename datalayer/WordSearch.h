#pragma once
// The condition of a search box, shared by the master-data lists and every
// finder: SQL text and bound values, nothing else.

#include "Sql.h"

#include <QString>
#include <QStringList>

namespace sql {

// The trimmed text is cut at runs of blanks into words, and every word must
// be found, as a plain piece of text in any letter case, in at least one of
// the columns:
//   (UPPER(c1) LIKE UPPER(:w0) ESCAPE '!' OR UPPER(c2) LIKE ...) AND (... :w1 ...)
// The words are bound ('%' word '%', with % and _ taken literally). Columns
// come from the caller's code. An empty condition for a blank text.
struct WordSearch {
    QString condition;
    Binds binds;
    bool isEmpty() const { return condition.isEmpty(); }
};
WordSearch BuildWordSearch(const QString& text, const QStringList& columns, const QString& prefix = QStringLiteral("w"));

// The LIKE value (for ESCAPE '!') that finds `text` anywhere, as typed: a %
// or _ in it is no wildcard.
QString ContainsPattern(const QString& text);

} // namespace sql
