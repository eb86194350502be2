/*
 * Builds sort expressions that put names in Chinese order on SQLite and PostgreSQL. On SQLite the
 * order comes from compareUtf8, which AddNameCollation must register on a connection before a
 * statement using byName runs there; on PostgreSQL it comes from the server's ICU collation when
 * there is one.
 */
#include "NameOrder.h"

#include "Sql.h"

#include <QCollator>
#include <QHash>
#include <QMutex>
#include <QSqlQuery>

#include <sqlite3.h>

namespace sql {

namespace {

// One collator a thread: SQLite may sort on the search threads too.
const QCollator& collator()
{
    thread_local const QCollator c(QLocale(QLocale::Chinese, QLocale::China));
    return c;
}

int compareUtf8(void*, int n1, const void* s1, int n2, const void* s2)
{
    const QString a = QString::fromUtf8(static_cast<const char*>(s1), n1);
    const QString b = QString::fromUtf8(static_cast<const char*>(s2), n2);
    const int c = collator().compare(a, b);
    if (c != 0)
        return c;
    // Names the collation holds equal keep one order, as the server's does.
    return QString::compare(a, b);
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
    // Asked without holding the lock, so a slow server does not block threads that find their
    // answer in the table; two threads may both ask and store.
    QSqlQuery q(db);
    const bool has = q.exec(QStringLiteral("SELECT 1 FROM pg_collation WHERE collname = 'zh-x-icu'")) && q.next();
    QMutexLocker lock(&mutex);
    known.insert(key, has);
    return has;
}

} // namespace

QString byName(const QString& expression)
{
    return byName(defaultDb(), expression);
}

QString byName(const QSqlDatabase& db, const QString& expression)
{
    if (dialectOf(db) == Dialect::SQLite)
        return QStringLiteral("%1 COLLATE %2").arg(expression, QLatin1String(kNameCollation));
    // Without the collation the plain expression sorts in the database's own order instead of
    // failing on an unknown name.
    return hasIcuChinese(db) ? QStringLiteral("%1 COLLATE \"zh-x-icu\"").arg(expression) : expression;
}

QString PartnerNamesStatement()
{
    // The DISTINCT sits in a subselect because PostgreSQL lets a SELECT DISTINCT sort only by
    // expressions it selects, and fname with a COLLATE is not one.
    return QStringLiteral("SELECT fname FROM (SELECT DISTINCT fname FROM picuslink WHERE FTYPE = :t AND FParentID <> 0 "
                          "AND FHide = 0 AND fname IS NOT NULL) d ORDER BY ")
           + byName(QStringLiteral("fname"));
}

void AddNameCollation(sqlite3* db)
{
    if (db)
        sqlite3_create_collation_v2(db, kNameCollation, SQLITE_UTF8, nullptr, compareUtf8, nullptr);
}

} // namespace sql
