// The keyboard: terminal byte sequences to keys, scripted keys, and the terminal source read
// through a pipe (blocking wait, ESC timeout, holding keys back, discarding, end of input).
#include "ui/platform/keyboard.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ui/platform/fatal_end.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/key_values.h"

namespace zumoka {
namespace {

// A key as "bytes in hex/modifiers", so a mismatch reads plainly: "00 48/S" is Shift+↑.
std::string describe(const DecodedKey& key) {
  std::string text;
  // The bytes are taken as unsigned because a negative plain char would be widened with its sign,
  // and CP932 bytes such as B1 would print as FFFFFFB1.
  for (unsigned char c : key.key) {
    // Room for a separating space, two digits and the terminating zero. The first byte gets no
    // space, so the bytes 00 48 give "00 48".
    char hex[4];
    std::snprintf(hex, sizeof hex, "%s%02X", text.empty() ? "" : " ", c);
    text += hex;
  }
  // The slash is written even when no modifier follows. GRPH held alone, which has no key bytes,
  // reads "/G", and a refused character reads "/refused".
  text += "/";
  if (key.shift) text += "S";
  if (key.ctrl) text += "C";
  if (key.grph) text += "G";
  if (key.refused) text += "refused";
  return text;
}

// The expected key goes through the same describe() as the decoded one, so both sides share one
// spelling and the order of the modifier letters does not matter. The word "refused" is in lower
// case, so the searches for S, C and G find nothing in it.
std::string expect(const std::string& key, const std::string& modifiers = "") {
  DecodedKey k;
  k.key = key;
  k.shift = modifiers.find('S') != std::string::npos;
  k.ctrl = modifiers.find('C') != std::string::npos;
  k.grph = modifiers.find('G') != std::string::npos;
  k.refused = modifiers == "refused";
  return describe(k);
}

std::vector<std::string> describe_all(const std::vector<DecodedKey>& keys) {
  std::vector<std::string> out;
  for (const DecodedKey& key : keys) out.push_back(describe(key));
  return out;
}

// Feeds the chunks one by one, then says no more bytes are coming.
std::vector<std::string> decode(const std::vector<std::string>& chunks) {
  KeyDecoder decoder;
  for (const std::string& chunk : chunks) decoder.feed(chunk);
  // Without the flush a trailing ESC would stay pending and be missing from the keys. With it,
  // "\x1b" ends as the ESC key and "\x1b[" as GRPH with "[", while the unfinished "\x1b[1;2" gives
  // nothing.
  decoder.flush_pending();
  return describe_all(decoder.take_keys());
}

// A text key holds CP932 bytes while the terminal sends UTF-8, so the expected character has to be
// converted before it is compared.
std::string sj(const char* utf8) { return cp932_literal(utf8); }

TEST(KeyDecoder, TerminalSequences) {
  struct Case {
    // A std::string rather than a char pointer, so that a case can hold a zero byte: the one built
    // from "\0a" with length 2 would otherwise be empty.
    std::string bytes;
    std::vector<std::string> keys;
  };
  const std::string up = key_up, help = key_help, home = key_home_clr;
  // The number after the semicolon is one more than a sum of 1 for Shift, 2 for Alt and 4 for
  // Ctrl: "\x1b[1;4Q" has 4 - 1 = 3, so Shift and Alt, written "SG". Literals such as "\x1b" "a"
  // are split because a hex escape would swallow the following a as another digit.
  const Case cases[] = {
      // function keys, both forms, and their modifiers
      {"\x1bOP", {expect(key_function(1))}},
      {"\x1b[11~", {expect(key_function(1))}},
      {"\x1bOS", {expect(key_function(4))}},
      {"\x1b[14~", {expect(key_function(4))}},
      {"\x1b[15~", {expect(key_function(5))}},
      {"\x1b[17~", {expect(key_function(6))}},
      {"\x1b[20~", {expect(key_function(9))}},
      {"\x1b[21~", {expect(key_f10)}},
      {"\x1b[23~", {expect(help)}},
      {"\x1b[1;2P", {expect(key_shift_function(1), "S")}},
      {"\x1b[1;2S", {expect(key_shift_function(4), "S")}},
      {"\x1b[15;2~", {expect(key_shift_function(5), "S")}},
      {"\x1b[21;2~", {expect(special_key(93), "S")}},
      {"\x1b[1;3P", {expect(key_function(1), "G")}},
      {"\x1b[1;4Q", {expect(key_shift_function(2), "SG")}},
      {"\x1b[19;5~", {expect(key_function(8), "C")}},
      // cursor and paging keys
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {expect(up), expect(key_down), expect(key_right), expect(key_left)}},
      {"\x1bOA\x1bOD", {expect(up), expect(key_left)}},
      {"\x1b[1;2A", {expect(up, "S")}},
      {"\x1b[1;5D", {expect(key_left, "C")}},
      {"\x1b[5~\x1b[6~", {expect(key_roll_down), expect(key_roll_up)}},
      {"\x1b[6;2~", {expect(key_roll_up, "S")}},
      {"\x1b[2~\x1b[3~", {expect(key_ins), expect(key_del)}},
      {"\x1b[1~\x1b[H\x1b[7~\x1bOH", {expect(home), expect(home), expect(home), expect(home)}},
      {"\x1b[4~\x1b[F\x1b[8~\x1bOF", {expect(help), expect(help), expect(help), expect(help)}},
      // control keys
      {"\t\r\n", {expect(key_tab), expect(key_ret), expect(key_ret)}},
      {"\x1b[Z", {expect(key_tab, "S")}},
      {"\x7f\x08", {expect(key_bs), expect(key_bs)}},
      {"\x0b\x14", {expect(key_ctrl_k, "C"), expect(key_ctrl_t, "C")}},
      {std::string("\0a", 2), {expect("a")}},
      // ESC alone, Alt with a key
      {"\x1b", {expect(key_esc)}},
      {"\x1b\x1b", {expect(key_esc), expect(key_esc)}},
      {"\x1b" "a", {expect("a", "G")}},
      {"\x1b" "A", {expect("A", "SG")}},
      {"\x1b[", {expect("[", "G")}},
      {"\x1bO", {expect("O", "SG")}},
      {"\x1b\x7f", {expect(key_bs, "G")}},
      {"\x1b" "出", {expect(sj("出"), "G")}},
      // text, one key per character
      {"aZ 1", {expect("a"), expect("Z", "S"), expect(" "), expect("1")}},
      {"出ア", {expect(sj("出")), expect(sj("ア"))}},
      {"ｱﾞ", {expect("\xB1"), expect("\xDE")}},
      {"a😀b", {expect("a"), expect("", "refused"), expect("b")}},
      {"é", {expect("", "refused")}},
      {"\xF3\xA0\x80\x98J", {expect("", "refused"), expect("J", "S")}},  // a tag character converts to nothing
      // unknown and malformed sequences are dropped whole
      {"\x1b[99~x", {expect("x")}},
      {"\x1b[24~\x1b[1;2;3A\x1b[?25h\x1b[<0;1;2Mx", {expect("x")}},
      {"\x1b[200~hi\x1b[201~", {expect("h"), expect("i")}},
      {"\x1b[1;99A\x1b[I\x1bOzx", {expect("x")}},
      {"\x1b[12\rx", {expect(key_ret), expect("x")}},
      {"\x1b[999999999999999999~x", {expect("x")}},
      {"\xff\x80\xc3(\xe5\x87" "a\xc0\xaf\xed\xa0\x80x", {expect("("), expect("a"), expect("x")}},
      {"\x1b[1;2", {}},
      {"\xe5\x87", {}},
  };
  for (const Case& c : cases) {
    // The printed form escapes the control bytes, so a failing case can be named without sending
    // its sequence to the terminal running the tests.
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(decode({c.bytes}), c.keys);
  }
}

TEST(KeyDecoder, SequencesSplitAcrossReadsWaitForTheirRest) {
  KeyDecoder decoder;
  // These chunks are fed without a flush. After the first one the lone ESC could still be a key of
  // its own, so giving no key here shows that the decoder waits.
  for (const char* chunk : {"\x1b", "[", "1;", "2"}) {
    decoder.feed(chunk);
    EXPECT_TRUE(decoder.take_keys().empty()) << chunk;
    EXPECT_TRUE(decoder.has_pending_bytes());
  }
  // "A" completes Shift+↑, q stands alone, and E5 is the first of the three UTF-8 bytes of 出 (E5
  // 87 BA), which arrive over the next two feeds.
  decoder.feed("Aq\xe5");
  EXPECT_EQ(describe_all(decoder.take_keys()), (std::vector<std::string>{expect(key_up, "S"), expect("q")}));
  decoder.feed("\x87");
  EXPECT_TRUE(decoder.take_keys().empty());
  // The trailing ESC O is ambiguous: flushed now it would be GRPH with a capital O, but the P fed
  // next makes it F1.
  decoder.feed("\xba\x1bO");
  EXPECT_EQ(describe_all(decoder.take_keys()), std::vector<std::string>{expect(sj("出"))});
  decoder.feed("P");
  EXPECT_EQ(describe_all(decoder.take_keys()), std::vector<std::string>{expect(key_f1)});
  EXPECT_FALSE(decoder.has_pending_bytes());

  // Byte by byte, a long mixed stream gives the same keys as in one piece.
  const std::string stream = "x\x1b[21;2~出\x1b[A\x1b" "b\x1bOF\x1b[3~ｱ\r";
  std::vector<std::string> bytes;
  // Splitting by byte also cuts the UTF-8 characters apart, not just the escape sequences.
  for (char c : stream) bytes.emplace_back(1, c);
  EXPECT_EQ(decode(bytes), decode({stream}));
  // The count keeps the comparison from passing on two equally wrong lists. The nine are x,
  // Shift+F10, 出, ↑, GRPH+b, HELP, DEL, ｱ and RET.
  EXPECT_EQ(decode(bytes).size(), 9u);
}

// --- scripted keys ---

class ScriptedKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend, the console and the input source outlive a single test, and the beep checks
    // compare absolute counts, so each test starts from a reset console.
    set_console_backend(nullptr);
    reset_console();
  }
  void TearDown() override {
    // A backend that was a local of the test body is already destroyed here, so the console is
    // detached from it before the input is replaced.
    set_console_backend(nullptr);
    use_scripted_input("");
  }
};

