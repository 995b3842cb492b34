// File-name and text-file helpers: splitting and completing path names, the configuration key
// lookup, line lists, copying, deleting, testing and listing files. Paths are POSIX ("/"
// separators, no drives); case is kept for opening and comparing, and upper-cased only where a
// name is shown. None of them reports an error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zumoka {

std::string file_name_part(std::string_view path);   // after the last "/", upper case
std::string directory_part(std::string_view path);   // before the last "/"; "/X.DAT" gives "/"
std::string extension_part(std::string_view name);   // after the first "."
std::string full_path(std::string_view name);        // completed with the current directory
// The other way round, for a name kept in the book folder's own files: a path into the current
// directory or below it becomes its path from there ("ZUMOKA.95", "sub/X.KAM"), so that a
// copied folder names its own files; any other path stands as it is.
std::string book_relative_path(std::string_view path);
// Whether the bare name has an extension of exactly two digits after its first ".", with at
// least one byte before the dot.
bool has_number_extension(std::string_view path);
// Whether the file holds `text` from the 1-based byte `position` on.
bool file_has_text_at(std::string_view file_name, std::int64_t position, std::string_view text);
// A name as a message of `width` bytes can show it: the name itself when it fits, else "..."
// and as much of its end as fits, cut at a character boundary, so that the file's own name
// stays visible however long the folder before it.
std::string name_for_message(std::string_view name, int width);
// The width of text a confirmation box holds beside its "[RET:確認]".
inline constexpr int confirm_text_width = 70;
// `before` + the name + `after` in at most `width` bytes, the name cut to its tail
// (name_for_message) when the whole would not fit: a message that names a file, 「NAME」.
std::string message_naming(std::string_view before, std::string_view name, std::string_view after,
                           int width = confirm_text_width);
// True when something stands under the name but cannot be read as a text file (a directory,
// a file without read permission). Such a file is never written back over: its bytes are
// the user's, whatever they hold.
bool exists_unreadable(std::string_view name);
// "「NAME」を読込めません." and what the program does instead, for a file that exists_unreadable.
std::string unreadable_file_message(std::string_view name);
// "「NAME」に書き込めません.", for a text file that could not be rewritten (a full disk); the
// name as the book folder names it.
std::string unwritable_file_message(std::string_view name);
// "「NAME」N行目:" and the reason, for a line of a file the program refused to read; the name
// shortened as name_for_message does so that the reason and `room_after` bytes still fit
// the 70 bytes of a confirmation box.
std::string file_line_message(std::string_view name, int line, std::string_view reason, int room_after);

// The text of a setting line before its first "=" (the whole line when it has none).
inline std::string_view text_before_equals(std::string_view line) {
  const std::size_t equals = line.find('=');
  return std::string_view(line.data(), equals == std::string_view::npos ? line.size() : equals);
}

// The lines of a text file grouped by the name before their first "=" (blanks trimmed), built
// in one pass over the lines without a copy of any name: an open-addressed table of the
// distinct names, each naming its span of `lines_in_order`, which holds the line numbers of
// each name in ascending order. Names are kept as offsets into the lines, so a copied channel
// keeps a valid index.
struct LineNameIndex {
  struct Name {
    std::uint32_t line = 0, begin = 0, size = 0;  // where the name first stands
    std::uint32_t first = 0, count = 0;            // its span of lines_in_order
  };
  std::vector<std::uint32_t> slots;  // name number + 1; 0 for a free slot
  std::vector<Name> names;
  std::vector<std::uint32_t> lines_in_order;
};

// An open text file for `read_setting`: its lines and the position of the next line to read.
// The first search indexes the lines by the name before their "=", so that each later one
// costs no more than a look-up, whatever the size of the file; `lines` is not changed once
// searched.
struct TextChannel {
  std::vector<std::string> lines;
  std::size_t position = 0;
  bool open = false;
  LineNameIndex index;
  bool indexed = false;
};
TextChannel open_text_channel(std::string_view file_name);  // open == false when missing
// The value of the first line named `key` from the channel's position on, going back to the
// start once; the position moves past that line (to the end of the lines when none is found).
std::string read_setting(std::string_view key, std::string_view default_value, TextChannel& channel);
// Whether any line of the channel is named `key`.
bool channel_names(TextChannel& channel, std::string_view key);

// Line lists are 1-based: list[lower .. upper] with lower = 1 unless given.
int load_lines(std::vector<std::string>& list, std::string_view file_name, std::string_view fill,
               int required_length, int lower = 1);
// False when the file could not be written (it then stays as it was).
bool save_lines(const std::vector<std::string>& list, std::string_view file_name, int last_index,
                int lower = 1);
// A missing source copies nothing; false only when the source is there and the copy could not
// be made (a full disk), the target then as it was.
bool copy_file(std::string_view source, std::string_view target);
void delete_if_present(std::string_view name);
int file_exists(std::string_view name_or_pattern);   // 1 when a regular file matches
// A name as the directory list shows it: the base name before the first "." in 8 columns, ".",
// and the extension in 3, never ending inside a double-byte character ("AB      .MAC").
std::string directory_list_form(std::string_view name);
// Names in 8.3 columns ("AB      .MAC"), sorted; list[1..count], at most the list's upper
// bound. `full_names` is given count + 1 elements and gets the names as they stand in
// [1..count], each at the index of its shown form, so that a cut name never points at another
// file. Names beginning with "." are hidden unless the pattern begins with one.
int list_directory(std::string_view pattern, std::vector<std::string>& list,
                   std::vector<std::string>* full_names = nullptr);

}  // namespace zumoka
