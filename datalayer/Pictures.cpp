/*
 * Moves named pictures between the table cq_doc_photo and files in the gif folder. StagePhoto
 * writes to a file what LoadPhoto returns, and ExtractCompanyLogo does this for one fixed name. A
 * null QByteArray stands for no picture, while an empty one that is not null is a picture of zero
 * bytes. LoadPhoto and StagePhoto let a DbError pass to the caller; SavePhoto and
 * ExtractCompanyLogo catch it.
 */
#include "Pictures.h"

#include "AppHome.h"
#include "DbFaults.h"
#include "Sql.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>

namespace {

// The name becomes a file name under gif/: no folders, no way out of it.
bool plainFileName(const QString& name)
{
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QChar(0));
}

// Every statement that uses this condition must bind :name.
const QString kByName = QStringLiteral("UPPER(FName) = UPPER(:name)");

} // namespace

QByteArray LoadPhoto(const QString& name)
{
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FContent FROM cq_doc_photo WHERE %1 LIMIT 1").arg(kByName),
                            {{QStringLiteral("name"), name}});
    if (!q.next() || q.value(0).isNull())
        return QByteArray();
    QByteArray bytes = q.value(0).toByteArray();
    if (bytes.isNull())
        bytes = QByteArray(""); // an empty picture is still a picture row
    return bytes;
}

bool SavePhoto(const QString& name, const QByteArray& bytes)
{
    if (!plainFileName(name))
        return false;
    try {
        Transaction t;
        // Locked before the update, so two savers of a new name cannot both find no row and both
        // insert one.
        t.lock(QStringLiteral("cq_doc_photo"));
        const Binds b{{QStringLiteral("name"), name},
                      {QStringLiteral("content"), bytes.isNull() ? QByteArray("") : bytes}};
        // A row rewritten with the same bytes still counts as affected, so 0 means that the name
        // has no row yet.
        const int changed = sql::execAffected(
            QStringLiteral("UPDATE cq_doc_photo SET FContent = :content WHERE %1").arg(kByName), b);
        if (changed == 0)
            sql::exec(QStringLiteral("INSERT INTO cq_doc_photo (FName, FContent) VALUES (:name, :content)"), b);
        t.commit();
        return true;
    } catch (const DbError& e) {
        dbfault::passedOver(e);
        return false;
    }
}

QString StagePhoto(const QString& name)
{
    if (!plainFileName(name))
        return QString();
    const QByteArray bytes = LoadPhoto(name);
    if (bytes.isNull())
        return QString();
    const QString folder = AppHome::file(QStringLiteral("gif"));
    if (!QDir().mkpath(folder))
        return QString();
    const QString path = folder + QLatin1Char('/') + name;
    // QSaveFile replaces the target only at commit, so a failed write leaves an earlier file as it
    // was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return QString();
    return path;
}

void ExtractCompanyLogo()
{
    try {
        StagePhoto(QStringLiteral("COMLOGO.gif"));
    } catch (const DbError& e) {
        dbfault::passedOver(e);
        // The logo is decoration; a start-up without it goes on.
    }
}
