// The life-insurance and spouse calculators: their rules as tables of brackets, and the two
// screens under the deduction list that take the raw figures and show what they give.
//
// Keeps true: every figure is a 32-bit amount computed without overflow (the spouse's income
// is formed in 64 bits before the bracket is found); an abandoned calculator changes neither
// the settings nor its outputs.
#include "deduct/deduction_calculators.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "settings/settings.h"
#include "ui/date_number.h"
#include "ui/exit_keys.h"
#include "ui/field_editor.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

// A premium bracket: premiums up to `upper` give premium div `divisor` + `addend`.
struct PremiumBracket {
  std::int32_t upper;
  std::int32_t divisor;
  std::int32_t addend;
};
constexpr std::array<PremiumBracket, 3> premium_brackets{{
    {25000, 1, 0},
    {50000, 2, 12500},
    {INT32_MAX, 4, 25000},
}};
constexpr std::int32_t life_insurance_cap = 50000;

// A spouse bracket: from income `lower` on (up to the next bracket) the two deductions.
struct SpouseBracket {
  std::int32_t lower;
  std::int32_t spouse;
  std::int32_t special;
};
constexpr std::array<SpouseBracket, 15> spouse_brackets{{
    {0, 350000, 350000},
    {50000, 300000, 350000},
    {100000, 250000, 350000},
    {150000, 200000, 350000},
    {200000, 150000, 350000},
    {250000, 100000, 350000},
    {300000, 50000, 350000},
    {350000, 0, 350000},
    {400000, 0, 300000},
    {450000, 0, 250000},
    {500000, 0, 200000},
    {550000, 0, 150000},
    {600000, 0, 100000},
    {650000, 0, 50000},
    {700000, 0, 0},
}};
constexpr std::int64_t employment_allowance = 650000;

constexpr int premium_width = 7;
constexpr int earnings_width = 8;
constexpr int first_row = 17;

void print_at(int row, int column, std::string_view text) {
  place_cursor(row, column);
  show_cursor(false);
  print_text(text);
}

void use_white() {
  set_reverse(false);
  set_text_colour(white, black);
}

// The value a figure field holds, as a non-negative 32-bit amount (blank is 0).
std::int32_t field_value(const std::string& text) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(leading_number(text), 0, INT32_MAX));
}

// A kept figure as its field opens: whole, in the field's width. One beyond what the field holds
// (a hand-edited configuration) opens as the field's largest figure, which gives the same
// deduction, never as its leading digits.
std::string figure_text(std::int32_t figure, int width) {
  std::int32_t largest = 0;
  for (int digit = 0; digit < std::min(width, 9); ++digit) largest = largest * 10 + 9;
  return align_left(std::to_string(std::clamp(figure, 0, largest)), width);
}

// A field whose value is 0 starts empty, so typing does not have to remove a 0 first; a kept
// figure gives way to the first digit typed, so a new figure is never typed in front of it.
std::string edit_figure(int row, int column, int width, std::string& text, std::string_view exit_keys) {
  if (leading_number(text) == 0) text.assign(static_cast<std::size_t>(width), ' ');
  int position = 1, insert_mode = 1;
  NumberFieldOpening opening{.offered = true};
  return edit_number_field(row, column, width, position, insert_mode, black, yellow, text, exit_keys, opening);
}

}  // namespace

std::int32_t life_insurance_deduction(std::int32_t premium) {
  for (const PremiumBracket& bracket : premium_brackets) {
    if (premium > bracket.upper) continue;
    return std::min(premium / bracket.divisor + bracket.addend, life_insurance_cap);
  }
  return life_insurance_cap;  // not reached: the last bracket ends at the largest amount
}

SpouseDeductions spouse_deductions(std::int32_t earnings) {
  const std::int64_t income = std::max<std::int64_t>(std::int64_t{earnings} - employment_allowance, 0);
  SpouseDeductions result;
  result.income = static_cast<std::int32_t>(income);
  for (const SpouseBracket& bracket : spouse_brackets) {
    if (income < bracket.lower) break;
    result.spouse = bracket.spouse;
    result.special = bracket.special;
  }
  return result;
}

