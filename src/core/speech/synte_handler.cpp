/*
 * Routes all speech through one worker thread that owns the engine. Callers on any thread post
 * commands such as create, init, speed, pitch and tags, then wait a bounded time for the worker to
 * carry them out. Speech requests are normalised on the caller's thread and put in m_incoming. The
 * worker moves them into the priority queue (TakeIncoming, EnqueueWithPriority) and hands the
 * queue head to the engine (StartNext). Engine start, end and word events come from any thread and
 * are reposted to the worker, which notifies the request's target, pops it and starts the next. A
 * watch timer releases an engine that stops answering and calls the failure listener. m_queueLock
 * and m_incomingLock guard the two lists that callers read.
 */
#include "core/speech/synte_handler.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/log/log.h"
#include "core/settings/setting_handler.h"
#include "core/speech/char_names.h"
#include "core/speech/mikropuhe_nt.h"
#include "core/speech/sapi5_synte.h"
#include "core/settings/ravika_reg.h"
#include "core/speech/sapi_synte.h"
#include "core/speech/spoken_text.h"

namespace rv {

namespace {

// One factory slot for each SynteKind value 0..3; SetEngineFactory ignores any kind outside this.
constexpr int kKindCount = 4;

// What the speed, pitch and default getters report when there is no engine to ask.
constexpr int kNoEngineValue = 100;
// Packed as 256 << 16 | 16, so RangeMin gives 16 and RangeMax gives 256.
const std::int32_t kNoEngineRange = MakeRange(16, 256);

// The worker runs one step below its creator so that speech bookkeeping never delays the
// user interface.
void LowerThisThreadPriority() {
  // On Linux, PRIO_PROCESS with a thread id changes the nice value of that one thread, not of the
  // whole process.
  const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
  // getpriority can legitimately return -1, so only a cleared errno shows whether the call failed;
  // 19 is the highest nice value.
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
  if (errno == 0 && current < 19) setpriority(PRIO_PROCESS, static_cast<id_t>(tid), current + 1);
}

}  // namespace

CSynteHandler::CSynteHandler() = default;

CSynteHandler::~CSynteHandler() {
  bool joinable;
  {
    // Read under m_workerLock because EnsureWorker may be creating the thread on another caller's
    // thread.
    std::lock_guard<std::mutex> guard(m_workerLock);
    joinable = m_worker.joinable();
  }
  // If the quit message cannot be posted the worker would never see it and a join could wait for
  // ever, so the thread is detached instead.
  if (joinable) {
    // The worker releases the engine as it quits.
    if (PostToWorker(kMsgQuit)) m_worker.join();
    else m_worker.detach();
  }
  // The locks are taken queue first, then incoming, the same order IsSpeaking uses.
  std::lock_guard<std::mutex> queueGuard(m_queueLock);
  std::lock_guard<std::mutex> incomingGuard(m_incomingLock);
  m_queue.clear();
  m_incoming.clear();
}

// A registered factory overrides the built-in engine of that kind. The lock is needed because
// MakeEngine reads the slots on the worker.
void CSynteHandler::SetEngineFactory(int kind, SynteFactory factory) {
  if (kind < 0 || kind >= kKindCount) return;
  std::lock_guard<std::mutex> guard(m_factoryLock);
  m_factories[kind] = std::move(factory);
}

bool CSynteHandler::PostToWorker(std::uint32_t message, std::intptr_t wParam, void* lParam) {
  return m_messages.Post(message, wParam, lParam);
}

// Only commands start the worker. Speech requests need m_bLoaded, which only an engine created by
// a command sets.
void CSynteHandler::EnsureWorker() {
  std::lock_guard<std::mutex> guard(m_workerLock);
  if (m_worker.joinable()) return;
  m_worker = std::thread([this] { WorkerMain(); });
}

// `value` is both input and output, `name` is optional input and output, and `tag` is output only.
// All three are written back only once the command has completed.
HRESULT CSynteHandler::RunCommand(int code, std::int32_t& value, std::string* name,
                                  std::u16string* tag) {
  EnsureWorker();
  auto cmd = std::make_shared<SynteCommand>();
  cmd->code = code;
  cmd->value = value;
  if (name) cmd->name = *name;
  // Posting and waiting from the worker itself would wait on the very thread that must answer, so
  // such a command runs inline.
  if (std::this_thread::get_id() == m_worker.get_id()) {
    // An engine calling back into the dispatcher: carry the command out at once.
    Execute(*cmd);
  } else {
    // After a timeout every later command fails at once until the worker finishes some command and
    // clears the flag, so callers do not pile up behind a stuck worker.
    if (m_bWorkerLate) {
      LogLine("CSynteHandler: command %d refused, the speech worker is still busy", code);
      return E_FAIL;
    }
    // The worker holds its own share of the command, so a caller that stops waiting leaves
    // nothing behind that the worker would write to.
    auto* share = new std::shared_ptr<SynteCommand>(cmd);
    // Once posted, the heap share belongs to the message: the worker frees it through a
    // unique_ptr. A failed post frees it here.
    if (!PostToWorker(kMsgCommand, 0, share)) {
      delete share;
      return E_FAIL;
    }
    std::unique_lock<std::mutex> guard(cmd->doneLock);
    // wait_for with a predicate returns false only if `done` is still false when the limit runs
    // out.
    if (!cmd->doneSignal.wait_for(guard, std::chrono::milliseconds(kWorkerAnswerLimitMs),
                                  [&cmd] { return cmd->done; })) {
      // Set under the command's lock: the worker clears it only after finishing this command.
      m_bWorkerLate = true;
      LogLine("CSynteHandler: the speech worker did not carry out command %d in %d ms", code,
              kWorkerAnswerLimitMs);
      return E_FAIL;
    }
  }
  value = cmd->value;
  if (name) *name = cmd->name;
  if (tag) *tag = cmd->tag;
  return cmd->result;
}

HRESULT CSynteHandler::DoCommand(int code) {
  std::int32_t value = 0;
  return RunCommand(code, value, nullptr, nullptr);
}

// With no timers the worker blocks on the next message. Otherwise it runs due timers and waits
// until the earliest next due time; a false GetUntil means that time came with no message, so the
// loop runs the timers again.
void CSynteHandler::WorkerMain() {
  LowerThisThreadPriority();
  for (;;) {
    ThreadMessage m;
    if (m_timers.empty()) {
      m = m_messages.Get();
    } else if (!m_messages.GetUntil(RunDueTimers(), m)) {
      continue;
    }
    switch (m.message) {
      case kMsgQuit: {
        // The engine is released before the queue is closed, so requests queued until now are
        // flushed with their cancel notifies.
        ReleaseEngine();
        m_messages.Close();
        // Commands that raced with the quit fail instead of waiting for ever.
        ThreadMessage rest;
        // Non-command messages are dropped. The share of each pending command is freed by the
        // unique_ptr after its waiter has been released with E_FAIL.
        while (m_messages.TryGet(rest)) {
          if (rest.message != kMsgCommand) continue;
          std::unique_ptr<std::shared_ptr<SynteCommand>> share(
              static_cast<std::shared_ptr<SynteCommand>*>(rest.lParam));
          SynteCommand& cmd = **share;
          std::lock_guard<std::mutex> guard(cmd.doneLock);
          cmd.result = E_FAIL;
          cmd.done = true;
          cmd.doneSignal.notify_all();
        }
        return;
      }
      case kMsgCommand: {
        std::unique_ptr<std::shared_ptr<SynteCommand>> share(
            static_cast<std::shared_ptr<SynteCommand>*>(m.lParam));
        SynteCommand& cmd = **share;
        Execute(cmd);
        {
          std::lock_guard<std::mutex> guard(cmd.doneLock);
          cmd.done = true;
          cmd.doneSignal.notify_all();
        }
        // Cleared only after `done` is set, which matches the order RunCommand relies on when it
        // sets the flag under the command's lock.
        m_bWorkerLate = false;
        break;
      }
      // Between SpeakText and the engine's start event, nothing new is started or taken.
      // OnEngineEvent posts kMsgTakeIncoming again once the start arrives, so requests that came
      // in meanwhile are taken then.
      case kMsgStartNext:
        if (m_nSpeakState != EStateStarting) StartNext();
        break;
      case kMsgTakeIncoming:
        if (m_nSpeakState != EStateStarting) TakeIncoming();
        break;
      case kMsgEngineEvent:
        OnEngineEvent(m.wParam == 1);
        break;
      case kMsgWordEvent:
        // The end position travels in lParam as a pointer-sized integer; see OnWordEvent.
        OnEngineWord(static_cast<int>(m.wParam), static_cast<int>(reinterpret_cast<std::intptr_t>(m.lParam)));
        break;
      default:
        break;
    }
  }
}

void CSynteHandler::Execute(SynteCommand& cmd) {
  // The result starts as failure, and the getters are preset to the no-engine values, so with no
  // engine a caller gets E_FAIL together with 100 or the 16..256 range.
  cmd.result = E_FAIL;
  switch (cmd.code) {
    case kCmdCreateMpnt:
    case kCmdCreateSapi4:
    case kCmdCreateSapi5:
      CreateEngine(cmd.code);
      cmd.result = m_pSynte ? S_OK : E_FAIL;
      return;
    case kCmdRelease:
      ReleaseEngine();
      cmd.result = S_OK;
      return;
    case kCmdSpeedGet:
    case kCmdPitchGet:
      cmd.value = kNoEngineValue;
      break;
    case kCmdGetSpeedRange:
    case kCmdGetPitchRange:
      cmd.value = kNoEngineRange;
      break;
    default:
      break;
  }
  CSynte* e = m_pSynte.get();
  if (!e) {
    if (cmd.code == kCmdGetDefaultSpeed || cmd.code == kCmdGetDefaultPitch) {
      cmd.value = kNoEngineValue;
    }
    return;
  }
  // The speed and pitch getters write through v, which starts from the preset value; a failing
  // engine therefore leaves whatever it wrote there, or 100 if it wrote nothing.
  int v = cmd.value;
  switch (cmd.code) {
    case kCmdGetDefaultSpeed: cmd.value = e->GetDefaultSpeed(); cmd.result = S_OK; break;
    case kCmdGetDefaultPitch: cmd.value = e->GetDefaultPitch(); cmd.result = S_OK; break;
    case kCmdInit2: {
      const std::string name = cmd.name;
      cmd.result = e->Init2(name);
      // When the engine of kind 0 cannot initialise, the Mikropuhe library engine replaces it and
      // is initialised with the same name.
      if (!Succeeded(cmd.result) && m_nKind == kSynteMpnt) {
        cmd.result = OpenMikropuheLibraryInstead(name, true);
      }
      break;
    }
    case kCmdGetName: {
      std::string name;
      cmd.result = e->GetName(name);
      // The name is copied only on success, so the caller's string is kept on failure.
      if (Succeeded(cmd.result)) cmd.name = name;
      break;
    }
    case kCmdSpeedSet: cmd.result = e->SpeedSet(cmd.value); break;
    case kCmdPitchSet: cmd.result = e->PitchSet(cmd.value); break;
    case kCmdSpeedGet: cmd.result = e->SpeedGet(v); cmd.value = v; break;
    case kCmdPitchGet: cmd.result = e->PitchGet(v); cmd.value = v; break;
    // The engine writes the packed range straight into cmd.value, overwriting the 16..256 preset.
    case kCmdGetSpeedRange: cmd.result = e->GetSpeedRange(cmd.value); break;
    case kCmdGetPitchRange: cmd.result = e->GetPitchRange(cmd.value); break;
    case kCmdInit:
      cmd.result = e->Init();
      if (!Succeeded(cmd.result) && m_nKind == kSynteMpnt) {
        cmd.result = OpenMikropuheLibraryInstead(std::string(), false);
      }
      break;
    case kCmdInc: e->Inc(); cmd.result = S_OK; break;
    case kCmdDec: e->Dec(); cmd.result = S_OK; break;
    case kCmdGetPauseTag:
      e->GetPauseTag(cmd.tag, cmd.value);
      cmd.result = S_OK;
      break;
    case kCmdGetSpeedTag:
      e->GetSpeedTag(cmd.tag, cmd.value);
      cmd.result = S_OK;
      break;
    default: break;
  }
}

// The factory is copied out under the lock and called outside it. Without a factory the built-in
// engine for the kind is made, and an unknown kind gives nullptr.
std::unique_ptr<CSynte> CSynteHandler::MakeEngine(int kind) {
  SynteFactory factory;
  {
    std::lock_guard<std::mutex> guard(m_factoryLock);
    factory = m_factories[kind];
  }
  if (factory) return factory(this);
  switch (kind) {
    case kSynteSapi5: return std::make_unique<CSapi5Synte>(this);
    case kSynteSapi4: return std::make_unique<CSapiSynte>(this, false);
    case kSynteMpnt: return std::make_unique<CSapiSynte>(this, true);
    case kSynteMikropuheLibrary: return std::make_unique<CMikropuheNT>(this, this);
    default: return nullptr;
  }
}

void CSynteHandler::CreateEngine(int kind) {
  // The current engine is released first, so a creation that fails leaves no engine at all and
  // m_nKind at -1. Only kind 0 falls back to kind 3.
  ReleaseEngine();
  std::unique_ptr<CSynte> engine = MakeEngine(kind);
  int madeKind = kind;
  if (!engine && kind == kSynteMpnt) {
    engine = MakeEngine(kSynteMikropuheLibrary);
    madeKind = kSynteMikropuheLibrary;
  }
  m_pSynte = std::move(engine);
  m_nKind = m_pSynte ? madeKind : -1;
  m_bLoaded = m_pSynte != nullptr;
}

// Replaces the engine that failed to initialise and repeats the same initialisation, Init2 with
// the name or plain Init.
HRESULT CSynteHandler::OpenMikropuheLibraryInstead(const std::string& name, bool withName) {
  CreateEngine(kSynteMikropuheLibrary);
  if (!m_pSynte) return E_FAIL;
  return withName ? m_pSynte->Init2(name) : m_pSynte->Init();
}

// Due ids are collected before any tick runs. A tick is copied out before it is called because it
// may kill its own timer and erase the element. A timer is rescheduled from now, not from its old
// due time, so a late timer does not catch up: a 50 ms timer served 30 ms late next runs 50 ms
// after now. The return value is the earliest due time left, or time_point::max() when no timer
// remains.
std::chrono::steady_clock::time_point CSynteHandler::RunDueTimers() {
  const auto now = std::chrono::steady_clock::now();
  std::vector<int> due;
  for (const WorkerTimer& t : m_timers) {
    if (t.due <= now) due.push_back(t.id);
  }
  // A tick may set or kill timers, so each is looked up again before it runs.
  for (int id : due) {
    for (WorkerTimer& t : m_timers) {
      if (t.id != id) continue;
      t.due = now + t.period;
      std::function<void()> tick = t.tick;
      tick();
      break;
    }
  }
  auto next = std::chrono::steady_clock::time_point::max();
  for (const WorkerTimer& t : m_timers) next = std::min(next, t.due);
  return next;
}

void CSynteHandler::SetTimer(int id, int periodMs, std::function<void()> tick) {
  // Replacing a timer with the same id restarts its period; the first tick comes one period from
  // now.
  KillTimer(id);
  WorkerTimer t;
  t.id = id;
  t.period = std::chrono::milliseconds(periodMs);
  t.due = std::chrono::steady_clock::now() + t.period;
  t.tick = std::move(tick);
  m_timers.push_back(std::move(t));
}

void CSynteHandler::KillTimer(int id) {
  for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
    if (it->id == id) {
      m_timers.erase(it);
      return;
    }
  }
}

