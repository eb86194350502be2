/*
 * Wraps SQLite's default VFS in one that hands calls on to it but, while a failure code is set,
 * answers writes and truncations with that code. install() keeps the default VFS, fills both
 * method tables and registers the wrapper as the new default. After that, vOpen opens the real
 * file inside a File, and SQLite's later calls on it reach the f functions, which unwrap it and
 * forward. The failure code is one atomic shared by all wrapped files, so changing it also affects
 * files already open.
 */
#include "StorageFaults.h"

#include <sqlite3.h>

#include <atomic>

namespace storagefaults {

namespace {

std::atomic<int> g_failure{0};
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_io;

// Our file: the system's file follows it in the same block.
struct File {
    // Must stay the first member: SQLite knows the file only as a sqlite3_file*, and the casts to
    // File* rely on both having the same address.
    sqlite3_file base;
    sqlite3_file* real;
};

// The real methods must be given the real file, since they cast it to their own larger type and
// would misread a File.
sqlite3_file* real(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->real;
}

// Closes the real file only; the block holding both belongs to SQLite, which allocated it.
int fClose(sqlite3_file* f)
{
    return real(f)->pMethods->xClose(real(f));
}
int fRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off)
{
    return real(f)->pMethods->xRead(real(f), buf, n, off);
}
int fWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off)
{
    // Loaded once, so the code tested is the code returned even if another thread changes it
    // meanwhile. With SQLITE_FULL (13) set, 13 goes back and nothing is written; 0 is SQLITE_OK
    // and lets the write through.
    if (const int code = g_failure.load())
        return code;
    return real(f)->pMethods->xWrite(real(f), buf, n, off);
}
int fTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    if (const int code = g_failure.load())
        return code;
    return real(f)->pMethods->xTruncate(real(f), size);
}
// Not subject to the failure code: a sync still reports what the real file says while writes are
// refused.
int fSync(sqlite3_file* f, int flags)
{
    return real(f)->pMethods->xSync(real(f), flags);
}
int fFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int fLock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
int fUnlock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int fCheckReservedLock(sqlite3_file* f, int* out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int fFileControl(sqlite3_file* f, int op, void* arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int fSectorSize(sqlite3_file* f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int fDeviceCharacteristics(sqlite3_file* f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int fShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int fShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void fShmBarrier(sqlite3_file* f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
int fShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int fFetch(sqlite3_file* f, sqlite3_int64 off, int amount, void** out)
{
    return real(f)->pMethods->xFetch(real(f), off, amount, out);
}
int fUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p)
{
    return real(f)->pMethods->xUnfetch(real(f), off, p);
}

int vOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* ours = reinterpret_cast<File*>(f);
    // The first byte after File: with 8-byte pointers that is offset 16, inside the room szOsFile
    // reserves.
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    // SQLite calls xClose after a failed open if pMethods is set, so it stays null unless the real
    // open set its own, in which case the real file needs that close.
    ours->base.pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, ours->real, flags, outFlags);
    if (ours->real->pMethods) {
        // SQLite checks iVersion before it uses the shared-memory and fetch methods, which a real
        // table of a lower version may not have.
        g_io.iVersion = ours->real->pMethods->iVersion;
        ours->base.pMethods = &g_io;
    }
    return rc;
}
int vDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    return g_real->xDelete(g_real, name, syncDir);
}
int vAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return g_real->xAccess(g_real, name, flags, out);
}
int vFullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return g_real->xFullPathname(g_real, name, n, out);
}
void* vDlOpen(sqlite3_vfs*, const char* name)
{
    return g_real->xDlOpen(g_real, name);
}
void vDlError(sqlite3_vfs*, int n, char* out)
{
    g_real->xDlError(g_real, n, out);
}
void (*vDlSym(sqlite3_vfs*, void* h, const char* sym))(void)
{
    return g_real->xDlSym(g_real, h, sym);
}
void vDlClose(sqlite3_vfs*, void* h)
{
    g_real->xDlClose(g_real, h);
}
int vRandomness(sqlite3_vfs*, int n, char* out)
{
    return g_real->xRandomness(g_real, n, out);
}
int vSleep(sqlite3_vfs*, int micro)
{
    return g_real->xSleep(g_real, micro);
}
int vCurrentTime(sqlite3_vfs*, double* out)
{
    return g_real->xCurrentTime(g_real, out);
}
int vGetLastError(sqlite3_vfs*, int n, char* out)
{
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, n, out) : 0;
}
int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return g_real->xCurrentTimeInt64(g_real, out);
}

} // namespace

void install()
{
    // A second run would find this wrapper as the default and make it forward to itself without
    // end.
    if (g_real)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    g_io = sqlite3_io_methods{3,
                              fClose,
                              fRead,
                              fWrite,
                              fTruncate,
                              fSync,
                              fFileSize,
                              fLock,
                              fUnlock,
                              fCheckReservedLock,
                              fFileControl,
                              fSectorSize,
                              fDeviceCharacteristics,
                              fShmMap,
                              fShmLock,
                              fShmBarrier,
                              fShmUnmap,
                              fFetch,
                              fUnfetch};
    g_vfs = sqlite3_vfs{};
    g_vfs.iVersion = 2;
    // SQLite allocates this many bytes for each file it opens, so it must cover File and the real
    // file behind it.
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "merlo-failing-storage";
    g_vfs.xOpen = vOpen;
    g_vfs.xDelete = vDelete;
    g_vfs.xAccess = vAccess;
    g_vfs.xFullPathname = vFullPathname;
    g_vfs.xDlOpen = vDlOpen;
    g_vfs.xDlError = vDlError;
    g_vfs.xDlSym = vDlSym;
    g_vfs.xDlClose = vDlClose;
    g_vfs.xRandomness = vRandomness;
    g_vfs.xSleep = vSleep;
    g_vfs.xCurrentTime = vCurrentTime;
    g_vfs.xGetLastError = vGetLastError;
    g_vfs.xCurrentTimeInt64 = vCurrentTimeInt64;
    // The 1 makes it the default, used by connections that name no VFS. SQLite keeps the pointer,
    // so g_vfs has to outlive them.
    sqlite3_vfs_register(&g_vfs, 1);
}

void failWrites(int sqliteCode)
{
    g_failure.store(sqliteCode);
}

} // namespace storagefaults
