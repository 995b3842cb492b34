// The printer as a byte stream: CP932 bytes with CR LF line ends and form feeds (12).
//
// Where the bytes go is chosen when the stream is opened: a device or file path, or a command
// that takes them on its standard input. Printing writes through this and nothing else.
#pragma once

#include <string>
#include <string_view>

namespace zumoka {

struct PrinterStream {
  virtual ~PrinterStream() = default;
  virtual bool write(std::string_view bytes) = 0;  // false once the destination failed
  virtual bool close() = 0;                        // false when the bytes did not all arrive
};

}  // namespace zumoka