void CSynteHandler::ReleaseEngine() {
  // The stop is logged only when the flush dropped something.
  if (Flush()) m_speechLog.WriteStop();
  {
    std::lock_guard<std::mutex> guard(m_incomingLock);
    // Pending stops and requests in m_incoming are discarded together.
    m_incoming.clear();
  }
  if (m_pSynte) {
    // Cleared before Release so that SpeechAllowed refuses new requests while the engine is torn
    // down.
    m_bLoaded = false;
    m_pSynte->Release();
    m_pSynte.reset();
  }
  // This also kills the watch timer, even when ReleaseEngine is running inside that timer's tick.
  m_timers.clear();
  m_bEngineWatched = false;
  m_nKind = -1;
  {
    std::lock_guard<std::mutex> guard(m_queueLock);
    // No end event of the released engine is still awaited; a late one is filtered out in
    // OnEngineEvent by its started check.
    m_nDiscardNotify = 0;
  }
  m_nSpeakState = EStateIdle;
}

bool CSynteHandler::SpeechAllowed() const { return m_bLoaded && !m_bBusy && m_bEnabled; }

bool CSynteHandler::Speak(const std::u16string& text, int priority, bool raw,
                          ISpeechNotifyTarget* notifyWindow, std::uint32_t notifyMessage) {
  return Queue(text, priority, raw, notifyWindow, notifyMessage, 0);
}

