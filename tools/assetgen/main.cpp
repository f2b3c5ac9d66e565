/*
 * Runs one named asset generator, or all of them, against an output folder. Generators register
 * themselves while static objects are initialised; main then sorts a copy of the list by name, so
 * the run order does not depend on link order, and stops at the first failure, returning that
 * generator's code.
 */
#include <algorithm>
#include <cstdio>
#include <string>

#include "assetgen.h"

namespace assetgen {

// The list is built on first use, so a registration from another source file's initialiser finds
// it ready whichever file is initialised first.
std::vector<Generator>& Registry() {
  static std::vector<Generator> generators;
  return generators;
}

bool Register(const Generator& generator) {
  Registry().push_back(generator);
  return true;
}

const std::vector<Generator>& Generators() { return Registry(); }

}  // namespace assetgen

namespace {

void Usage() {
  std::fprintf(stderr, "usage: assetgen all|NAME OUTDIR\n\ngenerators:\n");
  auto gens = assetgen::Generators();
  std::sort(gens.begin(), gens.end(), [](auto& a, auto& b) { return a.name < b.name; });
  for (const auto& g : gens) std::fprintf(stderr, "  %-10s %s\n", g.name.c_str(), g.description.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    Usage();
    return 2;
  }
  const std::string what = argv[1];
  const std::string outDir = argv[2];
  auto gens = assetgen::Generators();
  std::sort(gens.begin(), gens.end(), [](auto& a, auto& b) { return a.name < b.name; });
  bool found = false;
  for (const auto& g : gens) {
    if (what != "all" && what != g.name) continue;
    found = true;
    std::printf("assetgen: %s\n", g.name.c_str());
    std::fflush(stdout);
    if (int rc = g.run(outDir); rc != 0) {
      std::fprintf(stderr, "assetgen: %s failed (%d)\n", g.name.c_str(), rc);
      return rc;
    }
  }
  if (!found && what != "all") {
    Usage();
    return 2;
  }
  return 0;
}
