// Reading ZUMOKA.CFG for a run: the settings first, then the data files take their names from
// them, so that the book opens the files the configuration names.
#include "book/book_configuration.h"

#include "book/data_files.h"
#include "settings/configuration.h"
#include "settings/settings.h"
#include "ui/message_box.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/screen_rows.h"

namespace zumoka {

void read_configuration_from(TextChannel& channel) {
  read_settings_from(channel);
  take_file_names_from_settings();
}

bool read_configuration_file() {
  TextChannel channel = open_text_channel(configuration_file);
  read_configuration_from(channel);
  settings.configuration_unreadable = !channel.open && exists_unreadable(configuration_file);
  return !settings.configuration_unreadable;
}

void read_configuration() {
  show_message_line("11環境設定ﾌｧｲﾙ読込み中"_sj, screen_row::title, 7, 1);
  read_configuration_file();
  apply_display_mode();
  clear_rows(screen_row::title, screen_row::title);
  if (settings.configuration_unreadable)
    show_confirm_box(unreadable_file_message(configuration_file), screen_row::title);
}

}  // namespace zumoka
