#include "SaveStamp.h"

#include "Lookups.h"

#include <QRandomGenerator>
#include <QSqlQuery>

namespace bills::savestamp {

QString next(const QDateTime& now, const QString& stored)
{
    const QString at = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz "));
    QString stamp;
    do {
        stamp = at + QString::number(QRandomGenerator::global()->bounded(0x100000, 0x1000000), 16);
    } while (stamp == stored.trimmed());
    return stamp;
}

QString refusal(const QString& table, const QString& where, const Binds& binds, const QString& loaded)
{
    // Table and condition are our own texts; every row of a bill carries
    // the same stamp, so one row tells.
    QSqlQuery q = sql::exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1").arg(Column, table, where), binds);
    if (!q.next())
        return GoneText;
    return FieldText(q.value(0)).trimmed() == loaded.trimmed() ? QString() : ChangedText;
}

bool storedWith(const QString& table, const QString& where, const Binds& binds, const QString& stamp)
{
    Binds b = binds;
    b.insert(QStringLiteral("save_stamp"), stamp);
    return sql::scalar(
               QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND %3 = :save_stamp LIMIT 1").arg(table, where, Column), b)
        .isValid();
}

} // namespace bills::savestamp
