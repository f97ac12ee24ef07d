/*
 * Connects the program to Speech Dispatcher through libspeechd and turns the program's speed and
 * pitch into the service's −100..+100 values. Init2 first probes the service with its own socket
 * under a time limit, then opens a threaded connection, picks a voice or the language, and
 * installs the callbacks and notifications. It records the engine in g_engines under its client
 * id. Notifications come on libspeechd's thread through OnPlain or OnMark, then Dispatch, then
 * OnServiceEvent, all under g_enginesLock. Every later request is wrapped in a
 * ServiceWatch::Request, and Release undoes the opening in reverse order.
 */
#include "core/speech/sapi_synte.h"

#include <speech-dispatcher/libspeechd.h>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "core/base/text_convert.h"
#include "core/log/log.h"
#include "core/speech/speechd_library.h"

namespace rv {

namespace {

constexpr int kSpeedMin = 100;
constexpr int kSpeedMax = 300;
constexpr int kSpeedDefault = 220;
constexpr int kPitchMin = 1;
constexpr int kPitchMax = 300;
constexpr int kPitchDefault = 90;
constexpr int kStep = 10;
// The service's rate and pitch limit; it is also used to reject values read back from the service
// that fall outside −100..+100.
constexpr int kServiceMax = 100;
constexpr const char* kServiceLanguage = "fi";

// Only reached once a connection is open, so the library is loaded.
const SpeechdLibrary& Spd() { return *LoadSpeechd(); }

std::atomic<bool> g_mikropuheModeActive{false};

// Maps each side of `neutral` with its own slope. For speed, 160 gives (160−220)×100/120 = −50 and
// 260 gives 40×100/80 = 50. 350 gives 162.5, which is held at 100.
int Piecewise(int value, int low, int neutral, int high) {
  double mapped = value < neutral ? (value - neutral) * 100.0 / (neutral - low)
                                  : (value - neutral) * 100.0 / (high - neutral);
  if (mapped < -kServiceMax) mapped = -kServiceMax;
  if (mapped > kServiceMax) mapped = kServiceMax;
  return static_cast<int>(std::lround(mapped));
}

// The inverse of Piecewise, with no clamping. Speed 230 goes out as 12.5, rounds to 13, and comes
// back as 220 + 13×80/100 = 230.4, which rounds to 230.
int PiecewiseBack(int mapped, int low, int neutral, int high) {
  const double v = mapped < 0 ? neutral + mapped * (neutral - low) / 100.0
                              : neutral + mapped * (high - neutral) / 100.0;
  return static_cast<int>(std::lround(v));
}

// The service's callbacks carry no user data: engines are found by their connection's client
// id. The lock is held while an engine handles its event, so Release cannot free it meanwhile.
std::mutex g_enginesLock;
// Holds only open engines: Init2 adds an engine after it opens and Release erases it, both under
// g_enginesLock.
std::map<std::size_t, CSapiSynte*> g_engines;

// A client id with no engine is dropped. This covers events that arrive before Init2 registers the
// engine or after Release erases it.
void Dispatch(std::size_t clientId, int type, const char* mark) {
  std::lock_guard<std::mutex> guard(g_enginesLock);
  auto it = g_engines.find(clientId);
  if (it != g_engines.end()) it->second->OnServiceEvent(type, mark);
}

// Has the callback signature libspeechd expects; the message id is not needed because each engine
// keeps one mark table.
void OnPlain(std::size_t msgId, std::size_t clientId, SPDNotificationType type) {
  (void)msgId;
  Dispatch(clientId, static_cast<int>(type), nullptr);
}

void OnMark(std::size_t msgId, std::size_t clientId, SPDNotificationType type, char* mark) {
  (void)msgId;
  Dispatch(clientId, static_cast<int>(type), mark);
}

}  // namespace

int ServiceRateFromSpeed(int speed) { return Piecewise(speed, kSpeedMin, kSpeedDefault, kSpeedMax); }

int SpeedFromServiceRate(int rate) {
  return PiecewiseBack(rate, kSpeedMin, kSpeedDefault, kSpeedMax);
}

int ServicePitchFromPitch(int pitch) {
  return Piecewise(pitch, kPitchMin, kPitchDefault, kPitchMax);
}

// Checks only the unix and inet methods of the default address. For any other method the
// descriptor stays −1, and the function returns true so that libspeechd does the opening itself.
bool ServiceAnswersOrIsAbsent(int limitMs, std::string& error) {
  const SpeechdLibrary* spd = LoadSpeechd(&error);
  if (!spd) return false;
  char* reason = nullptr;
  SPDConnectionAddress* address = spd->get_default_address(&reason);
  if (!address) {
    error = reason ? reason : "no address";
    std::free(reason);
    return false;
  }
  int fd = -1;
  if (address->method == SPD_METHOD_UNIX_SOCKET && address->unix_socket_name) {
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    // Copies at most one byte less than the buffer, and the zeroed structure keeps the path
    // terminated. A longer socket name is cut short.
    std::strncpy(where.sun_path, address->unix_socket_name, sizeof(where.sun_path) - 1);
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof(where)) != 0) {
      close(fd);
      fd = -1;
    }
  } else if (address->method == SPD_METHOD_INET_SOCKET && address->inet_socket_host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address->inet_socket_port);
    // Only the first IPv4 result is tried.
    if (getaddrinfo(address->inet_socket_host, port.c_str(), &hints, &found) == 0 && found) {
      fd = socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
      if (fd >= 0 && connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        close(fd);
        fd = -1;
      }
      freeaddrinfo(found);
    }
  }
  spd->address_free(address);
  // Nothing listening: libspeechd starts the service, or reports that it cannot.
  if (fd < 0) return true;
  // QUIT is answered by every state of a session, with one line.
  static const char kQuit[] = "QUIT\r\n";
  // MSG_NOSIGNAL makes a peer that has already closed give a failed send instead of SIGPIPE.
  bool answered = send(fd, kQuit, sizeof(kQuit) - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof(kQuit) - 1);
  if (answered) {
    pollfd wait{fd, POLLIN, 0};
    char first = 0;
    // One byte of reply is enough. poll returns 1 only when the socket becomes readable within
    // `limitMs`.
    answered = poll(&wait, 1, limitMs) == 1 && recv(fd, &first, 1, 0) == 1;
  }
  close(fd);
  if (!answered) error = "the speech service does not answer";
  return answered;
}

