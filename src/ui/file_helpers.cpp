// File-name and text-file helpers. Keeps true: nothing here reports an error or throws — a
// missing or unreadable file gives false, 0, an untouched list or no change at all; names keep
// their case for opening and comparing and are upper-cased only for display; line lists are
// touched only within their bounds.
#include "ui/file_helpers.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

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

}  // namespace

std::string directory_list_form(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  // A broken name can hold a lead byte just before its "."; standing alone in its column it
  // would take the "." (or the next column) as its second byte, so it shows as a blank.
  return repair_lone_lead_byte(align_left(base, 8)) + "." + repair_lone_lead_byte(align_left(extension, 3));
}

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

std::string book_relative_path(std::string_view path) {
  std::string directory = current_directory();
  if (directory.empty() || directory.back() != '/') directory.push_back('/');
  if (path.size() > directory.size() && path.starts_with(directory)) return std::string(path.substr(directory.size()));
  return std::string(path);
}

bool has_number_extension(std::string_view path) {
  const std::string_view bare = name_after_last_slash(path);
  const std::size_t dot = bare.find('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view extension = bare.substr(dot + 1);
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return extension.size() == 2 && digit(extension[0]) && digit(extension[1]);
}

bool file_has_text_at(std::string_view file_name, std::int64_t position, std::string_view text) {
  if (position < 1 || text.empty()) return false;
  const std::optional<std::string> found = read_file_range(file_name, static_cast<std::uint64_t>(position) - 1, text.size());
  return found && *found == text;
}

std::string name_for_message(std::string_view name, int width) {
  if (width < 0) width = 0;
  if (name.size() <= static_cast<std::size_t>(width)) return std::string(name);
  const std::string_view ellipsis = "...";
  if (width <= static_cast<int>(ellipsis.size())) return std::string(ellipsis.substr(0, static_cast<std::size_t>(width)));
  const std::size_t room = static_cast<std::size_t>(width) - ellipsis.size();
  // The first character boundary from which the rest fits: boundaries are found from the
  // start, as a trailing byte of CP932 can look like a lead byte.
  std::size_t at = 0;
  while (name.size() - at > room) {
    const bool pair = is_lead_byte_value(static_cast<unsigned char>(name[at])) && at + 1 < name.size();
    at += pair ? 2 : 1;
  }
  return std::string(ellipsis) + std::string(name.substr(at));
}

bool exists_unreadable(std::string_view name) { return path_exists(name) && !read_file_bytes(name); }

std::string message_naming(std::string_view before, std::string_view name, std::string_view after, int width) {
  const int room = width - static_cast<int>(before.size() + after.size());
  return std::string(before) + name_for_message(name, room) + std::string(after);
}

std::string unreadable_file_message(std::string_view name) {
  return message_naming("「"_sj, name, "」を読込めません.標準の値で続け,書戻しません."_sj);
}

std::string unwritable_file_message(std::string_view name) {
  return message_naming("「"_sj, book_relative_path(name), "」に書き込めません."_sj);
}

std::string file_line_message(std::string_view name, int line, std::string_view reason, int room_after) {
  const std::string after = "」"_sj + std::to_string(line) + "行目:"_sj + std::string(reason);
  const int room = 70 - room_after - static_cast<int>(2 + after.size());
  return "「"_sj + name_for_message(name, room < 4 ? 4 : room) + after;
}

TextChannel open_text_channel(std::string_view file_name) {
  TextChannel channel;
  if (std::optional<std::vector<std::string>> lines = read_text_lines(file_name)) {
    channel.lines = std::move(*lines);
    channel.open = true;
  }
  return channel;
}

namespace {

// The name a line gives before its first "=", or nothing for a line without one.
std::optional<std::string_view> line_name(std::string_view line) {
  const std::string_view before = text_before_equals(line);
  if (before.size() == line.size()) return std::nullopt;
  return trimmed_view(before);
}

std::string_view name_text(const TextChannel& channel, const LineNameIndex::Name& name) {
  return std::string_view(channel.lines[name.line].data() + name.begin, name.size);
}

// The slot that holds `name`, or the free slot where it belongs.
std::size_t slot_of(const TextChannel& channel, std::string_view name) {
  const LineNameIndex& index = channel.index;
  const std::size_t mask = index.slots.size() - 1;
  for (std::size_t slot = std::hash<std::string_view>()(name) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t held = index.slots[slot];
    if (held == 0 || name_text(channel, index.names[held - 1]) == name) return slot;
  }
}

// Twice the slots, every name moved to its slot there; at most half the slots are taken, which
// keeps the probes short.
void grow_slots(TextChannel& channel) {
  LineNameIndex& index = channel.index;
  index.slots.assign(index.slots.size() * 2, 0);
  for (std::size_t n = 0; n < index.names.size(); ++n)
    index.slots[slot_of(channel, name_text(channel, index.names[n]))] = static_cast<std::uint32_t>(n + 1);
}

void index_lines_by_name(TextChannel& channel) {
  if (channel.indexed) return;
  LineNameIndex& index = channel.index;
  index = LineNameIndex();
  index.slots.assign(16, 0);
  std::vector<std::uint32_t> name_of_line(channel.lines.size(), 0);  // name number + 1
  for (std::size_t i = 0; i < channel.lines.size(); ++i) {
    const std::string_view line = channel.lines[i];
    const std::optional<std::string_view> name = line_name(line);
    if (!name) continue;
    const std::size_t slot = slot_of(channel, *name);
    std::uint32_t held = index.slots[slot];
    if (held == 0) {
      LineNameIndex::Name entry;
      entry.line = static_cast<std::uint32_t>(i);
      entry.begin = static_cast<std::uint32_t>(name->data() - line.data());
      entry.size = static_cast<std::uint32_t>(name->size());
      index.names.push_back(entry);
      held = index.slots[slot] = static_cast<std::uint32_t>(index.names.size());
      if (2 * index.names.size() > index.slots.size()) grow_slots(channel);
    }
    ++index.names[held - 1].count;
    name_of_line[i] = held;
  }
  std::uint32_t first = 0;
  for (LineNameIndex::Name& name : index.names) {
    name.first = first;
    first += name.count;
    name.count = 0;
  }
  index.lines_in_order.resize(first);
  for (std::size_t i = 0; i < name_of_line.size(); ++i) {
    if (name_of_line[i] == 0) continue;
    LineNameIndex::Name& name = index.names[name_of_line[i] - 1];
    index.lines_in_order[name.first + name.count++] = static_cast<std::uint32_t>(i);
  }
  channel.indexed = true;
}

const LineNameIndex::Name* indexed_name(TextChannel& channel, std::string_view key) {
  index_lines_by_name(channel);
  const std::uint32_t held = channel.index.slots[slot_of(channel, key)];
  return held == 0 ? nullptr : &channel.index.names[held - 1];
}

}  // namespace

std::string read_setting(std::string_view key, std::string_view default_value, TextChannel& channel) {
  if (!channel.open) return std::string(default_value);
  const LineNameIndex::Name* named = indexed_name(channel, key);
  if (named == nullptr) {
    channel.position = channel.lines.size();
    return std::string(default_value);
  }
  // The first such line at or after the position; else, once back at the start, the first of all.
  const auto begin = channel.index.lines_in_order.begin() + named->first;
  const auto end = begin + named->count;
  const auto next = std::lower_bound(begin, end, channel.position);
  const std::size_t found = next != end ? *next : *begin;
  channel.position = found + 1;
  const std::string_view line = channel.lines[found];
  const std::string_view value = trimmed_view(line.substr(line.find('=') + 1));
  return std::string(value.empty() ? default_value : value);
}

bool channel_names(TextChannel& channel, std::string_view key) {
  return channel.open && indexed_name(channel, key) != nullptr;
}

int load_lines(std::vector<std::string>& list, std::string_view file_name, std::string_view fill,
               int required_length, int lower) {
  const int upper = upper_bound_of(list.size());
  if (lower < 0) lower = 0;
  for (int i = lower; i <= upper; ++i) list[static_cast<std::size_t>(i)] = std::string(fill);
  const std::optional<std::string> bytes = read_file_bytes(file_name);
  if (!bytes) return 0;
  int next = lower;
  walk_text_lines(*bytes, [&](std::string_view line) {
    if (next > upper) return false;
    if (required_length == 0 || (required_length > 0 && line.size() == static_cast<std::size_t>(required_length)))
      list[static_cast<std::size_t>(next++)] = line;
    return true;
  });
  return next - lower;
}

bool save_lines(const std::vector<std::string>& list, std::string_view file_name, int last_index, int lower) {
  // No lines to write leaves the file as it was.
  if (last_index <= 0) return true;
  if (lower < 0) lower = 0;
  const int last = std::min(last_index, upper_bound_of(list.size()));
  std::vector<std::string> lines;
  for (int i = lower; i <= last; ++i) lines.push_back(list[static_cast<std::size_t>(i)]);
  return write_text_lines(file_name, lines);
}

bool copy_file(std::string_view source, std::string_view target) {
  if (file_exists(source) == 0) return true;
  // The copy goes to a temporary name beside the target and replaces it whole, so a failed
  // copy leaves the old target instead of a deleted or half-written one.
  return copy_file_bytes(source, target, 20480);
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
    std::string shown = directory_list_form(name);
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
