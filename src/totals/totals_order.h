// The sort orders of the account and description totals lists (the settings KAMOKU_BIG and
// TEKIYOU_BIG), their labels, the step SPACE takes, and the sort of list lines by the magnitude
// of their amount-total field.
//
// An order that is none of the four (TotalsOrder::other) keeps its place in the rotation (SPACE
// leaves it) and sorts nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace zumoka {

// "並順:指定なし", "並順:金額降順", "並順:金額昇順", "並順:５０音順" for the four orders; for
// any other, `previous`, the label shown last.
std::string totals_order_label(TotalsOrder order, std::string_view previous);
// As listed → largest first → smallest first → kana → as listed; any other stays as it is.
TotalsOrder next_totals_order(TotalsOrder order);

// Sorts lines[1..n] with their parallel entries by the field of `field_width` bytes that
// starts at the 1-based byte `field_start`: each line is compared as if rotated so that the
// field comes first, then the bytes before it, then those after, byte by byte; descending for
// largest first, ascending for smallest first; any other order leaves the list alone. The
// amounts stand right-aligned in equal widths with the sign after them, so this orders by
// magnitude and a negative amount sorts next to the positive one of the same size ("*" above a
// blank); equal amounts fall back to the line's own start, the name.
// The lines may be the arrays of a pick list, which hold more entries than the list shows.
void sort_by_amount_field(std::span<std::string> lines, std::span<std::int32_t> parallel, int n, int field_start,
                          int field_width, TotalsOrder order);

}  // namespace zumoka
