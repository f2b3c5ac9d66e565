/*
 * Checks how the presenter is picked from the command line, an environment variable and the
 * presence of a GPU, and how the names of the choices are parsed.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/sdl_backend.h"

namespace plat {
namespace {

TEST(Presenter, TheCommandLineThenTheEnvironmentThenTheMachineChoose) {
  struct Case {
    const char* what;
    PresenterChoice commandLine;
    const char* env;
    bool gpu;
    Presenter want;
    bool warned;
  };
  // Each source decides only if the one before it leaves the choice at Auto. An unset, empty or
  // "auto" variable falls through to the machine silently; an unknown word falls through too, but
  // with a warning.
  const Case cases[] = {
      {"a GPU", PresenterChoice::Auto, nullptr, true, Presenter::Gl, false},
      {"no GPU", PresenterChoice::Auto, nullptr, false, Presenter::Software, false},
      {"empty variable", PresenterChoice::Auto, "", false, Presenter::Software, false},
      {"variable forces GL", PresenterChoice::Auto, "gl", false, Presenter::Gl, false},
      {"variable forces software", PresenterChoice::Auto, "software", true, Presenter::Software, false},
      {"variable says auto", PresenterChoice::Auto, "auto", true, Presenter::Gl, false},
      {"command line over variable", PresenterChoice::Software, "gl", true, Presenter::Software, false},
      {"command line GL", PresenterChoice::Gl, nullptr, false, Presenter::Gl, false},
      {"a variable that means nothing", PresenterChoice::Auto, "vulkan", false, Presenter::Software, true},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a warning cannot carry over into the next.
    std::string warning;
    EXPECT_EQ(ChoosePresenter(c.commandLine, c.env, c.gpu, &warning), c.want) << c.what;
    EXPECT_EQ(!warning.empty(), c.warned) << c.what;
  }
}

TEST(Presenter, ChoicesAreNamedAutoGlAndSoftware) {
  EXPECT_EQ(ParsePresenterChoice("auto"), PresenterChoice::Auto);
  EXPECT_EQ(ParsePresenterChoice("gl"), PresenterChoice::Gl);
  EXPECT_EQ(ParsePresenterChoice("software"), PresenterChoice::Software);
  // Names are matched by exact case, and an empty name is no choice, not Auto.
  EXPECT_EQ(ParsePresenterChoice("GL"), std::nullopt);
  EXPECT_EQ(ParsePresenterChoice(""), std::nullopt);
}

}  // namespace
}  // namespace plat
