// SHA-256 against the standard's examples and lengths either side of a block's padding room.
#include "ui/platform/sha256.h"

#include <string>

#include <gtest/gtest.h>

namespace zumoka {
namespace {

TEST(Sha256, DigestsOfTheStandardsExamplesAndOfEveryPaddingCase) {
  struct Case {
    std::string bytes;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},  // one block
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},  // the length spills
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
  };
  std::string high;  // bytes above 0x7F and NUL, as CP932 files hold them
  for (int i = 0; i < 300; ++i) high += std::string("\xff\x00\x81\x7c", 4);
  for (const Case& c : cases) EXPECT_EQ(sha256_hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
  EXPECT_EQ(sha256_hex(high), "1327a2ec973a8468808697a13c430f634f732c52d83bc17d509c22e878fd89e3");
}

}  // namespace
}  // namespace zumoka
