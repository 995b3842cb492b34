// The platform's file system, as the program sees it: CP932 names, POSIX paths underneath.
//
// Names are CP932 and converted to UTF-8 for the operating system here (an unconvertible name
// is used byte for byte). Text files are read and written whole within one call; a replaced
// text file is written to a temporary name in the same directory and renamed over the old
// one, so a crash never leaves half a file. No call throws for a missing or unreadable file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zumoka {

std::string current_directory();                 // CP932, without a trailing "/" (except "/")
bool change_directory(std::string_view path);
bool path_exists(std::string_view name);          // any kind of entry
bool is_regular_file(std::string_view name);
bool is_symbolic_link(std::string_view name);    // the entry itself, not what it points at
std::optional<std::uint64_t> file_size(std::string_view name);
bool make_directory(std::string_view name);       // false when it could not be made (or exists)
bool delete_file(std::string_view name);
bool rename_file(std::string_view from, std::string_view to);  // replaces an existing `to`
// Byte copy; false when the source could not be read or the target not written.
bool copy_file_bytes(std::string_view from, std::string_view to, std::size_t block_size = 20480);

// Whether a text holds a control character (a byte below 0x20, or 0x7F; no byte of a CP932
// character is one): such a name can be neither shown nor typed, and a line end in it would
// become lines of the text files that name it.
bool holds_control_character(std::string_view text);

// Regular files of a directory whose names match a DOS wildcard pattern ("*.MAC", "ZUMOKA.?9")
// without regard to ASCII case. The pattern may carry a directory part. Names come back as the
// directory gives them (CP932, without the directory), in directory order; a name holding a
// control character is never listed.
std::vector<std::string> list_matching(std::string_view pattern);
bool wildcard_match(std::string_view pattern, std::string_view name);  // case-insensitive ASCII

// Whole-file reads and writes. Lines end in CR LF when written; CR LF or LF alone are accepted
// when read, and a last line without an end counts. Bytes are kept as they are (NUL included).
std::optional<std::string> read_file_bytes(std::string_view name);
// Up to `length` bytes from byte `offset` (0-based) of a regular file, fewer at its end;
// nullopt when the file cannot be read.
std::optional<std::string> read_file_range(std::string_view name, std::uint64_t offset, std::size_t length);
std::optional<std::vector<std::string>> read_text_lines(std::string_view name);
// Split bytes into lines the same way (used by read_text_lines and the fuzz target).
std::vector<std::string> split_text_lines(std::string_view bytes);
// The same lines one by one, in order, as views into `bytes`, for as long as `take` returns
// true: a reader that needs the first lines only splits no more of the file.
template <typename Take>
void walk_text_lines(std::string_view bytes, Take take) {
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = bytes.size();
    std::size_t line_end = end;
    if (line_end > start && bytes[line_end - 1] == '\r') --line_end;
    if (!take(std::string_view(bytes.data() + start, line_end - start)) || last) return;
    start = end + 1;
  }
}
// Writes atomically (temporary file, fsync, rename). False when it could not be written; the
// old file then stays as it was.
bool write_text_lines(std::string_view name, const std::vector<std::string>& lines);
bool write_file_bytes(std::string_view name, std::string_view bytes);
// The same for a scratch file that is made anew for every use (a handover between two steps of
// one operation): whole or not there, but not waited for on the disk.
bool write_scratch_text_lines(std::string_view name, const std::vector<std::string>& lines);
// Waits until a file written without waiting (write_scratch_text_lines) is on the disk, with
// its name in its directory; false when the disk does not take it.
bool sync_file(std::string_view name);

// A file made anew under a name: written beside it under a hidden temporary name and renamed
// over whatever stands there at commit(), so until then the old file is there whole, after it
// the whole new one. Unlike the replacements above it does not follow a symbolic link: the link
// itself is replaced by the file, never written through, so a file meant for the folder (a
// print file) cannot reach outside it. Without a commit that succeeds (a failed write, a full
// disk) the temporary file goes and the old one stays. A directory under the name is never
// replaced: nothing can be written then. A regular file replaced leaves its permissions to the
// new one.
class FileInPlace {
 public:
  explicit FileInPlace(std::string_view name);
  ~FileInPlace();
  FileInPlace(const FileInPlace&) = delete;
  FileInPlace& operator=(const FileInPlace&) = delete;
  bool is_open() const { return fd_ >= 0; }  // false when the file cannot be made at all
  bool write(std::string_view bytes);         // false once a write failed
  bool commit();                              // on disk and in place; false: the old file stays

 private:
  std::string target_, temporary_;
  int fd_ = -1;
  bool failed_ = false;
};
// The same in one call for bytes already made.
bool replace_file_bytes(std::string_view name, std::string_view bytes);

// Writes all the bytes to an open descriptor, going on after interrupted writes; false when the
// descriptor refused some of them.
bool write_all_bytes(int fd, std::string_view bytes);

// Removes from `directory` the temporaries of replaced files whose writer was killed before it
// renamed them over their targets (hidden, named after the target and the writer's process,
// which no longer runs); the targets are as they were. Returns how many were removed.
int remove_abandoned_replacements(std::string_view directory);

// CP932 name -> the operating system's (UTF-8) name.
std::string os_name(std::string_view cp932_name);

}  // namespace zumoka
