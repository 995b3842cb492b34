// The withdrawal maintenance screen and the editor of one template. Keeps true: the list holds
// 0 to 30 templates, each a 69-byte line; what the editor accepts has a start and an end of
// the YYMM form (or end "0000") with the end not before the start, a day of 1 to 31 or 99, a
// shift "A" or "B", an expense account with one of its registered descriptions, a principal
// and a rate of 0 to 10; the file is written only when the screen is left.
#include "deduct/withdrawal_screen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "book/data_files.h"
#include "book/data_model.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "core/pickers.h"
#include "ui/date_number.h"
#include "ui/field_editor.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

constexpr int list_top_row = 3;
constexpr int list_rows = 12;
constexpr int picker_top_row = 5;

// Where each field stands on row 23.
constexpr int start_column = 4, end_column = 9, day_column = 16, shift_column = 22, account_column = 25,
              description_column = 36, principal_column = 67, rate_column = 75;

// What a step's check says of the value just edited.
enum class Verdict { accepted, edit_again, back_to_start };

// An empty text is refused, and so are blanks and signs: " 404" and "+404" both fail.
bool is_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// YYMM with a month 01 to 12.
bool is_month_text(std::string_view text) {
  // The length is tested first, so the month can be cut out at byte 2 and leading_number sees
  // digits alone. "2412" passes; "2413" and "2400" fail on the month.
  if (text.size() != 4 || !is_digits(text)) return false;
  const std::int64_t month = leading_number(text.substr(2, 2));
  return month >= 1 && month <= 12;
}

// Like the other checks it has the signature EditStep::check asks for. The reference is not const
// because some checks rewrite the value into its stored form; edit_field_step therefore hands them
// a copy.
Verdict check_start(WithdrawalTemplate& w) {
  return is_month_text(w.start) ? Verdict::accepted : Verdict::edit_again;
}

Verdict check_end(WithdrawalTemplate& w) {
  // The open end has to be let through before the month test, which would refuse it for its month
  // 00.
  if (w.end == "0000") return Verdict::accepted;
  if (!is_month_text(w.end)) return Verdict::edit_again;
  // An end in the same month as the start is accepted. With start "2404" an end of "2403" gives
  // back_to_start rather than edit_again, since either of the two fields may be the wrong one.
  return leading_number(w.end) < leading_number(w.start) ? Verdict::back_to_start : Verdict::accepted;
}

Verdict check_day(WithdrawalTemplate& w) {
  // A field left empty is refused here, so it never depends on what leading_number makes of
  // blanks.
  if (trim_both(w.day).empty()) return Verdict::edit_again;
  const std::int64_t day = leading_number(w.day);
  if (day != 99 && (day < 1 || day > 31)) return Verdict::edit_again;
  // The accepted day is stored again from its number, right-aligned, so "5" typed at either
  // position of the field is held the same way.
  w.day = align_right(std::to_string(day), 2);
  return Verdict::accepted;
}

Verdict check_shift(WithdrawalTemplate& w) {
  // A lower-case "a" or "b" is accepted and stored in upper case. The cast to unsigned char is
  // needed because std::toupper is undefined for the negative values a CP932 byte can have as a
  // char.
  for (char& c : w.shift) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return w.shift == "A" || w.shift == "B" ? Verdict::accepted : Verdict::edit_again;
}

Verdict check_principal(WithdrawalTemplate& w) {
  // Only a blank principal is refused; a typed 0 passes. The number is then right-aligned in the 7
  // columns of the field.
  if (trim_both(w.principal).empty()) return Verdict::edit_again;
  w.principal = align_right(std::to_string(leading_number(w.principal)), 7);
  return Verdict::accepted;
}

Verdict check_rate(WithdrawalTemplate& w) {
  if (trim_both(w.rate).empty()) w.rate = "10";  // a rate left blank is the full amount
  // Both ends of the range are accepted: 0 and 10 pass, 11 is edited again.
  const std::int64_t rate = leading_number(w.rate);
  if (rate < 0 || rate > 10) return Verdict::edit_again;
  w.rate = align_right(std::to_string(rate), 2);
  return Verdict::accepted;
}

// text and number steps run through edit_field_step; account and description steps have a picker
// function of their own.
enum class StepKind { text, number, account, description };

