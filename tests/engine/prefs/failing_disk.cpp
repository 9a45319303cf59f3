/*
 * Registers a SQLite VFS that wraps the default one and can be told to refuse changes to files.
 * Calls are forwarded to the real VFS, with the real file's state kept behind our own, while
 * g_fault decides whether writes, truncates and journal opens fail. Reads, locks and syncs pass
 * through even during a fault, so stored data stays readable. install() has to run before a
 * database is opened for its files to be covered; set() may be called at any time after that.
 */
#include "failing_disk.h"

#include <sqlite3.h>

#include <cstring>

namespace failing_disk {

namespace {

Fault g_fault = Fault::None;
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

// Our file first, the real one's state right after it (SQLite allocates szOsFile bytes).
struct File {
    sqlite3_file base;
    // this + 1 is the first byte past File, where the real VFS keeps its own structure.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
// The cast holds because base is the first member of File.
File* self(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_io_methods g_methods;

// Called only while a fault is set; any fault other than Full reports read-only.
int refusal() { return g_fault == Fault::Full ? SQLITE_FULL : SQLITE_READONLY; }

int xClose(sqlite3_file* f) {
    sqlite3_file* r = self(f)->real();
    // Without methods the real file was never opened, so there is nothing to close.
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return self(f)->real()->pMethods->xRead(self(f)->real(), b, n, o); }
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    if (g_fault != Fault::None) return refusal();
    return self(f)->real()->pMethods->xWrite(self(f)->real(), b, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 n) {
    if (g_fault != Fault::None) return refusal();
    return self(f)->real()->pMethods->xTruncate(self(f)->real(), n);
}
int xSync(sqlite3_file* f, int fl) { return self(f)->real()->pMethods->xSync(self(f)->real(), fl); }
int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return self(f)->real()->pMethods->xFileSize(self(f)->real(), s); }
int xLock(sqlite3_file* f, int l) { return self(f)->real()->pMethods->xLock(self(f)->real(), l); }
int xUnlock(sqlite3_file* f, int l) { return self(f)->real()->pMethods->xUnlock(self(f)->real(), l); }
int xCheckReservedLock(sqlite3_file* f, int* r) {
    return self(f)->real()->pMethods->xCheckReservedLock(self(f)->real(), r);
}
int xFileControl(sqlite3_file* f, int op, void* a) { return self(f)->real()->pMethods->xFileControl(self(f)->real(), op, a); }
int xSectorSize(sqlite3_file* f) { return self(f)->real()->pMethods->xSectorSize(self(f)->real()); }
int xDeviceCharacteristics(sqlite3_file* f) {
    return self(f)->real()->pMethods->xDeviceCharacteristics(self(f)->real());
}

// ReadOnly stops a rollback journal here; Full lets it open and refuses its first write instead.
int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    // A read-only folder: no journal can be made next to the store.
    if (g_fault == Fault::ReadOnly && (flags & SQLITE_OPEN_MAIN_JOURNAL)) return SQLITE_CANTOPEN;
    File* mine = self(f);
    // Zeroed so that pMethods reads as null if the real open fails without setting it.
    std::memset(mine->real(), 0, static_cast<size_t>(g_real->szOsFile));
    const int rc = g_real->xOpen(g_real, name, mine->real(), flags, outFlags);
    // SQLite calls xClose after a failed open too if pMethods is set, so ours is set only when the
    // real one is.
    mine->base.pMethods = mine->real()->pMethods ? &g_methods : nullptr;
    return rc;
}
int xDelete(sqlite3_vfs*, const char* n, int s) { return g_real->xDelete(g_real, n, s); }
int xAccess(sqlite3_vfs*, const char* n, int fl, int* r) { return g_real->xAccess(g_real, n, fl, r); }
int xFullPathname(sqlite3_vfs*, const char* n, int k, char* out) { return g_real->xFullPathname(g_real, n, k, out); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int xSleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int xCurrentTime(sqlite3_vfs*, double* t) { return g_real->xCurrentTime(g_real, t); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return g_real->xGetLastError(g_real, n, out); }

}  // namespace

void install() {
    // g_real doubles as the installed mark. A second pass would find our own VFS as the default
    // and forward every call to itself without end.
    if (g_real) return;
    g_real = sqlite3_vfs_find(nullptr);
    g_methods = {};
    // Version 1 has no shared-memory or memory-mapping methods, so SQLite does not look for them
    // and page writes go through xWrite.
    g_methods.iVersion = 1;
    g_methods.xClose = xClose;
    g_methods.xRead = xRead;
    g_methods.xWrite = xWrite;
    g_methods.xTruncate = xTruncate;
    g_methods.xSync = xSync;
    g_methods.xFileSize = xFileSize;
    g_methods.xLock = xLock;
    g_methods.xUnlock = xUnlock;
    g_methods.xCheckReservedLock = xCheckReservedLock;
    g_methods.xFileControl = xFileControl;
    g_methods.xSectorSize = xSectorSize;
    g_methods.xDeviceCharacteristics = xDeviceCharacteristics;
    g_vfs = {};
    g_vfs.iVersion = 1;
    // Room for both parts: with an 8-byte File and a real size of 120, SQLite allocates 128.
    g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "failing_disk";
    g_vfs.xOpen = xOpen;
    g_vfs.xDelete = xDelete;
    g_vfs.xAccess = xAccess;
    g_vfs.xFullPathname = xFullPathname;
    g_vfs.xRandomness = xRandomness;
    g_vfs.xSleep = xSleep;
    g_vfs.xCurrentTime = xCurrentTime;
    g_vfs.xGetLastError = xGetLastError;
    // The 1 makes this the default, so databases opened without naming a VFS use it. SQLite keeps
    // the pointer, which is why g_vfs is static.
    sqlite3_vfs_register(&g_vfs, 1);
}

// Takes effect at the next call, also for files already open, so a store can be opened healthy and
// fail later.
void set(Fault f) { g_fault = f; }

}  // namespace failing_disk
