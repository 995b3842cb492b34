// One-row messages, the yes/no question, wait and confirmation boxes, titles, frames, the
// colour palette chosen by DISPLAY.
//
// Coded texts begin with a two-character layout code: "10" left, "01" right, "11" centred
// (halves rounded to even); any other code prints nothing in a message line. Rows are 1..25;
// texts are CP932. These keep no state beyond `palette`, `frame_colours` and the copies of the
// two settings they follow.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ui/display_setting.h"

namespace zumoka {

// The toolkit's copies of the settings DISPLAY and ALARM (true when "ON"). The settings module
// keeps them equal to the settings whenever those change (copy_settings_to_toolkit); the
// toolkit never reads the settings themselves.
extern DisplaySetting display_mode;
extern bool alarm_on;

// palette[0..7] by DISPLAY: COLOR 0-7; MONO 0,3,3,3,3,3,6,7; other 0,7,7,...
extern std::array<int, 8> palette;
// top fg, top bg, bottom fg, bottom bg, edge fg, edge bg, item fg, item bg, cursor fg, cursor bg.
extern std::array<int, 10> frame_colours;

// The 80-column line a coded text makes ("" for an unknown code).
std::string layout_message_line(std::string_view coded_text);
// The w-column frame line a coded text makes (the body unchanged for an unknown code).
std::string layout_frame_line(std::string_view coded_text, int width);

void show_message_line(std::string_view coded_text, int row, int fg, int bg);
void alarm_beep();
// The yes/no box: RET answers yes, ESC no; keys typed ahead count as answers.
enum class Answer { yes, no };
Answer ask_yes_no(std::string_view question, int row);
// The bytes of a question that fit one 80-column row beside the yes/no box's "[ " and its
// " RET:はい ESC:いいえ ]" (24 bytes).
inline constexpr int yes_no_question_width = 56;
void show_wait_box(std::string_view text, int row);
void show_confirm_box(std::string_view text, int row);
void show_title(std::string_view title);
void clear_rows(int first, int last);
void apply_display_mode();
void set_frame_colours(const std::array<int, 10>& colours);
void draw_frame(int top, int left, int bottom, int right, std::string_view top_text,
                std::string_view bottom_text);

}  // namespace zumoka