struct EditStep {
  std::string_view hint;  // UTF-8; empty: row 24 is cleared
  StepKind kind;
  // A pointer to member lets one loop read and write whichever field the step is for.
  std::string WithdrawalTemplate::*field;
  int column, width;
  std::string_view exit_keys;
  // Null for the two picker steps. edit_field_step calls it without a test, so every text or
  // number step must have one.
  Verdict (*check)(WithdrawalTemplate&);
};

// The order matters: the end is checked against the start, the descriptions listed depend on the
// account, and the description chosen can fill a blank principal and rate before their steps come.
// The first step leaves "l" out of its exit keys, as there is no step before it.
const EditStep edit_steps[] = {
    {"10 YYMM形式(YY=西暦下２桁)で入力してください.", StepKind::text, &WithdrawalTemplate::start, start_column, 4,
     "ze", check_start},
    {"10 YYMM形式(YY=西暦下２桁)で入力してください.決まっていない場合は0000", StepKind::text,
     &WithdrawalTemplate::end, end_column, 4, "zerl", check_end},
    {"10 月末の場合は99と入力してください.", StepKind::number, &WithdrawalTemplate::day, day_column, 2, "zerl",
     check_day},
    {"10 引落日が土日の場合 B:休日前引落 A:休日後引落", StepKind::text, &WithdrawalTemplate::shift, shift_column, 1,
     "zerl", check_shift},
    {"10 科目を選択してください.", StepKind::account, &WithdrawalTemplate::account, account_column, 10, "", nullptr},
    {"10 摘要を選択してください.", StepKind::description, &WithdrawalTemplate::description, description_column, 30,
     "", nullptr},
    {"", StepKind::number, &WithdrawalTemplate::principal, principal_column, 7, "zerl", check_principal},
    {"", StepKind::number, &WithdrawalTemplate::rate, rate_column, 2, "zerl", check_rate},
};
constexpr int step_count = static_cast<int>(std::size(edit_steps));

void show_field(int column, std::string_view text, int fg, int bg) {
  place_cursor(screen_row::work, column);
  set_text_colour(fg, bg);
  print_text(text);
}

// Called before an existing template is edited, so that the fields of later steps are visible
// while the earlier ones are being changed.
void show_all_fields(const WithdrawalTemplate& w) {
  for (const EditStep& step : edit_steps)
    show_field(step.column, fit_to_width(w.*step.field, step.width), white, black);
}

// Runs the list window on `items` (1-based) with the line whose first `key_width` bytes are
// `wanted` on its first row; returns the exit key, the chosen item in `chosen`.
std::string pick_from_list(const std::vector<std::string>& items, std::string_view wanted, int key_width,
                           std::string_view title, int& chosen) {
  // items[0] is an unused slot, so it is not counted. At least one real item is required, because
  // items[1] gives the window its width; both callers return earlier when their list is empty.
  const int count = static_cast<int>(items.size()) - 1;
  open_list_window(count, picker_top_row, 0, static_cast<int>(items[1].size()), 1, "zelr", 0, list_rows);
  const std::string wanted_text = trim_both(wanted);
  // Both sides are trimmed, so padding does not prevent a match. If the wanted text is item 20,
  // the window starts with item 20 on its first row; a blank or unknown text leaves the window as
  // it was opened.
  for (int k = 1; k <= count && !wanted_text.empty(); ++k) {
    if (trim_both(items[static_cast<std::size_t>(k)].substr(0, static_cast<std::size_t>(key_width))) == wanted_text) {
      current_list_window().first_shown = k;
      current_list_window().cursor_row = 1;
      break;
    }
  }
  std::string exit_key;
  chosen = run_list_selector(items, {}, exit_key, title, "01ESC:戻る "_sj);
  close_list_window();
  return exit_key;
}

template <std::size_t N>
std::vector<std::string> list_items(const std::array<std::string, N>& lines, int count) {
  // One slot more than count keeps the numbering from 1, so the number the selector returns also
  // indexes the arrays in pick_lists.
  std::vector<std::string> items(static_cast<std::size_t>(count) + 1);
  for (int k = 1; k <= count; ++k) items[static_cast<std::size_t>(k)] = lines[static_cast<std::size_t>(k)];
  return items;
}

