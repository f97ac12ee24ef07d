// Test helper: the HTTPS download server and the FTP server of tests/net, started on free
// loopback ports for one test and stopped with it, and a CA of the test's own made with the
// openssl tool.
//   rv::test::TestCa ca(dir);                 // ca.pem, server.pem (for "localhost"), server.key
//   rv::test::FetchTestServer server(dir, ca, R"({"files": {...}})");
//   server.Server();                          // "localhost:PORT"
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

extern char** environ;

namespace rv::test {

// Runs a program with an argument list (no shell) and waits; true when it ended with 0.
inline bool RunQuiet(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A CA and a server certificate signed by it for the name "localhost" only.
class TestCa {
 public:
  explicit TestCa(const TempFolder& dir)
      : caFile_(dir / "ca.pem"), certFile_(dir / "server.pem"), keyFile_(dir / "server.key") {
    const std::string caKey = dir / "ca.key";
    const std::string csr = dir / "server.csr";
    const std::string ext = dir.Write("server.ext", "subjectAltName=DNS:localhost\n");
    ok_ = RunQuiet({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", caKey, "-out", caFile_,
                    "-days", "2", "-subj", "/CN=Ravika Test CA"}) &&
          RunQuiet({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", keyFile_, "-out", csr, "-subj", "/CN=localhost"}) &&
          RunQuiet({"openssl", "x509", "-req", "-in", csr, "-CA", caFile_, "-CAkey", caKey,
                    "-CAcreateserial", "-out", certFile_, "-days", "2", "-extfile", ext});
  }
  bool ok() const { return ok_; }
  const std::string& caFile() const { return caFile_; }
  const std::string& certFile() const { return certFile_; }
  const std::string& keyFile() const { return keyFile_; }

 private:
  std::string caFile_;
  std::string certFile_;
  std::string keyFile_;
  bool ok_ = false;
};

// The system's Python, where the Debian packages (pyftpdlib) are installed; not whatever
// python3 comes first on the PATH.
inline constexpr const char* kPython = "/usr/bin/python3";

// A server process of tests/net: started with its arguments, its port read from the port file
// it writes once it listens; stopped (SIGTERM, then waited for) when the object goes.
class ScriptServer {
 public:
  ScriptServer(const std::string& script, std::vector<std::string> args, const std::string& portFile) {
    std::vector<std::string> all = {kPython, std::string(RAVIKA_TEST_NET_DIR) + "/" + script};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("--port-file");
    all.push_back(portFile);
    std::vector<char*> argv;
    for (const std::string& a : all) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, kPython, &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (pid_ != 0 && port_ == 0 && std::chrono::steady_clock::now() < deadline) {
      std::ifstream in(portFile);
      if (!(in >> port_)) {
        port_ = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
  }
  ~ScriptServer() {
    if (pid_ != 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  int port() const { return port_; }

 private:
  pid_t pid_ = 0;
  int port_ = 0;
};

// The download server with a JSON configuration (see tests/net/fetch_server.py); over HTTPS,
// or plain HTTP when `plain`.
class FetchTestServer {
 public:
  FetchTestServer(const TempFolder& dir, const TestCa& ca, const std::string& config,
                  const std::string& name = "fetch", bool plain = false)
      : log_(dir / (name + ".log")),
        authLog_(dir / (name + ".auth")),
        plain_(plain),
        server_("fetch_server.py", Arguments(dir, ca, config, name, plain), dir / (name + ".port")) {}

  int port() const { return server_.port(); }
  // The Server setting's form: "localhost:PORT".
  std::string Server() const { return "localhost:" + std::to_string(port()); }
  std::string Base() const { return (plain_ ? "http://" : "https://") + Server(); }
  // Per request in order: its path, and whether it carried an Authorization header.
  std::vector<std::pair<std::string, bool>> Authorizations() const {
    std::vector<std::pair<std::string, bool>> requests;
    std::ifstream in(authLog_);
    for (std::string line; std::getline(in, line);) {
      const std::size_t tab = line.rfind('\t');
      requests.emplace_back(line.substr(0, tab), line.substr(tab + 1) == "auth");
    }
    return requests;
  }
  // The paths the server was asked for, in order.
  std::vector<std::string> Requests() const {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::vector<std::string> Arguments(const TempFolder& dir, const TestCa& ca, const std::string& config,
                                     const std::string& name, bool plain) const {
    std::vector<std::string> args = {"--config", dir.Write(name + ".json", config), "--cert", ca.certFile(),
                                     "--key", ca.keyFile(), "--log", log_, "--auth-log", authLog_};
    if (plain) args.push_back("--plain");
    return args;
  }

  std::string log_;
  std::string authLog_;
  bool plain_;
  ScriptServer server_;
};

// The FTP server with one user over `root`.
class FtpTestServer {
 public:
  FtpTestServer(const TempFolder& dir, const std::string& root, const std::string& user,
                const std::string& password)
      : server_("ftp_server.py", {"--root", root, "--user", user, "--password", password},
                dir / "ftp.port") {}
  int port() const { return server_.port(); }
  std::string Url(const std::string& path) const {
    return "ftp://127.0.0.1:" + std::to_string(port()) + "/" + path;
  }

 private:
  ScriptServer server_;
};

}  // namespace rv::test