bool MikropuheModeActive() { return g_mikropuheModeActive; }
void SetMikropuheModeActive(bool active) { g_mikropuheModeActive = active; }

SPDConnection* OpenServiceConnection(const char* connectionName, bool threaded, std::string& error) {
  // libspeechd waits without limit for the service's answers: one that accepts and never
  // answers would hold the caller for ever, so it is asked first under our own limit.
  if (!ServiceAnswersOrIsAbsent(kEngineWaitLimitMs, error)) return nullptr;
  // A service named by the environment is the one to use: starting another would be wrong.
  const bool autospawn = std::getenv("SPEECHD_ADDRESS") == nullptr;
  // The reason is freed on both paths, and free of null does nothing.
  char* reason = nullptr;
  SPDConnection* conn = Spd().open2("ravika", connectionName, nullptr,
                                  threaded ? SPD_MODE_THREADED : SPD_MODE_SINGLE, nullptr,
                                  autospawn ? 1 : 0, &reason);
  if (!conn) error = reason ? reason : "no answer";
  std::free(reason);
  return conn;
}

CSapiSynte::CSapiSynte(ISynteEvent* events, bool mikropuheMode)
    : CSynteEngine({kSpeedMin, kSpeedDefault, kSpeedMax}, {kPitchMin, kPitchDefault, kPitchMax}),
      m_events(events),
      m_mikropuheMode(mikropuheMode) {}

CSapiSynte::~CSapiSynte() { Release(); }

HRESULT CSapiSynte::Init() { return Init2(std::string()); }

