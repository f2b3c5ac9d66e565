#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

namespace {

int OpenChecked(const std::string& path, size_t maxBytes, FileReadStatus* status, uint64_t* size) {
  // Non-blocking, so that opening a named pipe with no writer returns at once;
  // it is refused below as not a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *status = FileReadStatus::Missing;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *status = FileReadStatus::NotAFile;
    return -1;
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    *status = FileReadStatus::TooLarge;
    return -1;
  }
  // Reads of a regular file never block; the flag is cleared for libraries
  // that would take EAGAIN for an error.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  *status = FileReadStatus::Ok;
  *size = static_cast<uint64_t>(st.st_size);
  return fd;
}

}  // namespace

int OpenRegularFile(const std::string& path, size_t maxBytes, FileReadStatus* status) {
  uint64_t size = 0;
  return OpenChecked(path, maxBytes, status, &size);
}

FileRead ReadRegularFile(const std::string& path, size_t maxBytes) {
  FileRead result;
  uint64_t size = 0;
  const int fd = OpenChecked(path, maxBytes, &result.status, &size);
  if (fd < 0) return result;
  // The file may grow while it is read: never more than the limit.
  std::vector<uint8_t> bytes(static_cast<size_t>(size) + 1);
  size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() > maxBytes) break;
      bytes.resize(std::min(maxBytes + 1, bytes.size() * 2));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      result.status = FileReadStatus::Unreadable;
      return result;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got > maxBytes) {
    result.status = FileReadStatus::TooLarge;
    return result;
  }
  bytes.resize(got);
  result.bytes = std::move(bytes);
  result.status = FileReadStatus::Ok;
  return result;
}

std::string DescribeFileProblem(const std::string& path, FileReadStatus status) {
  return path + ": " + DescribeFileRead(status);
}

const char* DescribeFileRead(FileReadStatus status) {
  switch (status) {
    case FileReadStatus::Ok: return "read";
    case FileReadStatus::Missing: return "missing or cannot be opened";
    case FileReadStatus::NotAFile: return "not a regular file";
    case FileReadStatus::TooLarge: return "too large";
    case FileReadStatus::Unreadable: return "cannot be read";
  }
  return "cannot be read";
}

}  // namespace plat
