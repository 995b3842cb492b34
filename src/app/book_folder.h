// The book folder: the folder the program works in, as if it had been started there. The
// command line may name it (--book DIR, -C DIR); otherwise the current folder is the book,
// except in the user's home folder itself when that holds no book: a book's dozen files are
// not spread over the home folder, and the book is kept in $XDG_DATA_HOME/zumoka (by default
// ~/.local/share/zumoka) instead. Every relative name of the book (the configuration, the
// ledger named on the command line, the folders of the settings) is then read from there.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zumoka {

// The command line after the program's name with the book folder option taken out: `--book
// DIR`, `--book=DIR` or `-C DIR`, anywhere on the line. `error` (English, for standard error)
// is set when the option is given twice or without its folder.
struct BookFolderArguments {
  std::optional<std::string> folder;  // as given, the operating system's bytes
  std::vector<std::string> rest;
  std::string error;
};
BookFolderArguments take_book_folder_option(const std::vector<std::string>& arguments);

// Whether a folder holds a book: a file named ZUMOKA.* (any case) stands in it, as the
// configuration, the account file or a ledger of the default names does in every book.
bool holds_book(const std::string& folder);

// The user's home folder ($HOME, else the password database's); "" when none is known.
std::string home_folder();
// The home rule's book folder: $XDG_DATA_HOME/zumoka when XDG_DATA_HOME is an absolute path,
// otherwise ~/.local/share/zumoka; "" without a home folder.
std::string home_book_folder();

struct BookFolder {
  std::string path;           // the folder to work in; "" for the current folder
  bool by_home_rule = false;  // chosen because the program was started in an empty home folder
};
// The named folder; else, when the current folder is the home folder itself (however it is
// reached: a link, a trailing slash) and holds no book, the home rule's folder; else the
// current folder.
BookFolder choose_book_folder(const std::optional<std::string>& named);

// Changes into the book folder. With `make`, a missing folder of the home rule is made first
// (with its missing parents, private to the user, as the folders of a user's data are);
// a named folder must exist. Returns "" or what went wrong (English, for standard error).
std::string enter_book_folder(const BookFolder& folder, bool make);

// The message line that tells a start in the home rule's folder where its book is (a coded
// CP932 text, the folder under the home folder shown from "~"); "" for any other folder.
std::string book_folder_notice(const BookFolder& folder);

}  // namespace zumoka