bool CSynteHandler::SpeakAtSpeed(const std::u16string& text, int priority, bool raw, int speed) {
  return Queue(text, priority, raw, nullptr, 0, speed);
}

bool CSynteHandler::Queue(const std::u16string& text, int priority, bool raw,
                          ISpeechNotifyTarget* notifyWindow, std::uint32_t notifyMessage,
                          int speed) {
  if (!SpeechAllowed()) return false;
  auto request = std::make_unique<SpeakRequest>();
  // Normalising runs on the caller's thread. A raw text keeps an empty position map and is mapped
  // one to one in OnEngineWord. `written` is kept so the word listener gets the text as asked.
  request->text = raw ? text : SpokenText(text, &request->positions);
  request->written = text;
  request->raw = raw;
  request->priority = priority;
  request->askedPriority = priority;
  // A speed of 0 means the engine's own speed, because StartNext changes the speed only for values
  // above 0.
  request->speed = speed;
  request->notifyWindow = notifyWindow;
  request->notifyMessage = notifyMessage;
  {
    std::lock_guard<std::mutex> guard(m_incomingLock);
    m_incoming.push_back(std::move(request));
  }
  PostToWorker(kMsgTakeIncoming);
  return true;
}

void CSynteHandler::Stop(int) {
  {
    std::lock_guard<std::mutex> guard(m_incomingLock);
    // The stop goes in as a null entry so that it is ordered with the requests already waiting;
    // the flag argument is ignored.
    m_incoming.push_back(nullptr);
  }
  PostToWorker(kMsgTakeIncoming);
}

