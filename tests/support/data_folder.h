// The generated data folder of the build, and folders made from it: working
// inside a folder for a while, and a folder holding the data files as copies
// or as links.
#pragma once

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "state/data_files.h"

namespace testsupport {

// The folder the build generated the data into (TORVANE_DATA_DIR).
std::filesystem::path DataFolder();

// Works in `folder` for the lifetime of the object; the working folder it
// found comes back afterwards. Ok() is false when the folder could not be
// entered (the working folder is then unchanged).
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder);
  ~InFolder();
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  bool Ok() const { return ok_; }

 private:
  std::filesystem::path previous_;
  bool ok_ = false;
};

// Runs `f` inside `folder` (see InFolder); false, without running it, when
// the folder cannot be entered.
template <typename F>
bool RunInFolder(const std::filesystem::path& folder, F&& f) {
  InFolder in(folder);
  if (!in.Ok()) return false;
  f();
  return true;
}

enum class DataFiles {
  Copies,  // each file copied: the game may change it
  Links,   // symbolic links to the data folder's files: nothing copied
};

// Puts every file of the data folder into `folder` (which must exist), but
// those named in `leftOut` and the hidden ones (a leading dot). False with
// `error` set when a file could not be put there.
bool AddDataFiles(const std::filesystem::path& folder, DataFiles how, const std::vector<std::string>& leftOut = {},
                  std::string* error = nullptr);

// The sprite files the game will not start without.
inline const std::vector<std::string> kSpriteFiles(std::begin(torvane::kSpriteFiles), std::end(torvane::kSpriteFiles));

// Puts only the named files of the data folder into `folder`, as AddDataFiles
// does.
bool AddNamedDataFiles(const std::filesystem::path& folder, DataFiles how, const std::vector<std::string>& names,
                       std::string* error = nullptr);

}  // namespace testsupport
