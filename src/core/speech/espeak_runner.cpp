/*
 * Runs every espeak-ng call on one worker thread, which a function-local static starts on first
 * use. A caller hands a function to Run, which queues it and blocks until the worker has run it.
 * Calls from several threads therefore run one at a time, and each caller's captured locals stay
 * alive for the whole call. Each public function first runs InitOnThread, whose outcome is kept
 * for the process, then reads or changes the state kept on the thread object. During
 * EspeakSynthesize that state points SynthCallback at the caller's sinks, and both pointers are
 * cleared before the call returns.
 */
#include "core/speech/espeak_runner.h"

#include <espeak-ng/speak_lib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace rv {

namespace {

class EspeakThread {
 public:
  // The worker starts in the constructor. m_thread is declared last, so the queue, lock and flags
  // it uses are built before it runs.
  EspeakThread() : m_thread([this] { Main(); }) {}
  // Shutdown sets m_quit under the lock, wakes the worker and joins it. Jobs still queued are run
  // first, because Main leaves only when the queue is empty.
  ~EspeakThread() {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }

  void Run(const std::function<void()>& fn) {
    // A job that itself called Run would wait on its own thread forever, so a call made from the
    // worker runs at once.
    if (std::this_thread::get_id() == m_thread.get_id()) {
      fn();
      return;
    }
    // The job lives on this caller's stack. The caller blocks until done is set, so the references
    // held by the queued lambda stay valid.
    struct Job {
      const std::function<void()>* fn;
      bool done = false;
    } job{&fn};
    std::unique_lock<std::mutex> guard(m_lock);
    m_jobs.push_back([&job, this] {
      (*job.fn)();
      std::lock_guard<std::mutex> g(m_lock);
      job.done = true;
      m_done.notify_all();
    });
    m_wake.notify_all();
    // done is written under m_lock, so this wait cannot miss it.
    m_done.wait(guard, [&job] { return job.done; });
  }

 private:
  void Main() {
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
      m_wake.wait(guard, [this] { return m_quit || !m_jobs.empty(); });
      // When woken with jobs waiting, the loop keeps running them even after m_quit is set. It
      // leaves only when the queue is empty.
      if (m_jobs.empty()) break;
      std::function<void()> job = std::move(m_jobs.front());
      m_jobs.pop_front();
      // The lock is dropped while a job runs, so other threads can queue work and the job can wake
      // its own caller.
      guard.unlock();
      job();
      guard.lock();
    }
    guard.unlock();
    if (m_initialised) espeak_Terminate();
  }

 public:
  // Touched on the espeak thread only.
  bool m_initTried = false;
  bool m_initialised = false;
  int m_rate = 0;
  std::string m_voice;
  int m_wpm = -1;
  const EspeakAudioSink* m_sink = nullptr;
  const EspeakWordSink* m_words = nullptr;
  // espeak-ng reads every voice file for each listing; the installed voices do not change
  // while the program runs, so the list is read once.
  bool m_voicesRead = false;
  std::vector<EspeakVoice> m_voices;

 private:
  std::mutex m_lock;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  std::deque<std::function<void()>> m_jobs;
  bool m_quit = false;
  std::thread m_thread;
};

EspeakThread& Thread() {
  static EspeakThread thread;
  return thread;
}

// espeak-ng calls this on the worker during espeak_Synth. Words go to the word sink before the
// audio block is passed on. text_position is 1-based, and audio_position is in milliseconds,
// scaled to samples by the output rate: 500 ms at 22050 Hz gives sample 11025. Returning 1 aborts
// synthesis, so a sink that returns false stops it.
int SynthCallback(short* wav, int numsamples, espeak_EVENT* events) {
  EspeakThread& t = Thread();
  if (t.m_words && events) {
    for (const espeak_EVENT* e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e) {
      if (e->type != espeakEVENT_WORD || e->text_position <= 0) continue;
      EspeakWord word;
      word.position = e->text_position - 1;
      word.length = e->length;
      word.sample = static_cast<std::uint64_t>(e->audio_position) * static_cast<std::uint64_t>(t.m_rate) / 1000;
      (*t.m_words)(word);
    }
  }
  const EspeakAudioSink* sink = t.m_sink;
  if (!sink || !wav || numsamples <= 0) return 0;
  return (*sink)(reinterpret_cast<const std::int16_t*>(wav), static_cast<std::size_t>(numsamples)) ? 0 : 1;
}

