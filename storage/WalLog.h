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
    int lostCommits = 0; // committed frames past the break that are whole in themselves
    bool damaged() const { return lostCommits > 0; }
};

// Reads the log at `path`; an absent, empty or foreign file reads as no frames.
Scan scanFile(const QString& path);

// Copies the log beside the database `database` aside before anything can
// copy it into the file, and reads the copy. A whole log's copy is removed
// again; a damaged one's is kept and `copy` names it. False when there is no
// log or it is empty.
bool copyAndScan(const QString& database, Scan* scan, QString* copy);

} // namespace wallog
