// The layer check of src/ run on small scratch trees: a tree that keeps the order passes, and
// each way of breaking it (an include up a layer, two folders including each other, two
// subsystems out of their order, a folder with no place in the order) fails and names the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_program.h"
#include "support/temp_book.h"

namespace zumoka {
namespace {

namespace fs = std::filesystem;

struct ScratchFile {
  const char* path;  // below the tree, e.g. "src/book/a.cpp"
  const char* text;
};

// Files every case starts from: one header a layer, each including the one below, main.cpp
// on top, and the includes that belong to no layer (a system header, the generated one).
const std::vector<ScratchFile> sound_tree = {
    {"src/ui/platform/terminal.h", "#pragma once\n#include <string>\n"},
    {"src/ui/field.h", "#include \"ui/platform/terminal.h\"\n"},
    {"src/settings/settings.h", "#include \"ui/field.h\"\n"},
    {"src/book/store.h", "#include \"settings/settings.h\"\n"},
    {"src/book/store.cpp", "#include \"book/store.h\"\n#include \"build_info.h\"\n"},
    {"src/core/page.h", "#include \"book/store.h\"\n"},
    {"src/setup/screens.h", "#include \"core/page.h\"\n"},
    {"src/deduct/withdrawals.h", "#include \"setup/screens.h\"\n"},
    {"src/totals/monthly.h", "#include \"deduct/withdrawals.h\"\n"},
    {"src/pickup/filters.h", "#include \"core/page.h\"\n"},
    {"src/print/printing.h", "#include \"totals/monthly.h\"\n"},
    {"src/print/pdf_module/pdf.cpp", "#include \"print/printing.h\"\n"},
    {"src/files/exchange.h", "#include \"pickup/filters.h\"\n"},
    {"src/yearend/statement.h", "#include \"print/printing.h\"\n"},
    {"src/statement/import.h", "#include \"files/exchange.h\"\n#include \"yearend/statement.h\"\n"},
    {"src/macro/commands.h", "#include \"statement/import.h\"\n"},
    {"src/app/menu.h", "#include \"macro/commands.h\"\n"},
    {"src/main.cpp", "#include <cstdio>\n\n#include \"app/menu.h\"\n#include \"build_info.h\"\n"},
};

void write_tree(const std::string& top, const std::vector<ScratchFile>& files) {
  for (const ScratchFile& file : files) {
    const fs::path path = fs::path(top) / file.path;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file.text;
  }
}

std::pair<int, std::string> check_tree(const std::string& top) {
  return testing::run_program({ZUMOKA_SOURCE_DIR "/scripts/include-arrows", "--tree", top});
}

TEST(IncludeArrowsTest, ATreeInTheOrderPasses) {
  testing::TempBook scratch;
  write_tree(scratch.path(), sound_tree);
  const auto [status, output] = check_tree(scratch.path());
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output, "");
}

TEST(IncludeArrowsTest, EachBreakOfTheOrderFailsAndNamesTheLine) {
  struct Case {
    const char* what;
    std::vector<ScratchFile> planted;
    std::string reported;
  };
  const std::vector<Case> cases = {
      {"book includes core",
       {{"src/book/store.cpp", "#include \"book/store.h\"\n#include \"core/page.h\"\n"}},
       "src/book/store.cpp:2: #include \"core/page.h\"\n"},
      {"ui includes settings",
       {{"src/ui/field.h", "#include \"ui/platform/terminal.h\"\n  #  include \"settings/settings.h\"\n"}},
       "src/ui/field.h:2:   #  include \"settings/settings.h\"\n"},
      {"totals and deduct include each other",
       {{"src/deduct/withdrawals.cpp", "#include \"totals/monthly.h\"\n"}},
       "src/deduct/withdrawals.cpp:1: #include \"totals/monthly.h\"\n"},
      {"a subsystem includes one above it",
       {{"src/yearend/statement.cpp", "#include \"statement/import.h\"\n"}},
       "src/yearend/statement.cpp:1: #include \"statement/import.h\"\n"},
      {"app includes main's folder",
       {{"src/main.h", "#pragma once\n"}, {"src/app/menu.cpp", "#include \"main.h\"\n"}},
       "src/app/menu.cpp:1: #include \"main.h\"\n"},
      {"a folder with no place in the order",
       {{"src/gadgets/gadget.cpp", "#include \"core/page.h\"\n"}},
       "src/gadgets/gadget.cpp: folder gadgets has no layer\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempBook scratch;
    write_tree(scratch.path(), sound_tree);
    write_tree(scratch.path(), c.planted);
    const auto [status, output] = check_tree(scratch.path());
    EXPECT_EQ(status, 1);
    EXPECT_EQ(output, c.reported);
  }
}

}  // namespace
}  // namespace zumoka
