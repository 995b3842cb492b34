// The SHA-256 digest of a byte string (FIPS 180-4), to tell one file's bytes from another's
// without keeping the bytes: two texts whose digests are equal are taken to be the same text.
#pragma once

#include <string>
#include <string_view>

namespace zumoka {

// The digest as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace zumoka
