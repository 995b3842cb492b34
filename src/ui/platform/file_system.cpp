// The file system over POSIX calls. Keeps true: names are converted from CP932 only here; no
// call throws or blocks on a missing, unreadable or special file; a replaced file is either
// the whole old one or the whole new one, never a mixture; reading and splitting are linear
// in the size of the file.
#include "ui/platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#include "ui/platform/cp932.h"

namespace zumoka {

namespace {

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The name the operating system gets for an entry that should exist already: the converted
// name, or the bytes as they stand when only those name an entry (a name read from a directory
// whose UTF-8 form has no CP932 equivalent comes back byte for byte).
std::string existing_os_name(std::string_view name) {
  std::string converted = os_name(name);
  if (converted != name) {
    struct stat info;
    if (::lstat(converted.c_str(), &info) != 0) {
      const std::string raw(name);
      if (::lstat(raw.c_str(), &info) == 0) return raw;
    }
  }
  return converted;
}

// Reads never wait on a FIFO or a device: O_NONBLOCK at open, then only regular files go on.
int open_regular_for_reading(std::string_view name) {
  if (name.empty() || holds_nul(name)) return -1;
  const int fd = ::open(existing_os_name(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}


// Reads up to `size` bytes; -1 on an error.
ssize_t read_some(int fd, char* data, std::size_t size) {
  while (true) {
    const ssize_t got = ::read(fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

std::string os_directory_of(const std::string& os_path) {
  const std::size_t slash = os_path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return os_path.substr(0, slash);
}

std::string os_base_of(const std::string& os_path) {
  const std::size_t slash = os_path.rfind('/');
  return slash == std::string::npos ? os_path : os_path.substr(slash + 1);
}

bool sync_directory(const std::string& os_directory) {
  const int fd = ::open(os_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// A hidden temporary file beside the target, named after it and this process, so that a start
// after a crash knows whose it was (remove_abandoned_replacements). -1 when none can be made.
int open_temporary_beside(const std::string& target, std::string& temporary) {
  const std::string directory = os_directory_of(target);
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = (directory == "/" ? std::string("/") : directory + "/") + "." + os_base_of(target) + "." +
                std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Puts the filled temporary file in the target's place: waited for on the disk when `durable`,
// closed and renamed over the target. `ok` false (a write failed) or any failure here removes
// the temporary file and leaves the target as it was.
bool finish_replacement(int fd, bool ok, const std::string& temporary, const std::string& target, bool durable) {
  if (ok && durable) ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  if (durable) sync_directory(os_directory_of(target));
  return true;
}

// A new file written beside its target under a hidden temporary name, then renamed over it.
// `fill` writes the contents into the open descriptor and says whether all of it went. A
// durable replacement is on disk when it returns; any replacement is whole or not there.
template <typename Fill>
bool replace_file(std::string_view name, Fill fill, bool durable = true) {
  if (name.empty() || holds_nul(name)) return false;
  std::string target = os_name(name);
  struct stat existing;
  const bool exists = ::lstat(target.c_str(), &existing) == 0;
  if (exists && S_ISLNK(existing.st_mode)) {
    // Replace what the link points at, so the link itself stays.
    char resolved[PATH_MAX];
    if (::realpath(target.c_str(), resolved) != nullptr) {
      target = resolved;
      if (::stat(target.c_str(), &existing) != 0) return false;
    }
  }
  if (exists && S_ISDIR(existing.st_mode)) return false;
  std::string temporary;
  const int fd = open_temporary_beside(target, temporary);
  if (fd < 0) return false;
  bool ok = fill(fd);
  // The new file keeps the permissions of the one it replaces.
  if (ok && exists) ok = ::fchmod(fd, existing.st_mode & 07777) == 0 || errno == EPERM;
  return finish_replacement(fd, ok, temporary, target, durable);
}

// "." + target + "." + pid + "." + number + ".tmp", as replace_file names its temporaries; the
// pid when `os_entry` is such a name.
std::optional<long> replacement_writer(const std::string& os_entry) {
  constexpr std::string_view tail = ".tmp";
  if (os_entry.size() < 8 || os_entry[0] != '.' || os_entry.compare(os_entry.size() - tail.size(), tail.size(), tail) != 0)
    return std::nullopt;
  const std::string rest = os_entry.substr(0, os_entry.size() - tail.size());
  const std::size_t number_dot = rest.rfind('.');
  if (number_dot == std::string::npos || number_dot == 0) return std::nullopt;
  const std::size_t pid_dot = rest.rfind('.', number_dot - 1);
  if (pid_dot == std::string::npos || pid_dot == 0) return std::nullopt;
  auto digits = [&](std::size_t from, std::size_t to) {
    return to > from && to - from <= 18 &&
           std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(from), rest.begin() + static_cast<std::ptrdiff_t>(to),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(pid_dot + 1, number_dot) || !digits(number_dot + 1, rest.size())) return std::nullopt;
  return std::stol(rest.substr(pid_dot + 1, number_dot - pid_dot - 1));
}

std::string name_from_os(std::string_view os_entry) {
  std::optional<std::string> converted = utf8_to_cp932(os_entry);
  return converted ? *converted : std::string(os_entry);
}

// A pattern or name split into characters: one byte, or a lead byte with its second byte.
std::vector<std::string_view> characters_of(std::string_view text) {
  std::vector<std::string_view> characters;
  characters.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length =
        is_lead_byte_value(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    characters.push_back(text.substr(i, length));
    i += length;
  }
  return characters;
}

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_character(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.size() == 1) return fold(a[0]) == fold(b[0]);
  return a == b;
}

// "*" any run of characters, "?" one character, everything else itself without regard to
// ASCII case. Greedy with one back-track point, so the work stays linear in practice and
// quadratic at worst.
bool glob_match(std::string_view pattern, std::string_view name) {
  const std::vector<std::string_view> p = characters_of(pattern);
  const std::vector<std::string_view> n = characters_of(name);
  std::size_t pi = 0, ni = 0;
  std::size_t star = std::string_view::npos, star_name = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == "*") {
      star = pi++;
      star_name = ni;
    } else if (pi < p.size() && (p[pi] == "?" || same_character(p[pi], n[ni]))) {
      ++pi;
      ++ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++star_name;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == "*") ++pi;
  return pi == p.size();
}

}  // namespace

std::string os_name(std::string_view cp932_name) {
  if (is_valid_cp932(cp932_name)) return cp932_to_utf8(cp932_name);
  return std::string(cp932_name);
}

std::string current_directory() {
  std::string buffer(PATH_MAX, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // A directory that was removed under us has no name; "." still reaches it.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return ".";
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return name_from_os(buffer);
}

bool change_directory(std::string_view path) {
  if (path.empty() || holds_nul(path)) return false;
  return ::chdir(existing_os_name(path).c_str()) == 0;
}

bool path_exists(std::string_view name) {
  if (name.empty() || holds_nul(name)) return false;
  struct stat info;
  return ::lstat(existing_os_name(name).c_str(), &info) == 0;
}

bool is_regular_file(std::string_view name) {
  if (name.empty() || holds_nul(name)) return false;
  struct stat info;
  return ::stat(existing_os_name(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool is_symbolic_link(std::string_view name) {
  if (name.empty() || holds_nul(name)) return false;
  struct stat info;
  return ::lstat(existing_os_name(name).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::optional<std::uint64_t> file_size(std::string_view name) {
  if (name.empty() || holds_nul(name)) return std::nullopt;
  struct stat info;
  if (::stat(existing_os_name(name).c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

bool make_directory(std::string_view name) {
  if (name.empty() || holds_nul(name)) return false;
  return ::mkdir(os_name(name).c_str(), 0777) == 0;
}

bool delete_file(std::string_view name) {
  if (name.empty() || holds_nul(name)) return false;
  return ::unlink(existing_os_name(name).c_str()) == 0;
}

bool rename_file(std::string_view from, std::string_view to) {
  if (from.empty() || to.empty() || holds_nul(from) || holds_nul(to)) return false;
  return ::rename(existing_os_name(from).c_str(), os_name(to).c_str()) == 0;
}

bool copy_file_bytes(std::string_view from, std::string_view to, std::size_t block_size) {
  const int source = open_regular_for_reading(from);
  if (source < 0) return false;
  if (block_size == 0) block_size = 20480;
  std::unique_ptr<char[]> block(new char[block_size]);
  const bool ok = replace_file(to, [&](int target) {
    while (true) {
      const ssize_t got = read_some(source, block.get(), block_size);
      if (got < 0) return false;
      if (got == 0) return true;
      if (!write_all_bytes(target, std::string_view(block.get(), static_cast<std::size_t>(got)))) return false;
    }
  });
  ::close(source);
  return ok;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  if (glob_match(pattern, name)) return true;
  // As in DOS, "NAME.*" also takes a name without any extension ("*.*" takes every name).
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return glob_match(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

bool holds_control_character(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

std::vector<std::string> list_matching(std::string_view pattern) {
  std::vector<std::string> names;
  if (pattern.empty() || holds_nul(pattern)) return names;
  const std::size_t slash = pattern.rfind('/');
  const std::string directory = slash == std::string_view::npos ? "."
                                : slash == 0                  ? "/"
                                                              : existing_os_name(pattern.substr(0, slash));
  const std::string_view name_pattern = slash == std::string_view::npos ? pattern : pattern.substr(slash + 1);
  const bool hidden_wanted = !name_pattern.empty() && name_pattern[0] == '.';
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return names;
  const int dir_fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view os_entry = entry->d_name;
    if (os_entry == "." || os_entry == "..") continue;
    // Names beginning with "." are hidden, as the hidden attribute was; so are the
    // temporary files of a replacement in progress.
    if (os_entry[0] == '.' && !hidden_wanted) continue;
    std::string name = name_from_os(os_entry);
    if (holds_control_character(name) || !wildcard_match(name_pattern, name)) continue;
    struct stat info;
    if (::fstatat(dir_fd, entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
    names.push_back(std::move(name));
  }
  ::closedir(dir);
  return names;
}

std::optional<std::string> read_file_bytes(std::string_view name) {
  const int fd = open_regular_for_reading(name);
  if (fd < 0) return std::nullopt;
  // One byte more than the size, so that the read which finds the end needs no growth; and
  // read until the end whatever the size said, as a file may grow or shrink meanwhile.
  struct stat info;
  std::size_t expected = 4096;
  if (::fstat(fd, &info) == 0 && info.st_size > 0) expected = static_cast<std::size_t>(info.st_size) + 1;
  std::string bytes(expected, '\0');
  std::size_t filled = 0;
  while (true) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = read_some(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  bytes.resize(filled);
  return bytes;
}

std::optional<std::string> read_file_range(std::string_view name, std::uint64_t offset, std::size_t length) {
  const int fd = open_regular_for_reading(name);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  struct stat info;
  if (::fstat(fd, &info) == 0 && offset < static_cast<std::uint64_t>(info.st_size) &&
      offset <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    const std::uint64_t available = static_cast<std::uint64_t>(info.st_size) - offset;
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length, available)));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
      ssize_t got;
      do {
        got = ::pread(fd, bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(offset + filled));
      } while (got < 0 && errno == EINTR);
      if (got < 0) {
        ::close(fd);
        return std::nullopt;
      }
      if (got == 0) break;
      filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
  }
  ::close(fd);
  return bytes;
}

std::vector<std::string> split_text_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  walk_text_lines(bytes, [&](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  return lines;
}

std::optional<std::vector<std::string>> read_text_lines(std::string_view name) {
  std::optional<std::string> bytes = read_file_bytes(name);
  if (!bytes) return std::nullopt;
  return split_text_lines(*bytes);
}

namespace {

std::string joined_lines(const std::vector<std::string>& lines) {
  std::size_t total = 0;
  for (const std::string& line : lines) total += line.size() + 2;
  std::string bytes;
  bytes.reserve(total);
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace

bool write_text_lines(std::string_view name, const std::vector<std::string>& lines) {
  return write_file_bytes(name, joined_lines(lines));
}

bool write_scratch_text_lines(std::string_view name, const std::vector<std::string>& lines) {
  const std::string bytes = joined_lines(lines);
  return replace_file(name, [&](int fd) { return write_all_bytes(fd, bytes); }, false);
}

bool sync_file(std::string_view name) {
  if (name.empty() || holds_nul(name)) return false;
  const std::string path = os_name(name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced && sync_directory(os_directory_of(path));
}

namespace {

// Whether the regular file already holds exactly `bytes`, made sure to be on the disk.
bool holds_bytes(std::string_view name, std::string_view bytes) {
  if (name.empty() || holds_nul(name)) return false;
  const int fd = ::open(os_name(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info;
  bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) == bytes.size();
  std::string held(same ? bytes.size() : 0, '\0');
  for (std::size_t done = 0; same && done < held.size();) {
    const ssize_t got = read_some(fd, held.data() + done, held.size() - done);
    same = got > 0;
    if (same) done += static_cast<std::size_t>(got);
  }
  same = same && held == bytes && ::fsync(fd) == 0;
  ::close(fd);
  return same;
}

}  // namespace

bool write_file_bytes(std::string_view name, std::string_view bytes) {
  // A file that already holds these bytes is left as it is: replacing it would change nothing
  // and wait twice for the disk (the configuration and the deduction items at every end).
  if (holds_bytes(name, bytes)) return true;
  return replace_file(name, [&](int fd) { return write_all_bytes(fd, bytes); });
}

bool write_all_bytes(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

FileInPlace::FileInPlace(std::string_view name) {
  if (name.empty() || holds_nul(name)) return;
  target_ = os_name(name);
  struct stat existing;
  const bool exists = ::lstat(target_.c_str(), &existing) == 0;
  // A directory under the name stays; anything else there (a file, a link) is replaced.
  if (exists && S_ISDIR(existing.st_mode)) return;
  fd_ = open_temporary_beside(target_, temporary_);
  // The new file keeps the permissions of a file it replaces (a link's are not its target's).
  if (fd_ >= 0 && exists && S_ISREG(existing.st_mode) && ::fchmod(fd_, existing.st_mode & 07777) != 0 && errno != EPERM)
    failed_ = true;
}

FileInPlace::~FileInPlace() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(temporary_.c_str());
}

bool FileInPlace::write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  if (!write_all_bytes(fd_, bytes)) failed_ = true;
  return !failed_;
}

bool FileInPlace::commit() {
  if (fd_ < 0) return false;
  const int fd = fd_;
  fd_ = -1;
  return finish_replacement(fd, !failed_, temporary_, target_, true);
}

bool replace_file_bytes(std::string_view name, std::string_view bytes) {
  FileInPlace file(name);
  return file.write(bytes) && file.commit();
}

int remove_abandoned_replacements(std::string_view directory) {
  if (holds_nul(directory)) return 0;
  const std::string folder = directory.empty() ? "." : existing_os_name(directory);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  const int dir_fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<long> writer = replacement_writer(entry->d_name);
    if (!writer) continue;
    // A writer that still runs (or a process that now has its number) may yet rename it.
    const pid_t pid = static_cast<pid_t>(*writer);
    if (pid <= 0 || static_cast<long>(pid) != *writer || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat status;
    if (::fstatat(dir_fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)) continue;
    if (::unlinkat(dir_fd, entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace zumoka
