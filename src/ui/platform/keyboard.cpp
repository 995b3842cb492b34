// The keyboard's input sources and key delivery: the terminal descriptor or a test script.
//
// Keeps true: read_key never waits; wait_key blocks in poll() and never spins; a lone ESC
// becomes the ESC key 25 ms after it arrived and never later; keys are held back while the
// console cannot show the screen; a refused character rings the bell once and is no key;
// modifier_held always describes the key last returned (nothing held after "").
#include "ui/platform/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>

#include "ui/platform/console.h"

namespace zumoka {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto escape_timeout = std::chrono::milliseconds(25);
// While the terminal is too small, wait_key looks again this often besides on each resize
// signal, so a resize that lands just before poll() is never missed for long.
constexpr int unusable_poll_ms = 250;

enum class Source { none, terminal, script };

struct KeyboardState {
  Source source = Source::none;
  // terminal
  int fd = -1;
  KeyDecoder decoder;
  std::deque<DecodedKey> terminal_keys;
  Clock::time_point last_byte_time{};
  bool input_ended = false;
  // script
  std::deque<DecodedKey> script_keys;
  bool script_type_ahead = false;
  // the key last returned
  DecodedKey last;
};

KeyboardState keyboard;

std::string deliver(DecodedKey key) {
  keyboard.last = std::move(key);
  return keyboard.last.key;
}

std::string deliver_nothing() {
  keyboard.last = DecodedKey{};
  return {};
}

// The next key of a queue; a refused character on the way rings the bell and is skipped.
std::optional<DecodedKey> take_key(std::deque<DecodedKey>& queue) {
  while (!queue.empty()) {
    DecodedKey key = std::move(queue.front());
    queue.pop_front();
    if (key.refused) {
      beep();
      continue;
    }
    return key;
  }
  return std::nullopt;
}

void collect_decoded_keys() {
  for (DecodedKey& key : keyboard.decoder.take_keys()) keyboard.terminal_keys.push_back(std::move(key));
}

// Reads what the terminal holds now without blocking (poll with no wait before each read, so
// the descriptor's flags, shared with the shell, are left alone).
void read_available_bytes() {
  if (keyboard.input_ended) return;
  char buffer[4096];
  while (true) {
    pollfd entry{keyboard.fd, POLLIN, 0};
    int ready = poll(&entry, 1, 0);
    if (ready < 0) {
      if (errno == EINTR) continue;
      keyboard.input_ended = true;
      return;
    }
    if (ready == 0) return;
    if ((entry.revents & POLLIN) == 0) {
      keyboard.input_ended = true;  // hang-up or error with nothing left to read
      return;
    }
    ssize_t count = read(keyboard.fd, buffer, sizeof buffer);
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (count <= 0) {
      keyboard.input_ended = true;
      return;
    }
    keyboard.decoder.feed(std::string_view(buffer, static_cast<std::size_t>(count)));
    keyboard.last_byte_time = Clock::now();
  }
}

// Pending bytes that saw no successor within the timeout are keys as they stand.
void flush_stale_bytes() {
  if (keyboard.decoder.has_pending_bytes() && Clock::now() - keyboard.last_byte_time >= escape_timeout)
    keyboard.decoder.flush_pending();
}

void update_terminal_keys() {
  read_available_bytes();
  flush_stale_bytes();
  collect_decoded_keys();
}

std::string wait_terminal_key() {
  while (true) {
    refresh_screen();
    update_terminal_keys();
    bool usable = console_usable();
    if (usable) {
      if (std::optional<DecodedKey> key = take_key(keyboard.terminal_keys)) return deliver(std::move(*key));
    }
    if (keyboard.input_ended && !keyboard.decoder.has_pending_bytes()) throw InputEnded();
    int timeout_ms = -1;
    if (keyboard.decoder.has_pending_bytes()) {
      auto left = escape_timeout - (Clock::now() - keyboard.last_byte_time);
      timeout_ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
      if (timeout_ms < 0) timeout_ms = 0;
    } else if (!usable) {
      timeout_ms = unusable_poll_ms;
    }
    if (keyboard.input_ended) {
      keyboard.decoder.flush_pending();  // no more bytes can come
      continue;
    }
    pollfd entry{keyboard.fd, POLLIN, 0};
    if (poll(&entry, 1, timeout_ms) < 0 && errno != EINTR) throw InputEnded();
    // EINTR (a resize signal) and timeouts alike go round: the screen is shown again first.
  }
}

std::string wait_script_key() {
  refresh_screen();
  // Nothing in a scripted run can make an unusable console usable again: the held-back keys
  // would wait forever.
  if (!console_usable()) throw ScriptExhausted{};
  if (std::optional<DecodedKey> key = take_key(keyboard.script_keys)) return deliver(std::move(*key));
  throw ScriptExhausted{};
}

}  // namespace

std::string read_key() {
  switch (keyboard.source) {
    case Source::terminal:
      update_terminal_keys();
      if (!console_usable()) return deliver_nothing();
      if (std::optional<DecodedKey> key = take_key(keyboard.terminal_keys)) return deliver(std::move(*key));
      return deliver_nothing();
    case Source::script:
      if (keyboard.script_type_ahead && console_usable()) {
        if (std::optional<DecodedKey> key = take_key(keyboard.script_keys)) return deliver(std::move(*key));
      }
      return deliver_nothing();
    case Source::none: break;
  }
  return deliver_nothing();
}

std::string wait_key() {
  switch (keyboard.source) {
    case Source::terminal: return wait_terminal_key();
    case Source::script: return wait_script_key();
    case Source::none: break;
  }
  throw ScriptExhausted{};
}

void discard_pending_keys() {
  switch (keyboard.source) {
    case Source::terminal:
      update_terminal_keys();
      keyboard.terminal_keys.clear();
      // Bytes that arrived within the timeout stay: they begin a key being typed now, and
      // dropping half a sequence would turn its rest into stray keys.
      break;
    case Source::script:
      if (keyboard.script_type_ahead) keyboard.script_keys.clear();
      break;
    case Source::none: break;
  }
}

bool modifier_held(Modifier modifier) {
  switch (modifier) {
    case Modifier::shift: return keyboard.last.shift;
    case Modifier::ctrl: return keyboard.last.ctrl;
    case Modifier::grph: return keyboard.last.grph;
  }
  return false;
}

void use_terminal_input(int fd) {
  keyboard = KeyboardState{};
  keyboard.source = Source::terminal;
  keyboard.fd = fd;
}

void use_scripted_input(std::string_view script) {
  std::vector<DecodedKey> keys = parse_key_script(script);
  keyboard = KeyboardState{};
  keyboard.source = Source::script;
  keyboard.script_keys.assign(keys.begin(), keys.end());
}

void append_scripted_input(std::string_view script) {
  std::vector<DecodedKey> keys = parse_key_script(script);
  if (keyboard.source != Source::script) {
    keyboard = KeyboardState{};
    keyboard.source = Source::script;
  }
  keyboard.script_keys.insert(keyboard.script_keys.end(), keys.begin(), keys.end());
}

void set_script_type_ahead(bool pending) { keyboard.script_type_ahead = pending; }

}  // namespace zumoka