TEST_F(ScriptedKeys, NamesAndText) {
  struct Case {
    const char* script;
    std::vector<std::string> keys;
  };
  // The paging names cross over: PGDN is the same key as ROLLUP, and PGUP the same as ROLLDOWN. A
  // brace that is never closed is plain text, as in "a{b".
  const Case cases[] = {
      {"{F1}{F10}{S-F1}{S-F10}", {expect(key_f1), expect(key_f10), expect(special_key(84), "S"), expect(special_key(93), "S")}},
      {"{UP}{S-DOWN}{LEFT}{RIGHT}", {expect(key_up), expect(key_down, "S"), expect(key_left), expect(key_right)}},
      {"{ROLLUP}{PGDN}{ROLLDOWN}{S-PGUP}",
       {expect(key_roll_up), expect(key_roll_up), expect(key_roll_down), expect(key_roll_down, "S")}},
      {"{HELP}{END}{F11}{HOME}{INS}{DEL}", {expect(key_help), expect(key_help), expect(key_help), expect(key_home_clr), expect(key_ins), expect(key_del)}},
      {"{RET}{ESC}{TAB}{BS}{SPACE}", {expect(key_ret), expect(key_esc), expect(key_tab), expect(key_bs), expect(" ")}},
      {"{C-K}{C-T}{C-UP}", {expect(key_ctrl_k, "C"), expect(key_ctrl_t, "C"), expect(key_up, "C")}},
      {"{GRPH}{A-x}{A-F3}{S-A-F2}", {expect("", "G"), expect("x", "G"), expect(key_function(3), "G"), expect(key_shift_function(2), "SG")}},
      {"Ab出{RET}ｶ😀", {expect("A", "S"), expect("b"), expect(sj("出")), expect(key_ret), expect("\xB6"), expect("", "refused")}},
      {"a{b", {expect("a"), expect("{"), expect("b")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(describe_all(parse_key_script(c.script)), c.keys);
  }
  // Once the braces are closed, the name between them must be known. F11 is accepted above as
  // HELP, but F12, RETURN and the empty name throw.
  EXPECT_THROW(parse_key_script("{F12}"), std::invalid_argument);
  EXPECT_THROW(parse_key_script("x{RETURN}"), std::invalid_argument);
  EXPECT_THROW(parse_key_script("{}"), std::invalid_argument);
}

TEST_F(ScriptedKeys, WaitKeyTakesThemInOrderWithTheirModifiers) {
  use_scripted_input("{S-F3}a{A-x}{GRPH}{C-K}");
  EXPECT_EQ(wait_key(), key_shift_function(3));
  // modifier_held answers for the key taken last, so each check has to stand between its own
  // wait_key and the next one.
  EXPECT_TRUE(modifier_held(Modifier::shift));
  EXPECT_EQ(wait_key(), "a");
  EXPECT_FALSE(modifier_held(Modifier::shift));
  EXPECT_EQ(wait_key(), "x");
  EXPECT_TRUE(modifier_held(Modifier::grph));
  EXPECT_EQ(wait_key(), "");  // GRPH held alone
  EXPECT_TRUE(modifier_held(Modifier::grph));
  EXPECT_EQ(wait_key(), key_ctrl_k);
  EXPECT_TRUE(modifier_held(Modifier::ctrl));
  EXPECT_FALSE(modifier_held(Modifier::grph));
  EXPECT_THROW(wait_key(), ScriptExhausted);
  // At the end of the script the two calls differ: wait_key throws, while read_key reports no key,
  // and the Ctrl of the last key no longer counts as held.
  EXPECT_EQ(read_key(), "");
  EXPECT_FALSE(modifier_held(Modifier::ctrl));
}

TEST_F(ScriptedKeys, TypeAheadDecidesWhatReadKeyAndDiscardSee) {
  use_scripted_input("ab");
  // Without type-ahead a scripted key exists only once the program waits for it. read_key
  // therefore sees nothing, and the discard that follows leaves "a" in place for wait_key.
  EXPECT_EQ(read_key(), "");
  discard_pending_keys();
  EXPECT_EQ(wait_key(), "a");
  append_scripted_input("{F2}");
  // From here the rest of the script counts as already typed: read_key gets b, and the discard
  // removes the appended F2, leaving nothing to wait for.
  set_script_type_ahead(true);
  EXPECT_EQ(read_key(), "b");
  discard_pending_keys();
  EXPECT_EQ(read_key(), "");
  EXPECT_THROW(wait_key(), ScriptExhausted);

  set_script_type_ahead(true);
  use_scripted_input("c");  // a fresh script is typed while the program waits
  EXPECT_EQ(read_key(), "");
}

TEST_F(ScriptedKeys, RefusedCharacterBeepsAndIsNoKey) {
  use_scripted_input("😀x😀");
  EXPECT_EQ(wait_key(), "x");
  EXPECT_EQ(screen.beeps, 1);
  // The last refused character is still taken and beeped before the script is found empty, so the
  // count rises although the call throws.
  EXPECT_THROW(wait_key(), ScriptExhausted);
  EXPECT_EQ(screen.beeps, 2);
}

// A backend that counts what the keyboard asks of it.
struct CountingBackend : ConsoleBackend {
  // Atomic because the typist thread of a later test reads it while wait_key raises it on the main
  // thread. is_usable is touched by the test's own thread only.
  std::atomic<int> presents{0};
  bool is_usable = true;
  void present(const Screen&) override { ++presents; }
  void bell() override {}
  bool usable() override { return is_usable; }
};

TEST_F(ScriptedKeys, KeysAreHeldBackWhileTheConsoleIsUnusable) {
  CountingBackend backend;
  set_console_backend(&backend);
  use_scripted_input("a");
  // This has to come after use_scripted_input, which turns type-ahead off again.
  set_script_type_ahead(true);
  backend.is_usable = false;
  EXPECT_EQ(read_key(), "");
  // The held-back "a" does not count as available, so the wait ends as on an empty script. It is
  // not consumed either: it arrives once the console is usable.
  EXPECT_THROW(wait_key(), ScriptExhausted);
  backend.is_usable = true;
  int presents = backend.presents;
  EXPECT_EQ(wait_key(), "a");
  EXPECT_EQ(backend.presents, presents + 1);  // the screen is shown before the wait
}

// --- the terminal source, read from a pipe ---

class TerminalKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    set_console_backend(&backend);
    reset_console();
    // A fatal failure here skips the test body, so no test runs without its pipe.
    ASSERT_EQ(pipe(fds), 0);
    use_terminal_input(fds[0]);
  }
  void TearDown() override {
    // The keyboard is moved off the pipe before the read end is closed, so it never holds a closed
    // descriptor.
    use_scripted_input("");
    set_console_backend(nullptr);
    close(fds[0]);
    // A test that closes the write end itself sets it to -1. Closing the same number twice could
    // hit a descriptor opened since.
    if (fds[1] >= 0) close(fds[1]);
  }
  // The few bytes written fit in the pipe's buffer, so this returns at once even though nobody is
  // reading yet.
  void type(std::string_view bytes) { ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  CountingBackend backend;
  int fds[2] = {-1, -1};
};

using std::chrono::milliseconds;
using std::chrono::steady_clock;

TEST_F(TerminalKeys, ReadKeyNeverWaitsAndKeepsHalfASequence) {
  auto start = steady_clock::now();
  EXPECT_EQ(read_key(), "");
  type("\x1b[1;");
  EXPECT_EQ(read_key(), "");
  // The limit is below the ESC timeout, which the next test measures as at least 24 ms, so neither
  // call can have waited it out.
  EXPECT_LT(steady_clock::now() - start, milliseconds(20));
  type("2Bz");
  EXPECT_EQ(read_key(), key_down);
  EXPECT_TRUE(modifier_held(Modifier::shift));
  EXPECT_EQ(read_key(), "z");
  EXPECT_FALSE(modifier_held(Modifier::shift));
}

TEST_F(TerminalKeys, LoneEscapeArrivesAfterTheTimeout) {
  type("\x1b");
  auto start = steady_clock::now();
  EXPECT_EQ(wait_key(), key_esc);
  auto waited = steady_clock::now() - start;
  EXPECT_GE(waited, milliseconds(24));
  EXPECT_LT(waited, milliseconds(200));
  EXPECT_FALSE(modifier_held(Modifier::grph));

  type("\x1b");
  EXPECT_EQ(read_key(), "");  // not yet: it may begin a sequence
  // The timeout runs on between calls: the pause outlasts it, and the next read_key gives the ESC
  // without waiting itself.
  std::this_thread::sleep_for(milliseconds(30));
  EXPECT_EQ(read_key(), key_esc);
}

TEST_F(TerminalKeys, WaitKeyBlocksUntilAKeyAndShowsTheScreenAgainAfterASignal) {
  // SIGWINCH is ignored by default and would interrupt nothing. A handler, even an empty one, with
  // sa_flags left at zero makes a blocked read return early.
  struct sigaction action {};
  action.sa_handler = [](int) {};
  sigemptyset(&action.sa_mask);
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGWINCH, &action, &previous), 0);
  // Taken here because inside the typist it would name the typist. The signal must reach the very
  // thread that blocks in wait_key.
  pthread_t waiter = pthread_self();
  int writer = fds[1];
  std::atomic<bool> key_written{false};
  // A resize signal while the wait blocks: the screen is shown again. A signal that comes
  // before the wait blocks interrupts nothing, so it goes again until the second showing (or
  // a generous deadline, and the check below fails); only then the key.
  std::thread typist([this, waiter, writer, &key_written] {
    const auto deadline = steady_clock::now() + std::chrono::seconds(10);
    while (backend.presents < 2 && steady_clock::now() < deadline) {
      if (backend.presents >= 1) pthread_kill(waiter, SIGWINCH);
      std::this_thread::sleep_for(milliseconds(5));
    }
    // Set before the write, so that a wait_key woken by the key is certain to find it true.
    key_written = true;
    ssize_t written = write(writer, "\x1b[6~", 4);
    (void)written;
  });
  std::string key = wait_key();
  // Read before the join, after which it would be true even if wait_key had returned too early.
  const bool returned_after_the_key = key_written;
  // The typist is joined before the old handler returns, so no signal of its own arrives later,
  // and before the checks, since destroying an unjoined thread ends the program.
  typist.join();
  sigaction(SIGWINCH, &previous, nullptr);
  EXPECT_EQ(key, key_roll_up);
  EXPECT_TRUE(returned_after_the_key);
  EXPECT_GE(backend.presents, 2);  // once before blocking, again after the interruption
}