HRESULT CSynteHandler::IsSpeaking(int& speaking) {
  std::lock_guard<std::mutex> queueGuard(m_queueLock);
  std::lock_guard<std::mutex> incomingGuard(m_incomingLock);
  // A stop not taken in yet silences the queue: only what was asked after it will be heard.
  const auto stop = std::find(m_incoming.rbegin(), m_incoming.rend(), nullptr);
  if (stop != m_incoming.rend()) {
    speaking = stop != m_incoming.rbegin() || m_bTransfer ? 1 : 0;
  } else {
    speaking = (!m_queue.empty() || m_bTransfer || !m_incoming.empty()) ? 1 : 0;
  }
  return S_OK;
}

namespace {
// Turns a priority into the threshold for cutting queued entries: 2 gives 3, -2 gives 2 and 0
// gives 1. A positive priority therefore cuts queued entries of equal priority, and a negative one
// keeps them.
int LevelOf(int priority) { return priority >= 0 ? std::abs(priority) + 1 : std::abs(priority); }
}  // namespace

void CSynteHandler::TakeIncoming() {
  std::list<std::unique_ptr<SpeakRequest>> mine;
  {
    std::lock_guard<std::mutex> guard(m_incomingLock);
    if (m_incoming.empty()) return;
    auto from = m_incoming.begin();
    for (auto it = m_incoming.begin(); it != m_incoming.end(); ++it) {
      // `from` ends at the last stop, or at the first entry when there is no stop, so `mine` is
      // never empty.
      if (!*it) from = it;
    }
    // Everything before the last stop was superseded by it. A take of a stop alone is no speech:
    // while it flushes, the program is already silent.
    m_bTransfer = std::any_of(from, m_incoming.end(), [](const auto& request) { return request != nullptr; });
    mine.splice(mine.begin(), m_incoming, from, m_incoming.end());
    m_incoming.clear();
  }
  if (!mine.front()) {
    mine.pop_front();
    Flush();
    m_speechLog.WriteStop();
  }
  // Skip the entries that a later one would cancel anyway; enqueue the rest in order.
  auto first = mine.begin();
  for (; first != mine.end(); ++first) {
    bool cancelled = false;
    for (auto later = std::next(first); later != mine.end(); ++later) {
      if (std::abs((*first)->priority) < LevelOf((*later)->priority)) {
        cancelled = true;
        break;
      }
    }
    if (!cancelled) break;
  }
  for (auto it = first; it != mine.end(); ++it) EnqueueWithPriority(std::move(*it));
  // Cleared only once the requests are in m_queue, where IsSpeaking finds them.
  m_bTransfer = false;
}

