/*
 * Brings the game up without a window and takes it down again, working on process-wide state: the
 * working folder, the clock, the input, the display and torvane::game. Start goes from the folder
 * to the clock and input, then the screen, the sprites and landscapes, and last the sound,
 * stopping at the first step that fails. Stop puts back the platform state and the working folder
 * but leaves the loaded sprites and the fields of torvane::game as they are. OpenScreen and
 * OpenScreenMode let a test change the screen afterwards by the same helpers.
 */
#include "support/headless_game.h"

#include <stdlib.h>

#include <system_error>

#include "combat/castles.h"
#include "gfx/frames.h"
#include "gfx/sprite_set.h"
#include "gfx/sprites.h"
#include "landscape/battlefield.h"
#include "landscape/catalogue.h"
#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/headless/testing.h"
#include "platform/input.h"
#include "state/game_state.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

int GameLayout(plat::Layout layout) { return layout == plat::Layout::RGB565 ? 2 : 1; }

// The game and the display each keep their own record of the layout, so both are set together to
// agree.
void SetLayout(plat::Layout layout) {
  torvane::game.PixelLayout = GameLayout(layout);
  plat::TheDisplay().SetPixelLayout(layout);
}

// The old chain goes before the mode changes, and no chain is created when the mode is refused.
bool OpenChain(uint16_t width, uint16_t height) {
  plat::Display& d = plat::TheDisplay();
  d.ReleaseChain();
  return d.SetMode(width, height) && d.CreateChain();
}

// A fresh folder under the temporary folder, for this game alone.
fs::path FreshFolder() {
  // mkdtemp writes the chosen name over the six X's in place, hence the writable string; on
  // failure it returns null, which becomes an empty path that Start tests for.
  std::string pattern = (fs::temp_directory_path() / "torvane-game-XXXXXX").string();
  const char* made = ::mkdtemp(pattern.data());
  return made ? fs::path(made) : fs::path();
}

}  // namespace

bool OpenScreen(uint16_t width, uint16_t height, plat::Layout layout) {
  torvane::game.W = width;
  torvane::game.H = height;
  SetLayout(layout);
  return OpenChain(width, height);
}

bool OpenScreenMode(uint8_t mode, plat::Layout layout) {
  torvane::game.ScreenMode = mode;
  torvane::ScreenSizeForMode(mode, &torvane::game.W, &torvane::game.H);
  SetLayout(layout);
  return OpenChain(torvane::game.W, torvane::game.H);
}

// Success is judged by the frames themselves: the castle must have a width and the battlefield
// must be exactly as wide as the world. Item sprites are not part of that check.
bool LoadGeneratedSprites(bool items) {
  const bool entered = RunInFolder(DataFolder(), [items] {
    torvane::LoadSpriteSets();
    if (items) torvane::LoadItemSprites("it1.spr");
  });
  return entered && torvane::MainSprites[torvane::kCastleFrame].width != 0 &&
         torvane::MainSprites[torvane::kBattlefieldFrame].width == torvane::kWorldWidth;
}

HeadlessGame::HeadlessGame(Options options) : options_(std::move(options)) {
  // The platform's own objects are made before this one is finished, so a
  // game kept in a static (as the benchmarks do) is stopped before they go.
  plat::TheDisplay();
  plat::FramesPresented();
}

HeadlessGame::~HeadlessGame() { Stop(); }

// The stored message also marks the failure for later: a repeated Start reads a non-empty error_
// as a failed one.
bool HeadlessGame::Fail(const std::string& what) {
  error_ = what;
  return false;
}

