// The description input box: a framed line over the screen where one description's name,
// registered amount and rate are typed, field after field.
//
// Keeps true: the screen under the box is put back when it closes; the texts as they stand when
// the box ends are the caller's (an amount typed before ESC stays), except that ESC empties the
// name; the rate is a number of tenths from 0 to 10.
#include "core/description_box.h"

#include <algorithm>
#include <cstdint>

#include "ui/date_number.h"
#include "ui/exit_keys.h"
#include "ui/field_editor.h"
#include "ui/input_front_end.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"

namespace zumoka {

namespace {

constexpr int box_top = 9, box_left = 34, box_bottom = 11, box_right = 78;
constexpr int field_row = 10;
constexpr int name_column = 36, name_width = 30;
constexpr int amount_column = 67, amount_width = 7;
constexpr int rate_column = 75, rate_width = 2;
constexpr int field_fg = 0, field_bg = 6;

enum class Step { name, amount, rate, done, escaped };

void print_at(int column, const std::string& text) {
  place_cursor(field_row, column);
  set_text_colour(white, black);
  print_text(text);
}

Step edit_name(std::string& name) {
  for (;;) {
    int position = 1, insert_mode = 1;
    front_end_on();
    const std::string key =
        edit_text_field(field_row, name_column, name_width, position, insert_mode, field_fg, field_bg, name, "zerl");
    front_end_off();
    name = align_left(name, name_width);
    if (key == exit_key::esc) return Step::escaped;
    // A blank name is asked again; ← has no field before this one to go back to.
    if (all_blanks(name) || key == exit_key::left) continue;
    return Step::amount;
  }
}

// A figure the box opens with was put there for the user: the first digit typed replaces it.
NumberFieldOpening opening_of(const std::string& text, bool blank_kept) {
  return {.offered = !all_blanks(text), .blank_kept = blank_kept};
}

Step edit_amount(std::string& amount, NumberFieldOpening& opening) {
  int position = 1, insert_mode = 1;
  const std::string key = edit_number_field(field_row, amount_column, amount_width, position, insert_mode,
                                            field_fg, field_bg, amount, "zerl", opening);
  if (key == exit_key::esc) return Step::escaped;
  if (key == exit_key::left) return Step::name;
  if (all_blanks(amount)) amount = align_right("0", amount_width);
  return Step::rate;
}

// A rate left blank is a full rate. The field keeps its blank, so that a blank is never taken
// for a 0 typed, and a rate of 0 handed in shows as 0.
Step edit_rate(std::string& rate, NumberFieldOpening& opening) {
  int position = 1, insert_mode = 1;
  const std::string key = edit_number_field(field_row, rate_column, rate_width, position, insert_mode, field_fg,
                                            field_bg, rate, "zel", opening);
  if (key == exit_key::esc) return Step::escaped;
  if (key == exit_key::left) return Step::amount;
  if (all_blanks(rate) || leading_number(rate) > 10) rate = "10";
  print_at(rate_column, align_right(rate, rate_width));
  return Step::done;
}

}  // namespace

int edit_description(std::string& name, std::string& amount_text, std::string& rate_text) {
  const std::string remembered = align_left(name, name_width);
  const SavedRect saved = save_screen_rect(box_top, box_left, box_bottom, box_right);
  draw_frame(box_top, box_left, box_bottom, box_right, "10               摘要               金額   割"_sj,
             "01ESC:戻る "_sj);
  print_at(name_column, fit_to_width(name, name_width));
  print_at(amount_column, fit_to_width(amount_text, amount_width));
  print_at(rate_column, fit_to_width(rate_text, rate_width));

  NumberFieldOpening amount_opening = opening_of(amount_text, false);
  NumberFieldOpening rate_opening = opening_of(rate_text, true);
  Step step = Step::name;
  while (step != Step::done && step != Step::escaped) {
    switch (step) {
      case Step::name: step = edit_name(name); break;
      case Step::amount: step = edit_amount(amount_text, amount_opening); break;
      case Step::rate: step = edit_rate(rate_text, rate_opening); break;
      default: break;
    }
  }

  int answer = 0;
  if (step == Step::escaped)
    name.clear();
  else if (name != remembered)
    answer = 1;
  restore_screen_rect(saved);
  return answer;
}

std::int32_t registered_amount(const std::string& amount_text) {
  return all_blanks(amount_text) ? 0 : static_cast<std::int32_t>(std::clamp<std::int64_t>(leading_number(amount_text), 0, 9999999));
}

std::int32_t registered_rate(const std::string& rate_text) {
  return all_blanks(rate_text) ? 10 : static_cast<std::int32_t>(std::clamp<std::int64_t>(leading_number(rate_text), 0, 10));
}

}  // namespace zumoka
