// The names of the data files, in the game's working folder: what the game
// reads there (and, for the settings, writes), and what tools/assetgen writes
// into the build's data folder. Each name is here and nowhere else.
//
// The names live in the inline namespace torvane::data_files, so that the
// asset generator and the tests can take them alone (using namespace
// torvane::data_files).
#pragma once

namespace torvane {
inline namespace data_files {

// The catalogue of landscapes (landscape/catalogue.h).
inline constexpr const char* kLandscapeFile = "level.frc";

// The sample bank of the effects (audio/sound_bank.h).
inline constexpr const char* kSoundBankFile = "sound.sdf";

// The sprite files (gfx/frames.h numbers their frames): the start-up
// pictures, the main set, the landscape tiles, and one set of decoration
// items for each battlefield.
inline constexpr const char* kMouseSpriteFile = "mouse.spr";
inline constexpr const char* kSmallSpriteFile = "small.spr";
inline constexpr const char* kTileSpriteFile = "smallf.spr";
inline constexpr const char* kItemSpriteFiles[] = {"it1.spr", "it2.spr", "it3.spr"};
// Every sprite file: the game does not start without them.
inline constexpr const char* kSpriteFiles[] = {kMouseSpriteFile,    kTileSpriteFile,     kSmallSpriteFile,
                                               kItemSpriteFiles[0], kItemSpriteFiles[1], kItemSpriteFiles[2]};

// The music modules.
inline constexpr const char* kMenuMusic = "data2.ddm";
inline constexpr const char* kIntroMusic = "data1.ddm";
inline constexpr const char* kBattleMusic = "data5.ddm";
inline constexpr const char* kStoreMusic = "data3.ddm";

// The settings files (state/settings.h), which belong to the player: an
// install carries defaults of them that the player's folder copies once.
inline constexpr const char* kGameSettingsFile = "game.ini";
inline constexpr const char* kMusicSettingsFile = "music.ini";
inline constexpr const char* kPlayerNamesFile = "name.ini";
inline constexpr const char* kUserSettingsFiles[] = {kGameSettingsFile, kMusicSettingsFile, kPlayerNamesFile};

}  // namespace data_files
}  // namespace torvane
