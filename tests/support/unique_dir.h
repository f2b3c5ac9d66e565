// A scratch folder of this test process alone: ctest runs tests of one program
// in parallel processes, so fixed file names in the shared temporary folder
// would let one test overwrite another's files.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testsupport {

inline std::string UniqueTestDir() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "torvane-test-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) + "/" : std::string("/tmp/");
  }();
  return dir;
}

}  // namespace testsupport
