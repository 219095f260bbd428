// Opens the program's window and prints every key code the keyboard service reads, one a
// line, until Esc. The window smoke test drives it with real X key presses.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/options.h"
#include "platform/video/graph.h"

int main(int argc, char** argv) {
  platform::Options options;
  std::string message;
  if (platform::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), options,
                                 message) != platform::CommandLine::Run) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 2;
  }
  if (int code = platform::StartMachine(options); code != 0) return code;
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    uint8_t c = ReadKey();
    std::printf("%u\n", c);
    std::fflush(stdout);
    if (c == 27) break;
  }
  platform::StopMachine(0);
}
