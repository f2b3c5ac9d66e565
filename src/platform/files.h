// Reading a whole file the game reads, safely: only a regular file, never
// more than a limit far above any real file of its kind, and no exception
// whatever the file system does (a folder, a named pipe or a device in the
// file's place, a read error).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class FileReadStatus {
  Ok,
  Missing,     // no such file, or it cannot be opened
  NotAFile,    // a folder, a pipe, a device...
  TooLarge,    // larger than the reader's limit
  Unreadable,  // reading failed part way
};

struct FileRead {
  FileReadStatus status = FileReadStatus::Missing;
  std::vector<uint8_t> bytes;  // the whole file when Ok, else empty
};

FileRead ReadRegularFile(const std::string& path, size_t maxBytes);

// A short English reason for a status, for messages and the log.
const char* DescribeFileRead(FileReadStatus status);

}  // namespace plat