// On the espeak thread.
bool InitOnThread() {
  EspeakThread& t = Thread();
  // Initialisation is tried once per process. A failure is kept, and every later call reports it.
  if (!t.m_initTried) {
    t.m_initTried = true;
    // A short buffer brings the first audio out early.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 20, nullptr,
                                       espeakINITIALIZE_DONT_EXIT);
    // espeak_Initialize returns the output sample rate, or a negative error.
    if (rate > 0) {
      t.m_initialised = true;
      t.m_rate = rate;
      espeak_SetSynthCallback(SynthCallback);
    }
  }
  return t.m_initialised;
}

}  // namespace

void RunOnEspeakThread(const std::function<void()>& fn) { Thread().Run(fn); }

bool EspeakAvailable(std::string* error) {
  bool ok = false;
  RunOnEspeakThread([&] { ok = InitOnThread(); });
  if (!ok && error) *error = "espeak-ng could not be initialised (voice data missing?)";
  return ok;
}

int EspeakSampleRate() {
  int rate = 0;
  RunOnEspeakThread([&] { rate = InitOnThread() ? Thread().m_rate : 0; });
  return rate;
}

std::vector<EspeakVoice> EspeakVoices() {
  std::vector<EspeakVoice> voices;
  RunOnEspeakThread([&] {
    if (!InitOnThread()) return;
    EspeakThread& t = Thread();
    if (t.m_voicesRead) {
      voices = t.m_voices;
      return;
    }
    const espeak_VOICE** list = espeak_ListVoices(nullptr);
    for (; list && *list; ++list) {
      const espeak_VOICE* v = *list;
      EspeakVoice voice;
      voice.name = v->name ? v->name : "";
      voice.identifier = v->identifier ? v->identifier : "";
      // languages: a priority byte, then the name, repeated; the first is the main one.
      if (v->languages && v->languages[0]) voice.language = v->languages + 1;
      voices.push_back(std::move(voice));
    }
    t.m_voices = voices;
    t.m_voicesRead = true;
  });
  return voices;
}

bool EspeakSynthesize(const std::string& identifier, int wordsPerMinute, const std::string& text,
                      bool ssml, const EspeakAudioSink& sink, const EspeakWordSink* words) {
  bool ok = false;
  RunOnEspeakThread([&] {
    if (!InitOnThread()) return;
    EspeakThread& t = Thread();
    // The voice is set only when it changes. m_wpm is reset so that the rate is sent again for the
    // new voice.
    if (identifier != t.m_voice) {
      // On failure m_voice stays as it was, ok stays false and nothing is rendered.
      if (espeak_SetVoiceByName(identifier.c_str()) != EE_OK) return;
      t.m_voice = identifier;
      t.m_wpm = -1;
    }
    if (wordsPerMinute != t.m_wpm) {
      espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
      t.m_wpm = wordsPerMinute;
    }
    t.m_sink = &sink;
    t.m_words = words;
    const unsigned flags = espeakCHARS_UTF8 | (ssml ? espeakSSML : 0u);
    const espeak_ERROR err =
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr, nullptr);
    // Waits for synthesis to end before the sink pointers, which point at the caller's objects,
    // are cleared.
    espeak_Synchronize();
    t.m_sink = nullptr;
    t.m_words = nullptr;
    ok = err == EE_OK;
  });
  return ok;
}

}  // namespace rv
