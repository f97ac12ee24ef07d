// A user who has never run the program, for tests that start the whole program: a scratch
// folder that is the home ($HOME) and holds an empty data folder ($XDG_DATA_HOME = root/data),
// and an instance name of its own ($RAVIKA_INSTANCE), so that no real user's settings, library
// or running program are seen. The environment is put back and the folder removed at the end.
//   rv::test::FreshUser user("shell");
//   user.userFolder();           // where the program keeps ravika.ini (made only by the program)
//   user.Write("a.rvf", "...");  // anything rv::test::TempFolder does
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace rv::test {

class FreshUser : public TempFolder {
 public:
  // `instance` names the program instance of this test (the process number is added).
  explicit FreshUser(const std::string& instance) {
    Set("XDG_DATA_HOME", Folder("data"));
    Set("HOME", root());
    Set("RAVIKA_INSTANCE", instance + "-" + std::to_string(::getpid()));
  }
  ~FreshUser() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else ::unsetenv(it->first.c_str());
    }
  }

  // The program's per-user folder, with a trailing '/'.
  std::string userFolder() const { return File("data/VSA/RavikaUni/"); }

 private:
  void Set(const std::string& name, const std::string& value) {
    const char* old = ::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace rv::test
