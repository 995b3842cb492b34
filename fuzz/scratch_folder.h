// A private folder for the files a fuzz target must give names to (SQLite opens a table by its
// file name, the macro reader its macro file): in TMPDIR when that is set, else in memory
// (/dev/shm) where the system has it writable, else in /tmp. In memory, writing a file for
// every input and the syncs SQLite and the file writer ask for cost no disk time, so a run
// spends it in the code under test. One folder serves the whole process; it goes, with all it
// holds, when the process ends normally.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace zumoka::fuzzing {

inline std::string& scratch_folder_path() {
  static std::string path;
  return path;
}

// The folder's path, made at the first call.
inline const std::string& scratch_folder() {
  std::string& path = scratch_folder_path();
  if (!path.empty()) return path;
  const char* base = std::getenv("TMPDIR");
  struct stat shm {};
  const bool in_memory = ::stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && ::access("/dev/shm", W_OK) == 0;
  std::string made = std::string(base && *base ? base : in_memory ? "/dev/shm" : "/tmp") + "/zumoka-fuzz-XXXXXX";
  if (::mkdtemp(made.data()) == nullptr) std::abort();
  path = made;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_folder_path(), ignored);
  });
  return path;
}

}  // namespace zumoka::fuzzing
