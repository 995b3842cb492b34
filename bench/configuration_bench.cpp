// Reading and rewriting a configuration file near the 64 KB a text file may bring, as lines in
// memory: the work must grow with the file's size, not with its size times the number of keys.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/program_reset.h"
#include "book/book_configuration.h"
#include "settings/configuration.h"
#include "settings/settings.h"
#include "ui/file_helpers.h"

namespace zumoka {
namespace {

// Lines of the given shape repeated to about 64 KB.
std::vector<std::string> lines_of(const std::string& line) {
  return std::vector<std::string>(65000 / (line.size() + 2), line);
}

void read_and_rewrite(benchmark::State& bench, const std::vector<std::string>& lines) {
  for (auto _ : bench) {
    reset_settings();
    reset_program();
    TextChannel channel;
    channel.lines = lines;
    channel.open = true;
    read_configuration_from(channel);
    benchmark::DoNotOptimize(rewrite_configuration_lines(channel.lines));
  }
  bench.counters["lines"] = static_cast<double>(lines.size());
}

// Every line an empty key: each key of the table misses, and the file is searched in full.
void BM_ConfigurationOfEmptyKeys64K(benchmark::State& bench) { read_and_rewrite(bench, lines_of("=")); }
BENCHMARK(BM_ConfigurationOfEmptyKeys64K)->Unit(benchmark::kMillisecond);

// One known key over and over: every look-up of it has many lines to choose from.
void BM_ConfigurationOfOneKey64K(benchmark::State& bench) { read_and_rewrite(bench, lines_of("KPAGE = TOP")); }
BENCHMARK(BM_ConfigurationOfOneKey64K)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumoka
