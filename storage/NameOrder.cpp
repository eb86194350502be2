#include "NameOrder.h"

#include "NameReadings.h"
#include "Connection.h"

#include <QCollator>
#include <QHash>
#include <QMutex>
#include <QSqlQuery>

#include <cstring>

#include <sqlite3.h>

namespace sql {

namespace {

// One collator a thread: SQLite may sort on the search threads too.
const QCollator& collator()
{
    thread_local const QCollator c(QLocale(QLocale::Chinese, QLocale::China));
    return c;
}

// A sort of a grouped list compares the same few hundred names again and
// again: each name's sort key is made once a thread and kept, so a
// comparison is a lookup and a compare of two keys, not two conversions
// and a collation. Bounded, for a list of many distinct names.
class SortKeys {
public:
    // A copy (shared data): a later insert may move the one kept.
    QCollatorSortKey of(const char* s, int n)
    {
        const QByteArray raw = QByteArray::fromRawData(s, n);
        if (const auto it = m_keys.constFind(raw); it != m_keys.cend())
            return *it;
        if (m_keys.size() >= kMaxKeys)
            m_keys.clear();
        return *m_keys.insert(QByteArray(s, n), collator().sortKey(names::SortForm(QString::fromUtf8(s, n))));
    }

private:
    static constexpr qsizetype kMaxKeys = 50000;
    QHash<QByteArray, QCollatorSortKey> m_keys;
};

int compareUtf8(const char* a, int n1, const char* b, int n2)
{
    // Rows of one customer or product follow one another in a sort.
    if (n1 == n2 && std::memcmp(a, b, size_t(n1)) == 0)
        return 0;
    thread_local SortKeys keys;
    const QCollatorSortKey ka = keys.of(a, n1);
    const int c = ka.compare(keys.of(b, n2));
    if (c != 0)
        return c;
    // Names the collation holds equal keep one order, as the server's does:
    // by the code of their sort forms (the server compares the bytes of what
    // it sorts), then by their own.
    const QString fa = QString::fromUtf8(a, n1);
    const QString fb = QString::fromUtf8(b, n2);
    if (const int byForm = QString::compare(names::SortForm(fa), names::SortForm(fb)); byForm != 0)
        return byForm;
    return QString::compare(fa, fb);
}

int compareUtf8(void*, int n1, const void* s1, int n2, const void* s2)
{
    return compareUtf8(static_cast<const char*>(s1), n1, static_cast<const char*>(s2), n2);
}

// Whether a PostgreSQL server has the ICU Chinese collation, asked once a
// database.
bool hasIcuChinese(const QSqlDatabase& db)
{
    static QMutex mutex;
    static QHash<QString, bool> known;
    const QString key = db.hostName() + QLatin1Char('\x1f') + QString::number(db.port()) + QLatin1Char('\x1f')
                        + db.databaseName();
    {
        QMutexLocker lock(&mutex);
        if (const auto it = known.constFind(key); it != known.cend())
            return *it;
    }
    QSqlQuery q(db);
    const bool has = q.exec(QStringLiteral("SELECT 1 FROM pg_collation WHERE collname = 'zh-x-icu'")) && q.next();
    QMutexLocker lock(&mutex);
    known.insert(key, has);
    return has;
}

// FNV-1a over the bytes: the same on every run and machine.
qint64 tagOf(const char* s, size_t n)
{
    quint64 h = 14695981039346656037ULL;
    for (size_t i = 0; i < n; ++i) {
        h ^= quint8(s[i]);
        h *= 1099511628211ULL;
    }
    return qint64(h);
}

void nameTag(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    sqlite3_result_int64(ctx, tagOf(text, size_t(sqlite3_value_bytes(argv[0]))));
}

// `expression` in its sort form on the server: the phrase stand-ins by
// replace() in their order, a first character's by regexp_replace() anchored
// at the start, then the characters' by one translate(). The texts are the
// program's own constants.
QString pgSortForm(const QString& expression)
{
    QString form = expression;
    for (const names::Reading& r : names::PhraseReadings())
        form = QStringLiteral("replace(%1, '%2', '%3')")
                   .arg(form, QString::fromUtf16(r.written), QString::fromUtf16(r.read));
    for (const names::Reading& r : names::InitialReadings())
        form = QStringLiteral("regexp_replace(%1, '^%2', '%3')")
                   .arg(form, QString::fromUtf16(r.written), QString::fromUtf16(r.read));
    QString from, to;
    for (const names::Reading& r : names::CharacterReadings()) {
        from += QString::fromUtf16(r.written);
        to += QString::fromUtf16(r.read);
    }
    return QStringLiteral("translate(%1, '%2', '%3')").arg(form, from, to);
}

} // namespace

QString byName(const QString& expression)
{
    // Statements composed before any connection exists are SQLite's.
    return byName(programConnection(), expression);
}

QString byName(const QSqlDatabase& db, const QString& expression)
{
    if (dialectOf(db) == Dialect::SQLite)
        return QStringLiteral("%1 COLLATE %2").arg(expression, QLatin1String(kNameCollation));
    return hasIcuChinese(db) ? QStringLiteral("%1 COLLATE \"zh-x-icu\"").arg(pgSortForm(expression)) : expression;
}

QString withoutSortForm(const QString& term)
{
    // The form around a marker splits into what comes before the
    // expression and what follows it.
    static const QString marker = QStringLiteral("\x1f");
    static const QString wrapped = pgSortForm(marker);
    static const QString before = wrapped.section(marker, 0, 0);
    static const QString after = wrapped.section(marker, 1);
    const QString t = term.trimmed();
    if (!t.startsWith(before))
        return term;
    const qsizetype end = t.indexOf(after, before.size());
    if (end < 0)
        return term;
    return t.mid(before.size(), end - before.size()) + t.mid(end + after.size());
}

QString byNames(const QStringList& expressions)
{
    QStringList terms;
    for (const QString& e : expressions)
        terms << byName(e);
    return terms.join(QStringLiteral(", "));
}

QString PartnerNamesStatement()
{
    return QStringLiteral("SELECT fname FROM (SELECT DISTINCT fname FROM picuslink WHERE FTYPE = :t AND FParentID <> 0 "
                          "AND FHide = 0 AND fname IS NOT NULL) d ORDER BY ")
           + byName(QStringLiteral("fname"));
}

int CompareNames(const QByteArray& a, const QByteArray& b)
{
    return compareUtf8(a.constData(), int(a.size()), b.constData(), int(b.size()));
}

qint64 NameTag(const QByteArray& utf8)
{
    return tagOf(utf8.constData(), size_t(utf8.size()));
}

void AddNameCollation(sqlite3* db)
{
    if (!db)
        return;
    sqlite3_create_collation_v2(db, kNameCollation, SQLITE_UTF8, nullptr, compareUtf8, nullptr);
    sqlite3_create_function_v2(db, kNameTagFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nameTag, nullptr,
                               nullptr, nullptr);
}

} // namespace sql
