// The main loop of the ledger page: one key at a time, the command bound to it, and back to
// waiting. The program ends inside it (exit_dialog throws NormalEnd; fatal ends throw FatalEnd).
//
// Keys are looked up in one binding table, after upper-casing ASCII letters and mapping the
// kana of the keys A-Z to their letters; SHIFT chooses the second command of a binding. After
// each command the loop redraws the status lines and drops type-ahead, except where a binding
// says otherwise (plain ↑ / ↓ do neither, so that a held cursor key stays fast).
#pragma once

#include <string>
#include <string_view>

namespace zumoka {

[[noreturn]] void main_loop();

// Runs the macro file named by MACRO_Fkk (k = 1-10); when none is set, says so on line 24.
void run_key_macro(int key_number);

// Where the loop goes after a command.
enum class NextStep {
  redraw_status,  // draw the status lines, drop type-ahead, wait for a key
  flush_keys,     // drop type-ahead, wait for a key
  next_key,       // wait for the next key at once
};

struct KeyAction {
  std::string_view name;  // the command's name ("" for a key that does nothing this way)
  void (*run)();          // nullptr: not in this program yet, the key then does nothing
  NextStep next;
};

struct KeyBinding {
  std::string key;        // a key value after main_loop_key
  KeyAction plain;        // without SHIFT
  KeyAction shifted;      // with SHIFT
};

// The key as the loop looks it up: a one-byte key upper-cased (ASCII only), a kana key turned
// into the letter on the same key ("ｯ" counts as "ﾂ").
std::string main_loop_key(std::string_view key);
// The action bound to the key (already through main_loop_key); nullptr when it is unbound.
const KeyAction* find_key_action(std::string_view key, bool shift);

}  // namespace zumoka
