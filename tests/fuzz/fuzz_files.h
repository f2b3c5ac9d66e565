// What the file fuzz targets share: a private work folder made once per run,
// writing the fuzzed bytes into a file there, and working inside it for the
// readers that open their files in the working folder. The working folder is
// changed only around each input: libFuzzer reads its corpus and writes its
// findings by the paths it was given, relative to where it started.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzsupport {

// A fresh folder under $TMPDIR (or /tmp), made once. It is left behind on
// exit: libFuzzer ends the process in many ways.
inline const std::string& WorkFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/torvane-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
      std::perror("torvane fuzz: cannot make a work folder");
      std::abort();
    }
    return pattern;
  }();
  return folder;
}

inline std::string WorkPath(const std::string& name) { return WorkFolder() + "/" + name; }

// Writes the bytes to `name` in the work folder, replacing what was there;
// returns the file's full path.
inline std::string WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = WorkPath(name);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return path;
}

// Works in the work folder for the lifetime of the object.
class InWorkFolder {
 public:
  InWorkFolder() : previous_(::open(".", O_RDONLY | O_DIRECTORY)) {
    if (previous_ < 0 || ::chdir(WorkFolder().c_str()) != 0) std::abort();
  }
  ~InWorkFolder() {
    if (::fchdir(previous_) != 0) std::abort();
    ::close(previous_);
  }
  InWorkFolder(const InWorkFolder&) = delete;
  InWorkFolder& operator=(const InWorkFolder&) = delete;

 private:
  int previous_;
};

}  // namespace fuzzsupport