int life_insurance_calculator(std::int32_t& total) {
  clear_rows(18, screen_row::message);
  show_message_line("10 [生命保険料控除額計算]"_sj, 18, black, palette[3]);
  use_white();
  print_at(19, 1, " （ワ）一般の保険料の計  :"_sj);
  print_at(20, 1, " （カ）個人年金保険料の計:"_sj);
  print_at(21, 1, " ---------------------------------------------");
  print_at(22, 1, "   （１５）生命保険料控除:      "_sj);
  std::string general = figure_text(settings.ippan_hokan, premium_width);
  std::string pension = figure_text(settings.kojin_hokan, premium_width);
  print_at(19, 27, general);
  print_at(20, 27, pension);

  int answer = -1;
  for (;;) {
    std::int32_t general_premium = 0, general_deduction = 0, pension_premium = 0, pension_deduction = 0;
    bool abandoned = false;
    for (;;) {
      if (edit_figure(19, 27, premium_width, general, "zeo") == exit_key::esc) {
        abandoned = true;
        break;
      }
      general_premium = field_value(general);
      general_deduction = life_insurance_deduction(general_premium);
      use_white();
      print_at(19, 34, " ---> " + fit_amount(general_deduction, premium_width, 0));

      const std::string key = edit_figure(20, 27, premium_width, pension, "zeu");
      if (key == exit_key::esc) {
        abandoned = true;
        break;
      }
      if (key == exit_key::up) continue;
      pension_premium = field_value(pension);
      pension_deduction = life_insurance_deduction(pension_premium);
      use_white();
      print_at(20, 34, " ---> " + fit_amount(pension_deduction, premium_width, 0));
      break;
    }
    if (abandoned) break;
    const std::int32_t sum = general_deduction + pension_deduction;  // at most 100,000
    use_white();
    print_at(22, 40, fit_amount(sum, premium_width, 0));
    if (ask_yes_no("再計算しますか."_sj, screen_row::work) == Answer::yes) continue;
    settings.ippan_hokan = general_premium;
    settings.kojin_hokan = pension_premium;
    total = sum;
    answer = 0;
    break;
  }
  clear_rows(first_row, screen_row::message);
  return answer;
}

int spouse_deduction_calculator(std::int32_t& spouse_deduction, std::int32_t& special_spouse_deduction) {
  clear_rows(18, screen_row::message);
  show_message_line("10 [配偶者（特別）控除額計算]"_sj, 18, black, palette[3]);
  use_white();
  print_at(19, 1, " 配偶者の収入:        ----> 配偶者の所得:"_sj);
  print_at(20, 1, " ---------------------------------------------");
  print_at(21, 1, " 配偶者控除  :            配偶者特別控除:"_sj);
  print_at(22, 1, "         合計:"_sj);
  // The spouse's income takes eight digits, one more than the premiums.
  std::string earnings_text = figure_text(settings.haiguusya, earnings_width);
  print_at(19, 15, earnings_text);

  int answer = -1;
  for (;;) {
    if (edit_figure(19, 15, earnings_width, earnings_text, "zeo") == exit_key::esc) break;
    const std::int32_t earnings = field_value(earnings_text);
    const SpouseDeductions figures = spouse_deductions(earnings);
    use_white();
    print_at(19, 42, fit_amount(figures.income, premium_width, 0));
    print_at(21, 15, fit_amount(figures.spouse, premium_width, 0));
    print_at(21, 42, fit_amount(figures.special, premium_width, 0));
    print_at(22, 15, fit_amount(figures.spouse + figures.special, premium_width, 0));
    if (ask_yes_no("再計算しますか."_sj, screen_row::work) == Answer::yes) continue;
    settings.haiguusya = earnings;
    spouse_deduction = figures.spouse;
    special_spouse_deduction = figures.special;
    answer = 0;
    break;
  }
  clear_rows(first_row, screen_row::message);
  return answer;
}

}  // namespace zumoka