// Release comes first so that a second Init2 does not leave the earlier connection open or still
// in g_engines. The mode flag stays off unless this opening succeeds.
HRESULT CSapiSynte::Init2(const std::string& name) {
  Release();
  SetMikropuheModeActive(false);
  std::string error;
  SPDConnection* conn = OpenServiceConnection("speech", true, error);
  if (!conn) {
    LogLine("CSapiSynte:Init, speech service not reachable: %s", error.c_str());
    return E_FAIL;
  }
  m_watch = std::make_unique<ServiceWatch>(conn->socket, kEngineWaitLimitMs);
  const bool defaultVoice = name.empty() || m_mikropuheMode;
  int clientId = -1;
  // With no voice asked for, the voice counts as taken, so callbacks are still registered.
  bool voiceTaken = true;
  bool sinkRegistered = false;
  {
    const ServiceWatch::Request request(m_watch.get());
    // The name is not looked up in the voice list first: with espeak-ng's thousands of voices
    // that takes seconds, and the service itself falls back to its default voice for a name
    // it does not know.
    if (!defaultVoice) voiceTaken = Spd().set_synthesis_voice(conn, name.c_str()) == 0;
    // The service's own default language may be any; without a voice of its own the program
    // speaks Finnish.
    if (defaultVoice && Spd().set_language(conn, kServiceLanguage) != 0) {
      LogLine("CSapiSynte:Init, the speech service refused the language %s", kServiceLanguage);
    }
    if (voiceTaken) {
      clientId = Spd().get_client_id(conn);
      conn->callback_begin = OnPlain;
      conn->callback_end = OnPlain;
      conn->callback_cancel = OnPlain;
      conn->callback_im = OnMark;
      // The engine counts as opened only with a valid client id, notifications switched on and
      // SSML data mode. SpeakText sends SSML, so all three are needed.
      sinkRegistered =
          clientId >= 0 &&
          Spd().set_notification_on(conn, static_cast<SPDNotification>(SPD_BEGIN | SPD_END | SPD_CANCEL |
                                                                     SPD_INDEX_MARKS)) == 0 &&
          Spd().set_data_mode(conn, SPD_DATA_SSML) == 0;
      if (!sinkRegistered) LogLine("\nCSapiSynte:Init register sink failed!");
    }
  }
  // A request the watch reports as cut also fails the opening. The watch is reset before the
  // socket closes, in the same order as Release.
  if (!sinkRegistered || m_watch->Cut()) {
    m_watch.reset();
    Spd().close(conn);
    return E_FAIL;
  }
  m_conn = conn;
  m_voiceName = defaultVoice ? std::string() : name;
  if (defaultVoice) SetMikropuheModeActive(true);
  {
    std::lock_guard<std::mutex> guard(g_enginesLock);
    m_clientId = static_cast<std::size_t>(clientId);
    g_engines[m_clientId] = this;
  }
  // ReadSpeed talks through m_conn, so it must come after m_conn is set.
  m_nSpeed = ReadSpeed();
  const ServiceWatch::Request request(m_watch.get());
  const int pitch = Spd().get_voice_pitch(conn);
  // A pitch outside the service's range leaves m_nPitch as it was.
  if (pitch >= -kServiceMax && pitch <= kServiceMax) {
    m_nPitch = PiecewiseBack(pitch, kPitchMin, kPitchDefault, kPitchMax);
  }
  return S_OK;
}

HRESULT CSapiSynte::GetName(std::string& name) {
  if (!m_conn) return E_FAIL;
  if (!m_voiceName.empty()) {
    name = m_voiceName;
    return S_OK;
  }
  // The default voice has no name the service would tell; its output module is the nearest.
  const ServiceWatch::Request request(m_watch.get());
  char* module = Spd().get_output_module(m_conn);
  if (!module) {
    // Returns a name even on failure, so callers that ignore the result still have something to
    // show.
    name = "Tuntematon";
    return E_FAIL;
  }
  name = module;
  std::free(module);
  return S_OK;
}

void CSapiSynte::Stop(int) {
  if (!m_conn) return;
  const ServiceWatch::Request request(m_watch.get());
  Spd().cancel(m_conn);
}

// m_speaking is written by OnServiceEvent on libspeechd's thread; here it is only read.
HRESULT CSapiSynte::IsSpeaking(int& speaking) {
  speaking = m_speaking;
  return S_OK;
}

int CSapiSynte::ReadSpeed() {
  const ServiceWatch::Request request(m_watch.get());
  const int rate = Spd().get_voice_rate(m_conn);
  if (rate < -kServiceMax || rate > kServiceMax) return m_nSpeed;
  return SpeedFromServiceRate(rate);
}

// The speed is clamped to 100..300 before anything is sent. m_nSpeed takes the value read back, so
// it holds what the service kept after rounding.
HRESULT CSapiSynte::SpeedSet(int speed) {
  speed = m_speedScale.Clamp(speed);
  if (!m_conn) return E_FAIL;
  const ServiceWatch::Request request(m_watch.get());
  if (Spd().set_voice_rate(m_conn, ServiceRateFromSpeed(speed)) != 0) {
    LogLine("CSapiSynte:SpeedSet, exception speed %d", speed);
    return E_FAIL;
  }
  m_nSpeed = ReadSpeed();
  return S_OK;
}

