// The fuzzers hand their input to code that reads files: one scratch folder per process, in
// memory when the machine has /dev/shm, since every save is flushed to disk.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace rv::fuzz {

class ScratchFile {
 public:
  explicit ScratchFile(const char* stem) {
    const bool shm = ::access("/dev/shm", W_OK) == 0;
    std::string pattern = std::string(shm ? "/dev/shm/" : "/tmp/") + stem + "-XXXXXX";
    char* made = ::mkdtemp(pattern.data());
    if (!made) std::abort();  // no room to work in
    folder_ = made;
  }
  ~ScratchFile() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::string Path(const char* name) const { return folder_ + "/" + name; }
  std::string Write(const char* name, const uint8_t* data, size_t size) const {
    const std::string path = Path(name);
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      if (size) std::fwrite(data, 1, size, f);
      std::fclose(f);
    }
    return path;
  }

 private:
  std::string folder_;
};

}  // namespace rv::fuzz
