// Every version of the resource files the program has shipped, known by its size and SHA-256
// digest, so that a book's copy can be told to be one the program wrote and its user never
// changed. Versions of one file stand oldest first; the last is the one this program ships.
// The configuration is not here: it is the book's settings, rewritten at every end, and a newer
// template would change what a book without a key does.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zumoka {

struct ShippedVersion {
  std::string_view file;
  std::uint64_t size;
  std::string_view sha256;  // 64 lower-case hexadecimal digits
};

std::span<const ShippedVersion> shipped_versions();

}  // namespace zumoka
