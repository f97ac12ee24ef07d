// The speech dispatcher: the one object through which the program speaks. It owns at most one
// engine and runs it on a worker thread of its own; speech requests are queued and return at
// once, every other operation is a synchronous command carried out by the worker.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/speech/position_map.h"
#include "core/speech/speech_log.h"
#include "core/speech/synte.h"
#include "core/speech/thread_message_queue.h"

namespace rv {

// One queued utterance.
struct SpeakRequest {
  std::u16string text;
  std::u16string written;  // the caller's text, before it was made ready for speaking
  PositionMap positions;  // where each part of a plain text came from in the caller's text
  bool raw = false;
  int priority = 0;  // its absolute value once in the queue
  int askedPriority = 0;  // as the caller gave it, signed (for the speech history)
  int speed = 0;  // the engine's speed for this utterance only; 0 = the voice's own
  ISpeechNotifyTarget* notifyWindow = nullptr;
  std::uint32_t notifyMessage = 0;
  bool started = false;
};

// A command the worker carries out while the caller waits. Shared by both: a caller that gave
// up waiting leaves it to the worker.
struct SynteCommand {
  int code = 0;
  std::int32_t value = 0;
  std::string name;     // Init2, GetName
  std::u16string tag;   // GetPauseTag, GetSpeedTag
  HRESULT result = E_FAIL;
  std::mutex doneLock;
  std::condition_variable doneSignal;
  bool done = false;
};

// Makes an engine of one kind, reporting to `events`; null when it cannot be made.
using SynteFactory = std::function<std::unique_ptr<CSynte>(ISynteEvent* events)>;

// The word being heard, on the dispatcher's worker: `written` is the text as the caller handed
// it to Speak, [start, end) the word's UTF-16 positions in it.
using WordListener = std::function<void(const std::u16string& written, int start, int end)>;

// Told, on the dispatcher's worker, that the engine held was given up: it did not begin an
// utterance within kEngineWaitLimitMs, or (an engine that names the words it speaks) went
// silent within one for kWordWaitLimitMs. The engine has been released.
using EngineFailureListener = std::function<void()>;

// Process-wide engine makers by kind (SynteKind). Kind 2 (espeak-ng) is built in; the other
// kinds are registered by their engines' modules.
void SetSynteFactory(int kind, SynteFactory factory);

class CSynteHandler : public CSynte, public ISynteEvent, public ISynteTimers {
 public:
  // Command codes.
  enum : int {
    kCmdCreateMpnt = 0,
    kCmdCreateSapi4 = 1,
    kCmdCreateSapi5 = 2,
    kCmdGetDefaultSpeed = 3,
    kCmdGetDefaultPitch = 4,
    kCmdInit2 = 5,
    kCmdGetName = 6,
    kCmdSpeedSet = 7,
    kCmdSpeedGet = 8,
    kCmdPitchGet = 9,
    kCmdPitchSet = 10,
    kCmdGetSpeedRange = 11,
    kCmdGetPitchRange = 12,
    kCmdRelease = 13,
    kCmdInit = 14,
    kCmdInc = 15,
    kCmdDec = 16,
    kCmdGetPauseTag = 17,
    kCmdGetSpeedTag = 18,
  };
  // Worker messages.
  enum : std::uint32_t {
    kMsgQuit = 0x0400,
    kMsgCommand = 0x0401,
    kMsgStartNext = 0x0402,
    kMsgTakeIncoming = 0x0403,
    kMsgEngineEvent = 0x0404,
    kMsgWordEvent = 0x0405,
  };
  enum SpeakState : int { EStateIdle = 0, EStateStarting = 1, EStateSpeaking = 2 };

  CSynteHandler();
  ~CSynteHandler() override;
  CSynteHandler(const CSynteHandler&) = delete;
  CSynteHandler& operator=(const CSynteHandler&) = delete;

  // Engine makers for this dispatcher only, ahead of the process-wide ones (tests, tools).
  void SetEngineFactory(int kind, SynteFactory factory);

  // Carries out one command code on the worker and returns its result; codes 0 to 2 create
  // an engine of kind 0 ("MPNT"), 1 ("SAPI4") or 2 ("SAPI5").
  HRESULT DoCommand(int code);

  bool Speak(const std::u16string& text, int priority, bool raw,
             ISpeechNotifyTarget* notifyWindow, std::uint32_t notifyMessage) override;
  // Speak, with the engine at `speed` while this utterance is handed over and at its own
  // speed again afterwards (spelling at the spelling rate).
  bool SpeakAtSpeed(const std::u16string& text, int priority, bool raw, int speed);

  // The speech history file (empty: none); see SpeechLog.
  bool SetSpeechLog(const std::string& path) { return m_speechLog.Open(path); }
  int GetDefaultSpeed() override;
  int GetDefaultPitch() override;
  HRESULT Init() override;
  HRESULT Init2(const std::string& name) override;
  HRESULT GetName(std::string& name) override;
  void Stop(int flag) override;
  using CSynte::IsSpeaking;
  HRESULT IsSpeaking(int& speaking) override;
  HRESULT SpeedSet(int speed) override;
  HRESULT SpeedGet(int& speed) override;
  HRESULT PitchGet(int& pitch) override;
  HRESULT PitchSet(int pitch) override;
  HRESULT GetSpeedRange(std::int32_t& range) override;
  HRESULT GetPitchRange(std::int32_t& range) override;
  HRESULT Release() override;
  void Inc() override;
  void Dec() override;
  void GetPauseTag(std::u16string& tag, int ms) override;
  void GetSpeedTag(std::u16string& tag, int speed) override;
  HRESULT SpeakText(const std::u16string& text, bool raw) override;

