// The write-ahead log read as SQLite reads it, on made-up logs: where a
// broken frame ends what SQLite takes, and what the saves after it say. One
// whole save after a break is what a power cut during that save can leave
// (frames reach the disk in any order); two or more are damage. A log whose
// pages or saves do not fit its file is another file's.

#include "WalLog.h"

#include <QTemporaryDir>
#include <QtTest>

// One frame of a made-up log: the page it holds, whether it ends a save
// (the size of the file after it), and whether bytes of its page were
// written wrong after its checksum was (a torn or damaged frame).
struct LogFrame {
    quint32 page;
    bool commit;
    bool broken = false;
};
Q_DECLARE_METATYPE(LogFrame)

namespace {

constexpr quint32 kPage = 512;

void putBig(QByteArray& b, qsizetype at, quint32 v)
{
    b[at] = char(v >> 24);
    b[at + 1] = char(v >> 16);
    b[at + 2] = char(v >> 8);
    b[at + 3] = char(v);
}

quint32 big(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// SQLite's log checksum over big-endian word pairs, from `s1`, `s2`.
void sum(const QByteArray& b, qsizetype from, qsizetype size, quint32& s1, quint32& s2)
{
    for (qsizetype i = from; i + 8 <= from + size; i += 8) {
        s1 += big(b, i) + s2;
        s2 += big(b, i + 4) + s1;
    }
}

// A log as SQLite writes it: the header, then each frame with the salt of
// the header and a checksum that follows the one before it.
QByteArray makeLog(const QList<LogFrame>& frames, quint32 pageSize = kPage)
{
    QByteArray log(32, '\0');
    putBig(log, 0, 0x377f0683);
    putBig(log, 4, 3007000);
    putBig(log, 8, pageSize);
    putBig(log, 16, 0x11223344);
    putBig(log, 20, 0x55667788);
    quint32 s1 = 0;
    quint32 s2 = 0;
    sum(log, 0, 24, s1, s2);
    putBig(log, 24, s1);
    putBig(log, 28, s2);
    quint32 size = 2;
    for (const LogFrame& f : frames) {
        size = qMax(size, f.page);
        QByteArray frame(24 + qsizetype(pageSize), '\0');
        putBig(frame, 0, f.page);
        putBig(frame, 4, f.commit ? size : 0);
        frame.replace(8, 8, log.mid(16, 8));
        for (qsizetype i = 24; i < frame.size(); ++i)
            frame[i] = char((i * 7 + f.page) & 0xff);
        sum(frame, 0, 8, s1, s2);
        sum(frame, 24, pageSize, s1, s2);
        putBig(frame, 16, s1);
        putBig(frame, 20, s2);
        if (f.broken)
            frame[24 + 100] = char(frame[24 + 100] ^ 0x5a);
        log += frame;
    }
    return log;
}

// A database file's header of the given page size (the rest of its first
// page left empty).
QByteArray databaseHeader(quint32 pageSize)
{
    QByteArray file(qsizetype(pageSize), '\0');
    file.replace(0, 16, QByteArrayLiteral("SQLite format 3\0"));
    file[16] = char(pageSize == 65536 ? 0 : pageSize >> 8);
    file[17] = char(pageSize == 65536 ? 1 : pageSize & 0xff);
    return file;
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

} // namespace

class TestWalLog : public QObject {
    Q_OBJECT
private slots:
    void theVerdictIsAsStrongAsItsProof_data()
    {
        QTest::addColumn<QList<LogFrame>>("frames");
        QTest::addColumn<int>("readable");
        QTest::addColumn<int>("lost");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("damaged");
        const LogFrame save2{2, true};
        const LogFrame save3{3, true};
        QTest::newRow("whole saves") << QList<LogFrame>{save2, {3, false}, save3} << 3 << 0 << false << false;
        QTest::newRow("a half-written last frame: a crash")
            << QList<LogFrame>{save2, {3, true, true}} << 1 << 0 << false << false;
        QTest::newRow("a half-written save of two frames")
            << QList<LogFrame>{save2, {3, false}, {4, true, true}} << 1 << 0 << false << false;
        QTest::newRow("the last save's commit whole after a break in it: the last save cut")
            << QList<LogFrame>{save2, {3, false, true}, {4, true}} << 1 << 1 << true << false;
        QTest::newRow("one save of two frames after a break")
            << QList<LogFrame>{save2, {3, false, true}, {4, false}, {5, true}} << 1 << 1 << true << false;
        // The broken frame ends a save of its own: two saves are gone.
        QTest::newRow("a broken commit frame, one whole save after it: damage")
            << QList<LogFrame>{save2, {3, true, true}, {4, true}} << 1 << 2 << false << true;
        QTest::newRow("a broken commit frame, a save of two frames after it: damage")
            << QList<LogFrame>{save2, {3, true, true}, {4, false}, {5, true}} << 1 << 2 << false << true;
        QTest::newRow("two broken commit frames, then a torn last one: damage")
            << QList<LogFrame>{save2, {3, true, true}, {4, true, true}, {5, true}, {6, true, true}} << 1 << 3 << false
            << true;
        QTest::newRow("two whole saves after a break: damage")
            << QList<LogFrame>{save2, {3, false, true}, {4, true}, {5, true}} << 1 << 2 << false << true;
        QTest::newRow("a break in the first save") << QList<LogFrame>{{2, true, true}, {3, true}, {4, true}} << 0 << 3
                                                    << false << true;
    }
    void theVerdictIsAsStrongAsItsProof()
    {
        QFETCH(QList<LogFrame>, frames);
        QFETCH(int, readable);
        QFETCH(int, lost);
        QFETCH(bool, cut);
        QFETCH(bool, damaged);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("merlo.db-wal"));
        write(path, makeLog(frames));
        const wallog::Scan scan = wallog::scanFile(path);
        QCOMPARE(scan.frames, qint64(frames.size()));
        QCOMPARE(scan.readable, qint64(readable));
        QCOMPARE(scan.lostCommits, lost);
        QCOMPARE(scan.lastSaveCut(), cut);
        QCOMPARE(scan.damaged(), damaged);
        QCOMPARE(scan.pageSize, qint64(kPage));
    }

    // The copy taken at the open is kept where it holds a save the file may
    // lack, and only there.
    void theCopyIsKeptWhereASaveWasCut_data()
    {
        QTest::addColumn<QList<LogFrame>>("frames");
        QTest::addColumn<bool>("kept");
        QTest::newRow("whole") << QList<LogFrame>{{2, true}} << false;
        QTest::newRow("a crash") << QList<LogFrame>{{2, true}, {3, true, true}} << false;
        QTest::newRow("one save cut") << QList<LogFrame>{{2, true}, {3, true, true}, {4, true}} << true;
        QTest::newRow("damage") << QList<LogFrame>{{2, true}, {3, true, true}, {4, true}, {5, true}} << true;
    }
    void theCopyIsKeptWhereASaveWasCut()
    {
        QFETCH(QList<LogFrame>, frames);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("merlo.db"));
        write(db, databaseHeader(kPage));
        const QByteArray log = makeLog(frames);
        write(db + QStringLiteral("-wal"), log);
        wallog::Scan scan;
        QString copy;
        QVERIFY(wallog::copyAndScan(db, &scan, &copy));
        QCOMPARE(!copy.isEmpty(), kept);
        const QStringList copies = QDir(dir.path()).entryList({QStringLiteral("merlo.db-wal.*")}, QDir::Files);
        QCOMPARE(copies.size(), kept ? 1 : 0);
        if (kept) {
            QFile f(copy);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), log);
        }
        // The log itself stays where it is, for SQLite to read.
        QVERIFY(QFile::exists(db + QStringLiteral("-wal")));
    }

    // A log is another file's (a backup copied over the file, its old log
    // left beside it) when its pages are of another size than the file's,
    // or when its saves name a database larger than the file and the log's
    // pages could make it.
    void aLogOfAnotherFileIsToldApart_data()
    {
        QTest::addColumn<quint32>("filePage");
        QTest::addColumn<int>("filePages");
        QTest::addColumn<quint32>("logPage");
        QTest::addColumn<quint32>("lastPage"); // the page of the log's one save
        QTest::addColumn<bool>("belongs");
        QTest::newRow("the file's own") << kPage << 4 << kPage << 3u << true;
        QTest::newRow("a save that grows the file") << kPage << 4 << kPage << 120u << true;
        QTest::newRow("another page size") << 4096u << 4 << kPage << 3u << false;
        QTest::newRow("a larger file's") << kPage << 4 << kPage << 400u << false;
        QTest::newRow("the largest page size") << 65536u << 2 << 65536u << 2u << true;
    }
    void aLogOfAnotherFileIsToldApart()
    {
        QFETCH(quint32, filePage);
        QFETCH(int, filePages);
        QFETCH(quint32, logPage);
        QFETCH(quint32, lastPage);
        QFETCH(bool, belongs);
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("merlo.db"));
        write(db, databaseHeader(filePage) + QByteArray(qsizetype(filePage) * (filePages - 1), '\0'));
        QCOMPARE(wallog::databasePageSize(db), qint64(filePage));
        write(db + QStringLiteral("-wal"), makeLog({{lastPage, true}}, logPage));
        const wallog::Scan scan = wallog::scanFile(db + QStringLiteral("-wal"));
        QCOMPARE(scan.pageSize, qint64(logPage));
        QCOMPARE(scan.pages, qint64(lastPage));
        QCOMPARE(wallog::belongsTo(scan, db), belongs);
    }

    // The open moves another file's log aside with its index, as they are.
    void anotherFilesLogIsMovedAsideWhole()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("merlo.db"));
        write(db, databaseHeader(kPage));
        const QByteArray log = makeLog({{2, true}});
        write(db + QStringLiteral("-wal"), log);
        write(db + QStringLiteral("-shm"), QByteArray(32768, '\1'));
        QString aside;
        QVERIFY(wallog::moveAside(db, &aside));
        QVERIFY(!QFile::exists(db + QStringLiteral("-wal")));
        QVERIFY(!QFile::exists(db + QStringLiteral("-shm")));
        QFile moved(aside);
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QCOMPARE(moved.readAll(), log);
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("merlo.db-shm.foreign.*")}, QDir::Files).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestWalLog)
#include "tst_wallog.moc"
