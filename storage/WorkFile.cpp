/*
 * Builds hidden, uniquely named work files next to a target, moves a finished one onto the target,
 * and clears those left by dead processes. The name is the only record of the writer: nameFor
 * encodes host and process id, and removeStale parses them back, so the two formats must change
 * together. Sharing the target's folder lets rename and link work, as neither crosses file
 * systems.
 */
#include "WorkFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace workfile {

namespace {

// Short enough to keep the whole name well under the file system's limit.
QString hostTag()
{
    QString host = QSysInfo::machineHostName();
    // Dots and underscores go too, so "my_pc.lan" becomes "mypclan", which the host group in
    // removeStale's pattern can match.
    host.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")));
    return host.isEmpty() ? QStringLiteral("host") : host.left(32);
}

const QStringList& sideSuffixes()
{
    static const QStringList s = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return s;
}

bool processRuns(qint64 pid)
{
    // To kill(), zero or a negative number means a process group, not one process.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only probes; EPERM means the process exists but belongs to
    // another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QString nameFor(const QString& target)
{
    const QFileInfo fi(target);
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.') + hostTag() + QLatin1Char('-')
           + QString::number(::getpid()) + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(12)
           + QStringLiteral(".part");
}

QString create(const QString& target)
{
    const QString name = nameFor(target);
    // O_EXCL refuses a name already present, even a symbolic link.
    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd >= 0)
        ::close(fd);
    return name;
}

void remove(const QString& work)
{
    QFile::remove(work);
    for (const QString& s : sideSuffixes())
        QFile::remove(work + s);
}

// `error` must not be null, since every failure writes to it; `exists` may be.
bool moveIntoPlace(const QString& work, const QString& target, bool replace, QString* error, bool* exists)
{
    if (exists)
        *exists = false;
    const QByteArray from = QFile::encodeName(work);
    const QByteArray to = QFile::encodeName(target);
    if (replace) {
        if (std::rename(from.constData(), to.constData()) == 0)
            return true;
    } else {
        // link() fails when the name is taken: two writers never replace each other.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return true;
        }
        if (errno == EEXIST) {
            if (exists)
                *exists = true;
            *error = QStringLiteral("文件已存在：%1").arg(target);
            return false;
        }
    }
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

void removeStale(const QString& folder)
{
    // A side file matches by itself, so one whose main file is already gone is still removed.
    static const QRegularExpression pattern(
        QStringLiteral("^\\..+\\.([A-Za-z0-9-]+)-(\\d+)-[0-9a-f]{12}\\.part(-journal|-wal|-shm)?$"));
    const QString host = hostTag();
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& f : files) {
        const QRegularExpressionMatch m = pattern.match(f.fileName());
        if (!m.hasMatch() || f.isSymLink() || m.captured(1) != host)
            continue;
        const qint64 pid = m.captured(2).toLongLong();
        if (pid != ::getpid() && !processRuns(pid))
            QFile::remove(f.absoluteFilePath());
    }
}

} // namespace workfile
