// The deduction items screen: the list of items in the one list window, the editing box of one
// item, adding and removing added items, and the calculators on the items that have one.
//
// Keeps true: fixed items ("*") keep their names and cannot be removed; an item's flag, name
// and amount always move together; the count stays within 0..50; the shown total is the sum of
// every amount, formed in 64 bits.
#include "deduct/deduction_screen.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledger_page.h"
#include "deduct/deduction_calculators.h"
#include "deduct/deduction_file.h"
#include "ui/date_number.h"
#include "ui/exit_keys.h"
#include "ui/field_editor.h"
#include "ui/input_front_end.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

constexpr int name_width = 34;
constexpr int amount_width = 8;
constexpr int list_width = 47;
constexpr int list_top_row = 3;
constexpr int list_rows = 12;

// The prefixes (flag and the first four bytes of the name) by which the calculators know
// their items.
constexpr std::string_view life_insurance_item = "*(15)";
constexpr std::string_view spouse_item = "*(22)";
constexpr std::string_view special_spouse_item = "*(23)";

bool item_has_prefix(int item, std::string_view prefix) {
  if (item < 1 || item > deductions.count) return false;
  return (deductions.flags[item] + deductions.names[item]).compare(0, prefix.size(), prefix) == 0;
}

// The item of the other half of the spouse pair: the neighbour `step` away when it is that
// item, as the default file has them; else the first item anywhere with that prefix; 0 when
// the list has none.
int partner_item(int item, int step, std::string_view prefix) {
  if (item_has_prefix(item + step, prefix)) return item + step;
  for (int i = 1; i <= deductions.count; ++i)
    if (item_has_prefix(i, prefix)) return i;
  return 0;
}

std::string list_line(int item) {
  return deductions.flags[item] + fit_to_width(deductions.names[item], name_width) + " " +
         fit_amount(deductions.amounts[item], 10, 0) + " ";
}

// The amount as the editing box starts it: left-aligned digits, or empty for 0.
std::string amount_text_of(std::int32_t amount) {
  return amount == 0 ? std::string(amount_width, ' ') : align_left(std::to_string(amount), amount_width);
}

std::int32_t amount_of(const std::string& text) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(leading_number(text), INT32_MIN, INT32_MAX));
}

void run_calculator(int item) {
  if (item_has_prefix(item, life_insurance_item)) {
    std::int32_t total = 0;
    if (life_insurance_calculator(total) == 0) deductions.amounts[item] = total;
    return;
  }
  const bool on_spouse = item_has_prefix(item, spouse_item);
  if (!on_spouse && !item_has_prefix(item, special_spouse_item)) return;
  std::int32_t spouse = 0, special = 0;
  if (spouse_deduction_calculator(spouse, special) != 0) return;
  const int spouse_at = on_spouse ? item : partner_item(item, -1, spouse_item);
  const int special_at = on_spouse ? partner_item(item, 1, special_spouse_item) : item;
  if (spouse_at != 0) deductions.amounts[spouse_at] = spouse;
  if (special_at != 0) deductions.amounts[special_at] = special;
}

// INS: a new added item at the end. True when one was added.
bool add_item() {
  if (deductions.count >= deduction_limit) {
    show_confirm_box("これ以上登録できません."_sj, screen_row::message);
    return false;
  }
  clear_rows(screen_row::message, screen_row::message);
  std::string name(name_width, ' ');
  std::string amount(amount_width, ' ');
  if (edit_deduction_item(" ", name, amount) != 1) return false;
  const int item = ++deductions.count;
  deductions.flags[item] = " ";
  deductions.names[item] = name;
  deductions.amounts[item] = amount_of(amount);
  return true;
}

void change_item(int item) {
  std::string name = deductions.names[item];
  std::string amount = amount_text_of(deductions.amounts[item]);
  if (edit_deduction_item(deductions.flags[item], name, amount) != 1) return;
  deductions.names[item] = name;
  deductions.amounts[item] = amount_of(amount);
}

// DEL: removes an added item after asking. True when it was removed.
bool remove_item(int item) {
  if (deductions.flags[item] == "*") return false;
  if (ask_yes_no("【"_sj + trim_both(deductions.names[item]) + "】削除してもいいですか."_sj, screen_row::message) !=
      Answer::yes)
    return false;
  for (int i = item; i < deductions.count; ++i) {
    deductions.flags[i] = deductions.flags[i + 1];
    deductions.names[i] = deductions.names[i + 1];
    deductions.amounts[i] = deductions.amounts[i + 1];
  }
  deductions.flags[deductions.count].clear();
  deductions.names[deductions.count].clear();
  deductions.amounts[deductions.count] = 0;
  --deductions.count;
  return true;
}

