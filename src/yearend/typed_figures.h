// The figures of a year that the ledger cannot know (家事消費, the opening and closing stock,
// the family-employee or blue-return deduction, the bad-debt reserves, the withholding tax
// already paid), typed on the year-end statement screen and kept beside the ledger in a small
// text file of its own: the ledger's name with ".NEN" (ZUMOKA.26 keeps ZUMOKA.26.NEN), one
// "KEY = yen" line per figure, CP932 with CR LF, so each year of the book keeps its own.
//
// Reading takes the known keys with a value of 0 to 9,999,999,999 yen and skips every other
// line; a missing or unreadable file gives no figures.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zumoka {

inline constexpr std::int64_t largest_typed_figure = 9'999'999'999;
// The digits a typed figure is edited in.
inline constexpr int typed_figure_width = 10;

// A figure's key and the name the screen asks for it by (CP932).
struct TypedFigureKey {
  std::string_view key;
  std::string name;
};
// Every figure of both forms and of the estimate, in the order the file holds them.
const std::vector<TypedFigureKey>& typed_figure_keys();
inline constexpr std::string_view withholding_key = "GENSEN";

using TypedFigures = std::map<std::string, std::int64_t, std::less<>>;

std::string typed_figures_file(std::string_view ledger_file);
TypedFigures read_typed_figures(const std::vector<std::string>& lines);
std::vector<std::string> typed_figures_lines(const TypedFigures& figures);
TypedFigures load_typed_figures(std::string_view ledger_file);
// Replaces the file whole; false when it could not be written (the old file stays).
bool save_typed_figures(std::string_view ledger_file, const TypedFigures& figures);

}  // namespace zumoka
