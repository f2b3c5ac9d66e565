// Where an installed game keeps its files. The game reads and writes every file
// in its working folder. Run from a folder holding its data (the build's data
// folder, or with --data), it stays there. Installed, its data lies read-only in
// <prefix>/share/torvane, next to <prefix>/bin/torvane: started from anywhere
// else, it makes the player's own folder ($XDG_DATA_HOME/torvane, by default
// ~/.local/share/torvane), copies the default "game.ini", "music.ini" and
// "name.ini" there when they are missing (never over the player's own),
// links every other data file there (links refreshed at each start, so they
// follow an update of the install) and works in that folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "state/data_files.h"

namespace torvane {

// True when the folder holds the game's data (its landscapes and its sounds).
bool HoldsGameData(const std::filesystem::path& folder);

// The install's data folder for the executable at `exe` (<prefix>/bin/torvane
// gives <prefix>/share/torvane), when it holds the game's data.
std::optional<std::filesystem::path> InstalledDataFolder(const std::filesystem::path& exe);

// The player's folder: $XDG_DATA_HOME/torvane when that is an absolute path,
// else $HOME/.local/share/torvane; nullopt without either. The arguments are
// the variables' values (null when unset).
std::optional<std::filesystem::path> UserDataFolder(const char* xdgDataHome, const char* home);

// Makes `user` ready to run in: creates it, copies the settings files that
// are missing there from `install`, and links every other entry of `install`
// into it (replacing links that point elsewhere and removing links into the
// install whose file is gone; the player's own files are never touched).
// False, with a message in *error, when the folder cannot be made ready.
bool PrepareUserDataFolder(const std::filesystem::path& install, const std::filesystem::path& user, std::string* error);

// The start-up step (main calls it after reading the command line): without
// --data, when the working folder does not hold the game's data but the
// install's does, prepares the player's folder and changes into it. The
// command line's file paths are made absolute first, so they still name the
// files the player meant. Problems are reported on stderr; the game then
// runs where it is and reports its missing files itself.
void EnterUserDataFolder(CommandLine& cl);

}  // namespace torvane
