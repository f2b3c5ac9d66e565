// --audio-out in the whole program: a sound output it cannot write is
// refused at the start, and one the disk cannot hold to the end is reported
// and removed; either way the run ends with status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/data_folder.h"
#include "support/file_size_limit.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::RunGameHeadless;
using testsupport::TempDir;

class AudioOut : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(
        testsupport::AddNamedDataFiles(dir_.Path(), testsupport::DataFiles::Links, testsupport::kSpriteFiles, &error))
        << error;
  }
  std::string Stderr() const {
    const auto bytes = ReadBytes(dir_.Path() / "stderr.txt");
    return std::string(bytes.begin(), bytes.end());
  }
  TempDir dir_;
};

TEST_F(AudioOut, ADeviceThatTakesNothingIsRefusedAtTheStart) {
  EXPECT_EQ(RunGameHeadless(dir_.Path(), "--frames 60 --audio-out /dev/full").exitCode, 1);
  EXPECT_NE(Stderr().find("cannot write the sound output to /dev/full: No space left on device"), std::string::npos)
      << Stderr();
}

TEST_F(AudioOut, AFileTheDiskCannotHoldIsReportedAndRemoved) {
  const fs::path wav = dir_.Path() / "out.wav";
  testsupport::GameRun run;
  {
    // The game inherits the limit: its state dump fits, two seconds of sound do not.
    testsupport::FileSizeLimit limit(64 * 1024);
    ASSERT_TRUE(limit.Ok());
    run = RunGameHeadless(dir_.Path(), "--frames 120 --audio-out '" + wav.string() + "'");
  }
  EXPECT_EQ(run.exitCode, 1) << Stderr();
  EXPECT_NE(Stderr().find("cannot write the sound output to " + wav.string() + ": File too large"), std::string::npos)
      << Stderr();
  EXPECT_NE(Stderr().find("removed the incomplete " + wav.string()), std::string::npos) << Stderr();
  EXPECT_FALSE(fs::exists(wav));
  // The rest of the run was written as usual.
  EXPECT_TRUE(run.state.is_object());
}

}  // namespace
