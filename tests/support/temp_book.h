// A fresh, empty directory for one test, made the current directory while the test runs.
//
// TempBook makes a new directory under the system's temporary directory and changes into it;
// its destructor changes back to the directory it came from and removes the new one with
// everything in it (read-only entries included). TempBookTest is the same as a gtest fixture.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace zumoka::testing {

class TempBook {
 public:
  TempBook();
  ~TempBook();
  TempBook(const TempBook&) = delete;
  TempBook& operator=(const TempBook&) = delete;

  // The directory's absolute path (ASCII).
  const std::string& path() const { return path_; }
  // Writes `bytes` to `name` below the directory as they stand (no line-end conversion).
  void write(std::string_view name, std::string_view bytes) const;
  // The bytes of `name` below the directory; "" when it cannot be read.
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;

 private:
  std::string path_;
  std::string previous_;
};

class TempBookTest : public ::testing::Test {
 protected:
  TempBook book;
};

}  // namespace zumoka::testing