// The total of every amount, shown under the list (fifty eight-digit amounts fit 64 bits).
std::int64_t items_total() {
  std::int64_t total = 0;
  for (int i = 1; i <= deductions.count; ++i) total += deductions.amounts[i];
  return total;
}

void leave_screen() {
  clear_rows(1, screen_row::message);
  draw_page();
}

}  // namespace

int edit_deduction_item(const std::string& flag, std::string& name, std::string& amount_text) {
  const SavedRect under = save_screen_rect(9, 29, 11, 74);
  draw_frame(9, 29, 11, 74, "10                控除                  金額"_sj, "01ESC:戻る "_sj);
  set_reverse(false);
  set_text_colour(white, black);
  place_cursor(10, 31);
  print_text(fit_to_width(name, name_width));
  place_cursor(10, 65);
  print_text(fit_to_width(amount_text, amount_width));

  const bool fixed = flag == "*";
  std::string new_name = name;
  std::string new_amount = amount_text;
  int answer = 0;
  bool edit_name = !fixed;
  for (;;) {
    if (edit_name) {
      int position = 1, insert_mode = 1;
      front_end_on();
      const std::string key =
          edit_text_field(10, 31, name_width, position, insert_mode, black, yellow, new_name, "zer");
      front_end_off();
      new_name = align_left(new_name, name_width);
      if (key == exit_key::esc) break;
      if (trim_both(new_name).empty()) continue;  // an item needs a name
    }
    if (leading_number(new_amount) == 0) new_amount.assign(amount_width, ' ');
    int position = 1, insert_mode = 1;
    NumberFieldOpening opening{.offered = true};  // the amount the item holds gives way to a new one
    const std::string key =
        edit_number_field(10, 65, amount_width, position, insert_mode, black, yellow, new_amount, "zel", opening);
    if (key == exit_key::esc) break;
    if (key == exit_key::left) {
      edit_name = !fixed;  // back to the name; a fixed item has only its amount
      continue;
    }
    if (trim_both(new_amount).empty()) new_amount = "0";
    if (new_name + new_amount != name + amount_text) {
      name = new_name;
      amount_text = new_amount;
      answer = 1;
    }
    break;
  }
  restore_screen_rect(under);
  return answer;
}

void deduction_items_screen() {
  show_title("[控除項目ﾒﾝﾃﾅﾝｽ]"_sj);
  if (deductions.count == 0) {
    show_confirm_box("控除項目ﾌｧｲﾙ異常「ZUMOKA.KOU」を解凍してください."_sj, screen_row::message);
    leave_screen();
    return;
  }
  for (;;) {
    open_list_window(deductions.count, list_top_row, 0, list_width, 1, "zeidh", 0, list_rows);
    bool list_changed = false;
    while (!list_changed) {
      std::vector<std::string> lines(static_cast<std::size_t>(deductions.count) + 1);
      for (int i = 1; i <= deductions.count; ++i) lines[static_cast<std::size_t>(i)] = list_line(i);
      show_message_line("11↑↓:移動 INS:登録 RET:修正 DEL:削除 HELP:計算"_sj, screen_row::message, white, palette[1]);
      std::string exit_key;
      const int item = run_list_selector(lines, {}, exit_key, "10 控除選択（*印は固定項目）"_sj,
                                         "01控除合計:"_sj + fit_amount(items_total(), 10, 0) + "   ESC:戻る "_sj);
      clear_rows(screen_row::work, screen_row::message);
      const bool on_item = item >= 1 && item <= deductions.count;
      if (exit_key == exit_key::esc) {
        close_list_window();
        leave_screen();
        return;
      }
      if (exit_key == exit_key::ins) {
        list_changed = add_item();
      } else if (on_item && exit_key == exit_key::help) {
        run_calculator(item);
      } else if (on_item && exit_key == exit_key::ret) {
        change_item(item);
      } else if (on_item && exit_key == exit_key::del) {
        list_changed = remove_item(item);
      }
    }
    close_list_window();
  }
}

}  // namespace zumoka
