// The printer as a byte stream: CP932 bytes with CR LF line ends and form feeds (12).
//
// Where the bytes go is chosen when the stream is opened: a device or file path, a program that
// takes them on its standard input, or a job of the system's print spooler (CUPS), handed to
// its client program "lp". Programs are started with an argument list, never through a shell,
// so no setting or text can become a command. Printing writes through this and nothing else.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zumoka {

struct PrinterStream {
  virtual ~PrinterStream() = default;
  virtual bool write(std::string_view bytes) = 0;  // false once the destination failed
  virtual bool close() = 0;                        // false when the bytes did not all arrive
};

// A stream into a file or device; `append` adds to an existing file, otherwise it is replaced.
// The path is a CP932 name. nullptr when it cannot be opened for writing.
std::unique_ptr<PrinterStream> open_printer_path(std::string_view path, bool append);
// A stream into the standard input of the program argv[0] (looked up on PATH), started with
// exactly these arguments; its standard output goes nowhere and its error output is kept.
// nullptr when the program cannot be started; close() is false when it ends with a status
// other than 0.
std::unique_ptr<PrinterStream> open_printer_command(const std::vector<std::string>& argv);

// The spooler client's arguments for one job: to `queue` ("" for the system's default
// destination), `raw` to pass the bytes to the printer unchanged, `title` naming the job.
std::vector<std::string> spooler_job_arguments(std::string_view queue, bool raw, std::string_view title);
// A job of the print spooler: the bytes written reach the queue when close() is true.
// nullptr when the spooler's client is missing.
std::unique_ptr<PrinterStream> open_spooler_job(std::string_view queue, bool raw, std::string_view title);

}  // namespace zumoka
