#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace privatefiles {

namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                | QFileDevice::WriteUser;

bool othersHaveAccess(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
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
    return tightened;
}

} // namespace privatefiles
