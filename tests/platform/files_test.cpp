/*
 * Fills a temporary folder with the things that can stand under a file name, reads each with a 16
 * byte limit, and compares status and byte count.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

// What stands in a data file's place, and what reading it with a limit of 16
// bytes gives. None of them may block, throw or read without end.
TEST(ReadRegularFile, OnlyARegularFileUpToTheLimitIsRead) {
  testsupport::TempDir dir;
  const fs::path d = dir.Path();
  std::ofstream(d / "small") << "abc";
  std::ofstream(d / "at_limit") << std::string(16, 'x');
  // The limit is inclusive: 16 bytes are read in full, while 17 give TooLarge and no bytes, not a
  // cut-off start.
  std::ofstream(d / "over_limit") << std::string(17, 'x');
  std::ofstream(d / "empty");
  fs::create_directory(d / "folder");
  // Nobody writes to this pipe, so a plain blocking open would hang the test.
  ASSERT_EQ(::mkfifo((d / "pipe").c_str(), 0600), 0);
  // Links are followed and their target judged: this one leads to a device and is refused, the
  // next reads as the small file.
  fs::create_symlink("/dev/zero", d / "endless");
  fs::create_symlink(d / "small", d / "link_to_small");
  struct Case {
    const char* name;
    FileReadStatus status;
    size_t size;
  };
  const Case cases[] = {
      {"small", FileReadStatus::Ok, 3},
      {"at_limit", FileReadStatus::Ok, 16},
      {"empty", FileReadStatus::Ok, 0},
      {"link_to_small", FileReadStatus::Ok, 3},
      {"over_limit", FileReadStatus::TooLarge, 0},
      {"missing", FileReadStatus::Missing, 0},
      {"folder", FileReadStatus::NotAFile, 0},
      {"pipe", FileReadStatus::NotAFile, 0},
      {"endless", FileReadStatus::NotAFile, 0},
  };
  for (const Case& c : cases) {
    const FileRead read = ReadRegularFile((d / c.name).string(), 16);
    EXPECT_EQ(read.status, c.status) << c.name << ": " << DescribeFileRead(read.status);
    EXPECT_EQ(read.bytes.size(), c.size) << c.name;
  }
  const FileRead small = ReadRegularFile((d / "small").string(), 16);
  EXPECT_EQ(std::string(small.bytes.begin(), small.bytes.end()), "abc");
}

}  // namespace
}  // namespace plat
