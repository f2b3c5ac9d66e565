#include "state/settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

#include "platform/codepage.h"
#include "platform/display.h"
#include "platform/files.h"
#include "state/data_files.h"
#include "state/game_state.h"

namespace torvane {

uint8_t SavedScreenMode = 1;

namespace {

// The settings files are a few hundred bytes (a name may be long, but the
// setup cuts names at 13 letters); anything far larger, or anything but a
// regular file, is read as a missing file.
constexpr size_t kMaxSettingsFileBytes = 16u << 20;

// The message of a settings file that could not be opened (or saved).
std::string NoOpen(const char* file) { return std::string("no open ") + file; }

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path) {
  plat::FileRead read = plat::ReadRegularFile(path, kMaxSettingsFileBytes);
  if (read.status != plat::FileReadStatus::Ok) return std::nullopt;
  return std::move(read.bytes);
}

// Reads little-endian fields one by one; a field the data ends inside of is
// not read, and every later read fails too.
// The game speed byte gives FrameScale = speed / 100 - 0.5: 150 is normal
// speed; at 50 nothing would move any more.
constexpr uint8_t kNormalSpeed = 150;
constexpr uint8_t kStillSpeed = 50;

class FieldReader {
 public:
  explicit FieldReader(const std::vector<uint8_t>& data) : data_(data) {}
  bool U8(uint8_t* v) {
    if (!Has(1)) return false;
    *v = data_[pos_++];
    return true;
  }
  bool U16(uint16_t* v) {
    if (!Has(2)) return false;
    *v = static_cast<uint16_t>(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return true;
  }
  bool String(std::string* s) {
    if (failed_) return false;
    auto text = ReadArchiveString(data_, &pos_);
    if (!text) return Fail();
    *s = std::move(*text);
    return true;
  }

 private:
  bool Has(size_t n) {
    if (failed_ || data_.size() - pos_ < n) return Fail();
    return true;
  }
  bool Fail() {
    failed_ = true;
    return false;
  }
  const std::vector<uint8_t>& data_;
  size_t pos_ = 0;
  bool failed_ = false;
};

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Settings a game needs to be playable when "game.ini" is missing: 640 x 480,
// normal speed, wind and weather on.
void SetPlayableGameDefaults() {
  game.ScreenMode = 1;
  ScreenSizeForMode(1, &game.W, &game.H);
  game.WeatherEnabled = 1;
  game.WindEnabled = 1;
  game.GameSpeed = kNormalSpeed;
  game.FrameScale = 1.0f;
}

}  // namespace

void AppendArchiveString(std::vector<uint8_t>& out, const std::string& text) {
  const size_t n = text.size();
  if (n < 255) {
    out.push_back(static_cast<uint8_t>(n));
  } else if (n < 65534) {
    out.push_back(0xFF);
    PutU16(out, static_cast<uint16_t>(n));
  } else {
    out.push_back(0xFF);
    PutU16(out, 0xFFFF);
    PutU32(out, static_cast<uint32_t>(n));
  }
  out.insert(out.end(), text.begin(), text.end());
}

std::optional<std::string> ReadArchiveString(const std::vector<uint8_t>& data, size_t* pos) {
  size_t p = *pos;
  auto left = [&](size_t n) { return p <= data.size() && data.size() - p >= n; };
  if (!left(1)) return std::nullopt;
  uint64_t length = data[p++];
  if (length == 0xFF) {
    if (!left(2)) return std::nullopt;
    length = data[p] | data[p + 1] << 8;
    p += 2;
    if (length == 0xFFFF) {
      if (!left(4)) return std::nullopt;
      length = static_cast<uint32_t>(data[p] | data[p + 1] << 8 | data[p + 2] << 16) |
               static_cast<uint32_t>(data[p + 3]) << 24;
      p += 4;
    }
  }
  // A length the file cannot hold means the string was cut off.
  if (!left(length)) return std::nullopt;
  std::string text(data.begin() + static_cast<ptrdiff_t>(p), data.begin() + static_cast<ptrdiff_t>(p + length));
  *pos = p + length;
  return text;
}

namespace {

// Opens and locks the temporary file `temp` for writing. Two copies of the
// game sharing a folder may save the same file at once: each holds the lock
// on the temporary file while it writes and renames it, and a writer that got
// the lock only after the file it opened was renamed into place (it is then
// the live file) lets go of it and opens a fresh one. -1 when it cannot open.
int OpenLockedTemp(const std::string& temp) {
  for (;;) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    // A file system without locks: write unlocked, as a lone writer would.
    if (::flock(fd, LOCK_EX) != 0) return fd;
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) == 0 && ::stat(temp.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      return fd;
    ::close(fd);
  }
}

std::mutex refusalMutex;
std::optional<std::string> refusal;  // why nothing is saved, while it is not

std::optional<std::string> SavingRefusal() {
  std::lock_guard lock(refusalMutex);
  return refusal;
}

}  // namespace

