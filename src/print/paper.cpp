// The paper and printer-kind tables. Sheet sizes are ISO A and JIS B sizes in points; "FILE"
// and continuous paper lay their PDF pages out on A4.
#include "print/paper.h"

#include <algorithm>
#include <array>

#include "settings/configuration.h"
#include "ui/platform/cp932.h"

namespace zumoka {

namespace {

// Points are millimetres / 25.4 * 72: the 420 mm long side of A3 gives 1190.55.
constexpr double a3_long = 1190.55, a3_short = 841.89;
constexpr double a4_long = 841.89, a4_short = 595.28;
constexpr double b4_long = 1031.81, b4_short = 728.50;
constexpr double b5_long = 728.50, b5_short = 515.91;

// Built on the first call and kept until the program ends, so references that paper_size returns
// into it stay valid.
const std::array<PaperSize, 11>& paper_table() {
  static const std::array<PaperSize, 11> table = {{
      {"A3T", "単票Ａ３サイズ縦"_sj, 100, a3_short, a3_long},
      {"A3Y", "単票Ａ３サイズ横"_sj, 71, a3_long, a3_short},
      {"A4T", "単票Ａ４サイズ縦"_sj, 71, a4_short, a4_long},
      {"A4Y", "単票Ａ４サイズ横"_sj, 50, a4_long, a4_short},
      {"B4T", "単票Ｂ４サイズ縦"_sj, 86, b4_short, b4_long},
      {"B4Y", "単票Ｂ４サイズ横"_sj, 61, b4_long, b4_short},
      {"B5T", "単票Ｂ５サイズ縦"_sj, 61, b5_short, b5_long},
      {"B5Y", "単票Ｂ５サイズ横"_sj, 43, b5_long, b5_short},
      {"R15", "連続紙１５インチ"_sj, 66, a4_short, a4_long},
      {"R11", "連続紙１１インチ"_sj, 66, a4_short, a4_long},
      {"FILE", "ファイル出力"_sj, 0, a4_short, a4_long},
  }};
  return table;
}

// Must stay a code of paper_table: paper_size calls itself with it, and would never return if the
// table lacked it.
constexpr std::string_view fallback_paper = "A4T";
constexpr int single_sheet_loss = 11 + 5;
constexpr int continuous_loss = 11 + 1;
// Upper bound that keeps the 64-bit row count within int when rows_per_page narrows it.
constexpr std::int64_t most_file_rows = 1'000'000;

bool is_continuous(const PaperSize& paper) { return paper.code.starts_with("R"); }

}  // namespace

const PaperSize& paper_size(std::string_view code) {
  for (const PaperSize& paper : paper_table())
    if (paper.code == code) return paper;
  return paper_size(fallback_paper);
}

bool is_file_paper(std::string_view code) { return code == "FILE"; }

int rows_per_page(std::string_view code, std::string_view fline) {
  // Handled before the table, whose 0 page_lines for "FILE" would give 0 - 16 = -16 rows. Here an
  // FLINE of 67 gives 66, and 0 gives 0.
  if (is_file_paper(code))
    return static_cast<int>(std::clamp<std::int64_t>(configuration_number(fline) - 1, 0, most_file_rows));
  const PaperSize& paper = paper_size(code);
  // A4T gives 71 - 16 = 55 rows, R15 gives 66 - 12 = 54.
  return paper.page_lines - (is_continuous(paper) ? continuous_loss : single_sheet_loss);
}

const PrinterKind& printer_kind(std::string_view code) {
  // The ESCP setup bytes carry an explicit length of 4, because a view made from the bare literal
  // would end before its zero byte.
  static const std::array<PrinterKind, 3> kinds = {{
      {"PCPR", "PC-PRﾌﾟﾘﾝﾀ"_sj, "", PrinterOutput::raw_job},
      // FS "S" 0 12: the ESC/P printer's setting for the page.
      {"ESCP", "ESC/Pﾌﾟﾘﾝﾀ"_sj, std::string_view("\x1c\x53\x00\x0c", 4), PrinterOutput::raw_job},
      {"PDF", "PDF", "", PrinterOutput::pdf},
  }};
  for (const PrinterKind& kind : kinds)
    if (kind.code == code) return kind;
  // PCPR has to stay first in the array, as unknown codes get the entry at index 0.
  return kinds[0];
}

}  // namespace zumoka
