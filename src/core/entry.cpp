// Row entry and editing on line 24: the steps of one row, each field with its exit keys, going
// back with ←, moving the page from an open field, and the loop of new rows. Keeps true: a row
// is only written once every field has been accepted; ESC anywhere drops the row on the line
// and keeps the rows written before; the page moves never touch the row being typed.
#include "core/entry.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "book/data_files.h"
#include "book/learning.h"
#include "book/ledger_view.h"
#include "book/new_rows.h"
#include "book/record_store.h"
#include "core/entry_write.h"
#include "core/ledger_page.h"
#include "core/pickers.h"
#include "settings/settings.h"
#include "ui/date_number.h"
#include "ui/exit_keys.h"
#include "ui/field_editor.h"
#include "ui/input_front_end.h"
#include "ui/message_box.h"
#include "ui/platform/clock.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"
#include "ui/screen_rows.h"

namespace zumoka {

EntryState entry_state;

namespace {

// Columns of the entry line, the same as the page's.
constexpr int new_number_column = 2;
constexpr int edit_number_column = 1;
constexpr int date_column = 8;
constexpr int account_column = 13;
constexpr int description_column = 24;
constexpr int principal_column = 56;
constexpr int rate_column = 65;
constexpr int amount_column = 70;

// Exit keys of the fields: the date cannot go back; the signed amounts take "-".
constexpr std::string_view date_keys = "zeuopntr";
constexpr std::string_view text_keys = "zeuopntrlh";
constexpr std::string_view signed_keys = "zeuopntrl-";
constexpr std::string_view rate_keys = "zeuopntrl";

// The flush after every sixth new row.
constexpr int rows_between_flushes = 5;

enum class Step { date, account, description, remark, principal, rate, amount, write };
enum class RowEnd { escaped, written, refused, failed };

const std::string& entry_heading() {
  return " 番号  日付    科目     摘要[HELP:登録摘要一覧]:備考     元金   割     金額     "_sj;
}

void show_at(int column, std::string_view text) {
  set_text_colour(7, 0);
  set_reverse(false);
  place_cursor(screen_row::message, column);
  show_cursor(false);
  print_text(text);
}

// A number right-aligned in at least `width` columns; a longer one is kept whole, so that its
// value never changes by being shown.
std::string right_in(std::int64_t value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::int32_t long_value(std::string_view text) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(leading_number(text), INT32_MIN, INT32_MAX));
}

// Principal and rate are asked for expenses, and for income when MOTOIN is "ON"; other income
// rows are typed as their amount alone.
bool uses_principal(std::string_view side) { return side != "I" || income_rows_take_principal(); }

// A field opened again and again while its exit key is a page movement.
std::string edit_number_here(int column, int width, std::string& text, std::string_view exit_keys,
                             NumberFieldOpening& opening) {
  for (;;) {
    int position = 1;
    const std::string key = edit_number_field(screen_row::message, column, width, position, entry_state.insert_mode, 0,
                                              6, text, exit_keys, opening);
    if (navigate_from_field(key) == 0) return key;
  }
}

// The same for a text field, with the input front end on while it is open.
std::string edit_text_here(int column, int width, std::string& text) {
  for (;;) {
    int position = 0;
    front_end_on();
    const std::string key =
        edit_text_field(screen_row::message, column, width, position, entry_state.insert_mode, 0, 6, text, text_keys);
    front_end_off();
    if (navigate_from_field(key) == 0) return key;
  }
}

// The date field reads as MMDD. Digits typed short of four stand right-aligned; the blanks in
// front of them are zeros, so the date is stored as four digits.
bool take_date(std::string& date) {
  std::string digits = align_right(date, 4);
  std::replace(digits.begin(), digits.end(), ' ', '0');
  if (digits.size() != 4 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const int month = (digits[0] - '0') * 10 + (digits[1] - '0');
  const int day = (digits[2] - '0') * 10 + (digits[3] - '0');
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  date = digits;
  return true;
}

std::string description_with_remark(const EntryTexts& texts) {
  return join_description_and_remark(texts.description, texts.remark, settings.bikou);
}

// A picked description brings its registered amount and rate.
void take_picked_description(const PickedDescription& picked, EntryTexts& texts, EntryOpenings& openings) {
  texts.description = fit_to_width(picked.tname, 30);
  const int rate = std::clamp(picked.rate, 0, 10);
  if (uses_principal(texts.side)) {
    if (picked.amount != 0) {
      texts.principal = right_in(picked.amount, 8);
      openings.principal.offered = true;
    } else if (leading_number(texts.principal) == 0) {
      texts.principal = std::string(8, ' ');
    }
    texts.rate = right_in(rate, 2);
    openings.rate.offered = true;
    learn_description(texts.side, entry_state.current_account_code, texts.description);
    show_at(description_column, texts.description);
    show_at(principal_column, texts.principal);
    show_at(rate_column, texts.rate);
  } else {
    texts.principal = std::string(8, ' ');
    texts.rate = "10";
    texts.amount = right_in(picked.amount, 8);
    openings.amount.offered = true;
    learn_description(texts.side, entry_state.current_account_code, texts.description);
    show_at(description_column, texts.description);
    show_at(amount_column, texts.amount);
  }
}

// The row the entry line gives; where it is written it gets the rest (ZANKIN, MARK, NENDO).
LedgerRow build_row(std::int32_t number, const EntryTexts& texts) {
  LedgerRow row;
  row.number = number;
  row.hizuke = texts.date;
  row.io = texts.side;
  row.kamoku = fit_to_width(texts.account, 10);
  row.tekiyou = fit_to_width(texts.description, 30);
  row.bikou = fit_to_width(texts.remark, 30);
  row.motokin = long_value(texts.principal);
  row.wariai = long_value(texts.rate);
  row.kingaku = long_value(texts.amount);
  return row;
}

RowEnd write_row() {
  const EntryTexts& texts = entry_state.texts;
  LedgerRow row;
  if (entry_state.mode == EntryMode::new_row) {
    // The ledger gives a new row its NUMBER as it takes it.
    row = build_row(0, texts);
    switch (write_new_row(row)) {
      case WriteResult::written: break;
      case WriteResult::refused: return RowEnd::refused;
      case WriteResult::failed: return RowEnd::failed;
    }
  } else {
    row = build_row(entry_state.edit_number, texts);
    if (!write_edited_row(row)) return RowEnd::failed;
  }
  offer_description_registration(row, entry_state.current_account_code);
  clear_rows(screen_row::work, screen_row::message);
  draw_page();
  return RowEnd::written;
}

// How one step of the row ends: on to the next step, back to the one before (←), the same
// step again, or ESC (the row is given up).
enum class StepEnd { done, back, again, escaped };

// The row being typed, as every step sees it.
struct TypedRow {
  EntryTexts& texts;
  EntryOpenings& openings;
  bool new_mode;
  bool remark_asked = false;  // whether the remark field was open, for ← from the amounts
};

// ESC and ← as every field of the row but the date ends on them; any other key goes on.
StepEnd end_of_field(std::string_view key) {
  if (key == exit_key::esc) return StepEnd::escaped;
  if (key == exit_key::left) return StepEnd::back;
  return StepEnd::done;
}

StepEnd date_step(TypedRow& row) {
  if (edit_number_here(date_column, 4, row.texts.date, date_keys, row.openings.date) == exit_key::esc)
    return StepEnd::escaped;
  if (!take_date(row.texts.date)) {
    alarm_beep();
    return StepEnd::again;
  }
  entry_state.last_entry_date = row.texts.date;
  return StepEnd::done;
}

StepEnd account_step(TypedRow& row) {
  EntryTexts& texts = row.texts;
  int chosen = 0;
  const std::string key = pick_account(texts.side, texts.account, chosen);
  const StepEnd end = end_of_field(key);
  if (end == StepEnd::back) show_at(account_column, fit_to_width(texts.account, 10));
  if (end != StepEnd::done) return end;
  if ((key != exit_key::ret && key != exit_key::right) || chosen < 1 || chosen > pick_lists.account_count)
    return StepEnd::again;
  texts.account = fit_to_width(std::string_view(pick_lists.account_lines[chosen]).substr(0, 10), 10);
  entry_state.current_account_code = pick_lists.account_codes[chosen];
  learn_account(texts.side, texts.account);
  show_at(account_column, texts.account);
  return StepEnd::done;
}

StepEnd description_step(TypedRow& row) {
  EntryTexts& texts = row.texts;
  const std::string key = edit_text_here(description_column, 30, texts.description);
  texts.description = fit_to_width(texts.description, 30);
  const StepEnd end = end_of_field(key);
  if (end == StepEnd::back) show_at(description_column, description_with_remark(texts));
  if (end != StepEnd::done) return end;
  const int registered =
      build_description_list(texts.side, entry_state.current_account_code, PickListKind::entry);
  const bool blank = trim_both(texts.description).empty();
  if ((blank || key == exit_key::help) && registered > 0) {
    PickedDescription picked;
    const std::string pick =
        pick_description(texts.side, entry_state.current_account_code, texts.account, picked, texts.description);
    if (pick == exit_key::left) {
      show_at(description_column, description_with_remark(texts));
      return StepEnd::back;
    }
    if (pick != exit_key::ret && pick != exit_key::right) return StepEnd::again;  // ESC: the field again
    take_picked_description(picked, texts, row.openings);
  } else if (blank) {
    return StepEnd::again;  // nothing typed and nothing to pick from
  }
  return StepEnd::done;
}

StepEnd remark_step(TypedRow& row) {
  EntryTexts& texts = row.texts;
  const std::string description = trim_both(texts.description);
  row.remark_asked = settings.bikouin.on() && description.size() <= 28;
  if (row.remark_asked) {
    // The remark field ends at the last column of the description (53) whatever the width of
    // the separator, so the page shows a typed remark whole; with the one-byte separator it is
    // 29 columns less the description.
    show_at(description_column, description + settings.bikou);
    const int used = static_cast<int>(description.size() + settings.bikou.size());
    const int width = std::max(1, 30 - used);
    const std::string key = edit_text_here(description_column + used, width, texts.remark);
    texts.remark = fit_to_width(texts.remark, 30);
    const StepEnd end = end_of_field(key);
    if (end != StepEnd::done) return end;
  } else if (row.new_mode) {
    texts.remark = std::string(30, ' ');
  }
  show_at(description_column, description_with_remark(texts));
  return StepEnd::done;
}

StepEnd principal_step(TypedRow& row) {
  const StepEnd end = end_of_field(
      edit_number_here(principal_column, 8, row.texts.principal, signed_keys, row.openings.principal));
  if (end != StepEnd::done) return end;
  // The digit editor gives a blank field back as 0 (and shows 0 as blank), so a principal that
  // reads as 0 is the blank one, asked again.
  return leading_number(row.texts.principal) == 0 ? StepEnd::again : StepEnd::done;
}

// The rate, then the amount it gives; an amount that would not fit the row is refused and the
// principal asked again.
StepEnd rate_step(TypedRow& row) {
  EntryTexts& texts = row.texts;
  if (settings.jwskip.on()) {
    texts.rate = "10";
  } else {
    const StepEnd end = end_of_field(edit_number_here(rate_column, 2, texts.rate, rate_keys, row.openings.rate));
    if (end != StepEnd::done) return end;
    if (leading_number(texts.rate) > 10) texts.rate = "10";
  }
  texts.rate = right_in(leading_number(texts.rate), 2);
  show_at(rate_column, texts.rate);
  const auto amount = amount_from_principal(leading_number(texts.principal), leading_number(texts.rate));
  if (!amount) {
    alarm_beep();
    return StepEnd::back;
  }
  texts.amount = right_in(*amount, 8);
  show_at(amount_column, texts.amount);
  return StepEnd::done;
}

StepEnd amount_step(TypedRow& row) {
  EntryTexts& texts = row.texts;
  const StepEnd end =
      end_of_field(edit_number_here(amount_column, 8, texts.amount, signed_keys, row.openings.amount));
  if (end != StepEnd::done) return end;
  texts.principal = texts.amount;
  texts.rate = "10";
  return StepEnd::done;
}

// The entry steps in their order: what each runs, where it goes when done and where ← takes it.
struct EntryStep {
  Step step;
  StepEnd (*run)(TypedRow&);
  Step (*next)(const TypedRow&);
  Step (*back)(const TypedRow&);
};

// A step that always goes to `target`; the two below choose by what was typed.
template <Step target>
Step to(const TypedRow&) {
  return target;
}
Step after_remark(const TypedRow& row) { return uses_principal(row.texts.side) ? Step::principal : Step::amount; }
Step before_amounts(const TypedRow& row) { return row.remark_asked ? Step::remark : Step::description; }

const EntryStep entry_steps[] = {
    {Step::date, date_step, to<Step::account>, to<Step::date>},
    {Step::account, account_step, to<Step::description>, to<Step::date>},
    {Step::description, description_step, to<Step::remark>, to<Step::account>},
    {Step::remark, remark_step, after_remark, to<Step::description>},
    {Step::principal, principal_step, to<Step::rate>, before_amounts},
    {Step::rate, rate_step, to<Step::write>, to<Step::principal>},
    {Step::amount, amount_step, to<Step::write>, before_amounts},
};

const EntryStep& entry_step(Step step) {
  for (const EntryStep& entry : entry_steps)
    if (entry.step == step) return entry;
  return entry_steps[0];
}

// One row on the entry line, from the date to its write.
RowEnd type_row() {
  TypedRow row{entry_state.texts, entry_state.openings, entry_state.mode == EntryMode::new_row};
  Step step = Step::date;
  while (step != Step::write) {
    const EntryStep& current = entry_step(step);
    switch (current.run(row)) {
      case StepEnd::escaped: return RowEnd::escaped;
      case StepEnd::back: step = current.back(row); break;
      case StepEnd::done: step = current.next(row); break;
      case StepEnd::again: break;
    }
  }
  return write_row();
}

void show_entry_heading() { show_message_line("10"_sj + entry_heading(), screen_row::work, 0, palette[2]); }

std::string today_mmdd() {
  const DateTime now = current_date_time();
  return zero_pad(now.month, 2) + zero_pad(now.day, 2);
}

// A line as it opens: nothing on it has been typed yet.
EntryOpenings all_offered() {
  const NumberFieldOpening offered{.offered = true};
  return {offered, offered, offered, offered};
}

void start_new_line(std::int32_t number) {
  show_entry_heading();
  clear_rows(screen_row::message, screen_row::message);
  show_at(new_number_column, align_right(std::to_string(number) + ".", 5));
  EntryTexts& texts = entry_state.texts;
  texts.date = entry_state.last_entry_date.empty() ? today_mmdd() : entry_state.last_entry_date;
  texts.side = start_side_io();
  texts.account = std::string(10, ' ');
  texts.description = std::string(30, ' ');
  texts.principal = std::string(8, ' ');
  texts.rate = "10";
  texts.amount = std::string(8, ' ');
  texts.remark = std::string(30, ' ');
  entry_state.openings = all_offered();
}

// The end of every entry: what is pending goes to disk, the two work lines are cleared.
void end_entry() {
  if (entry_state.new_rows_since_flush != 0) {
    if (!flush_all_tables()) report_data_file_write_failure(screen_row::message);
    entry_state.new_rows_since_flush = 0;
  }
  clear_rows(screen_row::work, screen_row::message);
  front_end_off();
}

}  // namespace

int navigate_from_field(const std::string& exit_key) {
  const bool shift = modifier_held(Modifier::shift);
  if (exit_key == exit_key::up) {
    shift ? previous_month() : cursor_up();
  } else if (exit_key == exit_key::down) {
    shift ? next_month() : cursor_down();
  } else if (exit_key == exit_key::roll_up) {
    shift ? first_page() : roll_page(true);
  } else if (exit_key == exit_key::roll_down) {
    shift ? last_page() : roll_page(false);
  } else {
    return 0;
  }
  flush_keyboard();
  return 1;
}

void enter_new_rows() {
  entry_state.mode = EntryMode::new_row;
  const int income_accounts = build_account_list("I", PickListKind::entry);
  const int expense_accounts = build_account_list("O", PickListKind::entry);
  if (income_accounts == 0 && expense_accounts == 0) {
    show_confirm_box("科目が登録されていません."_sj, screen_row::message);
    end_entry();
    return;
  }
  entry_state.new_rows_since_flush = 0;
  for (;;) {
    const AppendStop refusal = new_row_refusal();
    if (refusal == AppendStop::ledger_full) {
      show_confirm_box("これ以上入力できません."_sj, screen_row::message);
      break;
    }
    if (refusal != AppendStop::none) {
      // Rows were deleted from a full ledger: its numbers run out before its rows do.
      report_append_stop(refusal, screen_row::message);
      break;
    }
    start_new_line(highest_ledger_row().number + 1);
    const RowEnd end = type_row();
    if (end == RowEnd::escaped || end == RowEnd::failed) break;
    if (end == RowEnd::refused) {
      // Nothing was written; the title line the question covered comes back.
      clear_rows(screen_row::work, screen_row::message);
      draw_status();
      continue;
    }
    if (++entry_state.new_rows_since_flush > rows_between_flushes) {
      if (!flush_all_tables()) report_data_file_write_failure(screen_row::message);
      entry_state.new_rows_since_flush = 0;
    }
  }
  end_entry();
}

void edit_current_row() {
  if (ledger_view.empty() || data_files.ledger_table == nullptr) return;
  const int position = ledger_page.page_top + ledger_page.cursor_row - 1;
  if (position < 1 || position > ledger_view.count()) return;
  entry_state.edit_number = ledger_view.number_at(position);
  draw_cursor_row();
  const LedgerRow row = data_files.current_row;
  if (build_account_list(row.io, PickListKind::entry) == 0) {
    show_confirm_box("科目が登録されていません."_sj, screen_row::message);
    return;
  }
  show_entry_heading();
  clear_rows(screen_row::message, screen_row::message);
  show_at(edit_number_column, align_right(std::to_string(row.number) + ".", 6));

  EntryTexts& texts = entry_state.texts;
  texts.date = row.hizuke;
  texts.side = row.io;
  texts.account = fit_to_width(row.kamoku, 10);
  texts.description = fit_to_width(row.tekiyou, 30);
  texts.principal = right_in(row.motokin, 8);
  texts.rate = right_in(row.wariai, 2);
  texts.amount = right_in(row.kingaku, 8);
  texts.remark = fit_to_width(row.bikou, 30);
  entry_state.openings = all_offered();

  std::string line = fit_to_width(texts.date, 4) + " " + texts.account + " " + description_with_remark(texts) + "  ";
  if (uses_principal(texts.side))
    line += fit_to_width(texts.principal, 8) + " " + fit_to_width(texts.rate, 2) + "   ";
  else
    line += std::string(14, ' ');
  line += fit_to_width(texts.amount, 8);
  show_at(date_column, line);

  entry_state.mode = EntryMode::edit_row;
  type_row();
  end_entry();
}

}  // namespace zumoka