TEST_F(TerminalKeys, HeldBackWhileTooSmall) {
  backend.is_usable = false;
  type("a");
  EXPECT_EQ(read_key(), "");
  backend.is_usable = true;
  EXPECT_EQ(read_key(), "a");
}

TEST_F(TerminalKeys, DiscardDropsWhatIsTypedAndRefusedCharactersBeep) {
  type("abc\x1b[A");
  EXPECT_EQ(read_key(), "a");
  type("def");
  // b, c and ↑ were typed before the first read and "def" after it. All of them must go, whether
  // already read or still in the pipe.
  discard_pending_keys();
  EXPECT_EQ(read_key(), "");
  type("😀q");
  EXPECT_EQ(wait_key(), "q");
  EXPECT_EQ(screen.beeps, 1);
}

TEST_F(TerminalKeys, EndOfInputEndsTheWait) {
  type("k");
  // With the only write end closed, the reader gets the bytes still in the pipe first and then end
  // of input, so "k" is delivered before the wait fails.
  close(fds[1]);
  fds[1] = -1;
  EXPECT_EQ(wait_key(), "k");
  // No key can ever come now, so waiting ends with FatalEnd instead of blocking forever, while
  // read_key merely reports no key.
  EXPECT_THROW(wait_key(), FatalEnd);
  EXPECT_EQ(read_key(), "");
}

}  // namespace
}  // namespace zumoka
