// Decoding terminal input: a paste or a key repeat can bring many kilobytes at once, so the
// decoder's cost must grow with the bytes and nothing more. The input mixes what terminals
// send: function and cursor keys, Alt keys, Japanese text in UTF-8 and plain characters, fed
// in the small reads a terminal gives.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

std::string terminal_bytes(std::size_t size) {
  const std::string_view keys = "\x1bOP\x1b[15~\x1b[A\x1b[1;2C\x1b[5~\x1bx\tabc\xE3\x81\x82\xEF\xBD\xB1\r\x7F";
  std::string bytes;
  while (bytes.size() < size) bytes.append(keys);
  return bytes;
}

void BM_KeyDecoderBytes(benchmark::State& bench) {
  const std::string bytes = terminal_bytes(static_cast<std::size_t>(bench.range(0)));
  for (auto _ : bench) {
    KeyDecoder decoder;
    std::size_t keys = 0;
    for (std::size_t at = 0; at < bytes.size(); at += 7) {
      decoder.feed(std::string_view(bytes).substr(at, 7));
      keys += decoder.take_keys().size();
    }
    decoder.flush_pending();
    benchmark::DoNotOptimize(keys += decoder.take_keys().size());
  }
  bench.SetComplexityN(bench.range(0));
  bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations()) * bench.range(0));
}
BENCHMARK(BM_KeyDecoderBytes)->RangeMultiplier(4)->Range(4 << 10, 256 << 10)->Complexity(benchmark::oN);

}  // namespace
}  // namespace zumoka