// Step 5: the account from the expense accounts in learning order. "z" chosen (the account's
// code in `account_code`), "l" back, "e" abandon.
std::string pick_withdrawal_account(WithdrawalTemplate& w, std::int32_t& account_code) {
  show_field(account_column, fit_to_width(w.account, 10), black, palette[6]);
  const int count = build_account_list("O", PickListKind::entry);
  // With no account to choose the step cannot be completed, so the whole edit is abandoned.
  if (count == 0) return "e";
  int chosen = 0;
  const std::string key = pick_from_list(list_items(pick_lists.account_lines, count), w.account, 10, "10 [科目選択]"_sj, chosen);
  if (key == "z" || key == "r") {
    // The first 10 bytes of the line are the account name. The code is taken from the same index,
    // so the two stay a pair for the description step.
    w.account = fit_to_width(pick_lists.account_lines[static_cast<std::size_t>(chosen)].substr(0, 10), 10);
    account_code = pick_lists.account_codes[static_cast<std::size_t>(chosen)];
    show_field(account_column, w.account, white, black);
    return "z";
  }
  return key;
}

// Step 6: one of the account's registered descriptions; its registered amount and rate fill a
// blank principal and rate. "z" chosen, "l" back to the account, "e" abandon.
std::string pick_withdrawal_description(WithdrawalTemplate& w, std::int32_t account_code) {
  show_field(description_column, fit_to_width(w.description, 30), black, palette[6]);
  const int count = build_description_list("O", account_code, PickListKind::entry);
  if (count == 0) {
    show_confirm_box("摘要が登録されていません. 先に登録をしてください."_sj, screen_row::message);
    show_field(description_column, fit_to_width(w.description, 30), white, black);
    return "l";
  }
  const std::string title =
      "10 摘要選択"_sj + "【"_sj + fit_to_width(w.account, 10) + "】"_sj + " " + std::to_string(count) + "件"_sj;
  int chosen = 0;
  const std::string key = pick_from_list(list_items(pick_lists.description_lines, count), w.description, 30, title, chosen);
  if (key == "l") show_field(description_column, fit_to_width(w.description, 30), white, black);
  if (key != "z" && key != "r") return key;

  const std::string name = fit_to_width(pick_lists.description_lines[static_cast<std::size_t>(chosen)].substr(0, 30), 30);
  w.description = name;
  if (const std::optional<DescriptionRecord> found = find_description("O", account_code, name)) {
    const DescriptionRecord& registered = *found;
    w.description = registered.tname;
    if (registered.kingaku != 0 && trim_both(w.principal).empty()) {
      w.principal = align_right(std::to_string(registered.kingaku), 7);
      show_field(principal_column, w.principal, white, black);
    }
    if (registered.wariai != 10 && trim_both(w.rate).empty()) {
      w.rate = align_right(std::to_string(registered.wariai), 2);
      show_field(rate_column, w.rate, white, black);
    }
  }
  show_field(description_column, w.description, white, black);
  return "z";
}

// One field step: the editor, then the check. "z" accepted, "l" back, "e" abandon, "1" back
// to the start.
std::string edit_field_step(const EditStep& step, WithdrawalTemplate& w) {
  for (;;) {
    std::string text = fit_to_width(w.*step.field, step.width);
    int position = 1, insert_mode = 1;
    // A number the template holds gives way to the first digit typed; a blank stays blank, so
    // that the checks can tell a field left empty.
    NumberFieldOpening opening{.offered = !trim_both(text).empty(), .blank_kept = true};
    const std::string key = step.kind == StepKind::text
                                ? edit_text_field(screen_row::work, step.column, step.width, position, insert_mode,
                                                  black, yellow, text, step.exit_keys)
                                : edit_number_field(screen_row::work, step.column, step.width, position, insert_mode,
                                                    black, yellow, text, step.exit_keys, opening);
    if (key == "e" || key == "l") return key;
    WithdrawalTemplate checked = w;
    checked.*step.field = fit_to_width(text, step.width);
    const Verdict verdict = step.check(checked);
    if (verdict == Verdict::accepted) {
      w = checked;
      show_field(step.column, fit_to_width(w.*step.field, step.width), white, black);
      return "z";
    }
    alarm_beep();
    if (verdict == Verdict::back_to_start) {
      w.*step.field = checked.*step.field;
      return "1";
    }
  }
}

