// The book folder's lock over flock(2). Keeps true: at most one descriptor is held, opened
// close-on-exec; taking the lock never waits.
#include "ui/platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "ui/platform/file_system.h"

namespace zumoka {

namespace {
int held_descriptor = -1;
}

FolderLock lock_folder(std::string_view folder) {
  release_folder_lock();
  const int fd = ::open(os_name(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FolderLock::not_supported;
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? FolderLock::held_elsewhere : FolderLock::not_supported;
  }
  held_descriptor = fd;
  return FolderLock::taken;
}

void release_folder_lock() {
  if (held_descriptor < 0) return;
  ::close(held_descriptor);
  held_descriptor = -1;
}

}  // namespace zumoka
