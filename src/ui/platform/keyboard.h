// The keyboard: the terminal's byte stream (or a test script) turned into the system's keys.
//
// A key is "" when nothing is pending, one byte for a character or control key, two bytes for
// a double-byte CP932 character, or "\0" followed by a key number for a special key (see
// key_values.h). Modifiers are reported with the key just read, since terminals tell them only
// with keys. Nothing here busy-waits: wait_key blocks in poll().
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "ui/platform/fatal_end.h"

namespace zumoka {

enum class Modifier { shift, ctrl, grph };

// The terminal's input has ended (hang-up, end of file) or can no longer be read: no key can
// come, so the program ends as in any fatal end (status 1), wherever it was waiting.
struct InputEnded : FatalEnd {
  InputEnded() : FatalEnd{1} {}
};

// Returns at once: the next pending key or "". While the console is not usable (terminal too
// small) no key is delivered.
std::string read_key();
// Shows the screen (refresh_screen), then blocks until a key arrives and returns it. The
// script's {GRPH} (GRPH held with no key) is returned as "" with GRPH held. When the terminal
// input has ended (hang-up, end of file) no key can come: InputEnded is thrown.
std::string wait_key();
// Drops every pending key (the terminal's buffered bytes and decoded keys alike). The first
// bytes of a sequence still arriving (within the ESC timeout) stay, so its rest never turns
// into stray keys.
void discard_pending_keys();
// Whether the modifier came with the key last returned by read_key or wait_key.
bool modifier_held(Modifier modifier);

// One decoded key with its modifiers. `refused` marks a character CP932 cannot hold: it is
// delivered as no key and the console beeps.
struct DecodedKey {
  std::string key;
  bool shift = false, ctrl = false, grph = false;
  bool refused = false;
};

// Decodes terminal bytes (xterm/tmux sequences, UTF-8 text) into keys. Bytes that may begin a
// longer sequence stay pending until more arrive or `flush_pending` says no more are coming
// (the 25 ms ESC timeout). Never fails: any byte sequence yields keys or nothing.
class KeyDecoder {
 public:
  void feed(std::string_view bytes);
  // Decoded keys so far, in order; taken out of the decoder.
  std::vector<DecodedKey> take_keys();
  // No further bytes within the timeout: pending bytes are decoded as they stand (a lone ESC
  // becomes the ESC key).
  void flush_pending();
  bool has_pending_bytes() const { return !pending_.empty(); }

 private:
  // Decodes keys from `rest` up to a sequence that may go on; the bytes it used.
  std::size_t decoded_bytes(std::string_view rest);
  std::string pending_;
  std::vector<DecodedKey> keys_;
};

// --- input sources ---
// Terminal input on a file descriptor (raw mode is set by the terminal session, terminal.h).
void use_terminal_input(int fd);
// Scripted keys for tests: names in braces ({F1}, {S-F3}, {UP}, {S-DOWN}, {ROLLUP},
// {S-ROLLDOWN}, {RET}, {ESC}, {TAB}, {BS}, {INS}, {DEL}, {HOME}, {HELP}, {C-K}, {C-T},
// {GRPH}, {A-x} for GRPH with a key) and plain UTF-8 text, one key per character. An
// upper-case ASCII letter counts as typed with SHIFT. Also {F11}, {LEFT}, {RIGHT}, {PGUP} and
// {PGDN} (ROLLDOWN and ROLLUP), {END} (HELP), {SPACE}; the prefixes S-, C- and A- combine with
// any name or character ({S-F3}, {C-K}, {A-x}, {C-UP}).
// A script models keys typed one by one while the program waits: wait_key takes them, while
// read_key sees none and discard_pending_keys drops none — unless type-ahead is switched on,
// when the script's keys also count as already pending (read_key takes them, discard drops them).
// use_scripted_input starts a fresh script with type-ahead off; append_scripted_input adds to
// the running one. A brace name the script table lacks throws std::invalid_argument. With a
// script, wait_key also throws ScriptExhausted when the console is not usable.
void use_scripted_input(std::string_view script);
void append_scripted_input(std::string_view script);
void set_script_type_ahead(bool pending);
// The keys a script stands for, in order (refused characters included, marked refused).
std::vector<DecodedKey> parse_key_script(std::string_view script);
// Thrown by wait_key when a script has run out, so a test can end a screen that would wait
// forever.
struct ScriptExhausted {};

}  // namespace zumoka