void RefuseSaving(std::optional<std::string> why) {
  std::lock_guard lock(refusalMutex);
  refusal = std::move(why);
}

bool SaveFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* reason) {
  if (auto why = SavingRefusal()) {
    if (reason) *reason = *why;
    return false;
  }
  // The first failing call's reason, as the system words it.
  int failure = 0;
  auto check = [&failure](bool ok) {
    if (!ok && failure == 0) failure = errno != 0 ? errno : EIO;
    return ok;
  };
  const std::string temp = path + ".tmp";
  errno = 0;
  const int fd = OpenLockedTemp(temp);
  if (!check(fd >= 0)) {
    if (reason) *reason = std::strerror(failure);
    return false;
  }
  // A temporary file left by a writer that died is reused from its start.
  bool ok = check(::ftruncate(fd, 0) == 0);
  size_t done = 0;
  while (ok && done < bytes.size()) {
    errno = ENOSPC;  // a write that takes nothing: the disk is full
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (!check(n > 0)) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  ok = ok && check(::fsync(fd) == 0);
  // Renamed while still locked, so no other writer can be writing into it.
  if (ok) ok = check(std::rename(temp.c_str(), path.c_str()) == 0);
  if (!ok) std::remove(temp.c_str());
  ok = check(::close(fd) == 0) && ok;
  if (!ok && reason) *reason = std::strerror(failure);
  return ok;
}

namespace {

// "game.ini" is eight bytes: the screen mode (0-3), six switches (any value
// but 0 is on) and the game speed. A file too short for them, or with a screen
// mode the game does not have, is damaged and read as a missing one.
constexpr size_t kGameSettingsBytes = 8;
constexpr uint8_t kLastScreenMode = 3;

bool PlausibleGameSettings(const std::vector<uint8_t>& data) {
  return data.size() >= kGameSettingsBytes && data[0] <= kLastScreenMode;
}

}  // namespace

bool designsRemembered = false;
std::optional<std::optional<std::vector<uint8_t>>> sharedGameSettings;

void ReadGameSettings() {
  auto data = sharedGameSettings ? *sharedGameSettings : ReadWholeFile(kGameSettingsFile);
  if (!data || !PlausibleGameSettings(*data)) {
    if (data) WriteLogUtf8(std::string(kGameSettingsFile) + " is damaged: read as missing");
    plat::ShowMessage(NoOpen(kGameSettingsFile));
    SetPlayableGameDefaults();
    SavedScreenMode = game.ScreenMode;
    return;
  }
  FieldReader r(*data);
  if (r.U8(&game.ScreenMode)) ScreenSizeForMode(game.ScreenMode, &game.W, &game.H);
  SavedScreenMode = game.ScreenMode;
  r.U8(&game.SkipRetraceWait);
  r.U8(&game.NoRefreshWarning);
  r.U8(&game.WeatherEnabled);
  r.U8(&game.WindEnabled);
  r.U8(&game.DoubleDraw);
  r.U8(&game.PlainSky);
  uint8_t speed = game.GameSpeed;
  r.U8(&speed);
  char text[96];
  if (speed <= kStillSpeed) {
    std::snprintf(text, sizeof text, "%s: game speed %u cannot be played, normal speed instead", kGameSettingsFile,
                  static_cast<unsigned>(speed));
    WriteLogUtf8(text);
  }
  SetGameSpeed(speed);
  std::snprintf(text, sizeof text, "скорость игры: %f", static_cast<double>(game.FrameScale));
  WriteLogUtf8(text);
}

void SetGameSpeed(uint8_t speed) {
  if (speed > kStillSpeed) {
    game.GameSpeed = speed;
    game.FrameScale = static_cast<float>(speed) / 100.0f - 0.5f;
  } else {
    // Speed 50 would stop every movement and below it things would move
    // backwards: play at normal speed, as without the file.
    game.GameSpeed = kNormalSpeed;
    game.FrameScale = 1.0f;
  }
}

bool SaveGameSettings() {
  const std::vector<uint8_t> bytes = {SavedScreenMode,     game.SkipRetraceWait, game.NoRefreshWarning,
                                      game.WeatherEnabled, game.WindEnabled,     game.DoubleDraw,
                                      game.PlainSky,       game.GameSpeed};
  std::string reason;
  if (SaveFileAtomically(kGameSettingsFile, bytes, &reason)) return true;
  plat::ShowMessage(std::string("no save ") + kGameSettingsFile + ": " + reason);
  return false;
}

void ReadMusicSettings() {
  // Three volumes; a shorter file is damaged and read as a missing one.
  auto data = ReadWholeFile(kMusicSettingsFile);
  if (!data || data->size() < 3) {
    plat::ShowMessage(NoOpen(kMusicSettingsFile));
    return;
  }
  FieldReader r(*data);
  uint8_t b = 0;
  if (r.U8(&b)) game.EffectsVolume = b * 100;
  if (r.U8(&b)) game.MusicVolume = b;
  if (r.U8(&b)) game.AmbientVolume = b * 100;
}

void ReadPlayerList() {
  auto data = ReadWholeFile(kPlayerNamesFile);
  if (!data) {
    plat::ShowMessage(NoOpen(kPlayerNamesFile));
    return;
  }
  FieldReader r(*data);
  designsRemembered = false;
  for (PlayerSlot& p : game.players) {
    std::string name;
    uint16_t v = 0;
    if (!r.String(&name)) return;
    p.name = name;
    if (!r.U16(&v)) return;
    p.isComputer = static_cast<int16_t>(v);
    if (!r.U16(&v)) return;
    p.difficulty = static_cast<int16_t>(v);
  }
  // The castle designs follow the five records in files this game wrote; an
  // older file ends before them. A design out of range keeps the default.
  for (PlayerSlot& p : game.players) {
    uint16_t v = 0;
    if (!r.U16(&v)) return;
    if (v < kCastleDesigns) p.castleDesign = static_cast<int16_t>(v);
    designsRemembered = true;
  }
}

void SaveMusicSettings() {
  const std::vector<uint8_t> bytes = {static_cast<uint8_t>(game.EffectsVolume / 100),
                                      static_cast<uint8_t>(game.MusicVolume),
                                      static_cast<uint8_t>(game.AmbientVolume / 100)};
  std::string reason;
  if (!SaveFileAtomically(kMusicSettingsFile, bytes, &reason))
    plat::ShowMessage(NoOpen(kMusicSettingsFile) + ": " + reason);
}

void SavePlayerList() {
  std::vector<uint8_t> bytes;
  for (const PlayerSlot& p : game.players) {
    AppendArchiveString(bytes, p.name);
    PutU16(bytes, static_cast<uint16_t>(p.isComputer));
    PutU16(bytes, static_cast<uint16_t>(p.difficulty));
  }
  for (const PlayerSlot& p : game.players) PutU16(bytes, static_cast<uint16_t>(p.castleDesign));
  designsRemembered = true;
  std::string reason;
  if (!SaveFileAtomically(kPlayerNamesFile, bytes, &reason))
    plat::ShowMessage(NoOpen(kPlayerNamesFile) + ": " + reason);
}

void WriteLog(const std::string& cp1251Message) {
  if (!game.DebugLog || SavingRefusal()) return;
  std::FILE* f = std::fopen("log.txt", "ab");
  if (!f) {
    plat::ShowMessage("no save log.txt");
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, " %2i:%2i:%2i ", utc.tm_hour, utc.tm_min, utc.tm_sec);
  std::vector<uint8_t> entry;
  AppendArchiveString(entry, stamp + cp1251Message + "\r\n");
  std::fwrite(entry.data(), 1, entry.size(), f);
  std::fclose(f);
}

void WriteLogUtf8(const std::string& utf8Message) {
  if (!game.DebugLog) return;
  WriteLog(plat::Utf8ToCp1251(utf8Message));
}

void ReportMissingOptionalData(const std::string& utf8Text) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  {
    std::lock_guard lock(mutex);
    if (!reported.insert(utf8Text).second) return;
  }
  std::fprintf(stderr, "torvane: %s\n", utf8Text.c_str());
  WriteLogUtf8(utf8Text);
}

}  // namespace torvane