void CSynteHandler::NotifyOf(const SpeakRequest& request, int wParam) {
  if (request.notifyWindow) request.notifyWindow->PostNotify(request.notifyMessage, wParam);
}

// The queue stores absolute priorities. Everything from the first queued entry below `level` to
// the end is removed with a cancel notify. If that entry is the head, which may be speaking, the
// whole queue is flushed instead. Example: queue [5, 2] and priority 3 give level 4, so 2 is cut
// and the queue becomes [5, 3].
void CSynteHandler::EnqueueWithPriority(std::unique_ptr<SpeakRequest> request) {
  if (!SpeechAllowed()) return;
  const int level = LevelOf(request->priority);
  request->priority = std::abs(request->priority);
  bool flushAll = false;
  {
    std::lock_guard<std::mutex> guard(m_queueLock);
    auto it = m_queue.begin();
    while (it != m_queue.end() && (*it)->priority >= level) ++it;
    if (it == m_queue.begin() && it != m_queue.end()) {
      flushAll = true;
    } else {
      while (it != m_queue.end()) {
        NotifyOf(**it, 1);
        it = m_queue.erase(it);
      }
    }
  }
  // Called outside m_queueLock because Flush takes that lock itself, and std::mutex does not allow
  // locking twice.
  if (flushAll && Flush()) m_speechLog.WriteStop();
  bool startNow;
  {
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_queue.push_back(std::move(request));
    // Only a request that becomes the head is started here; otherwise the end event of the current
    // head starts the next one.
    startNow = m_queue.size() == 1;
  }
  if (startNow) PostToWorker(kMsgStartNext);
}

