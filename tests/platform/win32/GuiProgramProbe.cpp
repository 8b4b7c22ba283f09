// A program built for the window (GUI subsystem), as quovix.exe is:
//   console MARKER  takes its parent's console, writes "MARKER-out" to standard output and
//                   "MARKER-err" to standard error, and ends with 3 when it attached to a
//                   console, 4 when it did not;
//   log FILE        copies standard error into the log FILE (as the window does), writes a
//                   line there and ends with 0 (1 when the copy could not start).
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ParentConsole.h"
#include "rt/RTLog.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "console") == 0) {
    TParentConsole console;
    std::printf("%s-out\n", argv[2]);
    std::fprintf(stderr, "%s-err\n", argv[2]);
    std::fflush(nullptr);
    return console.Attached() ? 3 : 4;
  }
  if (argc == 3 && std::strcmp(argv[1], "log") == 0) {
    TRTLog log(argv[2]);
    TRTStderrTee tee(log);
    std::string why;
    if (!tee.Start(why)) return 1;
    std::fprintf(stderr, "quovix: a line from a program without a console\n");
    tee.Drain();
    return 0;
  }
  return 2;
}
