// The killing file system: every call goes to the system's own; the calls that change a file
// count down first, and the one that reaches zero never runs.
#include "support/kill_at_write.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace zumoka::testing {

namespace {

// Registers an SQLite VFS that forwards to the default one and counts down before writes,
// truncations, syncs and deletions. Opening a file sets up a wrapper whose method table leads to
// the file functions here, and these pass each call to the real file stored behind it. The
// countdown is one global, so a database and its journal share a single sequence.
// kill_at_each_write forks a child for each count, so a child's countdown and death leave the
// parent's copy untouched.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_killing;
int g_writes_left = 0;

void count_write() {
  // With 2 left, the first call lowers the count to 1 and runs; the second reaches 0 and the
  // process dies before forwarding, with no destructor or SQLite cleanup run. At 0 nothing is
  // counted.
  if (g_writes_left > 0 && --g_writes_left == 0) ::kill(::getpid(), SIGKILL);
}

// The file as SQLite sees it, with the system's own file right behind it.
struct KillingFile {
  // Must stay the first member: SQLite holds a pointer to it, and killing() casts that pointer
  // back to the wrapper.
  sqlite3_file base;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

KillingFile* killing(sqlite3_file* file) { return reinterpret_cast<KillingFile*>(file); }

int file_close(sqlite3_file* f) { return killing(f)->real()->pMethods->xClose(killing(f)->real()); }
int file_read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
  return killing(f)->real()->pMethods->xRead(killing(f)->real(), data, amount, offset);
}
int file_write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  count_write();
  return killing(f)->real()->pMethods->xWrite(killing(f)->real(), data, amount, offset);
}
int file_truncate(sqlite3_file* f, sqlite3_int64 size) {
  count_write();
  return killing(f)->real()->pMethods->xTruncate(killing(f)->real(), size);
}
int file_sync(sqlite3_file* f, int flags) {
  count_write();
  return killing(f)->real()->pMethods->xSync(killing(f)->real(), flags);
}
int file_size(sqlite3_file* f, sqlite3_int64* size) {
  return killing(f)->real()->pMethods->xFileSize(killing(f)->real(), size);
}
int file_lock(sqlite3_file* f, int level) { return killing(f)->real()->pMethods->xLock(killing(f)->real(), level); }
int file_unlock(sqlite3_file* f, int level) { return killing(f)->real()->pMethods->xUnlock(killing(f)->real(), level); }
int file_reserved(sqlite3_file* f, int* out) {
  return killing(f)->real()->pMethods->xCheckReservedLock(killing(f)->real(), out);
}
int file_control(sqlite3_file* f, int op, void* arg) {
  return killing(f)->real()->pMethods->xFileControl(killing(f)->real(), op, arg);
}
int file_sector_size(sqlite3_file* f) { return killing(f)->real()->pMethods->xSectorSize(killing(f)->real()); }
int file_characteristics(sqlite3_file* f) {
  return killing(f)->real()->pMethods->xDeviceCharacteristics(killing(f)->real());
}

// Version 1: no shared memory and no memory mapping, which rollback journals do not need.
const sqlite3_io_methods g_methods = {
    1,          file_close,  file_read,     file_write,   file_truncate,    file_sync,
    file_size,  file_lock,   file_unlock,   file_reserved, file_control,    file_sector_size,
    file_characteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int vfs_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
  KillingFile* wrapper = killing(file);
  // A non-null pMethods tells SQLite to call xClose even after a failed open, so it is cleared
  // before the attempt.
  wrapper->base.pMethods = nullptr;
  const int rc = g_real->xOpen(g_real, name, wrapper->real(), flags, out_flags);
  if (rc == SQLITE_OK && wrapper->real()->pMethods) wrapper->base.pMethods = &g_methods;
  return rc;
}

int vfs_delete(sqlite3_vfs*, const char* name, int sync_directory) {
  count_write();
  return g_real->xDelete(g_real, name, sync_directory);
}

}  // namespace

void kill_at_write(int writes_left) {
  // Looked up only once: after the registration below the default is this VFS itself, and finding
  // it again would make its calls forward to themselves.
  if (!g_real) {
    g_real = sqlite3_vfs_find(nullptr);
    g_killing = *g_real;
    g_killing.pNext = nullptr;
    g_killing.zName = "kill-at-write";
    // SQLite allocates this many bytes for a file, so it must hold the wrapper and the real file
    // after it.
    g_killing.szOsFile = static_cast<int>(sizeof(KillingFile)) + g_real->szOsFile;
    g_killing.xOpen = vfs_open;
    g_killing.xDelete = vfs_delete;
    sqlite3_vfs_register(&g_killing, 1);
  }
  g_writes_left = writes_left;
}

bool kill_at_each_write(const std::function<void()>& restore, const std::function<bool(int)>& write,
                        const std::function<void()>& judge, int limit, int* kills) {
  for (int n = 1; n < limit; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    restore();
    const pid_t child = ::fork();
    if (child < 0) {
      ADD_FAILURE() << "no child for the writer";
      return false;
    }
    // _exit skips the exit handlers and stdio buffers inherited from the test process. Status 3
    // means the change was not stored; being neither 0 nor SIGKILL, it fails the test below.
    if (child == 0) ::_exit(write(n) ? 0 : 3);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
      ADD_FAILURE() << "the writer was lost";
      return false;
    }
    const bool through = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!through && !killed) {
      ADD_FAILURE() << "the writer ended with status " << status << " instead of being killed or getting through";
      return false;
    }
    if (killed && kills) ++*kills;
    // Runs for the child that got through as well, so the completed write is judged too.
    judge();
    if (through) return true;
  }
  return false;
}

}  // namespace zumoka::testing
