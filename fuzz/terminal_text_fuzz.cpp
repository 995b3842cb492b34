// Arbitrary bytes as the text files the program prints as they stand, the help pages and the
// menu file: printed as a help page, and opened as the six menus (titles, labels, help lines)
// with the cursor walked through their items. Every frame the terminal would get is rendered
// and read back: the only control sequences in it are the renderer's own (cursor position,
// colours, cursor shape and visibility, clearing the screen), each with values it can make;
// every other byte is text, valid UTF-8 without a C0 or C1 control character. So no byte of a
// file ever reaches the terminal as a control sequence. The help page is drawn whole, as after
// a resize; the menus start on a cleared terminal; every other frame is drawn as the changes
// to the one before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/menu.h"
#include "app/program_reset.h"
#include "core/ledger_page.h"
#include "core/menu_file.h"
#include "settings/settings.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/platform/keyboard.h"
#include "ui/platform/terminal.h"

namespace {

using namespace zumoka;

void check(bool condition) {
  if (!condition) std::abort();
}

// The page filled from row 3 and two lines more, so that it also scrolls at its foot. Lines past
// these would only scroll off again before the frame, never reaching the terminal.
constexpr std::size_t help_lines_printed = screen_rows;

// The numbers of a parameter string "1;2;30" (empty parts read as 0); at most a few, as the
// renderer writes them.
struct Parameters {
  static constexpr std::size_t most = 8;
  int numbers[most] = {};
  std::size_t count = 1;
};
Parameters parameters_of(std::string_view text) {
  Parameters p;
  for (char c : text) {
    if (c == ';') {
      check(p.count < Parameters::most);
      ++p.count;
    } else {
      check(c >= '0' && c <= '9');
      int& number = p.numbers[p.count - 1];
      number = number * 10 + (c - '0');
      check(number < 100000);
    }
  }
  return p;
}

bool colour_code(int code) {
  switch (code) {
    case 0: case 4: case 7: case 24: case 27: case 53: case 55: return true;
    default: return (code >= 30 && code <= 37) || (code >= 40 && code <= 47);
  }
}

// One control sequence at `at` (an ESC): it must be one the renderer writes. Returns its end.
std::size_t checked_sequence(std::string_view out, std::size_t at) {
  check(at + 2 < out.size() && out[at + 1] == '[');
  std::size_t end = at + 2;
  const bool private_mode = out[end] == '?';
  if (private_mode) ++end;
  const std::size_t first = end;
  while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';')) ++end;
  check(end < out.size());
  const std::string_view parameters = out.substr(first, end - first);
  const char final_byte = out[end];
  if (private_mode) {
    check(final_byte == 'h' || final_byte == 'l');
    check(parameters == "25" || parameters == "7" || parameters == "1049");
    return end + 1;
  }
  if (final_byte == ' ') {  // cursor shape: "ESC [ n SP q"
    check(end + 1 < out.size() && out[end + 1] == 'q');
    check(parameters == "0" || parameters == "2" || parameters == "4");
    return end + 2;
  }
  const Parameters p = parameters_of(parameters);
  switch (final_byte) {
    case 'H':
      check(parameters.empty() || (p.count == 2 && p.numbers[0] >= 1 && p.numbers[0] <= screen_rows &&
                                   p.numbers[1] >= 1 && p.numbers[1] <= screen_columns));
      break;
    case 'm':
      for (std::size_t i = 0; i < p.count; ++i) check(colour_code(p.numbers[i]));
      break;
    case 'J': check(parameters == "2"); break;
    default: check(false);
  }
  return end + 1;
}

// One UTF-8 character at `at`: well formed, shortest form, no control character. Its end.
std::size_t checked_character(std::string_view out, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(out[i]); };
  const unsigned char lead = byte(at);
  check(lead >= 0x20 && lead != 0x7F);
  if (lead < 0x80) return at + 1;
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  check(length != 0 && lead <= 0xF4 && at + length <= out.size());
  char32_t cp = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
  for (std::size_t i = 1; i < length; ++i) {
    check((byte(at + i) & 0xC0) == 0x80);
    cp = (cp << 6) | (byte(at + i) & 0x3F);
  }
  check(cp >= (length == 2 ? 0x80u : length == 3 ? 0x800u : 0x10000u) && cp <= 0x10FFFF);
  check(!(cp >= 0xD800 && cp <= 0xDFFF));
  check(!(cp >= 0x80 && cp <= 0x9F));  // C1 controls
  return at + length;
}

void check_terminal_bytes(std::string_view out) {
  for (std::size_t at = 0; at < out.size();) {
    const auto byte = static_cast<unsigned char>(out[at]);
    if (byte >= 0x20 && byte < 0x7F) {  // most of a frame: printable ASCII, read as it stands
      ++at;
      continue;
    }
    at = byte == 0x1B ? checked_sequence(out, at) : checked_character(out, at);
  }
}

// Shows the model as the terminal would: every frame rendered from the one before, or whole
// after resized().
struct CheckedTerminal : ConsoleBackend {
  std::optional<Screen> last;
  void present(const Screen& model) override {
    check_terminal_bytes(last ? render_changes(*last, model) : render_full(model));
    last = model;
  }
  void bell() override {}
  void resized() override { last.reset(); }
  // The terminal was cleared: it shows the blank console.
  void shows_blank() { last = Screen{}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines =
      split_text_lines(std::string_view(reinterpret_cast<const char*>(data), size));
  static CheckedTerminal terminal;
  terminal.resized();
  reset_settings();
  reset_program();
  copy_settings_to_toolkit();
  apply_display_mode();
  reset_console();
  set_console_backend(&terminal);

  // The help page: a title, then the file's lines printed from row 3 as they are.
  show_title("[ﾍﾙﾌﾟ表示 1/2]"_sj);
  place_cursor(3, 1);
  for (std::size_t i = 0; i < lines.size() && i < help_lines_printed; ++i) print_line(lines[i]);
  refresh_screen();

  // The same lines as the menu file, every menu that opens walked through.
  menu_tables = MenuTables();
  parse_menu_lines(lines, menu_tables);
  reset_console();
  terminal.shows_blank();
  for (int menu = 1; menu <= menu_count; ++menu) {
    use_scripted_input("{DOWN}{ROLLUP}{ESC}");
    try {
      open_menu(menu);
    } catch (const ScriptExhausted&) {
    }
  }
  set_console_backend(nullptr);
  return 0;
}
