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

// Opens a file for reading (a blocking descriptor, closed on exec) only when
// it is a regular file of at most maxBytes; otherwise returns -1 and says why
// in *status. For readers that read through a library of their own.
int OpenRegularFile(const std::string& path, size_t maxBytes, FileReadStatus* status);

// "<path>: <reason>", the way messages and the log name a file that failed.
std::string DescribeFileProblem(const std::string& path, FileReadStatus status);

// A short English reason for a status, for messages and the log.
const char* DescribeFileRead(FileReadStatus status);

}  // namespace plat
