/*
 * Keeps the table of commands, which the tools fill during static initialisation, and runs the one
 * named first on the command line with the remaining arguments, returning its result as the exit
 * status.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "tools.h"

namespace tools {

std::vector<Command>& Registry() {
  // Created on first use, so registering works whichever source file is initialised first.
  static std::vector<Command> commands;
  return commands;
}

bool Register(const Command& command) {
  Registry().push_back(command);
  return true;
}

const std::vector<Command>& Commands() { return Registry(); }

}  // namespace tools

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty()) {
    for (const auto& c : tools::Commands()) {
      if (c.name == args[0]) return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
    }
  }
  std::fprintf(stderr, "usage: torvane-tools COMMAND ...\n");
  for (const auto& c : tools::Commands()) std::fprintf(stderr, "%s\n", c.usage.c_str());
  return 2;
}
