// Runs build/bin/ravika-cli with this process's environment and returns its exit status.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/base/paths.h"

extern char** environ;

namespace rv::test {

// `out` (when given) receives what the tool printed on its standard output.
inline int RunCli(const std::vector<std::string>& args, const std::string& outPath,
                  std::string* out = nullptr) {
  // The tool's full path goes first and doubles as the spawn path, so no PATH search is done; the
  // caller's arguments follow it, and a caller passing the tool itself would see it twice.
  std::vector<std::string> all = {ProgramFolder() + "ravika-cli"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The char pointers point into `all`, which outlives the spawn; posix_spawn wants a
  // null-terminated array of writable char*.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output (fd 1) is opened on `outPath`, created or truncated, so the file
  // holds only this run's output and can be read back below.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // A spawn that never started also reports -1, the same value as an abnormal exit.
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (out) {
    out->clear();
    if (std::FILE* f = std::fopen(outPath.c_str(), "rb")) {
      char buf[4096];
      for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out->append(buf, n);
      std::fclose(f);
    }
  }
  // A child ended by a signal gives -1 as well.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace rv::test
