// Choosing the book folder from the command line, the current folder and the home rule, and
// going there before anything of the book is read.
#include "app/book_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "ui/file_helpers.h"
#include "ui/platform/cp932.h"

namespace zumoka {

namespace {

namespace fs = std::filesystem;

// The prefix must be passed in upper case, since only the name's letters are folded: "zumoka.cfg"
// matches "ZUMOKA.", but a lower-case letter in the prefix could never match. Only a-z are
// changed, whatever the locale.
bool starts_with_ignoring_case(std::string_view name, std::string_view prefix) {
  if (name.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

// Makes the folder and its missing parents, each private to the user; true when it stands
// as a folder afterwards.
bool make_private_folders(const fs::path& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return true;
  const fs::path parent = folder.parent_path();
  // Parents come first, because mkdir makes one level only. The recursion ends at a folder that
  // exists, at an empty parent (a relative name of one part) or at the root, which is its own
  // parent.
  if (!parent.empty() && parent != folder && !make_private_folders(parent)) return false;
  // EEXIST is no failure by itself, as another process may have made the folder since the check
  // above; a plain file of that name gives it too, so the folder test decides.
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return fs::is_directory(folder, error);
  return false;
}

}  // namespace

BookFolderArguments take_book_folder_option(const std::vector<std::string>& arguments) {
  BookFolderArguments result;
  // The folder is stored even when it is refused, so a later option still counts as a second
  // naming. Callers must look at `error` before using `folder`.
  auto take = [&result](const std::string& folder) {
    if (result.folder) result.error = "the book folder is named twice (--book, -C)";
    else if (folder.empty()) result.error = "--book and -C need a folder";
    result.folder = folder;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--book" || argument == "-C") {
      if (i + 1 == arguments.size()) {
        result.error = argument + " needs a folder";
        return result;
      }
      // The next argument is taken as the folder whatever it looks like, even with a leading dash,
      // and the increment keeps it out of `rest`.
      take(arguments[++i]);
    } else if (argument.rfind("--book=", 0) == 0) {
      take(argument.substr(7));
    } else {
      result.rest.push_back(argument);
    }
  }
  return result;
}

bool holds_book(const std::string& folder) {
  std::error_code error;
  // The error_code forms keep an unreadable folder from throwing; it then counts as holding no
  // book.
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    if (starts_with_ignoring_case(entry->path().filename().native(), "ZUMOKA.")) return true;
  return false;
}

std::string home_folder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) return user->pw_dir;
  return "";
}

std::string home_book_folder() {
  // A relative XDG_DATA_HOME is ignored, as the convention asks: it would name a different
  // folder from every current folder.
  if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home != nullptr && data_home[0] == '/')
    return (fs::path(data_home) / "zumoka").string();
  const std::string home = home_folder();
  if (home.empty()) return "";
  return (fs::path(home) / ".local" / "share" / "zumoka").string();
}

BookFolder choose_book_folder(const std::optional<std::string>& named) {
  if (named) return {*named, false};
  const std::string home = home_folder();
  std::error_code error;
  // Compares the folders themselves, not their spelling. If the comparison fails, the current
  // folder stays the choice.
  if (home.empty() || !fs::equivalent(".", home, error) || error) return {};
  if (holds_book(".")) return {};
  const std::string folder = home_book_folder();
  if (folder.empty()) return {};
  return {folder, true};
}

std::string enter_book_folder(const BookFolder& folder, bool make) {
  if (folder.path.empty()) return "";
  std::error_code error;
  // Must come before the existence test below, which would otherwise refuse a first start.
  if (make && folder.by_home_rule && !make_private_folders(folder.path))
    return "cannot make the book folder " + folder.path + ": " + std::strerror(errno);
  if (!fs::is_directory(folder.path, error)) {
    if (folder.by_home_rule)
      return "no book in the home folder, nor in " + folder.path + " (a start of zumoka in the home folder makes it)";
    return "the book folder " + folder.path + " does not exist (make it with mkdir -p first)";
  }
  if (::chdir(folder.path.c_str()) != 0) return "cannot work in " + folder.path + ": " + std::strerror(errno);
  return "";
}

std::string book_folder_notice(const BookFolder& folder) {
  if (!folder.by_home_rule) return "";
  std::string shown = folder.path;
  const std::string home = home_folder();
  // The added slash keeps /home/anna from passing as a folder under /home/ann. With home
  // /home/ann, /home/ann/.local/share/zumoka becomes ~/.local/share/zumoka.
  if (!home.empty() && home != "/" && shown.rfind(home + "/", 0) == 0) shown = "~" + shown.substr(home.size());
  const std::string name = utf8_to_cp932(shown).value_or(shown);
  const std::string before = "ﾎｰﾑﾌｫﾙﾀﾞには帳簿がないため「"_sj;
  const std::string after = "」で起動しました."_sj;
  // A message line holds 80 bytes after its two-byte layout code.
  const int room = 78 - static_cast<int>(before.size() + after.size());
  return "10"_sj + before + name_for_message(name, room) + after;
}

}  // namespace zumoka
