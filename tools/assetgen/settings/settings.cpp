// Default settings files for a fresh data folder. A file that is already
// there is the player's own and is never overwritten.
#include "state/settings.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assetgen.h"
#include "state/data_files.h"

namespace {

bool WriteIfMissing(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = dir + "/" + name;
  if (std::filesystem::exists(path)) return true;
  if (!torvane::SaveFileAtomically(path, bytes)) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

int RunSettings(const std::string& outDir) {
  // 640 x 480, wait for the retrace, warn about the refresh rate, weather and
  // wind on, one picture per step, gradient sky, normal speed (150 -> 1.0).
  const std::vector<uint8_t> gameIni = {1, 0, 0, 1, 1, 0, 0, 150};
  // Effects 9700 (3 dB down), music 40, ambient 8800 (12 dB down). The bank
  // is levelled by loudness, so at these an explosion stands about 8 to 15 dB
  // over the battle music and a launch a few dB, and between shots the music
  // carries with the rain some 8 dB under it. Music 40 keeps the fades at 20
  // steps of 2, as 60 had them at 20 steps of 3.
  const std::vector<uint8_t> musicIni = {97, 40, 88};
  std::vector<uint8_t> nameIni;
  for (int i = 1; i <= 5; ++i) {
    torvane::AppendArchiveString(nameIni, "NONAME 0" + std::to_string(i));
    nameIni.insert(nameIni.end(), {0, 0, 1, 0});  // human, strength Normal
  }
  const bool ok = WriteIfMissing(outDir, torvane::kGameSettingsFile, gameIni) &&
                  WriteIfMissing(outDir, torvane::kMusicSettingsFile, musicIni) &&
                  WriteIfMissing(outDir, torvane::kPlayerNamesFile, nameIni);
  return ok ? 0 : 1;
}

const bool registered = assetgen::Register({"settings", "default game.ini, music.ini, name.ini", &RunSettings});

}  // namespace
