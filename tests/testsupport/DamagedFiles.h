#pragma once
// SQLite files damaged, or left with a log, as a power cut, a failing disk
// or a hand at work leaves them, for the tests of the open and its checks.

#include <QByteArray>
#include <QList>
#include <QString>

class TestDb;

namespace damaged {

// The bytes of the file at `path` as a digest; empty when there is none.
QByteArray hashOf(const QString& path);

// A customer 张记 and enough products (6,000 rows of long names) that the
// middle of the file lies in the product table's pages; the automatic
// backup's folder set to `backupFolder` where one is given; no free pages.
// The file is closed at the end, its log copied in.
void fillWithProducts(TestDb& db, const QString& backupFolder = QString());

// 64 KiB of random bytes written over the middle of the file, on page bounds.
void damageTheMiddle(const QString& path);

// Colours `from`..`from + count - 1` saved one by one into the log of the
// file at `path`, which is then left beside the file as a program ended
// without copying it would leave it.
void saveIntoTheLog(const QString& path, int from, int count);

// The size of a frame of the log beside `path` (its page and header).
qint64 logFrameSize(const QString& path);

// The indexes of the frames of the log beside `path` that end a save.
QList<qint64> logCommitFrames(const QString& path);

// Bytes of the page of the log's frame `frame` overwritten, as damage or a
// write torn by a power cut leaves them.
void breakLogFrame(const QString& path, qint64 frame);

} // namespace damaged
