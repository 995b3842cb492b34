// Removing leftover super-journals. Keeps true: a super-journal is removed only when none of
// the journals it lists exists, live (its first byte not zero), with its name in its closing
// record, which is the test SQLite itself applies before it plays a journal back and before it
// removes a super-journal after that; anything that cannot be read is kept.
#include "book/super_journals.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "ui/file_helpers.h"
#include "ui/platform/file_system.h"

namespace zumoka {

namespace {

// "-mj", six hex digits, "9", two hex digits: the suffix SQLite gives a super-journal.
bool is_super_journal_name(const std::string& name) {
  constexpr std::size_t suffix_length = 12;
  if (name.size() <= suffix_length) return false;
  const std::string suffix = name.substr(name.size() - suffix_length);
  if (suffix.compare(0, 3, "-mj") != 0 || suffix[9] != '9') return false;
  return std::all_of(suffix.begin() + 3, suffix.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// Up to `limit` bytes from the end of a regular file, or all of it (`whole`: nullopt for a
// longer file); nullopt when it is not there. A file that exists but cannot be read gives
// nullopt too, and `exists` says which.
std::optional<std::string> read_tail(const std::string& path, std::size_t limit, bool& exists, bool whole = false) {
  exists = ::access(path.c_str(), F_OK) == 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  struct stat status;
  std::optional<std::string> bytes;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && !(whole && status.st_size > static_cast<off_t>(limit))) {
    const off_t size = status.st_size;
    const off_t start = size > static_cast<off_t>(limit) ? size - static_cast<off_t>(limit) : 0;
    std::string text(static_cast<std::size_t>(size - start), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::pread(fd, text.data() + got, text.size() - got, start + static_cast<off_t>(got));
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got == text.size()) bytes = std::move(text);
  }
  ::close(fd);
  return bytes;
}

// A journal ends with the name of its super-journal (then its length, a checksum and an eight
// byte mark), SQLite's limit on a path being far below what is read here. Any mention of the
// super-journal's own name near the end counts, so a doubtful journal keeps it.
constexpr std::size_t journal_tail = 16384;

// Whether the journal is one SQLite would play back: its first byte is not zero. A journal
// whose header is still zeroed (the crash came before it was synced) is stale and never read,
// so its mention of a super-journal does not count.
bool journal_is_live(const std::string& journal, bool& readable) {
  readable = false;
  const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  char first = 0;
  const ssize_t n = ::pread(fd, &first, 1, 0);
  ::close(fd);
  readable = n >= 0;
  return n == 1 && first != 0;
}

// Whether a journal listed in the super-journal at `super_path` exists, is live and names it;
// true too when it exists but cannot be read.
bool journal_names(const std::string& journal, const std::string& super_path) {
  bool exists = false, readable = false;
  const bool live = journal_is_live(journal, readable);
  const std::optional<std::string> tail = read_tail(journal, journal_tail, exists);
  if (!tail || !readable) return exists;
  return live && tail->find(std::filesystem::path(super_path).filename().string()) != std::string::npos;
}

// The journals a super-journal lists: full paths, each ended by a NUL. A name cut short by a
// crash is kept as it stands (it names no journal that exists).
std::vector<std::string> listed_journals(const std::string& contents) {
  std::vector<std::string> journals;
  std::size_t start = 0;
  while (start < contents.size()) {
    std::size_t end = contents.find('\0', start);
    if (end == std::string::npos) end = contents.size();
    if (end > start) journals.push_back(contents.substr(start, end - start));
    start = end + 1;
  }
  return journals;
}

bool still_named(const std::string& super_path) {
  bool exists = false;
  // A super-journal lists one journal per file of the transaction: a few paths. One far
  // longer is not SQLite's and is kept.
  const std::optional<std::string> contents = read_tail(super_path, 1 << 20, exists, true);
  if (!contents) return exists;
  for (const std::string& journal : listed_journals(*contents))
    if (journal_names(journal, super_path)) return true;
  return false;
}

std::vector<std::string> super_journals_in(const std::string& folder) {
  std::vector<std::string> found;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (is_super_journal_name(name)) found.push_back((folder == "/" ? "" : folder) + "/" + name);
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

std::vector<std::string> remove_leftover_super_journals(const std::vector<std::string>& data_file_names) {
  std::vector<std::string> folders;
  for (const std::string& name : data_file_names) {
    const std::string folder = std::filesystem::path(os_name(full_path(name))).parent_path().string();
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  std::vector<std::string> removed;
  for (const std::string& folder : folders)
    for (const std::string& super_path : super_journals_in(folder))
      if (!still_named(super_path) && ::unlink(super_path.c_str()) == 0) removed.push_back(super_path);
  return removed;
}

}  // namespace zumoka
