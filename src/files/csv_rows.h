// Ledger rows in the CSV exchange form: ten bare fields separated by commas, NUMBER, HIZUKE,
// IO, KAMOKU, TEKIYOU, BIKOU (the three texts without their blanks), MOTOKIN, WARIAI, KINGAKU,
// ZANKIN in decimal. Texts stay CP932.
#pragma once

#include <string>

#include "core/data_model.h"

namespace zumoka {

// The row's line, without a line end.
std::string csv_row_text(const LedgerRow& row);

}  // namespace zumoka
