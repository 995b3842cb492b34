// Arbitrary terminal bytes, in arbitrary chunks, through the key decoder: it must never crash,
// never keep bytes after a flush, and never hand out an empty key that was not refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/platform/keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  zumoka::KeyDecoder decoder;
  // The first byte picks the chunk sizes, so the fuzzer also explores sequences split
  // across reads; a chunk boundary of 0 means "the timeout passed here".
  unsigned step_seed = input.empty() ? 1 : static_cast<unsigned char>(input[0]);
  std::size_t position = input.empty() ? 0 : 1;
  while (position < input.size()) {
    std::size_t chunk = 1 + step_seed % 7;
    step_seed = step_seed * 33 + 7;
    if (chunk > input.size() - position) chunk = input.size() - position;
    decoder.feed(input.substr(position, chunk));
    position += chunk;
    if (step_seed % 11 == 0) decoder.flush_pending();
    for (const zumoka::DecodedKey& key : decoder.take_keys()) {
      if (key.key.empty() && !key.refused) std::abort();
      if (key.key.size() > 2) std::abort();
    }
  }
  decoder.flush_pending();
  if (decoder.has_pending_bytes()) std::abort();
  for (const zumoka::DecodedKey& key : decoder.take_keys())
    if ((key.key.empty() && !key.refused) || key.key.size() > 2) std::abort();
  return 0;
}