bool HeadlessGame::Start() {
  if (started_) return error_.empty();
  // Set before any step that can fail, so that Stop still undoes a Start that ended halfway.
  started_ = true;
  error_.clear();

  // The working folder.
  std::error_code ec;
  previous_ = fs::current_path(ec);
  switch (options_.folder) {
    case WorkFolder::Current: folder_ = previous_; break;
    case WorkFolder::Data: folder_ = DataFolder(); break;
    case WorkFolder::DataCopy:
    case WorkFolder::DataLinks:
    case WorkFolder::Empty:
      fresh_ = FreshFolder();
      if (fresh_.empty()) return Fail("cannot make a fresh folder under " + fs::temp_directory_path().string());
      folder_ = fresh_;
      break;
  }
  if (options_.folder == WorkFolder::DataCopy || options_.folder == WorkFolder::DataLinks) {
    std::string error;
    const DataFiles how = options_.folder == WorkFolder::DataCopy ? DataFiles::Copies : DataFiles::Links;
    if (!AddDataFiles(folder_, how, options_.dataLeftOut, &error)) return Fail(error);
  }
  // The folder is entered only once it is filled.
  fs::current_path(folder_, ec);
  if (ec) return Fail("cannot work in " + folder_.string() + ": " + ec.message());

  // The clock, the input and the game thread.
  plat::UseClock(plat::ClockKind::Virtual);
  plat::ResetInput();
  plat::ClearEndRequest();
  plat::SetRunTimeLimitNs(0);
  plat::Display& d = plat::TheDisplay();
  d.SetGameThread();
  // The display gets a plain pointer while this object keeps the ownership, so the backend has to
  // live until Stop detaches it.
  if (options_.backend) {
    backend_ = std::make_unique<plat::HeadlessBackend>(plat::HeadlessOptions{});
    d.SetBackend(backend_.get());
  }

  // The screen.
  if (options_.layout) SetLayout(*options_.layout);
  // A mode of zero or more decides the size and overrides width and height; a negative one leaves
  // the size to them.
  if (options_.screenMode >= 0) {
    torvane::game.ScreenMode = static_cast<uint8_t>(options_.screenMode);
    torvane::ScreenSizeForMode(torvane::game.ScreenMode, &torvane::game.W, &torvane::game.H);
  } else {
    torvane::game.W = options_.width;
    torvane::game.H = options_.height;
  }
  // Without a display the size is still set in torvane::game, but no chain is opened.
  if (options_.display && !OpenChain(torvane::game.W, torvane::game.H)) {
    return Fail("the display refused a chain of " + std::to_string(torvane::game.W) + " x " +
                std::to_string(torvane::game.H));
  }

  // What the game loads.
  if (options_.sprites == Sprites::Generated && !LoadGeneratedSprites(options_.itemSprites)) {
    return Fail("the generated sprite sets did not load from " + DataFolder().string());
  }
  if (options_.landscapes && !RunInFolder(DataFolder(), torvane::LoadLandscapeCatalogue)) {
    return Fail("cannot enter " + DataFolder().string() + " for level.frc");
  }

  // The sound.
  if (options_.audio != Audio::None) {
    if (!plat::OpenVirtualAudioOutput()) return Fail("the virtual sound output did not open");
    if (options_.audio == Audio::Captured) plat::SetAudioCapture(true);
  }
  return true;
}

void HeadlessGame::Stop() {
  // Makes a second call do nothing, as when the destructor follows an explicit Stop.
  if (!started_) return;
  started_ = false;
  if (options_.audio == Audio::Captured) plat::SetAudioCapture(false);
  if (options_.audio != Audio::None) plat::CloseAudioOutput();
  plat::Display& d = plat::TheDisplay();
  // The chain is released while the backend is still attached, and the display lets go of the
  // backend before it is destroyed.
  d.ReleaseChain();
  if (backend_) {
    d.SetBackend(nullptr);
    backend_.reset();
  }
  plat::ResetInput();
  plat::SetInputHandler(nullptr);
  plat::SetRunTimeLimitNs(0);
  plat::ClearEndRequest();
  plat::UseClock(plat::ClockKind::Steady);
  std::error_code ec;
  // The process leaves the fresh folder before it is deleted, so that it never stands in a removed
  // folder.
  if (!previous_.empty()) fs::current_path(previous_, ec);
  // Only a folder made by FreshFolder is removed, never the data folder or the caller's own. Links
  // are deleted as links, so the data files they point to stay.
  if (!fresh_.empty()) fs::remove_all(fresh_, ec);
  previous_.clear();
  fresh_.clear();
  folder_.clear();
}

}  // namespace testsupport
