// The account and description pick lists: built from the tables in learning order or in the
// store's text collation ("50J"), and the two pickers that entry runs on the one list window.
//
// Lists are the shared state's account_lines / account_codes / account_count and
// description_lines / description_numbers / description_count (1-based).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zumoka {

// The month (1-12) that list kind 4 shows.
extern int list_month;

// Kinds: 1 name + five blanks; 2 with totals; 4 with the totals of list_month. Returns the count.
int build_account_list(std::string_view side, int kind);
// Kinds: 1 registration line (46 bytes); 2 totals line (62 bytes). Returns the count.
int build_description_list(std::string_view side, std::int32_t account_code, int kind);
// Sorts the lists in the store's text collation, the codes / numbers moving along.
void sort_account_list();
void sort_description_list();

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
// The description picker of entry, on the list built by build_description_list(side, code, 1)
// (built again here, and sorted when TEKIYOU_SEL is "50J"). Returns "z" or "r" with `picked`
// filled (the record's own amount and rate), "e" or "l"; SPACE (TEKIYOU_SEL) is handled inside.
// An empty list gives "e". `description_text` is the field's text, highlighted while it runs.
std::string pick_description(std::string_view side, std::int32_t account_code, std::string_view account_text,
                             PickedDescription& picked, std::string_view description_text = {});

}  // namespace zumoka
