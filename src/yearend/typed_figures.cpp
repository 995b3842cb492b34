// The typed figures' file. Keeps true: a figure read is one of the known keys and lies within
// 0 .. largest_typed_figure; writing puts every known key in its place, so the file reads back
// as the figures it was written from.
#include "yearend/typed_figures.h"

#include <algorithm>

#include "ui/date_number.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"

namespace zumoka {

// Reading filters by this table and writing follows its order, so a typed form line whose id is
// missing here would lose its figure at the next save and load.
const std::vector<TypedFigureKey>& typed_figure_keys() {
  static const std::vector<TypedFigureKey> keys = {
      {"KAJISYOUHI", "家事消費"_sj},
      {"KISYU_TANAOROSHI", "期首商品(製品)棚卸高"_sj},
      {"KIMATSU_TANAOROSHI", "期末商品(製品)棚卸高"_sj},
      {"SENJYUSYA_KOUJYO", "専従者控除"_sj},
      {"KASHIDAORE_MODOSHI", "貸倒引当金(繰戻額等)"_sj},
      {"KASHIDAORE_KURIIRE", "貸倒引当金(繰入額等)"_sj},
      {"AOIRO_KOUJYO", "青色申告特別控除額"_sj},
      {withholding_key, "源泉徴収税額"_sj},
  };
  return keys;
}

std::string typed_figures_file(std::string_view ledger_file) { return std::string(ledger_file) + ".NEN"; }

// When a key stands on several lines, the last acceptable one wins.
TypedFigures read_typed_figures(const std::vector<std::string>& lines) {
  TypedFigures figures;
  for (const std::string& line : lines) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string_view key = trimmed_view(std::string_view(line).substr(0, equals));
    const std::string_view value = trimmed_view(std::string_view(line).substr(equals + 1));
    const bool known = std::any_of(typed_figure_keys().begin(), typed_figure_keys().end(),
                                   [&](const TypedFigureKey& k) { return k.key == key; });
    // The width check also bounds the amount: ten digits reach at most 9,999,999,999, so the sum
    // below cannot overflow. Leading zeros count towards the ten.
    if (!known || value.empty() || value.size() > static_cast<std::size_t>(typed_figure_width)) continue;
    // A sign, comma or decimal point drops the whole line: "1,200" is skipped, not read as 1.
    if (!std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    std::int64_t amount = 0;
    for (char c : value) amount = amount * 10 + (c - '0');
    figures[std::string(key)] = amount;
  }
  return figures;
}

std::vector<std::string> typed_figures_lines(const TypedFigures& figures) {
  std::vector<std::string> lines = {"; 年末集計で入力した金額(円)"_sj};
  for (const TypedFigureKey& key : typed_figure_keys()) {
    const auto found = figures.find(key.key);
    // A figure not typed is written as 0, which the statement treats like a missing one. Without
    // the clamp, -5 or an eleven-digit amount would be written but skipped on reading.
    const std::int64_t amount = found == figures.end() ? 0 : std::clamp<std::int64_t>(found->second, 0, largest_typed_figure);
    // The name line has no "=", so reading passes over it.
    lines.push_back("; "_sj + key.name);
    lines.push_back(std::string(key.key) + " = " + std::to_string(amount));
  }
  return lines;
}

TypedFigures load_typed_figures(std::string_view ledger_file) {
  const auto lines = read_text_lines(typed_figures_file(ledger_file));
  return lines ? read_typed_figures(*lines) : TypedFigures();
}

// The lines are made from the figures alone, so remarks or unknown keys added to the file by hand
// are not carried over.
bool save_typed_figures(std::string_view ledger_file, const TypedFigures& figures) {
  return write_text_lines(typed_figures_file(ledger_file), typed_figures_lines(figures));
}

}  // namespace zumoka
