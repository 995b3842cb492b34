// Reading and writing the deduction items file: flag (1 byte), name (34), amount right-aligned
// in 8 digits. A line of any other length is skipped; an amount field that is not digits reads
// as the number its leading digits give.
#include "deduct/deduction_file.h"

#include <algorithm>
#include <vector>

#include "settings/settings.h"
#include "ui/platform/cp932.h"
#include "ui/date_number.h"
#include "ui/file_helpers.h"
#include "ui/message_box.h"
#include "ui/screen_rows.h"

namespace zumoka {

DeductionItems deductions;

namespace {

struct DefaultItem {
  const std::string& name;
  std::int32_t amount;
};

const std::vector<DefaultItem>& default_items() {
  static const std::vector<DefaultItem> items = {
      // Today's basic deduction (from 2025, for a total income up to 23.5 million yen); the
      // name tells the user that the amount depends on the year and the income.
      {"(25)基礎控除(年分と所得で確認)"_sj, 580000},
      {"(11)雑損控除"_sj, 0},
      {"(12)医療費控除"_sj, 0},
      {"(13)社会保険料控除"_sj, 0},
      {"(14)小規模企業・共済等掛金控除"_sj, 0},
      {"(15)生命保険料控除(計算可)"_sj, 0},
      {"(16)損害保険料控除"_sj, 0},
      {"(17)寄付金控除"_sj, 0},
      {"(18)老年者控除"_sj, 0},
      {"(19)寡婦（寡夫）控除"_sj, 0},
      {"(20)勤労学生控除"_sj, 0},
      {"(22)配偶者控除(計算可)"_sj, 0},
      {"(23)配偶者特別控除(計算可)"_sj, 0},
      {"(24)扶養控除"_sj, 0},
      {"(31)住宅取得等特別控除"_sj, 0},
  };
  return items;
}

// The amount as the file holds it: decimal digits right-aligned in 8 bytes (a minus sign
// first when negative, which only a hand-edited file can bring). An amount the 8 bytes cannot
// hold is written as the nearest one they can, never cut into another number.
std::string amount_field(std::int32_t amount) {
  return align_right(std::to_string(std::clamp(amount, -9999999, 99999999)), 8);
}

}  // namespace

std::string deduction_line(const DeductionItems& items, int index) {
  std::string flag = items.flags[index].empty() ? std::string(" ") : items.flags[index].substr(0, 1);
  return flag + fit_to_width(items.names[index], 34) + amount_field(items.amounts[index]);
}

void take_deduction_line(DeductionItems& items, int index, const std::string& given) {
  // A shorter text is read as if padded with blanks, so no field is ever read past the end.
  std::string line = given.substr(0, deduction_line_length);
  line.resize(deduction_line_length, ' ');
  items.flags[index] = line.substr(0, 1);
  items.names[index] = line.substr(1, 34);
  std::int64_t amount = leading_number(line.substr(35, 8));
  if (amount > INT32_MAX) amount = INT32_MAX;
  if (amount < INT32_MIN) amount = INT32_MIN;
  items.amounts[index] = static_cast<std::int32_t>(amount);
}

DeductionItems default_deductions() {
  DeductionItems items;
  for (const DefaultItem& item : default_items()) {
    ++items.count;
    items.flags[items.count] = "*";
    items.names[items.count] = item.name;
    items.amounts[items.count] = item.amount;
  }
  return items;
}

bool create_default_deductions() {
  show_wait_box("控除ﾃﾞｰﾀﾌｧｲﾙ作成中"_sj, screen_row::title);
  const DeductionItems items = default_deductions();
  std::vector<std::string> lines(items.count + 1);
  for (int i = 1; i <= items.count; ++i) lines[i] = deduction_line(items, i);
  save_lines(lines, settings.koujyofile, items.count);
  clear_rows(screen_row::title, screen_row::title);
  return file_exists(settings.koujyofile) == 1;
}

int load_deductions() {
  deductions = DeductionItems();
  if (exists_unreadable(settings.koujyofile)) {
    deductions.file_unreadable = true;
    show_confirm_box(unreadable_file_message(settings.koujyofile), screen_row::title);
    return 0;
  }
  if (file_exists(settings.koujyofile) == 0) create_default_deductions();
  return read_deductions();
}

int read_deductions() {
  deductions = DeductionItems();
  if (file_exists(settings.koujyofile) == 0) {
    deductions = default_deductions();
    return deductions.count;
  }
  std::vector<std::string> lines(deduction_limit + 1);
  int taken = load_lines(lines, settings.koujyofile, "", deduction_line_length);
  for (int i = 1; i <= taken; ++i) take_deduction_line(deductions, i, lines[i]);
  deductions.count = taken;
  return taken;
}

void save_deductions() {
  if (deductions.count == 0 || deductions.file_unreadable) return;
  std::vector<std::string> lines(deductions.count + 1);
  for (int i = 1; i <= deductions.count; ++i) lines[i] = deduction_line(deductions, i);
  if (!save_lines(lines, settings.koujyofile, deductions.count))
    show_confirm_box(unwritable_file_message(settings.koujyofile), screen_row::message);
}

}  // namespace zumoka
