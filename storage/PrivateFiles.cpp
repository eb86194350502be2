#include "PrivateFiles.h"

#include "AppHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace privatefiles {

namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                | QFileDevice::WriteUser;

bool othersHaveAccess(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

// A folder of the user's own, open to others, made the owner's alone. A
// folder of another owner, or one shared by design (sticky, as /tmp), is
// not ours to close.
bool tightenFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & S_ISVTX) != 0 || (st.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return false;
    return ::chmod(name.constData(), S_IRWXU) == 0;
}

// The application home, its data/ folder, and the folders from the home
// down to the database's own when the database lies inside the home.
void tightenFoldersOf(const QString& path)
{
    const QString home = QDir::cleanPath(AppHome::path());
    tightenFolder(home);
    tightenFolder(AppHome::file(QStringLiteral("data")));
    for (QString folder = QDir::cleanPath(QFileInfo(path).absolutePath());
         folder.startsWith(home + QLatin1Char('/')); folder = QFileInfo(folder).absolutePath())
        tightenFolder(folder);
}

} // namespace

bool makeFolder(const QString& folder)
{
    const QString target = QDir::cleanPath(QDir(folder).absolutePath());
    // The parts that are missing now are the ones this call makes.
    QStringList made;
    for (QString part = target; !part.isEmpty() && !QFileInfo::exists(part);) {
        made.prepend(part);
        const QString parent = QFileInfo(part).absolutePath();
        if (parent == part)
            break;
        part = parent;
    }
    for (const QString& part : std::as_const(made)) {
        if (::mkdir(QFile::encodeName(part).constData(), S_IRWXU) != 0 && !QFileInfo(part).isDir())
            return false;
    }
    return QFileInfo(target).isDir();
}

bool restrict(const QString& path)
{
    return ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR) == 0;
}

bool tightenDatabase(const QString& path)
{
    bool tightened = false;
    for (const QString& file :
         {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), path + QStringLiteral("-journal")}) {
        if (othersHaveAccess(file) && QFile::setPermissions(file, kOwnerFile))
            tightened = true;
    }
    if (tightened)
        tightenFoldersOf(path);
    return tightened;
}

} // namespace privatefiles
