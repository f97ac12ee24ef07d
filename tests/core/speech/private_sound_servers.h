// A private PulseAudio (a null sink "t", the native protocol on a socket in a temporary folder)
// and a private Speech Dispatcher (its own configuration and socket, espeak-ng, audio into that
// PulseAudio), started by a test binary and stopped at its end. This process gets
// PULSE_SERVER and SPEECHD_ADDRESS pointing at them; no system or user server is touched.
// `Record` captures what the null sink plays with parec.
#pragma once

#include <signal.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace rv::test {

class PrivateSoundServers {
 public:
  ~PrivateSoundServers() { Stop(); }

  // False with the reason when a server did not come up.
  bool Start(std::string& error) {
    char dirTemplate[] = "/tmp/ravika-sound-XXXXXX";
    if (!mkdtemp(dirTemplate)) {
      error = "no temporary folder";
      return false;
    }
    m_dir = dirTemplate;
    std::filesystem::create_directories(m_dir + "/home");
    std::filesystem::create_directories(m_dir + "/run");
    std::filesystem::create_directories(m_dir + "/conf/modules");
    chmod((m_dir + "/run").c_str(), 0700);
    const std::string pulseSocket = m_dir + "/native";
    m_pulseServer = "unix:" + pulseSocket;
    m_pulse = Spawn({"pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1",
                     "--disable-shm=yes", "--log-target=file:" + m_dir + "/pulse.log",
                     "--load=module-null-sink sink_name=t",
                     "--load=module-native-protocol-unix socket=" + pulseSocket +
                         " auth-anonymous=1"});
    if (m_pulse <= 0 || !WaitForFile(pulseSocket, m_pulse)) {
      error = "PulseAudio did not start (see " + m_dir + "/pulse.log)";
      return false;
    }
    std::ofstream(m_dir + "/conf/speechd.conf")
        << "AudioOutputMethod \"pulse\"\n"
        << "AudioPulseServer \"" << m_pulseServer << "\"\n"
        << "DefaultModule espeak-ng\n"
        << "DefaultLanguage \"fi\"\n"
        << "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n";
    std::ofstream(m_dir + "/conf/modules/espeak-ng.conf");
    const std::string speechSocket = m_dir + "/sd.sock";
    m_speech = Spawn({"speech-dispatcher", "-s", "-t", "0", "-S", speechSocket, "-C",
                      m_dir + "/conf", "-L", m_dir});
    if (m_speech <= 0 || !WaitForFile(speechSocket, m_speech)) {
      error = "Speech Dispatcher did not start (see " + m_dir + "/speech-dispatcher.log)";
      return false;
    }
    m_speechAddress = "unix_socket:" + speechSocket;
    setenv("PULSE_SERVER", m_pulseServer.c_str(), 1);
    setenv("SPEECHD_ADDRESS", m_speechAddress.c_str(), 1);
    return true;
  }

  void Stop() {
    StopChild(m_speech);
    StopChild(m_pulse);
    if (!m_dir.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(m_dir, ec);
      m_dir.clear();
    }
  }

  const std::string& Dir() const { return m_dir; }
  const std::string& PulseServer() const { return m_pulseServer; }
  const std::string& SpeechAddress() const { return m_speechAddress; }

  // Records the null sink's monitor into a WAV file until the returned object is destroyed.
  class Recording {
   public:
    Recording(PrivateSoundServers& servers, std::string path) : m_path(std::move(path)) {
      m_pid = servers.Spawn({"parec", "-d", "t.monitor", "--file-format=wav", m_path});
      // parec needs a moment to connect before the first sound.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ~Recording() { Finish(); }
    // Stops recording; the file is complete afterwards.
    void Finish() {
      if (m_pid <= 0) return;
      kill(m_pid, SIGINT);
      int status = 0;
      waitpid(m_pid, &status, 0);
      m_pid = -1;
    }
    const std::string& Path() const { return m_path; }

   private:
    std::string m_path;
    pid_t m_pid = -1;
  };

 private:
  std::vector<std::string> ChildEnvironment() const {
    std::vector<std::string> env = {"HOME=" + m_dir + "/home", "XDG_RUNTIME_DIR=" + m_dir + "/run",
                                    "PATH=/usr/local/bin:/usr/bin:/bin"};
    if (!m_pulseServer.empty()) env.push_back("PULSE_SERVER=" + m_pulseServer);
    return env;
  }

  // Starts a program in its own process group; it ends when this process does.
  pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<std::string> env = ChildEnvironment();
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
      setpgid(0, 0);
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      const int devnull = open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
      execvpe(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    return pid;
  }

  static bool WaitForFile(const std::string& path, pid_t child) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      struct stat st {};
      if (stat(path.c_str(), &st) == 0) return true;
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  static void StopChild(pid_t& pid) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        kill(-pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid = -1;
  }

  std::string m_dir;
  std::string m_pulseServer;
  std::string m_speechAddress;
  pid_t m_pulse = -1;
  pid_t m_speech = -1;
};

}  // namespace rv::test
