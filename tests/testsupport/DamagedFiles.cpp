/*
 * Makes a SQLite file big enough to damage at a known place, then spoils its pages or its
 * write-ahead log through plain file access. fillWithProducts comes before damageTheMiddle, which
 * needs the size it gives. saveIntoTheLog leaves a "-wal" file, whose header tells logFrameSize
 * how long a frame is; logCommitFrames and breakLogFrame reckon their offsets from that length.
 * The steps share nothing but the path.
 */
#include "DamagedFiles.h"

#include "Sql.h"
#include "TestDb.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>

#include <sqlite3.h>

namespace damaged {

QByteArray hashOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

void fillWithProducts(TestDb& db, const QString& backupFolder)
{
    {
        Transaction t;
        sql::exec(QStringLiteral("INSERT INTO picuslink (FItemID, FParentID, FName, fbianma, FTYPE, fhide, findex) "
                                 "VALUES (2, 1, '张记', 'ZJ', '客户', 0, 2)"));
        for (int i = 0; i < 6000; ++i)
            sql::exec(QStringLiteral("INSERT INTO cqproduct (FModelID, FXinghao, FGuige, FName, FUnit) "
                                     "VALUES (:id, 'BV', :s, :n, '米')"),
                      {{QStringLiteral("id"), 1000 + i},
                       {QStringLiteral("s"), QString::number(i)},
                       {QStringLiteral("n"), QStringLiteral("铜芯聚氯乙烯绝缘电线%1").arg(i).repeated(12)}});
        if (!backupFolder.isEmpty())
            sql::exec(QStringLiteral("UPDATE pisysparameter SET fparameter = :f WHERE fname = '退出时自动备份数据库'"),
                      {{QStringLiteral("f"), backupFolder}});
        t.commit();
    }
    // VACUUM cannot run inside a transaction, so the block above has to end first.
    sql::exec(QStringLiteral("VACUUM"));
    db.data().Close();
}

void damageTheMiddle(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Rounded down to a multiple of 4096: a file of 1,000,000 bytes gives 500,000, then 499,712.
    const qint64 at = (f.size() / 2) & ~qint64(4095);
    // With the start past 64 KiB and no later than half the file, the junk ends inside the file
    // and never lengthens it.
    QVERIFY(at > 65536);
    QByteArray junk(65536, Qt::Uninitialized);
    // The fixed seed writes the same junk on every run.
    QRandomGenerator random(20240611);
    random.fillRange(reinterpret_cast<quint32*>(junk.data()), junk.size() / 4);
    QVERIFY(f.seek(at));
    QCOMPARE(f.write(junk), qint64(junk.size()));
}

void saveIntoTheLog(const QString& path, int from, int count)
{
    sqlite3* lite = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &lite, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(lite, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr),
             SQLITE_OK);
    // Each INSERT commits by itself, so the log gets a commit per row.
    for (int i = from; i < from + count; ++i) {
        const QByteArray insert =
            QStringLiteral("INSERT INTO cqcolor (FItemID, FName) VALUES (%1, 'c%1')").arg(i).toUtf8();
        QCOMPARE(sqlite3_exec(lite, insert.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Otherwise closing the last connection would copy the log into the file and delete it.
    sqlite3_db_config(lite, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(lite);
    QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
}

namespace {

// Reads four bytes as a big-endian number, the order of the log's header fields.
quint32 word(const QByteArray& bytes, qint64 at)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

} // namespace

qint64 logFrameSize(const QString& path)
{
    QFile f(path + QStringLiteral("-wal"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The log opens with a 32-byte header holding the page size at offset 8; pages of 4096 make
    // frames of 24 + 4096 = 4120 bytes.
    const QByteArray head = f.read(32);
    return head.size() == 32 ? 24 + qint64(word(head, 8)) : 0;
}

QList<qint64> logCommitFrames(const QString& path)
{
    QFile f(path + QStringLiteral("-wal"));
    const qint64 frame = logFrameSize(path);
    if (frame == 0 || !f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray log = f.readAll();
    QList<qint64> commits;
    // Only whole frames count; a tail cut short is passed over.
    for (qint64 k = 0; 32 + (k + 1) * frame <= log.size(); ++k) {
        // Bytes 4 to 7 of a frame's header are zero unless the frame ends a commit.
        if (word(log, 32 + k * frame + 4) != 0)
            commits << k;
    }
    return commits;
}

void breakLogFrame(const QString& path, qint64 frame)
{
    QFile f(path + QStringLiteral("-wal"));
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Lands 200 bytes into the page, past the frame's header: frame 2 of 4120 bytes gives 32 +
    // 8240 + 24 + 200 = 8496.
    QVERIFY(f.seek(32 + frame * logFrameSize(path) + 24 + 200));
    QCOMPARE(f.write(QByteArray(64, char(0x5a))), qint64(64));
}

} // namespace damaged
