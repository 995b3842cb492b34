// The sort orders of the totals lists and the sort of their lines by the amount-total field.
//
// Keeps true: the rotation of a line is only the key it is compared by; the lines themselves
// and their parallel entries come back whole, each still beside its own entry.
#include "totals/totals_order.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "ui/platform/cp932.h"

namespace zumoka {

namespace {

struct OrderLabel {
  TotalsOrder order;
  const char* label;  // UTF-8
};

// In the order SPACE steps through them.
constexpr std::array<OrderLabel, 4> orders{{
    {TotalsOrder::as_listed, "並順:指定なし"},
    {TotalsOrder::largest_first, "並順:金額降順"},
    {TotalsOrder::smallest_first, "並順:金額昇順"},
    {TotalsOrder::kana, "並順:５０音順"},
}};

const OrderLabel* find_order(TotalsOrder order) {
  for (const OrderLabel& entry : orders)
    if (entry.order == order) return &entry;
  return nullptr;
}

// The line as it is compared: the field first, then what stands before it, then the rest.
std::string rotated(const std::string& line, std::size_t start, std::size_t width) {
  if (start >= line.size()) return line;
  const std::size_t length = std::min(width, line.size() - start);
  return line.substr(start, length) + line.substr(0, start) + line.substr(start + length);
}

}  // namespace

std::string totals_order_label(TotalsOrder order, std::string_view previous) {
  const OrderLabel* found = find_order(order);
  return found != nullptr ? cp932_literal(found->label) : std::string(previous);
}

TotalsOrder next_totals_order(TotalsOrder order) {
  const OrderLabel* found = find_order(order);
  if (found == nullptr) return order;
  return orders[(static_cast<std::size_t>(found - orders.data()) + 1) % orders.size()].order;
}

void sort_by_amount_field(std::span<std::string> lines, std::span<std::int32_t> parallel, int n, int field_start,
                          int field_width, TotalsOrder order) {
  const bool descending = order == TotalsOrder::largest_first;
  if (!descending && order != TotalsOrder::smallest_first) return;
  const std::size_t held = std::min(lines.size(), parallel.size());  // entries 0 .. held - 1
  if (held < 3 || n < 2) return;
  n = std::min(n, static_cast<int>(held) - 1);
  const auto start = static_cast<std::size_t>(std::max(field_start - 1, 0));
  const auto width = static_cast<std::size_t>(std::max(field_width, 0));

  std::vector<std::string> keys(static_cast<std::size_t>(n) + 1);
  std::vector<std::size_t> positions(static_cast<std::size_t>(n));
  for (std::size_t k = 1; k <= static_cast<std::size_t>(n); ++k) keys[k] = rotated(lines[k], start, width);
  std::iota(positions.begin(), positions.end(), std::size_t{1});
  // Bytes compared as unsigned, as the comb sorts of the lists compare them.
  std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
    const int c = keys[a].compare(keys[b]);
    return descending ? c > 0 : c < 0;
  });

  const std::vector<std::string> old_lines(lines.begin(), lines.begin() + n + 1);
  const std::vector<std::int32_t> old_parallel(parallel.begin(), parallel.begin() + n + 1);
  for (std::size_t k = 0; k < positions.size(); ++k) {
    lines[k + 1] = old_lines[positions[k]];
    parallel[k + 1] = old_parallel[positions[k]];
  }
}

}  // namespace zumoka
