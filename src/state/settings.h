// The settings files "game.ini", "music.ini" and "name.ini", and the event
// log "log.txt". The .ini files are binary archives: plain little-endian
// fields with no header. Saving writes a temporary file and renames it over
// the old one, so a crash or a full disk never leaves a half-written file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torvane {

void ReadGameSettings();
// A network game plays with the host's "game.ini" on every computer: when
// set, ReadGameSettings reads these bytes in place of the file (nullopt: the
// host has none).
extern std::optional<std::optional<std::vector<uint8_t>>> sharedGameSettings;
void ReadMusicSettings();
// "name.ini": each of the five players' name, computer flag and strength,
// then (in files this game writes; older ones end before them) the five
// castle designs, u16 each.
void ReadPlayerList();
void SaveMusicSettings();
// The screen mode "game.ini" names: the one the game runs in, until the
// settings screen chooses another for the next start.
extern uint8_t SavedScreenMode;
// Writes "game.ini" from the game's settings (with SavedScreenMode), in the
// eight bytes it is read from; false, with a message shown, when it cannot be
// written.
bool SaveGameSettings();
// The game speed byte and the FrameScale it gives (speed / 100 - 0.5); a
// speed at or below 50, which would stop every movement, plays at normal speed.
void SetGameSpeed(uint8_t speed);
void SavePlayerList();
// Whether the designs in the player slots are the players' own choice (the
// list was read with them, or saved): the setup then keeps them.
extern bool designsRemembered;

// Appends one entry to "log.txt" while the debug switch is on. The message is
// Windows-1251 bytes.
void WriteLog(const std::string& cp1251Message);
// The same for a message written in UTF-8 in the source.
void WriteLogUtf8(const std::string& utf8Message);

// Optional data (a piece of music, the sound effects) that did not load: the
// game plays on without it and says so once per text, on standard error and
// in the log.
void ReportMissingOptionalData(const std::string& utf8Text);

// The archive's counted string: a length prefix (one byte below 255; 0xFF and
// a u16 below 65534; else 0xFF, 0xFFFF and a u32), then the bytes.
void AppendArchiveString(std::vector<uint8_t>& out, const std::string& text);
// Reads one counted string at `pos`, advancing it; nullopt when the data ends
// inside it (pos is then left unchanged).
std::optional<std::string> ReadArchiveString(const std::vector<uint8_t>& data, size_t* pos);

// Saving can be refused: the game running in its installed folder leaves that
// folder as it is. While `why` is set, SaveFileAtomically writes nothing and
// fails with `why` as its reason, and the log is not written; nullopt lets
// the game save again.
void RefuseSaving(std::optional<std::string> why);

// Writes `bytes` to `path` through a temporary file renamed over it. On
// failure the old file stays, and `reason` says why (disk full, read-only...).
bool SaveFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* reason = nullptr);

}  // namespace torvane
