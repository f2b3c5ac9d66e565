// The asset generator's registry: every family of data files registers one
// generator, run by `assetgen all DIR` or by name (`assetgen NAME DIR`).
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct Generator {
  std::string name;                       // command-line name, e.g. "sprites"
  std::string description;                // one line for --help
  int (*run)(const std::string& outDir);  // 0 on success; prints its own errors
};

// Registers a generator; use from a static initialiser in the generator's file:
//   static const bool registered = assetgen::Register({"music", "...", &RunMusic});
bool Register(const Generator& generator);
const std::vector<Generator>& Generators();

}  // namespace assetgen
