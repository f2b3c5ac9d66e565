// Pads through SDL's game-controller API, with SDL's virtual joysticks: a pad
// is plugged in, its buttons and sticks go through SDL's mapping onto the
// game's layout, and it is pulled out again.
#include "platform/sdl/pads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace plat {
namespace {

class SdlPadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    pads_.emplace();
    ASSERT_TRUE(pads_->Init());
    Events();  // whatever SDL announces at its start (no real pads here)
  }
  void TearDown() override {
    pads_.reset();
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  // Plugs in a virtual pad; returns its joystick's instance id (-1: none).
  int Plug() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = kPadAxisCount;
    desc.nbuttons = kPadButtonCount;
    desc.name = "Torvane virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    // SDL maps a virtual pad's joystick buttons b0..b14 and axes a0..a5 onto
    // its layout in its order (A, B, ... the d-pad's right; the left stick's
    // x ... the right trigger).
    EXPECT_TRUE(index >= 0 && SDL_IsGameController(index));
    return index < 0 ? -1 : SDL_JoystickGetDeviceInstanceID(index);
  }

  static bool Pull(int instance) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == instance) return SDL_JoystickDetachVirtual(i) == 0;
    return false;
  }

  // SDL's events since the last look, as the game's input events.
  std::vector<InputEvent> Events() {
    std::vector<InputEvent> out;
    SDL_Event e;
    SDL_PumpEvents();
    while (SDL_PollEvent(&e))
      if (auto in = pads_->Translate(e)) out.push_back(*in);
    return out;
  }

  static SDL_Joystick* JoystickOf(int instance) { return SDL_JoystickFromInstanceID(instance); }

  std::optional<SdlPads> pads_;
};

std::vector<std::string> Lines(const std::vector<InputEvent>& events) {
  std::vector<std::string> lines;
  for (const InputEvent& e : events) lines.push_back(FormatInputEvent(e));
  return lines;
}

TEST_F(SdlPadsTest, ButtonsAndAxesComeThroughSdlsMappingAsTheGamesLayout) {
  const int pad = Plug();
  ASSERT_GE(pad, 0);
  ASSERT_EQ(Lines(Events()), (std::vector<std::string>{"0 pad 0 added"}));
  SDL_Joystick* j = JoystickOf(pad);
  ASSERT_NE(j, nullptr);
  struct Step {
    const char* what;
    bool button;
    int which;
    int value;
    const char* line;
  };
  const Step steps[] = {
      {"A", true, 0, 1, "0 pad 0 button a down"},
      {"A let go", true, 0, 0, "0 pad 0 button a up"},
      {"right shoulder", true, 10, 1, "0 pad 0 button rightshoulder down"},
      {"d-pad left", true, 13, 1, "0 pad 0 button dpleft down"},
      {"left stick", false, 0, -32768, "0 pad 0 axis leftx -32768"},
      {"right stick", false, 3, 20000, "0 pad 0 axis righty 20000"},
      {"right trigger", false, 5, 32767, "0 pad 0 axis righttrigger 32767"},
  };
  for (const Step& s : steps) {
    const int rc = s.button ? SDL_JoystickSetVirtualButton(j, s.which, static_cast<Uint8>(s.value))
                            : SDL_JoystickSetVirtualAxis(j, s.which, static_cast<Sint16>(s.value));
    ASSERT_EQ(rc, 0) << s.what << ": " << SDL_GetError();
    EXPECT_EQ(Lines(Events()), (std::vector<std::string>{s.line})) << s.what;
  }
}

// Pads take the lowest free number; one pulled out frees its number, and
// its events stop.
TEST_F(SdlPadsTest, PlugAndPullNumberThePadsInTheirOrder) {
  const int first = Plug();
  const int second = Plug();
  ASSERT_GE(second, 0);
  EXPECT_EQ(Lines(Events()), (std::vector<std::string>{"0 pad 0 added", "0 pad 1 added"}));
  EXPECT_EQ(pads_->Connected(), 2);
  ASSERT_TRUE(Pull(first));
  EXPECT_EQ(Lines(Events()), (std::vector<std::string>{"0 pad 0 removed"}));
  EXPECT_EQ(pads_->Connected(), 1);
  const int third = Plug();
  ASSERT_GE(third, 0);
  EXPECT_EQ(Lines(Events()), (std::vector<std::string>{"0 pad 0 added"}));
  ASSERT_EQ(SDL_JoystickSetVirtualButton(JoystickOf(second), 1, 1), 0);
  EXPECT_EQ(Lines(Events()), (std::vector<std::string>{"0 pad 1 button b down"}));
  ASSERT_EQ(SDL_JoystickSetVirtualButton(JoystickOf(third), 0, 1), 0);
  EXPECT_EQ(Lines(Events()), (std::vector<std::string>{"0 pad 0 button a down"}));
  ASSERT_TRUE(Pull(second));
  // SDL lets go of what a pulled-out pad held before it goes.
  EXPECT_EQ(Lines(Events()), (std::vector<std::string>{"0 pad 1 button b up", "0 pad 1 removed"}));
}

}  // namespace
}  // namespace plat
