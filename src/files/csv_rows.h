// Ledger rows in the two exchange forms: ten fields separated by commas, NUMBER, HIZUKE, IO,
// KAMOKU, TEKIYOU, BIKOU (the three names without their blanks), MOTOKIN, WARIAI, KINGAKU,
// ZANKIN in decimal. CSV writes every field bare; K3 puts the five texts, HIZUKE to BIKOU, in
// double quotes (an empty remark as ""). Texts stay CP932 and are written without the
// characters a text field refuses, so every line holds exactly ten fields.
#pragma once

#include <string>

#include "book/data_model.h"

namespace zumoka {

// The row's line, without a line end.
std::string csv_row_text(const LedgerRow& row);
std::string k3_row_text(const LedgerRow& row);
// The same line appended to `out`, for a writer that builds a whole file in one text.
void append_csv_row(std::string& out, const LedgerRow& row);
void append_k3_row(std::string& out, const LedgerRow& row);

// A text as the exchange files carry it, in both directions: without the commas and double
// quotes a text field never takes in. Neither is ever the second byte of a CP932 character, so
// the characters around them stay whole.
std::string exchange_text(std::string_view text);

}  // namespace zumoka
