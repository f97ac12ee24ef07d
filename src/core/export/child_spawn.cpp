/*
 * Creates the child's standard input as a Unix socket pair and its output and error as pipes, all
 * close-on-exec. posix_spawn then wires the child's ends to descriptors 0, 1 and 2 in the child.
 * The copies dup2 makes do not carry close-on-exec, so only those three reach the program. Here
 * only the parent's ends are kept. On any failure, every descriptor opened so far is closed before
 * returning false.
 */
#include "core/export/child_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace rv {

namespace {
void CloseAll(std::initializer_list<int> fds) {
  for (int fd : fds) {
    if (fd >= 0) close(fd);
  }
}
}  // namespace

bool SpawnConnected(const std::vector<std::string>& argv, const SpawnOptions& options, SpawnedChild& child,
                    std::string& error) {
  if (argv.empty()) {
    error = "no command";
    return false;
  }
  // Starting at -1 lets CloseAll skip ends never opened, such as err when standard error is
  // merged.
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0 || pipe2(out, O_CLOEXEC) != 0 ||
      (!options.mergeError && pipe2(err, O_CLOEXEC) != 0)) {
    error = std::strerror(errno);
    CloseAll({in[0], in[1], out[0], out[1], err[0], err[1]});
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[1], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // When merged, descriptors 1 and 2 share one pipe, and errorFd stays -1.
  posix_spawn_file_actions_adddup2(&actions, options.mergeError ? out[1] : err[1], 2);
  if (!options.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGPIPE);
  // The empty mask unblocks every signal in the child. SIGTERM and SIGPIPE go back to their
  // defaults, and the flags below make posix_spawn apply both.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (options.ownGroup) {
    posix_spawnattr_setpgroup(&attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attributes, flags);
  pid_t pid = -1;
  // A path such as "./x" or "/usr/bin/x" runs as given, even with searchPath set.
  const bool search = options.searchPath && argv[0].find('/') == std::string::npos;
  const int rc = search ? posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ)
                        : posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // The child's ends are closed here whether or not the spawn worked. Otherwise this process would
  // hold the output's write end and never see its end.
  CloseAll({in[1], out[1], err[1]});
  // posix_spawn returns the error number instead of setting errno, so rc is what is described.
  if (rc != 0) {
    error = argv[0] + ": " + std::strerror(rc);
    CloseAll({in[0], out[0], err[0]});
    return false;
  }
  child.pid = pid;
  child.inFd = in[0];
  child.outFd = out[0];
  child.errorFd = err[0];
  return true;
}

}  // namespace rv