bool CSynteHandler::Flush() {
  // A nested call does nothing and returns false.
  if (m_bFlushing) return false;
  m_bFlushing = true;
  bool stopEngine = false;
  bool dropped = false;
  {
    std::lock_guard<std::mutex> guard(m_queueLock);
    if (!m_queue.empty()) {
      dropped = true;
      if (m_queue.front()->started) {
        // The started head's coming end event must not pop the next request, so it is counted here
        // and swallowed in OnEngineEvent.
        ++m_nDiscardNotify;
        stopEngine = true;
      }
      for (const auto& r : m_queue) NotifyOf(*r, 1);
      m_queue.clear();
    }
  }
  // The engine is stopped outside the lock after every notify has been sent; the result tells the
  // callers whether to log a stop.
  if (stopEngine && m_pSynte) m_pSynte->Stop(0);
  m_bFlushing = false;
  return dropped;
}

void CSynteHandler::StartNext() {
  if (!m_pSynte) return;
  SpeakRequest* head = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_queueLock);
    if (m_queue.empty() || m_queue.front()->started) return;
    head = m_queue.front().get();
    head->started = true;
  }
  m_nSpeakState = EStateStarting;
  // An engine renders or queues the text with the speed it has when SpeakText is called, so
  // an utterance of its own speed is handed over between two speed changes.
  int ownSpeed = 0;
  // Example: a request at speed 8 with the engine at 5 gives SpeedSet(8), SpeakText, SpeedSet(5).
  // If SpeedGet fails, the engine's speed is left alone.
  const bool speedChanged = head->speed > 0 && Succeeded(m_pSynte->SpeedGet(ownSpeed));
  if (speedChanged) m_pSynte->SpeedSet(head->speed);
  m_speechLog.WriteUtterance(head->askedPriority, head->text);
  // Watched before SpeakText, so an engine that never sends a start event is given up after
  // kEngineWaitLimitMs.
  WatchForStart();
  // Only the worker removes requests, so the head stays valid while the engine works on it;
  // callers asking IsSpeaking meanwhile are not held up.
  const HRESULT spoken = m_pSynte->SpeakText(head->text, head->raw);
  if (speedChanged) m_pSynte->SpeedSet(ownSpeed);
  if (!Succeeded(spoken)) {
    std::lock_guard<std::mutex> guard(m_queueLock);
    // The head stays in the queue, unstarted.
    head->started = false;
    // No start event will come for a refused utterance: waiting for one would also shut out
    // the stop or the cutting request that is to flush it.
    m_nSpeakState = EStateIdle;
  }
}

// Engine threads only post the event; the queue and the speak state are changed on the worker.
void CSynteHandler::OnSpeechEvent(bool ended) { PostToWorker(kMsgEngineEvent, ended ? 1 : 0); }

void CSynteHandler::OnWordEvent(int start, int end) {
  // Both positions fit in one message: start in wParam, end packed into lParam and unpacked in
  // WorkerMain.
  PostToWorker(kMsgWordEvent, start, reinterpret_cast<void*>(static_cast<std::intptr_t>(end)));
}

void CSynteHandler::SetWordListener(WordListener listener) {
  std::lock_guard<std::mutex> guard(m_listenerLock);
  m_wordListener = std::move(listener);
}

