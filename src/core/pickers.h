// The account and description pick lists: built from the tables in learning order or in the
// store's text collation ("50J"), and the two pickers that entry runs on the one list window.
//
// The lists live in pick_lists; the screens that show them (entry, the filters, the totals and
// maintenance screens) read them there after building.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace zumoka {

// The two pick lists as last built, 1-based: account lines with the CD of each, description
// lines with the LN of each. A build replaces the list of its kind.
struct PickLists {
  std::array<std::string, 100> account_lines{};
  std::array<std::int32_t, 100> account_codes{};
  int account_count = 0;
  std::array<std::string, 201> description_lines{};
  std::array<std::int32_t, 201> description_numbers{};
  int description_count = 0;
};
extern PickLists pick_lists;

// What a pick-list line shows beside the name. `entry`: the lines entry picks from (an account
// name and five blanks; a description with its registered amount and rate, 46 bytes).
// `year_totals`: the cached totals of the year. `month_totals`: those of one month (accounts).
enum class PickListKind { entry = 1, year_totals = 2, month_totals = 4 };

// The accounts of `side` in learning order; `month` (1-12) is the month that month_totals
// shows. Returns the count.
int build_account_list(std::string_view side, PickListKind kind, int month = 1);
// The descriptions of the account `account_code` of `side` in learning order (entry lines or
// year totals, 62 bytes). Returns the count.
int build_description_list(std::string_view side, std::int32_t account_code, PickListKind kind);
// Sorts the lists in the store's text collation, the codes / numbers moving along.
void sort_account_list();
void sort_description_list();
// SPACE in a pick list: the learning order ("NON") becomes the kana order ("50J"), any other
// order the learning order.
void switch_pick_order(PickOrderSetting& order);

// The account picker of entry. `side` is in/out (TAB switches it; an empty side falls back to
// the other). Returns the exit letter: "z" (or "r") with `chosen` set to the line chosen,
// "e" or "l". SPACE (switching KAMOKU_SEL) and TAB are handled inside. With no account on
// either side the answer is "e".
std::string pick_account(std::string& side, std::string_view account_text, int& chosen);

// A registered description as its pick-list line gives it.
struct PickedDescription {
  std::string tname;       // 30 bytes
  std::int32_t amount = 0; // registered amount
  std::int32_t rate = 0;   // registered rate
};
// The description picker of entry, on the entry lines of the account's descriptions (built
// again here, and sorted when TEKIYOU_SEL is "50J"). Returns "z" or "r" with `picked`
// filled (the record's own amount and rate), "e" or "l"; SPACE (TEKIYOU_SEL) is handled inside.
// An empty list gives "e". `description_text` is the field's text, highlighted while it runs.
std::string pick_description(std::string_view side, std::int32_t account_code, std::string_view account_text,
                             PickedDescription& picked, std::string_view description_text = {});

}  // namespace zumoka
