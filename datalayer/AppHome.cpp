/*
 * Chooses the folder for the program's data: the one named by an environment variable, else the
 * program's own folder if it is writable, else the user's local application data folder. The other
 * functions build paths below it.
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
    // applicationDirPath needs an application object; before one exists, this choice is passed
    // over.
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable())
        return QDir::cleanPath(exeDir);
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

QString file(const QString& relative)
{
    return path() + QLatin1Char('/') + relative;
}

QString defaultDatabase()
{
    return file(QStringLiteral("data/merlo.db"));
}

} // namespace AppHome
