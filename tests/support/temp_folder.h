// A folder of the test's own, made fresh and removed with everything in it
// when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "app/user_files/user_files.h"
#include "tests/support/server_process.h"

namespace ktv::test {

class TempFolder {
 public:
  TempFolder() : path_(HostPath(TempPath("ktv-settings"))) {}
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string File(const std::string& name) const { return JoinPath(path_, name); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace ktv::test