// Its text starts one column in, where a template line's first field starts after its blank
// (align_left would trim that blank away).
std::string placeholder_line() { return fit_to_width(" 登録ﾃﾞｰﾀなし"_sj, withdrawal_line_length); }

}  // namespace

int edit_withdrawal(WithdrawalTemplate& withdrawal) {
  show_message_line("10   開始 終了 振落日 ｼﾌﾄ    科目                 摘要      "_sj + "          元金  割"_sj,
                    screen_row::filter, black, palette[2]);
  WithdrawalTemplate w = withdrawal;
  std::int32_t account_code = 0;
  int answer = 0;
  for (int step = 1; step >= 1 && step <= step_count;) {
    const EditStep& current = edit_steps[step - 1];
    if (current.hint.empty())
      clear_rows(screen_row::message, screen_row::message);
    else
      show_message_line(operator""_sj(current.hint.data(), current.hint.size()), screen_row::message, white,
                        palette[1]);
    std::string key;
    if (current.kind == StepKind::account)
      key = pick_withdrawal_account(w, account_code);
    else if (current.kind == StepKind::description)
      key = pick_withdrawal_description(w, account_code);
    else
      key = edit_field_step(current, w);
    if (key == "e") break;
    if (key == "l") step = std::max(step - 1, 1);
    else if (key == "1") step = 1;
    else if (++step > step_count) answer = 1;
  }
  if (answer == 1) withdrawal = w;
  clear_rows(screen_row::filter, screen_row::message);
  return answer;
}

void withdrawal_screen() {
  show_title("[口座引落ﾃﾞｰﾀﾒﾝﾃﾅﾝｽ]"_sj);
  std::vector<std::string> lines = load_withdrawal_lines();
  for (;;) {
    const bool empty = lines.empty();
    const int count = empty ? 1 : static_cast<int>(lines.size());
    open_list_window(count, list_top_row, 0, withdrawal_line_length, 1, "zteid", 0, list_rows);
    bool list_changed = false;
    while (!list_changed) {
      std::vector<std::string> items(1, "");
      if (empty) items.push_back(placeholder_line());
      else items.insert(items.end(), lines.begin(), lines.end());
      show_message_line("11↑↓:移動 INS:登録 RET:修正 DEL:削除 TAB:選択ﾃﾞｰﾀを先頭へ"_sj, screen_row::message, white,
                        palette[1]);
      std::string exit_key;
      const int item = run_list_selector(items, {}, exit_key, "10 [口座引落ﾃﾞｰﾀ選択]"_sj, "01ESC:戻る "_sj);
      clear_rows(screen_row::work, screen_row::message);
      const bool on_template = !empty && item >= 1 && item <= static_cast<int>(lines.size());
      const auto at = lines.begin() + (on_template ? item - 1 : 0);
      if (exit_key == "e") {
        close_list_window();
        save_withdrawal_lines(lines);
        clear_rows(1, screen_row::message);
        draw_page();
        return;
      }
      if (exit_key == "i") {
        if (static_cast<int>(lines.size()) >= withdrawal_limit) {
          show_confirm_box("これ以上登録できません."_sj, screen_row::message);
          continue;
        }
        clear_rows(screen_row::message, screen_row::message);
        WithdrawalTemplate added;
        if (edit_withdrawal(added) == 1) lines.push_back(withdrawal_line(added));
        list_changed = true;
      } else if (on_template && exit_key == "z") {
        WithdrawalTemplate changed = withdrawal_from_line(*at);
        show_all_fields(changed);
        if (edit_withdrawal(changed) == 1) *at = withdrawal_line(changed);
      } else if (on_template && exit_key == "t") {
        std::rotate(lines.begin(), at, at + 1);
      } else if (on_template && exit_key == "d") {
        if (ask_yes_no("削除してもいいですか."_sj, screen_row::message) == Answer::yes) {
          lines.erase(at);
          list_changed = true;
        }
      }
    }
    close_list_window();
  }
}

}  // namespace zumoka
