// The lock that keeps one running program per book folder.
//
// The lock is the operating system's exclusive file lock (flock) on the folder itself, taken
// without waiting and held on an open descriptor until it is released or the process ends;
// the kernel drops it when the process dies however it dies, so a crash leaves nothing behind
// that a later start would have to clean up. Programs the cash book starts (the print spooler's
// client) do not inherit it.
#pragma once

#include <string_view>

namespace zumoka {

enum class FolderLock {
  taken,             // this process holds the folder now
  held_elsewhere,    // another running process holds it
  not_supported,     // the folder cannot be locked (cannot be opened, or a file system without locks)
};

// Locks `folder` for this process, releasing any folder it held before.
FolderLock lock_folder(std::string_view folder);
// Releases the folder this process holds (nothing when it holds none).
void release_folder_lock();

}  // namespace zumoka
