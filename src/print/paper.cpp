// The paper and printer-kind tables. Sheet sizes are ISO A and JIS B sizes in points; "FILE"
// and continuous paper lay their PDF pages out on A4.
#include "print/paper.h"

#include <array>

#include "ui/platform/cp932.h"

namespace zumoka {

namespace {

// Points are millimetres / 25.4 * 72: the 420 mm long side of A3 gives 1190.55.
constexpr double a3_long = 1190.55, a3_short = 841.89;
constexpr double a4_long = 841.89, a4_short = 595.28;
constexpr double b4_long = 1031.81, b4_short = 728.50;
constexpr double b5_long = 728.50, b5_short = 515.91;

// In the order of Paper.
const std::array<PaperSize, 11>& paper_table() {
  static const std::array<PaperSize, 11> table = {{
      {Paper::a3t, "単票Ａ３サイズ縦"_sj, 100, a3_short, a3_long},
      {Paper::a3y, "単票Ａ３サイズ横"_sj, 71, a3_long, a3_short},
      {Paper::a4t, "単票Ａ４サイズ縦"_sj, 71, a4_short, a4_long},
      {Paper::a4y, "単票Ａ４サイズ横"_sj, 50, a4_long, a4_short},
      {Paper::b4t, "単票Ｂ４サイズ縦"_sj, 86, b4_short, b4_long},
      {Paper::b4y, "単票Ｂ４サイズ横"_sj, 61, b4_long, b4_short},
      {Paper::b5t, "単票Ｂ５サイズ縦"_sj, 61, b5_short, b5_long},
      {Paper::b5y, "単票Ｂ５サイズ横"_sj, 43, b5_long, b5_short},
      {Paper::r15, "連続紙１５インチ"_sj, 66, a4_short, a4_long},
      {Paper::r11, "連続紙１１インチ"_sj, 66, a4_short, a4_long},
      {Paper::file, "ファイル出力"_sj, 0, a4_short, a4_long},
  }};
  return table;
}

constexpr int single_sheet_loss = 11 + 5;
constexpr int continuous_loss = 11 + 1;

bool is_continuous(const PaperSize& paper) { return paper.paper == Paper::r15 || paper.paper == Paper::r11; }

}  // namespace

const PaperSize& paper_size(Paper paper) { return paper_table()[static_cast<std::size_t>(paper)]; }

int rows_per_page(Paper paper, std::int64_t file_page_length) {
  if (is_file_paper(paper)) return static_cast<int>(file_page_length - 1);
  const PaperSize& size = paper_size(paper);
  return size.page_lines - (is_continuous(size) ? continuous_loss : single_sheet_loss);
}

// In the order of PrinterLanguage.
const PrinterKind& printer_kind(PrinterLanguage language) {
  static const std::array<PrinterKind, 3> kinds = {{
      {"PC-PRﾌﾟﾘﾝﾀ"_sj, "", PrinterOutput::raw_job},
      // FS "S" 0 12: the ESC/P printer's setting for the page.
      {"ESC/Pﾌﾟﾘﾝﾀ"_sj, std::string_view("\x1c\x53\x00\x0c", 4), PrinterOutput::raw_job},
      {"PDF", "", PrinterOutput::pdf},
  }};
  return kinds[static_cast<std::size_t>(language)];
}

}  // namespace zumoka
