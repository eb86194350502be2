#include "DistinctNames.h"

#include "Connection.h"
#include "NameOrder.h"
#include "Sql.h"

#include <QSqlQuery>

#include <algorithm>

namespace sql {

namespace {

// Values bound in one statement of the walk within kept values: far below
// either engine's limit on bound values.
constexpr qsizetype kKeptPerStatement = 400;

// Spellings of a text in other letter cases sought one by one, at most: a
// text of more letters walks the values instead.
constexpr qsizetype kMostSpellings = 256;

// `text` with each letter as typed, in lower and in upper case; empty when
// there would be more than kMostSpellings.
QStringList spellings(const QString& text)
{
    QStringList out{QString()};
    for (const QChar c : text) {
        QList<QChar> forms{c};
        for (const QChar f : {c.toLower(), c.toUpper()})
            if (!forms.contains(f))
                forms << f;
        if (out.size() * forms.size() > kMostSpellings)
            return {};
        QStringList next;
        for (const QString& head : out)
            for (const QChar f : forms)
                next << head + f;
        out = next;
    }
    return out;
}

QStringList inOrder(QList<QByteArray> found, std::optional<NameKind> kind)
{
    if (kind)
        std::sort(found.begin(), found.end(),
                  [k = *kind](const QByteArray& a, const QByteArray& b) { return CompareNames(a, b, k) < 0; });
    else
        std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    QStringList out;
    out.reserve(found.size());
    for (const QByteArray& v : found)
        out << QString::fromUtf8(v);
    return out;
}

QList<QByteArray> read(QSqlQuery& q, QList<QByteArray> into = {})
{
    while (q.next())
        into << q.value(0).toString().toUtf8();
    return into;
}

} // namespace

QString WalkDistinctStatement(const QString& table, const QString& column, bool nonEmpty)
{
    // A seek for the first value, then one for each next. Not a DISTINCT:
    // PostgreSQL's reads every entry, and SQLite's skips ahead only where
    // the file holds statistics of the index, which a clerk's file lacks.
    const QString kept = nonEmpty ? QStringLiteral("%1 <> ''") : QStringLiteral("%1 IS NOT NULL");
    return QStringLiteral(
               "WITH RECURSIVE v(x) AS (SELECT MIN(%1) FROM %2 WHERE %3 UNION ALL SELECT (SELECT MIN(%1) FROM %2 "
               "WHERE %3 AND %1 > v.x) FROM v WHERE v.x IS NOT NULL) SELECT x FROM v WHERE x IS NOT NULL")
        .arg(column, table, kept.arg(column));
}

QList<QByteArray> WalkDistinct(const QSqlDatabase& db, const QString& table, const QString& column, bool nonEmpty)
{
    QSqlQuery q = exec(db, WalkDistinctStatement(table, column, nonEmpty));
    return read(q);
}

KeepValue Containing(const QString& text)
{
    return [text](const QString& v) { return v.contains(text, Qt::CaseInsensitive); };
}

QStringList DistinctWithin(const QSqlDatabase& db, const QString& table, const QString& by, const KeepValue& keep,
                           const QString& column, std::optional<NameKind> kind)
{
    QStringList kept;
    for (const QByteArray& v : WalkDistinct(db, table, by, true)) {
        const QString value = QString::fromUtf8(v);
        if (keep(value))
            kept << value;
    }
    return DistinctWithin(db, table, by, kept, column, kind);
}

QStringList DistinctWithin(const QSqlDatabase& db, const QString& table, const QString& by, const QStringList& values,
                           const QString& column, std::optional<NameKind> kind)
{
    // Each value's own walk, many in one statement: a seek for the first
    // value of `column` under it, then one for each next.
    QList<QByteArray> found;
    for (qsizetype from = 0; from < values.size(); from += kKeptPerStatement) {
        Binds binds;
        const QString marks = bindList(binds, QStringLiteral("k"), values.mid(from, kKeptPerStatement),
                                       QStringLiteral("(CAST(%1 AS TEXT))"));
        QSqlQuery q = exec(
            db,
            QStringLiteral("WITH RECURSIVE merlo_k(a) AS (VALUES %1), merlo_v(a, x) AS ("
                           "SELECT a, (SELECT MIN(%3) FROM %2 WHERE %4 = merlo_k.a AND %3 <> '') FROM merlo_k "
                           "UNION ALL SELECT a, (SELECT MIN(%3) FROM %2 WHERE %4 = merlo_v.a AND %3 > merlo_v.x) "
                           "FROM merlo_v WHERE merlo_v.x IS NOT NULL) "
                           "SELECT DISTINCT x FROM merlo_v WHERE x IS NOT NULL")
                .arg(marks, table, column, by),
            binds);
        found = read(q, std::move(found));
    }
    return inOrder(std::move(found), kind);
}

QStringList DistinctWithinIgnoringCase(const QSqlDatabase& db, const QString& table, const QString& by,
                                       const QString& text, const QString& column, std::optional<NameKind> kind)
{
    if (const QStringList each = spellings(text); !each.isEmpty())
        return DistinctWithin(db, table, by, each, column, kind);
    return DistinctWithin(
        db, table, by, [text](const QString& v) { return v.compare(text, Qt::CaseInsensitive) == 0; }, column,
        kind);
}

QStringList DistinctInOrder(const QSqlDatabase& db, const QString& table, const QString& column,
                            std::optional<NameKind> kind)
{
    return inOrder(WalkDistinct(db, table, column), kind);
}

QStringList DistinctNonEmpty(const QSqlDatabase& db, const QString& table, const QString& column,
                             std::optional<NameKind> kind)
{
    return inOrder(WalkDistinct(db, table, column, true), kind);
}

} // namespace sql
