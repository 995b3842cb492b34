// DISPLAY, the kind of display the palette, the bars and the title follow: "COLOR", "MONO", or
// any other text, which is neither (a display of white on black). The settings and the
// toolkit's copy of it hold the same typed value.
#pragma once

#include "ui/setting_value.h"

namespace zumoka {

enum class DisplayMode { colour, mono, other };
inline constexpr SettingWords<DisplayMode, 2> display_words{
    {{{"COLOR", DisplayMode::colour}, {"MONO", DisplayMode::mono}}}, DisplayMode::other};
using DisplaySetting = SettingValue<display_words>;

}  // namespace zumoka