HRESULT CSapiSynte::SpeedGet(int& speed) {
  if (!m_conn) return E_FAIL;
  speed = ReadSpeed();
  return S_OK;
}

// The pitch is stored even with no connection. Piecewise holds the value sent within ±100.
HRESULT CSapiSynte::PitchSet(int pitch) {
  m_nPitch = pitch;
  if (!m_conn) return S_OK;
  const ServiceWatch::Request request(m_watch.get());
  Spd().set_voice_pitch(m_conn, ServicePitchFromPitch(pitch));
  return S_OK;
}

// Unregistering under the lock waits for any event that is being handled, so no callback reaches
// this engine after it is closed.
HRESULT CSapiSynte::Release() {
  if (!m_conn) return S_OK;
  Stop(0);
  {
    std::lock_guard<std::mutex> guard(g_enginesLock);
    g_engines.erase(m_clientId);
  }
  // The watch goes before the socket it would cut.
  m_watch.reset();
  Spd().close(m_conn);
  m_conn = nullptr;
  m_speaking = 0;
  return S_OK;
}

void CSapiSynte::Inc() {
  if (!m_conn) {
    LogLine("CSapiSynte:Inc, exception!");
    return;
  }
  // Steps from the service's current speed, not the stored one. SpeedSet then keeps the result
  // within 100..300.
  SpeedSet(ReadSpeed() + kStep);
}

void CSapiSynte::Dec() {
  if (!m_conn) {
    LogLine("CSapiSynte:Dec, exception!");
    return;
  }
  SpeedSet(ReadSpeed() - kStep);
}

void CSapiSynte::GetPauseTag(std::u16string& tag, int ms) {
  // Builds the pause markup from `ms` as text, for example "\pau=500\".
  tag = Utf8ToUtf16("\\pau=" + std::to_string(ms) + "\\");
}

void CSapiSynte::GetSpeedTag(std::u16string& tag, int speed) {
  tag = Utf8ToUtf16("\\spd=" + std::to_string(speed) + "\\");
}

HRESULT CSapiSynte::SpeakText(const std::u16string& text, bool raw) {
  if (!m_conn) return E_FAIL;
  ServiceText spoken = BuildServiceSsml(text, raw);
  {
    // The mark table is replaced before `say`, so index marks of this utterance find it when they
    // arrive on the notification thread.
    std::lock_guard<std::mutex> guard(m_marksLock);
    m_marks = std::move(spoken.marks);
  }
  const ServiceWatch::Request request(m_watch.get());
  if (Spd().say(m_conn, SPD_TEXT, spoken.ssml.c_str()) < 0) return E_FAIL;
  return S_OK;
}

// Called from Dispatch with g_enginesLock held. BEGIN reports a start with OnSpeechEvent(false);
// END and CANCEL both report an end with OnSpeechEvent(true).
void CSapiSynte::OnServiceEvent(int type, const char* mark) {
  switch (static_cast<SPDNotificationType>(type)) {
    case SPD_EVENT_BEGIN:
      m_speaking = 1;
      if (m_events) m_events->OnSpeechEvent(false);
      break;
    case SPD_EVENT_END:
    case SPD_EVENT_CANCEL:
      m_speaking = 0;
      if (m_events) m_events->OnSpeechEvent(true);
      break;
    case SPD_EVENT_INDEX_MARK: {
      if (!mark || !m_events) break;
      char* end = nullptr;
      // A mark must be a whole decimal number inside the table. "3" picks m_marks[3], while "",
      // "3a" or an index past the end gives no word event.
      const long index = std::strtol(mark, &end, 10);
      TextSpan word{-1, -1};
      {
        std::lock_guard<std::mutex> guard(m_marksLock);
        if (end != mark && *end == '\0' && index >= 0 && index < static_cast<long>(m_marks.size())) {
          word = m_marks[static_cast<std::size_t>(index)];
        }
      }
      // OnWordEvent is called after m_marksLock is released.
      if (word.start >= 0) m_events->OnWordEvent(word.start, word.end);
      break;
    }
    default:
      break;
  }
}

}  // namespace rv
