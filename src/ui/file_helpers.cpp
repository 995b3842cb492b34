// File-name and text-file helpers. Keeps true: nothing here reports an error or throws — a
// missing or unreadable file gives "NG", 0, an untouched list or no change at all; names keep
// their case for opening and comparing and are upper-cased only for display; line lists are
// touched only within their bounds.
#include "ui/file_helpers.h"

#include <algorithm>
#include <utility>

#include "core/program_state.h"
#include "settings/settings.h"
#include "ui/platform/cp932.h"
#include "ui/date_number.h"
#include "ui/platform/file_system.h"

namespace zumoka {

namespace {

std::string_view name_after_last_slash(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool holds_wildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// The highest index a 1-based list can take; 0 for a list without elements.
int upper_bound_of(std::size_t size) {
  if (size <= 1) return 0;
  return static_cast<int>(std::min<std::size_t>(size - 1, 0x7fffffff));
}

// A name in the directory list's 12 columns: base name in 8, ".", extension in 3.
std::string eight_three_columns(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  return align_left(base, 8) + "." + align_left(extension, 3);
}

}  // namespace

std::string file_name_part(std::string_view path) { return to_upper_ascii(name_after_last_slash(path)); }

std::string directory_part(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "";
  if (slash == 0) return "/";
  return to_upper_ascii(path.substr(0, slash));
}

std::string extension_part(std::string_view name) {
  // Only the name after the last "/" counts: a dot in a directory name is no extension.
  const std::string_view bare = name_after_last_slash(name);
  const std::size_t dot = bare.find('.');
  if (dot == std::string_view::npos) return "";
  return std::string(bare.substr(dot + 1));
}

std::string full_path(std::string_view name) {
  if (name.empty()) return "";
  // A name from the root stands as it is; any other is below the current directory.
  if (name[0] == '/') return std::string(name);
  std::string directory = current_directory();
  if (!directory.empty() && directory.back() == '/') directory.pop_back();
  return directory + "/" + std::string(name);
}

std::string has_number_extension(std::string_view path) {
  const std::string_view bare = name_after_last_slash(path);
  const std::size_t dot = bare.find('.');
  if (dot == std::string_view::npos || dot == 0) return "NG";
  const std::string_view extension = bare.substr(dot + 1);
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return extension.size() == 2 && digit(extension[0]) && digit(extension[1]) ? "OK" : "NG";
}

std::string name_is_free(std::string_view name) {
  if (name.empty()) return "NG";
  // Compared as full paths, so that a bare name and the same file named from the root agree.
  const std::string candidate = full_path(name);
  const std::string* in_use[] = {&state.ledger_file, &state.account_file, &state.description_file,
                                 &settings.koujyofile, &settings.hikifile};
  for (const std::string* file : in_use) {
    if (!file->empty() && (*file == name || full_path(*file) == candidate)) return "NG";
  }
  return "OK";
}

std::string file_has_text_at(std::string_view file_name, std::int64_t position, std::string_view text) {
  if (position < 1 || text.empty()) return "NG";
  const std::optional<std::string> found = read_file_range(file_name, static_cast<std::uint64_t>(position) - 1, text.size());
  return found && *found == text ? "OK" : "NG";
}

TextChannel open_text_channel(std::string_view file_name) {
  TextChannel channel;
  if (std::optional<std::vector<std::string>> lines = read_text_lines(file_name)) {
    channel.lines = std::move(*lines);
    channel.open = true;
  }
  return channel;
}

std::string read_setting(std::string_view key, std::string_view default_value, TextChannel& channel) {
  if (!channel.open) return std::string(default_value);
  const bool from_start = channel.position == 0;
  for (int pass = 0; pass < 2; ++pass) {
    while (channel.position < channel.lines.size()) {
      const std::string& line = channel.lines[channel.position++];
      const std::size_t equals = line.find('=');
      if (equals == std::string::npos || trim_both(std::string_view(line).substr(0, equals)) != key) continue;
      std::string value = trim_both(std::string_view(line).substr(equals + 1));
      return value.empty() ? std::string(default_value) : value;
    }
    // One rewind to the start; a search that began there has seen every line already.
    if (pass == 1 || from_start) break;
    channel.position = 0;
  }
  return std::string(default_value);
}

int load_lines(std::vector<std::string>& list, std::string_view file_name, std::string_view fill,
               int required_length, int lower) {
  const int upper = upper_bound_of(list.size());
  if (lower < 0) lower = 0;
  for (int i = lower; i <= upper; ++i) list[static_cast<std::size_t>(i)] = std::string(fill);
  const std::optional<std::vector<std::string>> lines = read_text_lines(file_name);
  if (!lines) return 0;
  int next = lower;
  for (const std::string& line : *lines) {
    if (next > upper) break;
    if (required_length != 0 && (required_length < 0 || line.size() != static_cast<std::size_t>(required_length)))
      continue;
    list[static_cast<std::size_t>(next++)] = line;
  }
  return next - lower;
}

void save_lines(const std::vector<std::string>& list, std::string_view file_name, int last_index, int lower) {
  // No lines to write leaves the file as it was.
  if (last_index <= 0) return;
  if (lower < 0) lower = 0;
  const int last = std::min(last_index, upper_bound_of(list.size()));
  std::vector<std::string> lines;
  for (int i = lower; i <= last; ++i) lines.push_back(list[static_cast<std::size_t>(i)]);
  write_text_lines(file_name, lines);
}

void copy_file(std::string_view source, std::string_view target) {
  if (file_exists(source) == 0) return;
  // The copy goes to a temporary name beside the target and replaces it whole, so a failed
  // copy leaves the old target instead of a deleted or half-written one.
  copy_file_bytes(source, target, 20480);
}

void delete_if_present(std::string_view name) {
  if (file_exists(name) == 1) delete_file(name);
}

int file_exists(std::string_view name_or_pattern) {
  if (name_or_pattern.empty()) return 0;
  if (!holds_wildcard(name_after_last_slash(name_or_pattern))) return is_regular_file(name_or_pattern) ? 1 : 0;
  return list_matching(name_or_pattern).empty() ? 0 : 1;
}

int list_directory(std::string_view pattern, std::vector<std::string>& list, std::vector<std::string>* full_names) {
  const int upper = upper_bound_of(list.size());
  std::vector<std::pair<std::string, std::string>> entries;  // shown form, name as it stands
  for (std::string& name : list_matching(pattern)) {
    if (static_cast<int>(entries.size()) >= upper) break;
    std::string shown = eight_three_columns(name);
    entries.emplace_back(std::move(shown), std::move(name));
  }
  // Ascending by the shown form, the bytewise order of the text-list sort; names that show
  // alike stay in the order of their full names, each beside its own shown form.
  std::sort(entries.begin(), entries.end());
  if (full_names != nullptr) {
    full_names->assign(entries.size() + 1, std::string());
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    list[i + 1] = entries[i].first;
    if (full_names != nullptr) (*full_names)[i + 1] = entries[i].second;
  }
  return static_cast<int>(entries.size());
}

}  // namespace zumoka
