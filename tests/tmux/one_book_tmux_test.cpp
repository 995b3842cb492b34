// The real program on one book folder: a second start while the first runs is refused and
// touches nothing; once the first has ended or been killed the next start behaves as ever.
// A configuration nobody may read comes through a whole run byte for byte.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "support/book_in_tmux.h"
#include "support/tmux_session.h"

namespace zumoka {
namespace {

using testing::TmuxSession;

// Every entry of the folder with its kind, mode, size, modification time and bytes.
using FolderSnapshot = std::map<std::string, std::tuple<int, int, long long, long long, std::string>>;

class OneBookTmuxTest : public testing::BookInTmuxTest {
 protected:
  FolderSnapshot snapshot() const {
    FolderSnapshot entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(book.path())) {
      const std::string name = entry.path().lexically_relative(book.path()).string();
      struct stat info {};
      ::lstat(entry.path().c_str(), &info);
      const long long modified = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
      entries[name] = {static_cast<int>(info.st_mode & S_IFMT), static_cast<int>(info.st_mode & 07777),
                       static_cast<long long>(info.st_size), modified,
                       S_ISREG(info.st_mode) ? book.read(name) : std::string()};
    }
    return entries;
  }
};

TEST_F(OneBookTmuxTest, ASecondStartWhileTheFirstRunsIsRefusedAndTouchesNothing) {
  if (IsSkipped()) return;
  TmuxSession first({ZUMOKA_BINARY}, in_book());
  ASSERT_TRUE(first.wait_for_text("[menu]")) << first.capture();
  const FolderSnapshot before = snapshot();
  ASSERT_EQ(book.read("ZUMOKA.PWR"), "ON\r\n");
  {
    TmuxSession second({ZUMOKA_BINARY}, in_book());
    ASSERT_TRUE(second.wait_for_text("」は他のズモカナが使用中です.")) << second.capture();
    // The folder is named: the tail of its path at least.
    EXPECT_TRUE(second.wait_for_text(book.path().substr(book.path().size() - 12))) << second.capture();
    EXPECT_EQ(second.capture().find("前回正常に終了"), std::string::npos);
    second.send_keys({"Enter"});
    EXPECT_EQ(second.wait_for_exit(), 1);
  }
  EXPECT_EQ(snapshot(), before) << "the refused start changed the book";
  EXPECT_FALSE(first.command_ended());
  first.send_keys({"Down"});
  EXPECT_TRUE(first.wait_for_text("[menu]"));

  // Killed, the first lets go of the book: the next start gives the two recovery messages once.
  ASSERT_EQ(kill(first.command_pid(), SIGKILL), 0);
  EXPECT_EQ(first.wait_for_exit(), 128 + SIGKILL);
  {
    TmuxSession after_kill({ZUMOKA_BINARY}, in_book());
    ASSERT_TRUE(after_kill.wait_for_text("前回正常に終了してない可能性があります.")) << after_kill.capture();
    after_kill.send_keys({"Enter"});
    ASSERT_TRUE(after_kill.wait_for_text("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙと入替えて再起動してください.")) << after_kill.capture();
    after_kill.send_keys({"Enter"});
    EXPECT_EQ(after_kill.wait_for_exit(), 1);
  }
  // Ended normally, it lets go as well.
  {
    TmuxSession again({ZUMOKA_BINARY}, in_book());
    ASSERT_TRUE(again.wait_for_text("[menu]")) << again.capture();
    end_normally(again);
  }
  TmuxSession last({ZUMOKA_BINARY}, in_book());
  ASSERT_TRUE(last.wait_for_text("[menu]")) << last.capture();
  end_normally(last);
}

// Whether every folder from the root down to `path` lets other users pass.
bool others_can_pass(const std::filesystem::path& path) {
  std::filesystem::path folder;
  for (const std::filesystem::path& part : path) {
    folder /= part;
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
  }
  return true;
}

// The program and its resources copied into `folder`, every part readable by other users: a
// checkout in a folder only its owner may enter (root's home, any 0700 home) is out of the
// reach of the user nobody.
std::string program_copy_in(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const fs::perms readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read;
  const fs::perms passable = readable | fs::perms::group_exec | fs::perms::others_exec;
  const fs::path resources = folder / "share" / "zumoka";
  fs::create_directories(resources);
  for (const fs::path& made : {folder, folder / "share", resources}) fs::permissions(made, passable);
  fs::copy_file(ZUMOKA_BINARY, folder / "zumoka");
  fs::permissions(folder / "zumoka", passable);
  for (const auto& entry : fs::directory_iterator(fs::path(ZUMOKA_BUILD_DIR) / "share" / "zumoka")) {
    fs::copy_file(entry.path(), resources / entry.path().filename());
    fs::permissions(resources / entry.path().filename(), readable);
  }
  return (folder / "zumoka").string();
}

TEST_F(OneBookTmuxTest, AConfigurationNobodyMayReadIsKeptByteForByteThroughARun) {
  if (IsSkipped()) return;
  // Permissions do not bind root: as root the program runs as the user nobody, from a copy
  // beside the book (a hidden folder, which no list of the program shows).
  std::vector<std::string> command = {ZUMOKA_BINARY};
  if (::geteuid() == 0) {
    ASSERT_EQ(::chmod(book.path().c_str(), 0777), 0);
    if (!others_can_pass(book.path()))
      GTEST_SKIP() << "the user nobody cannot enter the temporary folder " << book.path();
    const std::string program = program_copy_in(std::filesystem::path(book.path()) / ".program");
    command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", program};
  }
  const std::string configuration = "; my own settings\r\nYAGOU = 山田工務店\r\nKPAGE = TOP\r\n";
  book.write("ZUMOKA.CFG", configuration);
  ASSERT_EQ(::chmod((book.path() + "/ZUMOKA.CFG").c_str(), 0), 0);

  TmuxSession session(command, in_book());
  ASSERT_TRUE(session.wait_for_text("「ZUMOKA.CFG」を読込めません.")) << session.capture();
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  end_normally(session);

  struct stat info {};
  ASSERT_EQ(::stat((book.path() + "/ZUMOKA.CFG").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0u);
  ASSERT_EQ(::chmod((book.path() + "/ZUMOKA.CFG").c_str(), 0644), 0);
  EXPECT_EQ(book.read("ZUMOKA.CFG"), configuration);
  EXPECT_FALSE(book.exists("ZUMOKA.CFB"));
  EXPECT_EQ(book.read("ZUMOKA.PWR"), "OFF\r\n");
}

}  // namespace
}  // namespace zumoka
