/*
 * Opens the path first and judges the open descriptor with fstat, so the checks and the reading
 * concern one and the same file even if the path is replaced meanwhile. The output is emptied at
 * the start and filled on Ok alone, so a failed read leaves no partial data with the caller.
 */
#include "SmallFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SmallFileResult ReadSmallFile(const QString& path, qint64 maxBytes, QByteArray* out, SmallFileOwner owner)
{
    out->clear();
    const bool own = owner == SmallFileOwner::User;
    // O_NONBLOCK: opening a pipe must not wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (own ? O_NOFOLLOW : 0));
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return SmallFileResult::Missing;
        // ELOOP means a link at the path's end only under O_NOFOLLOW; without that flag it is a
        // chain of too many links, hence Unreadable.
        return own && errno == ELOOP ? SmallFileResult::Link : SmallFileResult::Unreadable;
    }
    struct stat st {};
    SmallFileResult result = SmallFileResult::Ok;
    if (::fstat(fd, &st) != 0)
        result = SmallFileResult::Unreadable;
    else if (!S_ISREG(st.st_mode))
        result = SmallFileResult::NotRegular;
    else if (own && st.st_uid != ::geteuid())
        result = SmallFileResult::NotMine;
    else if (st.st_size > maxBytes)
        result = SmallFileResult::TooLarge;
    else {
        QByteArray data;
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = SmallFileResult::Unreadable;
                break;
            }
            if (n == 0)
                break;
            // Exactly maxBytes still passes.
            if (data.size() + n > maxBytes) { // grew while being read
                result = SmallFileResult::TooLarge;
                break;
            }
            data.append(buf, n);
        }
        if (result == SmallFileResult::Ok)
            *out = data;
    }
    ::close(fd);
    return result;
}
