#pragma once
// A SQLite write-ahead log read as SQLite reads it at an open: frame by
// frame until the first frame whose checksum or salt does not follow. SQLite
// takes the log up to there and drops the rest without a word; here a
// committed frame that still follows its own predecessor after such a break
// shows saves that were lost to damage, not the half-written tail of a crash.

#include <QString>

namespace wallog {

struct Scan {
    qint64 frames = 0;   // whole frames in the file
    qint64 readable = 0; // frames SQLite takes (up to the first break)
    // Saves the break cuts off: commit frames past it that are whole in
    // themselves, and the broken frames before one of them that end a save
    // of their own (the broken frame itself among them).
    int lostCommits = 0;
    qint64 pageSize = 0; // the pages the log holds; 0 when it is no log
    qint64 pages = 0;    // the database's pages after the last save SQLite takes
    // Two or more saves cut off by a break: frames reach the disk in any
    // order, but only damage leaves more than one whole save behind it.
    bool damaged() const { return lostCommits > 1; }
    // Exactly one: what a power cut during that save can leave. The file is
    // whole without it; the save may be missing.
    bool lastSaveCut() const { return lostCommits == 1; }
};

// Reads the log at `path`; an absent, empty or foreign file reads as no frames.
Scan scanFile(const QString& path);

// The page size in the header of the SQLite file at `database`; 0 when it
// is not one.
qint64 databasePageSize(const QString& database);

// Whether the log read as `scan` can be the log of the file `database`:
// the file is in the log's mode (a file in the rollback-journal mode, as
// every backup of the program's, has no log of its own), its pages are of
// the file's size, and the database its saves name is no larger than the
// file and the log's pages could make it (SQLite refuses to copy such a log
// into the file, as damage). A backup copied over the file by hand, the old
// log left beside it, fails one of them.
bool belongsTo(const Scan& scan, const QString& database);

// Copies the log beside the database `database` aside before anything can
// copy it into the file, and reads the copy. A whole log's copy is removed
// again; the copy of a log that cut off saves is kept and `copy` names it.
// False when there is no log or it is empty, or when another program kept
// writing it while it was read (a live log, not one left behind).
bool copyAndScan(const QString& database, Scan* scan, QString* copy);

// Moves the log beside `database` and its shared-memory index aside, as
// they are, under the name `aside` returns (the log's); false when it could
// not be moved.
bool moveAside(const QString& database, QString* aside);

} // namespace wallog
