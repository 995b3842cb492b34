// The deduction items (控除項目): up to 50 lines of a 43-byte text file named by KOUJYOFILE,
// read at start-up and written back at shutdown. Fifteen fixed items come with a new file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zumoka {

inline constexpr int deduction_limit = 50;
inline constexpr int deduction_line_length = 43;

struct DeductionItems {
  std::array<std::string, deduction_limit + 1> flags{};   // 1-based; "*" fixed, " " added
  std::array<std::string, deduction_limit + 1> names{};   // 34 bytes each
  std::array<std::int32_t, deduction_limit + 1> amounts{};
  int count = 0;
  // The file stood there but could not be read: the items are empty for this run and the
  // file is never written over.
  bool file_unreadable = false;
};

extern DeductionItems deductions;

// The 15 fixed items a new file starts with.
DeductionItems default_deductions();
// Writes the 15 default items (wait box on line 25). False when the file could not be written.
bool create_default_deductions();
// Reads the file named by KOUJYOFILE (creating the defaults first when it is missing); only
// lines of exactly 43 bytes count, at most 50. Returns the number of items. A file that exists
// but cannot be read gives no items and a confirmation box that says so.
int load_deductions();
// The same reading without writing anything and without a message: a missing file gives the
// default items, a file that cannot be read none.
int read_deductions();
// Writes the items back, replacing the file; nothing happens when there are none or when the
// file could not be read. A file that cannot be written (a full disk) stays as it was, and a
// confirmation box on row 24 names it.
void save_deductions();
// The items as the file's 43-byte lines, and back (used by load/save and their tests).
std::string deduction_line(const DeductionItems& items, int index);
void take_deduction_line(DeductionItems& items, int index, const std::string& line);

}  // namespace zumoka