  void OnSpeechEvent(bool ended) override;
  void OnWordEvent(int start, int end) override;

  // Who hears of the words spoken; null for nobody.
  void SetWordListener(WordListener listener);
  // Who hears that the engine was given up; null for nobody.
  void SetEngineFailureListener(EngineFailureListener listener);

  void SetTimer(int id, int periodMs, std::function<void()> tick) override;
  void KillTimer(int id) override;

  // Set by the application while it creates or changes the engine; speech is refused meanwhile.
  void SetBusy(bool busy) { m_bBusy = busy; }
  bool IsBusy() const { return m_bBusy; }
  // Cleared while speech is muted; speech is refused meanwhile.
  void SetEnabled(bool enabled) { m_bEnabled = enabled; }
  bool IsEnabled() const { return m_bEnabled; }
  // Whether an engine is held (created, even if not yet opened).
  bool IsLoaded() const { return m_bLoaded; }
  // Kind of the engine held (SynteKind), -1 with none.
  int EngineKind() const { return m_nKind; }
  // Whether the engine reads raw text as XML markup (espeak-ng's SSML), so that text put
  // between its tags has to be escaped.
  bool EngineTakesMarkup() const { return m_nKind == kSynteSapi5; }

  // Applies the current voice's stored "Speed" and "Pitch" after the engine has been opened.
  void RestoreSpeedAndPitch();

 private:
  // How long a caller waits for the worker to carry out a command: long enough for one bounded
  // wait of an engine and the work around it.
  static constexpr int kWorkerAnswerLimitMs = 2 * kEngineWaitLimitMs + 1000;
  // The longest a word may take: an engine that names each word it speaks and names none for
  // this long is not playing any more.
  static constexpr int kWordWaitLimitMs = 2 * kEngineWaitLimitMs;
  // The worker timer that gives up an engine that does not answer.
  static constexpr int kEngineWatchTimerId = -1;

  bool PostToWorker(std::uint32_t message, std::intptr_t wParam = 0, void* lParam = nullptr);
  HRESULT RunCommand(int code, std::int32_t& value, std::string* name, std::u16string* tag);
  void EnsureWorker();
  void WorkerMain();
  void Execute(SynteCommand& cmd);
  std::unique_ptr<CSynte> MakeEngine(int kind);
  void CreateEngine(int kind);
  // Kind "MPNT" whose speech service would not open goes on with the engine library.
  HRESULT OpenMikropuheLibraryInstead(const std::string& name, bool withName);
  // Runs the worker timers that are due; returns when the next one is.
  std::chrono::steady_clock::time_point RunDueTimers();
  void ReleaseEngine();
  void TakeIncoming();
  bool SpeechAllowed() const;
  void EnqueueWithPriority(std::unique_ptr<SpeakRequest> request);
  bool Queue(const std::u16string& text, int priority, bool raw,
             ISpeechNotifyTarget* notifyWindow, std::uint32_t notifyMessage, int speed);
  // True when queued speech was dropped.
  bool Flush();
  void StartNext();
  void OnEngineEvent(bool ended);
  // Watches the utterance just handed to the engine: without a word from the engine within the
  // limit, the engine is given up. espeak-ng, the engine others fall back to, is not watched.
  void WatchForStart();
  bool EngineReportsWords() const;
  void WatchEngine(int limitMs);
  void StopWatchingEngine();
  void GiveUpSilentEngine();
  void OnEngineWord(int start, int end);
  static void NotifyOf(const SpeakRequest& request, int wParam);

  std::unique_ptr<CSynte> m_pSynte;  // touched on the worker only
  std::atomic<bool> m_bLoaded{false};
  std::atomic<int> m_nKind{-1};
  int m_nSpeakState = EStateIdle;    // worker only
  int m_nDiscardNotify = 0;          // under the queue lock
  std::atomic<bool> m_bBusy{false};
  std::atomic<bool> m_bEnabled{true};
  std::atomic<bool> m_bTransfer{false};
  // Set while a command the caller gave up on is still with the worker: later commands fail at
  // once instead of each waiting out the limit.
  std::atomic<bool> m_bWorkerLate{false};
  bool m_bEngineWatched = false;     // worker only
  bool m_bFlushing = false;

  std::mutex m_queueLock;
  std::list<std::unique_ptr<SpeakRequest>> m_queue;
  std::mutex m_incomingLock;
  // A null entry stands for a stop request.
  std::list<std::unique_ptr<SpeakRequest>> m_incoming;

  std::mutex m_workerLock;  // guards creating the worker
  std::thread m_worker;
  ThreadMessageQueue m_messages;

  SpeechLog m_speechLog;
  struct WorkerTimer {
    int id = 0;
    std::chrono::milliseconds period{0};
    std::chrono::steady_clock::time_point due;
    std::function<void()> tick;
  };
  std::vector<WorkerTimer> m_timers;  // worker only

  std::mutex m_listenerLock;
  WordListener m_wordListener;
  EngineFailureListener m_failureListener;

  std::mutex m_factoryLock;
  std::function<std::unique_ptr<CSynte>(ISynteEvent*)> m_factories[4];
};

}  // namespace rv
