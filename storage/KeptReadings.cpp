/*
 * Builds the SQL that stores names' readings and the ORDER BY terms that use them, driven by one
 * static table of column names. Single-table calls look their entry up through keptOf, which
 * throws for a table not listed, before any statement runs. WriteRow and FillMissing compute
 * readings with the same sql::NameReading and the entry's kind, so both store alike for the same
 * name. The ordering functions only return text, branching on the connection's dialect.
 */
#include "KeptReadings.h"

#include "Connection.h"

#include <QList>
#include <QSqlQuery>

namespace readings {

namespace {

// The pointer stays valid because it points into KeptColumns' static list, which is never changed.
const Kept* keptOf(const QString& table)
{
    for (const Kept& k : KeptColumns()) {
        if (table.compare(QLatin1String(k.table), Qt::CaseInsensitive) == 0)
            return &k;
    }
    throw DbError(QStringLiteral("没有读音列的表：%1").arg(table), QString());
}

QString column(const char* name)
{
    return QString::fromLatin1(name);
}

// PostgreSQL: the sort form of the name of a row without its reading
// (NULL for a row with one) under the Chinese collation.
QString formWithoutReading(const QSqlDatabase& db, const Kept& k, const QString& alias)
{
    // The form may end in a COLLATE clause, which is cut off and put back after END to cover the
    // whole CASE: "f(n) COLLATE c" becomes "(CASE WHEN r IS NULL THEN f(n) END) COLLATE c". The
    // clause must be copied before truncate drops it.
    QString form = sql::bySortForm(db, alias + column(k.name), k.kind);
    QString collation;
    if (const qsizetype at = form.lastIndexOf(QLatin1String(" COLLATE ")); at >= 0) {
        collation = form.mid(at);
        form.truncate(at);
    }
    return QStringLiteral("(CASE WHEN %1%2 IS NULL THEN %3 END)%4").arg(alias, column(k.reading), form, collation);
}

} // namespace

const QList<Kept>& KeptColumns()
{
    static const QList<Kept> kept = {
        {"picuslink", "FItemID", "FName", "fnamereading", NameKind::Person},
        {"cqproduct", "FModelID", "FXinghao", "fmodelreading", NameKind::Goods},
    };
    return kept;
}

void WriteRow(const QSqlDatabase& db, const QString& table, qint64 id)
{
    const Kept& k = *keptOf(table);
    const Binds key{{QStringLiteral("id"), id}};
    QSqlQuery q = sql::exec(
        db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id").arg(column(k.name), column(k.table), column(k.key)),
        key);
    if (!q.next())
        return;
    const QVariant name = q.value(0);
    // A NULL name writes a NULL reading, typed as bytes, which clears one left from an earlier
    // name.
    Binds b = key;
    b.insert(QStringLiteral("r"), name.isNull() ? QVariant(QMetaType(QMetaType::QByteArray))
                                                : QVariant(sql::NameReading(name.toString(), k.kind)));
    sql::exec(
        db,
        QStringLiteral("UPDATE %1 SET %2 = :r WHERE %3 = :id").arg(column(k.table), column(k.reading), column(k.key)),
        b);
}

int FillMissing(const QSqlDatabase& db, const QString& table)
{
    int written = 0;
    for (const Kept& k : KeptColumns()) {
        // Unlike keptOf, a table not listed is no error here: each entry is skipped and 0
        // returned.
        if (!table.isEmpty() && table.compare(QLatin1String(k.table), Qt::CaseInsensitive) != 0)
            continue;
        // Read whole before any row is written on the connection.
        QList<QPair<QVariant, QString>> rows;
        QSqlQuery q = sql::exec(db, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 IS NULL AND %2 IS NOT NULL")
                                        .arg(column(k.key), column(k.name), column(k.table), column(k.reading)));
        while (q.next())
            rows.append({q.value(0), q.value(1).toString()});
        const QString update = QStringLiteral("UPDATE %1 SET %2 = :r WHERE %3 = :id")
                                   .arg(column(k.table), column(k.reading), column(k.key));
        for (const auto& [id, name] : std::as_const(rows))
            sql::exec(db, update, {{QStringLiteral("r"), sql::NameReading(name, k.kind)}, {QStringLiteral("id"), id}});
        written += int(rows.size());
    }
    return written;
}

QString ByReading(const QSqlDatabase& db, const QString& table, const QString& alias)
{
    const Kept& k = *keptOf(table);
    const QString reading = alias + column(k.reading);
    const QString name = alias + column(k.name);
    // An invalid connection gets the SQLite form. On PostgreSQL the first term is NULL for rows
    // with a reading, and ascending order puts NULLs last, so the second term orders those rows
    // among themselves.
    if (!db.isValid() || sql::dialectOf(db) == Dialect::SQLite)
        return QStringLiteral("COALESCE(%1, %2(%3, %4))")
            .arg(reading, QLatin1String(sql::kNameReadingFunction), name)
            .arg(k.kind == NameKind::Goods ? 1 : 0);
    // The sort form is worked out for the rows without a reading only.
    return QStringLiteral("%1, %2").arg(formWithoutReading(db, k, alias), reading);
}

QString ByReading(const QString& table, const QString& alias)
{
    return ByReading(sql::programConnection(), table, alias);
}

QString ByReadingOfGroups(const QString& table)
{
    const Kept& k = *keptOf(table);
    const QSqlDatabase db = sql::programConnection();
    const QString reading = column(k.reading);
    // MIN passes over NULLs, so on PostgreSQL a group with even one row lacking a reading sorts by
    // its name's form, ahead of groups fully read. Hex keeps byte order under "C" since digits
    // precede letters: bytes 09 and 0a give '09' < '0a'.
    if (!db.isValid() || sql::dialectOf(db) == Dialect::SQLite)
        return QStringLiteral("MIN(%1)").arg(ByReading(db, table));
    // PostgreSQL has no least of bytes: their hex text by code orders alike.
    return QStringLiteral("MIN(%1), MIN(encode(%2, 'hex') COLLATE \"C\")")
        .arg(formWithoutReading(db, k, QString()), reading);
}

} // namespace readings
