#include "WalLog.h"

#include "PrivateFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace wallog {

namespace {

constexpr int kHeader = 32;
constexpr int kFrameHeader = 24;

quint32 bigEndian(const uchar* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint32 littleEndian(const uchar* p)
{
    return (quint32(p[3]) << 24) | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | quint32(p[0]);
}

struct Sum {
    quint32 s1 = 0;
    quint32 s2 = 0;
    bool operator==(const Sum&) const = default;
};

// SQLite's log checksum: pairs of words, in the byte order the log's magic
// number names, added up from `seed`.
Sum checksum(Sum seed, const uchar* data, qint64 size, bool big)
{
    for (qint64 i = 0; i + 8 <= size; i += 8) {
        const quint32 a = big ? bigEndian(data + i) : littleEndian(data + i);
        const quint32 b = big ? bigEndian(data + i + 4) : littleEndian(data + i + 4);
        seed.s1 += a + seed.s2;
        seed.s2 += b + seed.s1;
    }
    return seed;
}

Sum stored(const uchar* p)
{
    return {bigEndian(p), bigEndian(p + 4)};
}

} // namespace

namespace {

Scan scanBytes(const QByteArray& bytes)
{
    Scan scan;
    if (bytes.size() < kHeader)
        return scan;
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const quint32 magic = bigEndian(d);
    if ((magic & 0xfffffffe) != 0x377f0682)
        return scan;
    const bool big = (magic & 1) != 0;
    qint64 pageSize = bigEndian(d + 8);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return scan;
    scan.pageSize = pageSize;
    const qint64 frameSize = kFrameHeader + pageSize;
    scan.frames = (bytes.size() - kHeader) / frameSize;
    // A header that fails its own checksum makes SQLite take no frame; the
    // frames are then measured against the first one's salt.
    const bool headerWhole = checksum({}, d, 24, big) == stored(d + 24);
    const uchar* salt = headerWhole ? d + 16 : d + kHeader + 8;
    bool broken = !headerWhole;
    // Broken frames past the break whose own header says they end a save:
    // saves of their own once a whole save follows them (a torn last frame
    // is the crash's, and says nothing).
    int brokenCommits = 0;
    for (qint64 k = 0; k < scan.frames; ++k) {
        const uchar* frame = d + kHeader + k * frameSize;
        const Sum base = k == 0 ? stored(d + 24) : stored(frame - frameSize + 16);
        Sum sum = checksum(base, frame, 8, big);
        sum = checksum(sum, frame + kFrameHeader, pageSize, big);
        const bool ofThisLog = std::memcmp(frame + 8, salt, 8) == 0;
        const bool whole = ofThisLog && sum == stored(frame + 16);
        const bool commit = bigEndian(frame + 4) != 0;
        if (!broken && !whole)
            broken = true;
        if (!broken) {
            if (commit) {
                scan.readable = k + 1;
                scan.pages = bigEndian(frame + 4);
            }
        } else if (whole && commit && k > 0) {
            scan.lostCommits += 1 + brokenCommits;
            brokenCommits = 0;
        } else if (!whole && ofThisLog && commit) {
            ++brokenCommits;
        }
    }
    return scan;
}

} // namespace

Scan scanFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? scanBytes(f.readAll()) : Scan();
}

namespace {

// The first 100 bytes of a SQLite file; empty when it is not one.
QByteArray databaseHeader(const QString& database)
{
    QFile f(database);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = f.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return {};
    return header;
}

} // namespace

qint64 databasePageSize(const QString& database)
{
    const QByteArray header = databaseHeader(database);
    if (header.isEmpty())
        return 0;
    const auto* d = reinterpret_cast<const uchar*>(header.constData());
    const qint64 size = (qint64(d[16]) << 8) | d[17];
    return size == 1 ? 65536 : size;
}

bool belongsTo(const Scan& scan, const QString& database)
{
    const qint64 pageSize = databasePageSize(database);
    if (scan.pageSize == 0 || pageSize == 0)
        return true; // nothing to go by
    if (scan.pageSize != pageSize)
        return false;
    // A file in the rollback-journal mode keeps no log: it left the log's
    // mode only after copying its log in and removing it. A backup of the
    // program's is such a file.
    const QByteArray header = databaseHeader(database);
    if (header.at(18) == 1 && header.at(19) == 1)
        return false;
    // SQLite's own bound when it copies a log: the file, what the log's
    // frames hold, and the one page it never uses.
    return scan.pages * pageSize <= QFileInfo(database).size() + 65536 + scan.readable * pageSize;
}

namespace {

QString stamped(const QString& path, const QString& what)
{
    return path + what + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

} // namespace

bool moveAside(const QString& database, QString* aside)
{
    const QString log = database + QStringLiteral("-wal");
    *aside = stamped(log, QStringLiteral(".foreign."));
    if (QFile::exists(*aside) || !QFile::rename(log, *aside))
        return false;
    // The index of the log goes with it: it describes that log, not the next.
    const QString index = database + QStringLiteral("-shm");
    if (QFile::exists(index))
        QFile::rename(index, stamped(index, QStringLiteral(".foreign.")));
    return true;
}

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads of a log another program is writing, before it is taken as live.
constexpr int kReadsOfALiveLog = 5;

} // namespace

bool copyAndScan(const QString& database, Scan* scan, QString* copy)
{
    *scan = Scan();
    copy->clear();
    const QString log = database + QStringLiteral("-wal");
    if (QFileInfo(log).size() <= 0)
        return false;
    const QString aside = stamped(log, QStringLiteral("."));
    // Read while another program writes it, a copy can hold half a frame
    // before whole later ones, which looks like saves cut off: such a
    // verdict holds only when the log still reads the same afterwards. A log
    // that never does is that program's, live, and its SQLite reads it.
    for (int read = 0; read < kReadsOfALiveLog; ++read) {
        QFile::remove(aside);
        const bool copied = QFile::copy(log, aside);
        // Nowhere to copy it to (a read-only folder): read it where it is.
        const QByteArray bytes = copied ? contents(aside) : contents(log);
        *scan = scanBytes(bytes);
        if (scan->lostCommits == 0 || contents(log) == bytes) {
            if (!copied)
                return true;
            privatefiles::restrict(aside);
            if (scan->lostCommits > 0)
                *copy = aside;
            else
                QFile::remove(aside);
            return true;
        }
    }
    QFile::remove(aside);
    *scan = Scan();
    return false;
}

} // namespace wallog
