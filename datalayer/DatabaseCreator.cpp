/*
 * Sets up a new database at a file path or a PostgreSQL address, refusing a file that exists or a
 * schema that already has tables. It opens a connection of its own, writes the tables and the
 * starting rows in one transaction, closes the connection and reports the outcome as a result plus
 * an optional message.
 */
#include "DatabaseCreator.h"

#include "Schema.h"
#include "uniData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

bool postgresHasTables(const QSqlDatabase& db)
{
    return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                          "WHERE table_schema = current_schema()"))
               .toInt()
        > 0;
}

} // namespace

CreateResult CreateDatabase(const QString& target, const QString& adminPassword, QString* message)
{
    const auto say = [&](const QString& m) {
        if (message)
            *message = m;
    };
    const bool pg = isPostgresAddress(target);
    if (!pg) {
        // Tested before connecting, because SQLite can create the file on opening and its
        // existence would then prove nothing.
        const QFileInfo fi(target);
        if (fi.exists()) {
            say(QStringLiteral("数据库已经存在，没有作任何改动：%1").arg(fi.absoluteFilePath()));
            return CreateResult::AlreadyExists;
        }
        if (!QDir().mkpath(fi.absolutePath())) {
            say(QStringLiteral("无法创建数据库所在的文件夹：%1").arg(fi.absolutePath()));
            return CreateResult::Failed;
        }
    }

    const QString name = QStringLiteral("creator-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error;
    if (!openConnection(name, target, true, &error)) {
        say(QStringLiteral("无法连接数据库：%1").arg(error));
        return CreateResult::Failed;
    }
    CreateResult result = CreateResult::Created;
    {
        // The handle lives in this block only: Qt wants no QSqlDatabase copy left when
        // removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        try {
            if (pg && postgresHasTables(db)) {
                say(QStringLiteral("数据库中已经有数据表，没有作任何改动：%1").arg(target));
                result = CreateResult::AlreadyExists;
            } else {
                // t ends with this branch, before db.close() below, and is committed only after
                // the starting rows are written.
                Transaction t(db);
                for (const QString& s : schema::createStatements(sql::dialectOf(db)))
                    sql::exec(db, s);
                WriteStartingRows(db, adminPassword);
                t.commit();
                say(QStringLiteral("已创建新数据库：%1").arg(target));
            }
        } catch (const DbError& e) {
            say(QStringLiteral("创建数据库失败：%1").arg(e.message()));
            result = CreateResult::Failed;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // The file did not exist when the call began, so the removal is aimed at what was made here; a
    // PostgreSQL target has no file to remove.
    if (result == CreateResult::Failed && !pg) {
        // A half-made file would be refused by the next attempt, and a log
        // left beside it would be read into the next file of that name.
        QFile::remove(target);
        for (const char* side : {"-wal", "-shm", "-journal"})
            QFile::remove(target + QLatin1String(side));
    }
    return result;
}
