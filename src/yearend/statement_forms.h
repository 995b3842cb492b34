// The two year-end statements the ledger turns into (StatementForm, the setting KESSAN), as data: the 収支内訳書 (一般用) of a white
// return and the profit-and-loss page of the 青色申告決算書 (一般用), each as its lines in the
// form's order with the form's mark and name, and what fills each line.
//
// Marks are the form's line numbers as digits ("1" for ①) and the kana of the white form's
// other expenses ("イ" .. "タ"); lines the program adds under a form line for the figures it is
// made of have no mark.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace zumoka {

enum class LineFill {
  accounts,  // the accounts the mapping puts on the line named `account_line`
  blank,     // a line the form leaves blank: an account of the user's own line name
  typed,     // a figure the ledger cannot know, typed on the screen (`id` is its key)
  sum,       // the sum of `terms`
  none,      // a line the program leaves empty
};

struct SumTerm {
  std::string_view id;
  int sign;  // +1 or -1
};

struct FormLine {
  std::string_view id;    // ASCII, unique in its form
  std::string mark;       // CP932; "" for a line that is not the form's own
  std::string name;       // CP932, as on the form; "" for a blank line
  LineFill fill;
  std::string account_line = "";     // accounts: the line name the mapping file uses (CP932)
  std::vector<SumTerm> terms = {};   // sum
  std::string_view capped_by = "";   // typed: never more than this line when it is positive
};

// The lines of a form, in its order.
const std::vector<FormLine>& form_lines(StatementForm form);
// "収支内訳書(一般用)" / "青色申告決算書(一般用)" (CP932).
const std::string& form_title(StatementForm form);

// The line names the mapping file may put an account on, with the side whose accounts they
// take ("I" or "O"). A name not listed is a blank line's name of the user's own (expenses).
struct AccountLineName {
  std::string name;  // CP932
  std::string_view side;
};
const std::vector<AccountLineName>& account_line_names();
// The line names of the sales, of the income the table does not put on the sales (unplaced
// income accounts go there) and of 雑費, where expense accounts go once the blank lines are full.
const std::string& sales_line();
const std::string& other_income_line();
const std::string& miscellaneous_line();

}  // namespace zumoka
