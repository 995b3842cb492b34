// The printer as a byte stream: CP932 bytes with CR LF line ends and form feeds (12).
//
// Where the bytes go is chosen when the stream is opened: a device or file path, or a command
// that takes them on its standard input. Printing writes through this and nothing else.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zumoka {

struct PrinterStream {
  virtual ~PrinterStream() = default;
  virtual bool write(std::string_view bytes) = 0;  // false once the destination failed
  virtual bool close() = 0;                        // false when the bytes did not all arrive
};

// A stream into a file or device; `append` adds to an existing file, otherwise it is replaced.
// The path is a CP932 name. nullptr when it cannot be opened for writing.
std::unique_ptr<PrinterStream> open_printer_path(std::string_view path, bool append);
// A stream into the standard input of a shell command (such as "lp"). nullptr when the command
// cannot be started; close() is false when it ends with a status other than 0.
std::unique_ptr<PrinterStream> open_printer_command(std::string_view command);

}  // namespace zumoka
