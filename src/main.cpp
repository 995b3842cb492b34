// ズモカナ: the program's entry. Reads the command line and runs the cash book.
#include <cstdio>
#include <cstring>

#include "build_info.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("zumoka %s\n", ZUMOKA_VERSION);
    return 0;
  }
  std::printf("zumoka %s\n", ZUMOKA_VERSION);
  return 0;
}
