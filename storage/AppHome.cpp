/*
 * Chooses the program's home folder and builds paths inside it, caching and creating nothing, so a
 * returned path may not exist yet.
 */
#include "AppHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppHome {

QString path()
{
    const QString env = qEnvironmentVariable("MERLO_HOME");
    if (!env.isEmpty())
        return QDir::cleanPath(QDir(env).absolutePath());
    // The program folder is known only once the application object exists; a call before that
    // skips it and may give a different home than a later call.
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable())
        return QDir::cleanPath(exeDir);
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

QString file(const QString& relative)
{
    return path() + QLatin1Char('/') + relative;
}

QString shipped(const QString& relative)
{
    const QString own = file(relative);
    if (QFileInfo::exists(own) || !QCoreApplication::instance())
        return own;
    const QString beside = QDir::cleanPath(QCoreApplication::applicationDirPath()) + QLatin1Char('/') + relative;
    // When neither copy exists the home's path comes back, so callers still have to handle a
    // missing file.
    return QFileInfo::exists(beside) ? beside : own;
}

QString defaultDatabase()
{
    return file(QStringLiteral("data/merlo.db"));
}

} // namespace AppHome
