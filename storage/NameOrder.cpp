#include "NameOrder.h"

#include "Connection.h"
#include "DistinctNames.h"
#include "KeptReadings.h"
#include "NameReadings.h"
#include "Sql.h"

#include <QCollator>
#include <QHash>
#include <QMutex>
#include <QSqlQuery>

#include <algorithm>
#include <cstring>

#include <sqlite3.h>
#include <unicode/ucol.h>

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
    explicit SortKeys(NameKind kind) : m_kind(kind) {}

    // A copy (shared data): a later insert may move the one kept.
    QCollatorSortKey of(const char* s, int n)
    {
        const QByteArray raw = QByteArray::fromRawData(s, n);
        if (const auto it = m_keys.constFind(raw); it != m_keys.cend())
            return *it;
        if (m_keys.size() >= kMaxKeys)
            m_keys.clear();
        return *m_keys.insert(QByteArray(s, n), collator().sortKey(names::SortForm(QString::fromUtf8(s, n), m_kind)));
    }

private:
    static constexpr qsizetype kMaxKeys = 50000;
    NameKind m_kind;
    QHash<QByteArray, QCollatorSortKey> m_keys;
};

SortKeys& keysOf(NameKind kind)
{
    thread_local SortKeys person(NameKind::Person);
    thread_local SortKeys goods(NameKind::Goods);
    return kind == NameKind::Goods ? goods : person;
}

int compareUtf8(const char* a, int n1, const char* b, int n2, NameKind kind)
{
    // Rows of one customer or product follow one another in a sort.
    if (n1 == n2 && std::memcmp(a, b, size_t(n1)) == 0)
        return 0;
    SortKeys& keys = keysOf(kind);
    const QCollatorSortKey ka = keys.of(a, n1);
    const int c = ka.compare(keys.of(b, n2));
    if (c != 0)
        return c;
    // Names the collation holds equal keep one order, as the server's does:
    // by the code of their sort forms (the server compares the bytes of what
    // it sorts), then by their own.
    const QString fa = QString::fromUtf8(a, n1);
    const QString fb = QString::fromUtf8(b, n2);
    if (const int byForm = QString::compare(names::SortForm(fa, kind), names::SortForm(fb, kind)); byForm != 0)
        return byForm;
    return QString::compare(fa, fb);
}

int comparePersons(void*, int n1, const void* s1, int n2, const void* s2)
{
    return compareUtf8(static_cast<const char*>(s1), n1, static_cast<const char*>(s2), n2, NameKind::Person);
}

int compareGoods(void*, int n1, const void* s1, int n2, const void* s2)
{
    return compareUtf8(static_cast<const char*>(s1), n1, static_cast<const char*>(s2), n2, NameKind::Goods);
}

