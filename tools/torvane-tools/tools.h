// torvane-tools: one command per data format, each registering itself.
#pragma once

#include <string>
#include <vector>

namespace tools {

struct Command {
  std::string name;                                  // "spr", "level", "bank"
  std::string usage;                                 // lines for --help
  int (*run)(const std::vector<std::string>& args);  // args after the name
};

bool Register(const Command& command);
const std::vector<Command>& Commands();

}  // namespace tools
