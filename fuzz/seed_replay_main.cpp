// The fuzz targets' seeds replayed as an ordinary test, with whatever compiler builds the
// program: every file of fuzz/corpus/NAME goes once through the entry point of the target NAME,
// so that an input that once failed, kept among the seeds, can never fail again unnoticed.
//
//   zumoka-seed-replay CORPUS-FOLDER [TARGET ...]
//
// Prints one line per target (inputs, the slowest input and its time) and ends with status 0;
// a target without seeds ends with status 1; a failing input names itself on standard error
// before the program dies of it.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_targets.inc"  // the entry points, one per fuzz/*_fuzz.cpp, made by the build

namespace {

char current_input[4096] = "";

// Names the input that brought the program down, with async-signal-safe calls only.
void name_failing_input(int signal_number) {
  const char prefix[] = "\nzumoka-seed-replay: the input that failed: ";
  (void)!::write(STDERR_FILENO, prefix, sizeof prefix - 1);
  (void)!::write(STDERR_FILENO, current_input, std::strlen(current_input));
  (void)!::write(STDERR_FILENO, "\n", 1);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

std::string bytes_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zumoka-seed-replay CORPUS-FOLDER [TARGET ...]\n");
    return 2;
  }
  for (int signal_number : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(signal_number, name_failing_input);
  // Made absolute first: a target may move the working folder (the macro target works inside
  // its book folder), and the targets after it must still find their seeds.
  const std::filesystem::path corpus = std::filesystem::absolute(argv[1]);
  const std::vector<std::string> chosen(argv + 2, argv + argc);
  int status = 0;
  for (const FuzzTarget& target : fuzz_targets) {
    if (!chosen.empty() && std::find(chosen.begin(), chosen.end(), target.name) == chosen.end()) continue;
    std::vector<std::filesystem::path> inputs;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(corpus / target.name, error))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    if (inputs.empty()) {
      std::fprintf(stderr, "%s: no seeds in %s\n", target.name, (corpus / target.name).c_str());
      status = 1;
      continue;
    }
    std::sort(inputs.begin(), inputs.end());
    if (target.initialize != nullptr) {
      int count = argc;
      target.initialize(&count, &argv);
    }
    double slowest_ms = -1;
    std::string slowest;
    for (const std::filesystem::path& input : inputs) {
      std::snprintf(current_input, sizeof current_input, "%s", input.c_str());
      const std::string bytes = bytes_of(input);
      const auto start = std::chrono::steady_clock::now();
      target.one_input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (ms > slowest_ms) {
        slowest_ms = ms;
        slowest = input.filename().string();
      }
    }
    std::printf("%-24s %6zu inputs   slowest %s (%.1f ms)\n", target.name, inputs.size(), slowest.c_str(), slowest_ms);
  }
  return status;
}