// The collator behind QCollator's Chinese one, as QCollator opens it, its
// key carrying the identical level too: names the collator holds equal
// then go by the code of their sort forms, as compareUtf8 orders them. One
// a thread.
UCollator* readingCollator()
{
    struct Held {
        UCollator* c = nullptr;
        Held()
        {
            UErrorCode status = U_ZERO_ERROR;
            c = ucol_open("zh_CN", &status);
            ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
            ucol_setAttribute(c, UCOL_STRENGTH, UCOL_IDENTICAL, &status);
            if (U_FAILURE(status)) {
                ucol_close(c);
                c = nullptr;
            }
        }
        ~Held() { ucol_close(c); }
    };
    thread_local Held held;
    return held.c;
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
QString pgSortForm(const QString& expression, NameKind kind)
{
    QString form = expression;
    for (const names::Reading& r : names::PhraseReadings())
        form = QStringLiteral("replace(%1, '%2', '%3')")
                   .arg(form, QString::fromUtf16(r.written), QString::fromUtf16(r.read));
    if (kind == NameKind::Person) {
        for (const names::Reading& r : names::InitialReadings())
            form = QStringLiteral("regexp_replace(%1, '^%2', '%3')")
                       .arg(form, QString::fromUtf16(r.written), QString::fromUtf16(r.read));
    }
    QString from, to;
    for (const names::Reading& r : names::CharacterReadings()) {
        from += QString::fromUtf16(r.written);
        to += QString::fromUtf16(r.read);
    }
    return QStringLiteral("translate(%1, '%2', '%3')").arg(form, from, to);
}

void nameReading(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray r = NameReading(QString::fromUtf8(text, sqlite3_value_bytes(argv[0])),
                                     sqlite3_value_int(argv[1]) == 1 ? NameKind::Goods : NameKind::Person);
    sqlite3_result_blob(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

QString byKind(const QString& expression, NameKind kind)
{
    // Statements composed before any connection exists are SQLite's.
    return byName(programConnection(), expression, kind);
}

// The expression inside a term of one kind's sort form; empty when the
// term is none. The form around a marker splits into what comes before the
// expression and what follows it.
QString bareOf(const QString& term, NameKind kind)
{
    static const QString marker = QStringLiteral("\x1f");
    const QString wrapped = pgSortForm(marker, kind);
    const QString before = wrapped.section(marker, 0, 0);
    const QString after = wrapped.section(marker, 1);
    const QString t = term.trimmed();
    if (!t.startsWith(before))
        return {};
    const qsizetype end = t.indexOf(after, before.size());
    if (end < 0)
        return {};
    return t.mid(before.size(), end - before.size()) + t.mid(end + after.size());
}

} // namespace

QString byName(const QString& expression)
{
    return byKind(expression, NameKind::Person);
}

QString byGoodsName(const QString& expression)
{
    return byKind(expression, NameKind::Goods);
}

QString bySortForm(const QSqlDatabase& db, const QString& expression, NameKind kind)
{
    if (dialectOf(db) == Dialect::SQLite)
        return QStringLiteral("%1 COLLATE %2")
            .arg(expression, QLatin1String(kind == NameKind::Goods ? kGoodsCollation : kNameCollation));
    return hasIcuChinese(db) ? QStringLiteral("%1 COLLATE \"zh-x-icu\"").arg(pgSortForm(expression, kind)) : expression;
}

QString byName(const QSqlDatabase& db, const QString& expression, NameKind kind)
{
    const QString term = bySortForm(db, expression, kind);
    if (dialectOf(db) == Dialect::SQLite)
        return term;
    // The server sorts a missing name last, SQLite first: first on both.
    if (term == expression)
        return term + QStringLiteral(" NULLS FIRST");
    // Names of one sort form (长兴 and 常兴) tie on the server; the
    // collation on SQLite puts them by their code, and so does the server
    // then: the rows of two names never mix, and no tie is left to either.
    return term + QStringLiteral(" NULLS FIRST, %1 COLLATE \"C\"").arg(expression);
}

QString Descending(const QString& terms)
{
    // Split at the commas outside brackets and quotes (a sort form's texts
    // are quoted, its functions bracketed).
    QStringList out;
    int depth = 0;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= terms.size(); ++i) {
        const QChar c = i < terms.size() ? terms[i] : QLatin1Char(',');
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('('))
            ++depth;
        else if (!quoted && c == QLatin1Char(')'))
            --depth;
        else if (!quoted && depth == 0 && c == QLatin1Char(',')) {
            // A missing name, first ascending, comes last descending.
            static const QString nullsFirst = QStringLiteral(" NULLS FIRST");
            QString term = terms.mid(start, i - start).trimmed();
            const bool first = term.endsWith(nullsFirst);
            if (first)
                term.chop(nullsFirst.size());
            out << term + (first ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" DESC"));
            start = i + 1;
        }
    }
    return out.join(QStringLiteral(", "));
}

QString withoutSortForm(const QString& term)
{
    // The two kinds' forms begin differently: at most one matches.
    for (const NameKind kind : {NameKind::Person, NameKind::Goods}) {
        if (QString bare = bareOf(term, kind); !bare.isEmpty())
            return bare;
    }
    return term;
}

QString byGoodsNames(const QStringList& expressions)
{
    QStringList terms;
    for (const QString& e : expressions)
        terms << byGoodsName(e);
    return terms.join(QStringLiteral(", "));
}

QString OrderList(const QList<OrderTerm>& terms)
{
    QStringList list;
    for (const OrderTerm& t : terms)
        list << (t.kind ? byKind(t.expression, *t.kind) : t.expression);
    return list.join(QStringLiteral(", "));
}

