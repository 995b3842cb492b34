// The temporary book directory of a test: made and entered at construction, left and removed
// at destruction, whatever the test did to the permissions inside it.
#include "support/temp_book.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace zumoka::testing {

namespace fs = std::filesystem;

TempBook::TempBook() {
  std::error_code error;
  previous_ = fs::current_path(error).string();
  fs::path base = fs::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / "zumoka-book-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary book directory");
  path_ = pattern;
  if (::chdir(path_.c_str()) != 0) throw std::runtime_error("cannot enter the temporary book directory");
}

TempBook::~TempBook() {
  std::error_code error;
  if (!previous_.empty()) fs::current_path(previous_, error);
  // A test may have taken write or search permission away; give it back before removing.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
  for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::error_code ignored;
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, error);
}

void TempBook::write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(fs::path(path_) / std::string(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempBook::read(std::string_view name) const {
  std::ifstream in(fs::path(path_) / std::string(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TempBook::exists(std::string_view name) const {
  std::error_code error;
  return fs::exists(fs::path(path_) / std::string(name), error);
}

}  // namespace zumoka::testing
