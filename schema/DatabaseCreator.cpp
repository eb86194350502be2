#include "DatabaseCreator.h"

#include "ItemTexts.h"
#include "PrivateFiles.h"
#include "Schema.h"
#include "SeedLayouts.h"
#include "WorkFile.h"
#include "uniData.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUuid>

namespace {

bool postgresHasTables(const QSqlDatabase& db)
{
    return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                          "WHERE table_schema = current_schema()"))
               .toInt()
           > 0;
}

// Writes the schema and the starting rows into the database at `address`.
// On PostgreSQL the run holds the seed lock and looks for tables under it,
// so of two creators on one database the second finds the first one's work.
// `shownPath` names a SQLite database in the messages (`address` is the
// private file it is built in).
CreateResult fill(const QString& address, bool pg, const QString& adminPassword, const QString& shownPath,
                  QString* message, QString* details)
{
    const QString name = QStringLiteral("creator-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error;
    if (!openConnection(name, address, true, &error, details)) {
        *message = pg ? error
                      : QStringLiteral("无法在这个位置建立数据库文件：%1。请确认它所在的文件夹允许写入，磁盘没有满。")
                            .arg(shownPath);
        return CreateResult::Failed;
    }
    CreateResult result = CreateResult::Created;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        try {
            Transaction t(db, seed::lockName());
            if (pg && postgresHasTables(db)) {
                *message = QStringLiteral("数据库中已经有数据表，没有作任何改动：%1").arg(address);
                result = CreateResult::AlreadyExists;
            } else {
                for (const QString& s : schema::createStatements(sql::dialectOf(db)))
                    sql::exec(db, s);
                WriteStartingRows(db, adminPassword);
                itemtexts::StopMends(db);
                t.commit();
            }
        } catch (const DbError& e) {
            *message = QStringLiteral("创建数据库失败：%1").arg(e.message());
            *details = e.details();
            result = CreateResult::Failed;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

CreateResult CreateDatabase(const QString& target, const QString& adminPassword, QString* message, QString* details)
{
    QString text;
    QString said;
    if (details)
        details->clear();
    const auto saidDetails = qScopeGuard([&] {
        if (details)
            *details = said;
    });
    const auto done = [&](CreateResult r, const QString& m) {
        if (message)
            *message = m;
        return r;
    };
    if (isPostgresAddress(target)) {
        const CreateResult r = fill(target, true, adminPassword, target, &text, &said);
        return done(r, r == CreateResult::Created ? QStringLiteral("已创建新数据库：%1").arg(target) : text);
    }

    const QFileInfo fi(target);
    const QString path = fi.absoluteFilePath();
    const QString exists = QStringLiteral("数据库已经存在，没有作任何改动：%1").arg(path);
    if (fi.isDir())
        return done(CreateResult::Failed,
                    QStringLiteral("这是一个文件夹，不是数据库文件：%1。请在它后面加上新数据库的文件名，例如 %2。")
                        .arg(path, QDir(path).filePath(QStringLiteral("merlo.db"))));
    if (fi.exists() || fi.isSymLink())
        return done(CreateResult::AlreadyExists, exists);
    if (!privatefiles::makeFolder(fi.absolutePath()))
        return done(CreateResult::Failed, QStringLiteral("无法创建数据库所在的文件夹：%1").arg(fi.absolutePath()));

    // The database is built in a private file of this process and takes its
    // name only when complete and only when no other file has taken it
    // meanwhile: a creator never removes or replaces a file it did not make.
    const QString work = workfile::create(path);
    CreateResult r = fill(work, false, adminPassword, path, &text, &said);
    if (r == CreateResult::Created) {
        bool taken = false;
        QString error;
        if (!workfile::moveIntoPlace(work, path, false, &error, &taken)) {
            r = taken ? CreateResult::AlreadyExists : CreateResult::Failed;
            text = taken ? exists : QStringLiteral("创建数据库失败：%1").arg(error);
        }
    }
    workfile::remove(work);
    return done(r, r == CreateResult::Created ? QStringLiteral("已创建新数据库：%1").arg(path) : text);
}
