/*
 * Moves the whole process into a folder for a scope and fills test folders from the generated
 * data. AddNamedDataFiles turns its list of wanted names into a list of names to leave out and
 * hands the work to AddDataFiles, which stops at the first failure and keeps what it has already
 * placed. The working folder is shared by the process, so nested InFolder objects must end in
 * reverse order.
 */
#include "support/data_folder.h"

#include <algorithm>
#include <system_error>

namespace testsupport {

namespace fs = std::filesystem;

fs::path DataFolder() { return fs::path(TORVANE_DATA_DIR); }

InFolder::InFolder(const fs::path& folder) {
  std::error_code ec;
  previous_ = fs::current_path(ec);
  if (ec) return;
  fs::current_path(folder, ec);
  ok_ = !ec;
}

InFolder::~InFolder() {
  // A failed entry changed nothing, so there is nothing to put back.
  if (!ok_) return;
  std::error_code ec;
  fs::current_path(previous_, ec);
}

bool AddDataFiles(const fs::path& folder, DataFiles how, const std::vector<std::string>& leftOut, std::string* error) {
  const auto fail = [error](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  std::error_code ec;
  fs::directory_iterator files(DataFolder(), ec);
  if (ec) return fail("cannot read the data folder " + DataFolder().string() + ": " + ec.message());
  for (const auto& entry : files) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    if (std::find(leftOut.begin(), leftOut.end(), name) != leftOut.end()) continue;
    if (how == DataFiles::Copies) {
      fs::copy(entry.path(), folder / name, ec);
    } else {
      fs::create_symlink(entry.path(), folder / name, ec);
    }
    if (ec) return fail("cannot put " + name + " into " + folder.string() + ": " + ec.message());
  }
  return true;
}

bool AddNamedDataFiles(const fs::path& folder, DataFiles how, const std::vector<std::string>& names,
                       std::string* error) {
  std::vector<std::string> leftOut;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(DataFolder(), ec)) {
    const std::string name = entry.path().filename().string();
    // With files a, b and c and names holding only b, leftOut becomes a and c.
    if (std::find(names.begin(), names.end(), name) == names.end()) leftOut.push_back(name);
  }
  // An unreadable folder gives an iterator already at its end, so the loop is skipped and the
  // error surfaces here.
  if (ec) {
    if (error) *error = "cannot read the data folder " + DataFolder().string() + ": " + ec.message();
    return false;
  }
  return AddDataFiles(folder, how, leftOut, error);
}

}  // namespace testsupport
