// The columns of a printed ledger row, chosen by the letters of INSATU: the heading over them
// and the text of one row. Both start with one blank; each letter appends its piece in order,
// an unknown letter adds nothing and a repeated one repeats its column.
//
//  N  NUMBER in 4 and ". "     D  HIZUKE and a blank        K  KAMOKU (10) and a blank
//  T  description:remark (30)  M  principal (10) and blank  W  rate in 2 and a blank, " x " for 10
//  G  amount, in brackets for income rows                  Z  balance (11) and a blank
//
// An income row (IO "I") while MOTOIN is "OFF" prints blanks for M and W; for G every row whose
// IO is not "O" counts as income. Numbers and amounts too wide for their columns show as '#'
// marks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "book/data_model.h"
#include "settings/settings.h"

namespace zumoka {

// `columns` is the setting INSATU, `motoin` MOTOIN, `remark_separator` BIKOU.
std::string print_heading(const std::vector<PrintColumn>& columns);
// The row's text appended to `out`, for a report that builds each line in one reused text.
void append_print_row(std::string& out, const LedgerRow& row, const std::vector<PrintColumn>& columns,
                      IncomePrincipal motoin, std::string_view remark_separator);

// The same from the texts of INSATU and MOTOIN, which mean what they mean as settings.
std::string print_heading(std::string_view column_letters);
std::string print_row(const LedgerRow& row, std::string_view column_letters, std::string_view motoin,
                      std::string_view remark_separator);

}  // namespace zumoka
