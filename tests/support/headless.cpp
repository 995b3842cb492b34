// The clean headless screen shared by the screen tests; see headless.h.
#include "support/headless.h"

#include <stdexcept>

#include "app/program_reset.h"
#include "settings/settings.h"
#include "ui/field_editor.h"
#include "ui/input_front_end.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/keyboard.h"

namespace zumoka::testing {

// Runs screens without a terminal, on keys taken from a script. type_keys and type_ahead each
// replace the whole script and differ in the flag that says whether the keys count as typed
// already. The end of the script stops a screen by an exception, which run_and_stay expects.
void reset_headless() {
  set_console_backend(nullptr);
  set_script_type_ahead(false);
  use_scripted_input("");
  reset_program();
}

void type_keys(std::string_view script) {
  set_script_type_ahead(false);
  use_scripted_input(script);
}

void run_and_stay(void (*screen)(), std::string_view script) {
  type_keys(script);
  // The exception leaves the screen function midway, so list windows it had open are still
  // registered and are reset next.
  EXPECT_THROW(screen(), ScriptExhausted);
  reset_list_windows();
}

void type_ahead(std::string_view script) {
  use_scripted_input(script);
  set_script_type_ahead(true);
}

std::string sj(std::string_view utf8_text) {
  auto converted = utf8_to_cp932(utf8_text);
  if (!converted) throw std::invalid_argument("fixture text not in CP932");
  return *converted;
}

std::string utf8(std::string_view cp932) { return cp932_to_utf8(cp932); }

void HeadlessTest::SetUp() { reset_headless(); }

void HeadlessTest::TearDown() {
  set_script_type_ahead(false);
  use_scripted_input("");
}

}  // namespace zumoka::testing