void CSynteHandler::OnEngineWord(int start, int end) {
  // While the engine is watched, each word restarts the watch with the word limit.
  if (m_bEngineWatched) WatchEngine(kWordWaitLimitMs);
  std::u16string written;
  int from = 0;
  int to = 0;
  {
    std::lock_guard<std::mutex> guard(m_queueLock);
    // A word of a flushed utterance, or one that came before its start, belongs to nothing
    // being shown.
    if (m_nDiscardNotify > 0 || m_queue.empty() || !m_queue.front()->started) return;
    const SpeakRequest& head = *m_queue.front();
    const int spokenLength = static_cast<int>(head.text.size());
    if (start < 0 || end <= start || end > spokenLength) return;
    if (head.raw) {
      from = start;
      to = end;
    } else {
      // A non-raw request maps the spoken range back to a range in the text as asked; a raw one
      // uses the engine's positions unchanged.
      const SourceRange source = head.positions.ToSourceRange(static_cast<std::size_t>(start),
                                                              static_cast<std::size_t>(end - start));
      from = static_cast<int>(source.start);
      to = static_cast<int>(source.start + source.length);
    }
    if (to <= from) return;
    written = head.written;
  }
  // The listener gets a copy of the text and is called outside m_queueLock, so it may call back
  // into the handler without deadlocking on the queue.
  std::lock_guard<std::mutex> guard(m_listenerLock);
  if (m_wordListener) m_wordListener(written, from, to);
}

bool CSynteHandler::EngineReportsWords() const {
  // Only kinds 0 and 1, the Speech Dispatcher engines, are watched between words.
  return m_nKind == kSynteMpnt || m_nKind == kSynteSapi4;
}

void CSynteHandler::WatchEngine(int limitMs) {
  m_bEngineWatched = true;
  // SetTimer replaces a running timer with the same id, so each call restarts the countdown.
  SetTimer(kEngineWatchTimerId, limitMs, [this] { GiveUpSilentEngine(); });
}

void CSynteHandler::StopWatchingEngine() {
  if (!m_bEngineWatched) return;
  m_bEngineWatched = false;
  KillTimer(kEngineWatchTimerId);
}

void CSynteHandler::WatchForStart() {
  // Already watched: the limit runs from the first utterance the engine has not answered.
  if (m_bEngineWatched || m_nKind == kSynteSapi5) return;
  WatchEngine(kEngineWaitLimitMs);
}

void CSynteHandler::GiveUpSilentEngine() {
  LogLine("CSynteHandler: the engine of kind %d stopped answering; given up",
          static_cast<int>(m_nKind));
  // Runs in the watch timer's tick on the worker. ReleaseEngine flushes the queue and clears every
  // timer.
  ReleaseEngine();
  EngineFailureListener listener;
  {
    std::lock_guard<std::mutex> guard(m_listenerLock);
    // Copied under the lock and called outside it, so the listener may set a new listener.
    listener = m_failureListener;
  }
  if (listener) listener();
}

void CSynteHandler::SetEngineFailureListener(EngineFailureListener listener) {
  std::lock_guard<std::mutex> guard(m_listenerLock);
  m_failureListener = std::move(listener);
}

void CSynteHandler::OnEngineEvent(bool ended) {
  // The engine is alive. One that names each word it speaks goes on being watched while it
  // speaks: a word that never comes is sound that never plays.
  if (!ended && m_bEngineWatched && EngineReportsWords()) {
    WatchEngine(kWordWaitLimitMs);
  } else {
    StopWatchingEngine();
  }
  if (!ended) {
    m_nSpeakState = EStateSpeaking;
    // The takes skipped during EStateStarting are taken now.
    PostToWorker(kMsgTakeIncoming);
    return;
  }
  m_nSpeakState = EStateIdle;
  bool startNext = false;
  {
    std::lock_guard<std::mutex> guard(m_queueLock);
    // The end of a utterance that Flush stopped is consumed without touching the queue.
    if (m_nDiscardNotify > 0) {
      --m_nDiscardNotify;
      return;
    }
    // An end that belongs to no started utterance (left over from a released engine) removes
    // nothing.
    if (m_queue.empty() || !m_queue.front()->started) return;
    NotifyOf(*m_queue.front(), 0);
    m_queue.pop_front();
    startNext = !m_queue.empty();
  }
  if (startNext) StartNext();
}

