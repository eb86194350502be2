#pragma once
// Storage that fails under a running program, for tests: SQLite files opened
// after install() go through a thin layer over the system's own file access
// whose writes can be made to fail with a chosen result (a full disk, an
// I/O error, storage turned read-only), as a real disk would refuse them.

namespace storagefaults {

// Puts the layer under every SQLite file opened from now on.
void install();

// From now on every write (and truncation) of those files fails with
// `sqliteCode` (SQLITE_FULL, SQLITE_IOERR_WRITE, SQLITE_READONLY, ...);
// 0 lets them through again.
void failWrites(int sqliteCode);

// While one lives, writes fail with `sqliteCode`.
class FailingWrites {
public:
    explicit FailingWrites(int sqliteCode) { failWrites(sqliteCode); }
    ~FailingWrites() { failWrites(0); }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;
};

} // namespace storagefaults
