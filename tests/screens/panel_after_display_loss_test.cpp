// After a lost display the game reloads the frames that lived in video
// memory; frame 0 comes back as the bare panel picture, and the framed panel
// is drawn onto it again before the music plays again from its start.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gfx/frames.h"
#include "gfx/screen.h"
#include "gfx/sprite_set.h"
#include "platform/display.h"
#include "platform/headless/testing.h"
#include "platform/input.h"
#include "screens/widgets.h"
#include "support/headless_game.h"

namespace torvane {
namespace {

TEST(LostDisplay, TheFramedPanelIsDrawnOntoFrameZeroAgainAndTheMusicPlaysAgain) {
  testsupport::HeadlessGame headless(
      testsupport::HeadlessGameOptions().In(testsupport::WorkFolder::Data).WithGeneratedSprites().Size(640, 480));
  ASSERT_TRUE(headless.Start()) << headless.Error();
  // A flat panel fill, so the panel drawn after the loss can be told from the
  // picture the file gives frame 0.
  BuildPanelFill();
  plat::Surface* fill = MainSprites[kPanelFillFrame].surface.get();
  ASSERT_NE(fill, nullptr);
  std::fill(fill->Pixels(), fill->Pixels() + fill->Height() * fill->Pitch(), static_cast<uint16_t>(0x1234));
  ASSERT_GE(MainSprites[kPanelFrame].width, 640);
  ASSERT_GE(MainSprites[kPanelFrame].height, 480);
  SetDisplayRestoredHook(&RedrawPanelAfterDisplayLoss);
  plat::TraceMusicCalls(true);

  // Lost now; back at the third sleep of the rebuild's wait.
  plat::TheDisplay().SetLost(true);
  plat::InputEvent back;
  back.stamp = {plat::FramesPresented(), 3};
  back.kind = plat::InputKind::DisplayBack;
  plat::SetScriptedEvents({back});
  PresentFrame();
  SetDisplayRestoredHook(nullptr);

  ASSERT_FALSE(plat::TheDisplay().IsLost());
  const plat::Surface* panel = MainSprites[kPanelFrame].surface.get();
  ASSERT_NE(panel, nullptr);
  // Inside the 15-pixel border, the fill.
  for (const auto& [x, y] : {std::pair{15, 15}, {320, 240}, {624, 464}})
    EXPECT_EQ(panel->Pixels()[y * panel->Pitch() + x], 0x1234) << x << "," << y;
  EXPECT_NE(panel->Pixels()[5 * panel->Pitch() + 5], 0x1234) << "the border's corner";

  std::vector<std::string> names;
  std::vector<int64_t> playArgs;
  for (const plat::MusicCall& c : plat::TakeMusicCalls()) {
    names.push_back(c.name);
    if (c.name == "MusicPlayEx") playArgs = c.args;
  }
  plat::TraceMusicCalls(false);
  EXPECT_EQ(names, (std::vector<std::string>{"Stop", "Start", "MusicPlayEx"}));
  // The current module from its first order, with its own flags, reset.
  ASSERT_EQ(playArgs.size(), 4u);
  EXPECT_EQ(playArgs[1], 0);
  EXPECT_EQ(static_cast<int32_t>(playArgs[2]), -1);
  EXPECT_EQ(playArgs[3], 1);
}

}  // namespace
}  // namespace torvane