int CSynteHandler::GetDefaultSpeed() {
  // Preset so that a command that is refused or times out still gives the caller 100, because
  // RunCommand writes the value back only on completion.
  std::int32_t value = kNoEngineValue;
  RunCommand(kCmdGetDefaultSpeed, value, nullptr, nullptr);
  return value;
}

int CSynteHandler::GetDefaultPitch() {
  std::int32_t value = kNoEngineValue;
  RunCommand(kCmdGetDefaultPitch, value, nullptr, nullptr);
  return value;
}

HRESULT CSynteHandler::Init() { return DoCommand(kCmdInit); }

HRESULT CSynteHandler::Init2(const std::string& name) {
  // Copied because RunCommand writes the name field back into its argument.
  std::string copy = name;
  std::int32_t value = 0;
  return RunCommand(kCmdInit2, value, &copy, nullptr);
}

HRESULT CSynteHandler::GetName(std::string& name) {
  std::string result;
  std::int32_t value = 0;
  const HRESULT hr = RunCommand(kCmdGetName, value, &result, nullptr);
  if (Succeeded(hr)) name = result;
  return hr;
}

HRESULT CSynteHandler::SpeedSet(int speed) {
  std::int32_t value = speed;
  return RunCommand(kCmdSpeedSet, value, nullptr, nullptr);
}

HRESULT CSynteHandler::SpeedGet(int& speed) {
  std::int32_t value = kNoEngineValue;
  const HRESULT hr = RunCommand(kCmdSpeedGet, value, nullptr, nullptr);
  speed = value;
  return hr;
}

HRESULT CSynteHandler::PitchGet(int& pitch) {
  std::int32_t value = kNoEngineValue;
  const HRESULT hr = RunCommand(kCmdPitchGet, value, nullptr, nullptr);
  pitch = value;
  return hr;
}

HRESULT CSynteHandler::PitchSet(int pitch) {
  std::int32_t value = pitch;
  return RunCommand(kCmdPitchSet, value, nullptr, nullptr);
}

HRESULT CSynteHandler::GetSpeedRange(std::int32_t& range) {
  // Preset so that a refused or late command leaves the no-engine range.
  range = kNoEngineRange;
  return RunCommand(kCmdGetSpeedRange, range, nullptr, nullptr);
}

HRESULT CSynteHandler::GetPitchRange(std::int32_t& range) {
  range = kNoEngineRange;
  return RunCommand(kCmdGetPitchRange, range, nullptr, nullptr);
}

HRESULT CSynteHandler::Release() { return DoCommand(kCmdRelease); }

void CSynteHandler::Inc() { DoCommand(kCmdInc); }

void CSynteHandler::Dec() { DoCommand(kCmdDec); }

void CSynteHandler::GetPauseTag(std::u16string& tag, int ms) {
  std::int32_t value = ms;
  RunCommand(kCmdGetPauseTag, value, nullptr, &tag);
}

void CSynteHandler::GetSpeedTag(std::u16string& tag, int speed) {
  std::int32_t value = speed;
  RunCommand(kCmdGetSpeedTag, value, nullptr, &tag);
}

// The handler speaks only through its queue; text handed straight to it is refused.
HRESULT CSynteHandler::SpeakText(const std::u16string&, bool) { return E_FAIL; }

void CSynteHandler::RestoreSpeedAndPitch() {
  const CRavikaReg reg;
  // Only the service engine opened on its default voice keeps Mikropuhe's 24 steps.
  const bool mikropuheScale =
      (m_nKind == kSynteMpnt || m_nKind == kSynteSapi4) && MikropuheModeActive();
  auto restore = [&](std::int32_t range, int def, int stored) {
    const int min = RangeMin(range);
    const int max = RangeMax(range);
    int value = stored;
    // Steps are spread linearly over the engine's range: with range 0..100, step 12 gives 100 * 11
    // / 23 = 47 after integer division. Any value outside the range falls back to the default.
    if (mikropuheScale && value >= 1 && value <= 24) value = min + (max - min) * (value - 1) / 23;
    if (value < min || value > max) value = def;
    return value;
  };
  std::int32_t range = 0;
  GetSpeedRange(range);
  const int speed = restore(range, GetDefaultSpeed(), reg.GetSpeed());
  SpeedSet(speed);
  GetPitchRange(range);
  // The default pitch is fetched first because reg.GetPitch takes it as an argument.
  const int defPitch = GetDefaultPitch();
  const int pitch = restore(range, defPitch, reg.GetPitch(defPitch));
  PitchSet(pitch);
}

}  // namespace rv
