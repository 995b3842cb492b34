// The view report over a full book (9999 rows in view): to its print file (paper "FILE") and
// to PDF pages on A4 (PRINTER "PDF"), each run from the dialog's "YES" to the page redrawn.
#include <benchmark/benchmark.h>

#include "bench_book.h"
#include "print/printing.h"
#include "settings/settings.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

BenchBook& print_book() {
  static BenchBook book;
  return book;
}

void print_view_agreeing(benchmark::State& bench) {
  for (auto _ : bench) {
    use_scripted_input("{RET}");
    print_view();
  }
}

void BM_PrintView9999ToFile(benchmark::State& bench) {
  if (!print_book().resume(bench)) return;
  settings.youshi = "FILE";
  print_view_agreeing(bench);
}
BENCHMARK(BM_PrintView9999ToFile)->Unit(benchmark::kMillisecond);

void BM_PrintView9999ToPdf(benchmark::State& bench) {
  if (!print_book().resume(bench)) return;
  settings.printer = "PDF";
  settings.youshi = "A4T";
  print_view_agreeing(bench);
}
BENCHMARK(BM_PrintView9999ToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumoka
