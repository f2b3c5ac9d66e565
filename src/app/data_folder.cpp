#include "app/data_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "state/settings.h"

namespace torvane {
namespace fs = std::filesystem;

namespace {

bool IsSettingsFile(const std::string& name) {
  // The files that belong to the player: copied once, then kept.
  for (const char* s : kUserSettingsFiles)
    if (name == s) return true;
  return false;
}

std::string Describe(const fs::path& path, const std::error_code& ec) { return path.string() + ": " + ec.message(); }

std::string Describe(const fs::path& path, int err) { return path.string() + ": " + std::strerror(err); }

// A name beside `path` for a temporary file of this call alone: first starts
// running at once never meet in each other's temporary files.
fs::path TemporaryBeside(const fs::path& path, const char* kind) {
  static std::atomic<unsigned> calls{0};
  return path.string() + "." + kind + "." + std::to_string(::getpid()) + "." + std::to_string(calls++);
}

// Copies the file `from` to the new file `to`, on the disk when it returns
// true; false with errno set (the system's reason, "No space left on device")
// when it cannot. A copy that failed may be left half-written.
bool CopyToNewFile(const fs::path& from, const fs::path& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // The installed defaults may be read-only; the player's copy is theirs to save.
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  bool ok = out >= 0;
  char buffer[16384];
  while (ok) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < got;) {
      errno = ENOSPC;  // a write that takes nothing: the disk is full
      const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
      ok = put > 0;
      done += ok ? put : 0;
    }
  }
  ok = ok && ::fsync(out) == 0;
  const int err = errno;
  ::close(in);
  if (out >= 0 && ::close(out) != 0 && ok) return false;
  errno = err;
  return ok;
}

// Copies `from` to `to` unless `to` exists. The copy is written to a
// temporary name and linked into place, so a half-copied file never takes the
// place of a default, and a file the player (or another start) made meanwhile
// is never replaced. A copy that fails (a full disk) leaves nothing behind.
bool CopyIfMissing(const fs::path& from, const fs::path& to, std::string* error) {
  std::error_code ec;
  if (fs::symlink_status(to, ec).type() != fs::file_type::not_found) return true;
  const fs::path temp = TemporaryBeside(to, "default");
  fs::remove(temp, ec);  // left by a start that died, whose number this one has
  if (!CopyToNewFile(from, temp)) {
    *error = "copying " + Describe(from, errno);
    fs::remove(temp, ec);
    return false;
  }
  const bool linked = ::link(temp.c_str(), to.c_str()) == 0;
  const int err = errno;
  fs::remove(temp, ec);
  // Another start may have put its copy there first: one is as good as the other.
  if (!linked && err != EEXIST) {
    *error = Describe(to, err);
    return false;
  }
  return true;
}

// Makes `link` a symbolic link to `target`, replacing a link that points
// elsewhere (by renaming a fresh link over it). Anything that is not a link
// is the player's and stays.
bool LinkTo(const fs::path& target, const fs::path& link, std::string* error) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(link, ec);
  if (status.type() == fs::file_type::symlink) {
    if (fs::read_symlink(link, ec) == target && !ec) return true;
  } else if (status.type() != fs::file_type::not_found) {
    return true;
  }
  const fs::path temp = TemporaryBeside(link, "link");
  fs::remove(temp, ec);
  fs::create_symlink(target, temp, ec);
  if (ec) {
    *error = Describe(temp, ec);
    return false;
  }
  fs::rename(temp, link, ec);
  if (ec) {
    *error = Describe(link, ec);
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

// Removes the links in `user` that point into `install` at something that is
// no longer there (a file an update of the game dropped).
void RemoveStaleLinks(const fs::path& install, const fs::path& user) {
  std::error_code ec;
  for (fs::directory_iterator it(user, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_symlink(ec)) continue;
    const fs::path target = fs::read_symlink(it->path(), ec);
    if (ec || target.parent_path() != install) continue;
    if (fs::symlink_status(target, ec).type() == fs::file_type::not_found) fs::remove(it->path(), ec);
  }
}

fs::path Absolute(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  return ec ? fs::path(path) : absolute;
}

void MakeAbsolute(std::string* path) {
  if (!path->empty()) *path = Absolute(*path).string();
}

// Works in the install itself. The game saves nothing there, even where it
// could (run as root): the install is the same for every player, and an
// update would overwrite it.
void RunInInstall(const fs::path& install) {
  RefuseSaving("the game runs in its installed folder " + install.string() + " and saves nothing there");
  if (::chdir(install.c_str()) != 0) std::fprintf(stderr, "torvane: cannot enter %s\n", install.c_str());
}

}  // namespace

bool HoldsGameData(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(folder / kLandscapeFile, ec) && fs::is_regular_file(folder / kSoundBankFile, ec);
}

std::optional<fs::path> InstalledDataFolder(const fs::path& exe) {
  if (exe.empty()) return std::nullopt;
  const fs::path share = (exe.parent_path().parent_path() / "share" / "torvane").lexically_normal();
  if (!HoldsGameData(share)) return std::nullopt;
  return share;
}

std::optional<fs::path> UserDataFolder(const char* xdgDataHome, const char* home) {
  // A relative XDG_DATA_HOME is to be ignored.
  if (xdgDataHome && xdgDataHome[0] == '/') return fs::path(xdgDataHome) / "torvane";
  if (home && home[0] == '/') return fs::path(home) / ".local" / "share" / "torvane";
  return std::nullopt;
}

bool PrepareUserDataFolder(const fs::path& install, const fs::path& user, std::string* error) {
  std::error_code ec;
  // Another start making it at the same moment is no failure: what counts is
  // that the folder is there.
  std::error_code made;
  fs::create_directories(user, made);
  if (!fs::is_directory(user, ec)) {
    *error = Describe(user, made ? made : ec ? ec : std::make_error_code(std::errc::not_a_directory));
    return false;
  }
  if (::access(user.c_str(), W_OK | X_OK) != 0) {
    *error = Describe(user, errno);
    return false;
  }
  bool ok = true;
  for (fs::directory_iterator it(install, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool done =
        IsSettingsFile(name) ? CopyIfMissing(it->path(), user / name, error) : LinkTo(it->path(), user / name, error);
    ok = ok && done;
  }
  if (ec) {
    *error = Describe(install, ec);
    return false;
  }
  RemoveStaleLinks(install, user);
  return ok;
}

void EnterUserDataFolder(CommandLine& cl) {
  if (!cl.dataDir.empty() || HoldsGameData(".")) return;
  std::error_code ec;
  const auto install = InstalledDataFolder(fs::read_symlink("/proc/self/exe", ec));
  if (!install) return;
  // The files named on the command line are where the player was.
  for (std::string* path :
       {&cl.inputScript, &cl.recordPath, &cl.replayPath, &cl.dumpStatePath, &cl.summaryPath, &cl.audioOutPath})
    MakeAbsolute(path);
  for (Shot& shot : cl.shots) MakeAbsolute(&shot.path);
  const auto user = UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!user) {
    std::fprintf(stderr, "torvane: no HOME: the game runs in %s and cannot save its settings\n", install->c_str());
    RunInInstall(*install);
    return;
  }
  std::string error;
  if (!PrepareUserDataFolder(*install, *user, &error))
    std::fprintf(stderr, "torvane: preparing %s: %s\n", user->c_str(), error.c_str());
  if (!HoldsGameData(*user)) {
    // Without its links the player's folder is no place to play: run in the
    // install itself.
    std::fprintf(stderr, "torvane: the game runs in %s and cannot save its settings\n", install->c_str());
    RunInInstall(*install);
    return;
  }
  if (::chdir(user->c_str()) != 0)
    std::fprintf(stderr, "torvane: cannot enter %s: %s\n", user->c_str(), std::strerror(errno));
}

}  // namespace torvane