QString InNameOrder(const QString& grouped, const QList<OrderTerm>& terms)
{
    const QSqlDatabase db = programConnection();
    if (dialectOf(db) == Dialect::SQLite)
        return grouped + QStringLiteral("\nORDER BY ") + OrderList(terms);
    // A list of many rows holds few names: a customer or product stands on
    // many rows, and its sort form costs more than the rest of the row's sort.
    QStringList with{QStringLiteral("merlo_g AS (") + grouped + QLatin1Char(')')};
    QStringList joins, order;
    for (qsizetype i = 0; i < terms.size(); ++i) {
        const OrderTerm& t = terms[i];
        if (!t.kind) {
            order << t.expression;
            continue;
        }
        const QString rank = QStringLiteral("merlo_r%1").arg(i);
        with << QStringLiteral("%1 AS (SELECT merlo_v, dense_rank() OVER (ORDER BY %2) AS merlo_rank "
                               "FROM (SELECT DISTINCT %3 AS merlo_v FROM merlo_g) merlo_d)")
                    .arg(rank, byName(db, QStringLiteral("merlo_v"), *t.kind), t.expression);
        // A NULL name finds no rank and sorts first, as byName puts it.
        joins << QStringLiteral("LEFT JOIN %1 ON %1.merlo_v = %2").arg(rank, t.expression);
        order << rank + QStringLiteral(".merlo_rank NULLS FIRST");
    }
    return QStringLiteral("WITH ") + with.join(QStringLiteral(", ")) + QStringLiteral("\nSELECT merlo_g.* FROM merlo_g ")
           + joins.join(QLatin1Char(' ')) + QStringLiteral("\nORDER BY ") + order.join(QStringLiteral(", "));
}

QString PartnerNamesStatement()
{
    // By the readings kept beside the names: the server sorts bytes.
    return QStringLiteral("SELECT FName FROM picuslink WHERE FTYPE = :t AND FParentID <> 0 AND FHide = 0 "
                          "AND FName IS NOT NULL GROUP BY FName ORDER BY ")
           + readings::ByReadingOfGroups(QStringLiteral("picuslink"));
}

QStringList DistinctNames(const QString& table, const QString& column, NameKind kind)
{
    return DistinctInOrder(programConnection(), table, column, kind);
}

QStringList DistinctValues(const QString& table, const QString& column)
{
    return DistinctInOrder(programConnection(), table, column);
}

int CompareNames(const QByteArray& a, const QByteArray& b, NameKind kind)
{
    return compareUtf8(a.constData(), int(a.size()), b.constData(), int(b.size()), kind);
}

QByteArray NameReading(const QString& name, NameKind kind)
{
    if (name.isNull())
        return {};
    const QString form = names::SortForm(name, kind);
    UCollator* c = readingCollator();
    QByteArray key;
    if (c) {
        const auto* text = reinterpret_cast<const UChar*>(form.utf16());
        key.resize(64);
        int n = ucol_getSortKey(c, text, int(form.size()), reinterpret_cast<uint8_t*>(key.data()), int(key.size()));
        if (n > key.size()) {
            key.resize(n);
            n = ucol_getSortKey(c, text, int(form.size()), reinterpret_cast<uint8_t*>(key.data()), int(key.size()));
        }
        // The key ends in its one zero byte, below every byte of a key: a
        // key that is the start of another sorts first, then the name.
        key.resize(n);
    }
    return key + name.toUtf8();
}

qint64 NameTag(const QByteArray& utf8)
{
    return tagOf(utf8.constData(), size_t(utf8.size()));
}

void AddNameCollation(sqlite3* db)
{
    if (!db)
        return;
    sqlite3_create_collation_v2(db, kNameCollation, SQLITE_UTF8, nullptr, comparePersons, nullptr);
    sqlite3_create_collation_v2(db, kGoodsCollation, SQLITE_UTF8, nullptr, compareGoods, nullptr);
    sqlite3_create_function_v2(db, kNameTagFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nameTag, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, kNameReadingFunction, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nameReading,
                               nullptr, nullptr, nullptr);
}

} // namespace sql
