// ravika-cli voices | say | names | spoken: the speech subsystem from the command line.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "cli/cli_command.h"
#include "cli/cli_speech_log.h"
#include "core/base/text_convert.h"
#include "core/speech/audio_output.h"
#include "core/speech/char_names.h"
#include "core/speech/espeak_runner.h"
#include "core/speech/sapi5_synte.h"
#include "core/speech/speech_functions.h"
#include "core/speech/spoken_text.h"
#include "core/speech/synte_handler.h"
#include "core/speech/voice_lists.h"

namespace rv::cli {
namespace {

// Kind names as the "Synthesizer"/"SynthType" setting writes them, by dispatcher command.
struct KindName {
  // A kind name as --engine accepts it, paired with the dispatcher command that creates an engine
  // of that kind.
  const char* name;
  int command;
};
// RunSay looks for an exact, case-sensitive match of --engine here. The SAPI5 entry is the only
// one that takes the espeak path and may write a file.
constexpr KindName kKinds[] = {{"SAPI5", CSynteHandler::kCmdCreateSapi5},
                               {"SAPI4", CSynteHandler::kCmdCreateSapi4},
                               {"MPNT", CSynteHandler::kCmdCreateMpnt}};

// Prints one tab-separated line per voice: SAPI5 voices first, then SAPI4, then at most one MPNT
// line. Arguments are ignored, and the exit status is 0 even when no voice is found.
int RunVoices(const Args&) {
  for (const std::string& name : Sapi5VoiceNames()) std::printf("SAPI5\t%s\n", name.c_str());
  for (const std::string& name : Sapi4VoiceNames()) std::printf("SAPI4\t%s\n", name.c_str());
  // Kind "MPNT" has one voice: the service's default one, or else the engine library's.
  CSynteHandler dispatcher;
  std::string name;
  // The && chain stops at the first step that fails, so an MPNT that cannot be created, opened or
  // named leaves no line rather than an error.
  if (Succeeded(dispatcher.DoCommand(CSynteHandler::kCmdCreateMpnt)) &&
      Succeeded(dispatcher.Init2(std::string())) && Succeeded(dispatcher.GetName(name))) {
    std::printf("MPNT\t%s\n", name.c_str());
  }
  return 0;
}

// Told by the dispatcher when an utterance has been spoken or dropped.
class UtteranceEnd : public ISpeechNotifyTarget {
 public:
  // Both arguments are ignored, so any notification counts as the end. The flag is set under the
  // lock before the wake-up, so a Wait that begins after this call still returns at once.
  void PostNotify(std::uint32_t, int) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_done = true;
    m_changed.notify_all();
  }
  // Blocks until PostNotify has run at least once. The predicate covers spurious wake-ups and a
  // notify that came before the wait began.
  void Wait() {
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [this] { return m_done; });
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_done = false;
};

// Accepts only a whole decimal string. An empty text or any trailing character, e.g. "12x",
// returns false and leaves value untouched.
bool ParseInt(const std::string& text, int& value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0') return false;
  value = static_cast<int>(v);
  return true;
}

// Options may appear anywhere among the words. Every other argument, a lone "-" included, is
// joined with single spaces into the text. An option at the very end that lacks its value falls
// through to the unknown-option error.
int RunSay(const Args& args) {
  std::string voice, wav, text, engine = "SAPI5";
  int speed = 0, pitch = 0;
  bool haveSpeed = false, havePitch = false, spell = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--voice" && hasValue) voice = args[++i];
    else if (a == "--wav" && hasValue) wav = args[++i];
    else if (a == "--engine" && hasValue) engine = args[++i];
    else if (a == "--speed" && hasValue) {
      // A later --speed overrides an earlier one. Only haveSpeed decides whether the engine's
      // default is changed.
      if (!ParseInt(args[++i], speed)) return Fail("--speed needs a number");
      haveSpeed = true;
    } else if (a == "--pitch" && hasValue) {
      if (!ParseInt(args[++i], pitch)) return Fail("--pitch needs a number");
      havePitch = true;
    } else if (a == "--spell") spell = true;
    else if (!a.empty() && a[0] == '-' && a != "-") return Fail("unknown option " + a);
    else text += (text.empty() ? "" : " ") + a;
  }
  if (text.empty()) return Fail("say: no text");
  const KindName* kind = nullptr;
  for (const KindName& k : kKinds) {
    if (engine == k.name) kind = &k;
  }
  if (!kind) return Fail("--engine is SAPI5, SAPI4 or MPNT");
  const bool espeak = kind->command == CSynteHandler::kCmdCreateSapi5;
  if (!wav.empty() && !espeak) return Fail("--wav needs --engine SAPI5");
  std::string error;
  // This is checked before any file or dispatcher is set up, so a missing espeak fails without
  // touching the --wav path.
  if (espeak && !EspeakAvailable(&error)) return Fail(error);

  std::unique_ptr<AudioOutput> fileOutput;
  if (!wav.empty()) {
    // A fresh file that holds exactly this utterance.
    std::remove(wav.c_str());
    fileOutput = AudioOutput::Create("file-fast:" + wav, EspeakSampleRate());
  }
  AudioOutput* output = fileOutput.get();
  {
    CSynteHandler dispatcher;
    // Every SAPI5 engine the dispatcher creates gets the output pointer, which is null without
    // --wav. fileOutput outlives the dispatcher because the dispatcher's block closes first.
    dispatcher.SetEngineFactory(kSynteSapi5, [output](ISynteEvent* events) {
      return std::make_unique<CSapi5Synte>(events, output);
    });
    dispatcher.SetSpeechLog(CliSpeechLogPath());
    if (!Succeeded(dispatcher.DoCommand(kind->command)) || !Succeeded(dispatcher.Init2(voice))) {
      return Fail(std::string("the speech engine ") + kind->name + " could not be opened");
    }
    if (haveSpeed) dispatcher.SpeedSet(speed);
    if (havePitch) dispatcher.PitchSet(pitch);
    std::string name;
    dispatcher.GetName(name);
    // Engine and voice go to stderr, so stdout carries only the WAV summary line. EngineKind may
    // report the library variant when MPNT was asked for.
    std::fprintf(stderr, "engine: %s\nvoice: %s\n",
                 dispatcher.EngineKind() == kSynteMikropuheLibrary ? "MPNT (library)" : kind->name,
                 name.c_str());
    // Installed globally for SpellText, SpeakString and IsSynthSpeaking. It is cleared before the
    // dispatcher is destroyed at the end of the block, so no global points at a dead object.
    SetSpeechDispatcher(&dispatcher);
    if (spell) {
      SpellText(Utf8ToUtf16(text));
      // A short poll: the whole command takes a few tens of milliseconds.
      while (IsSynthSpeaking()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      // One utterance: its end is awaited, not polled for, so that a busy machine does not
      // wake this thread a few dozen times for nothing.
      UtteranceEnd end;
      // Waits only when SpeakString returns true. Otherwise no end notification would come and
      // Wait would never return.
      if (SpeakString(Utf8ToUtf16(text), false, &end, 0)) end.Wait();
    }
    SetSpeechDispatcher(nullptr);
  }
  if (fileOutput) {
    // Read before the reset, while the output still exists; for example, 33075 samples at 22050 Hz
    // give 1.50 s.
    const double seconds = static_cast<double>(fileOutput->SamplesPlayed()) / fileOutput->SampleRate();
    fileOutput.reset();
    std::printf("%s: %.2f s\n", wav.c_str(), seconds);
  }
  return 0;
}

int RunNames(const Args& args) {
  if (args.empty()) return Fail("names: no text");
  std::string text;
  for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;
  std::printf("%s\n", SubstituteNamesUtf8(text).c_str());
  return 0;
}

int RunSpoken(const Args& args) {
  if (args.empty()) return Fail("spoken: no text");
  std::string text;
  for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;
  std::printf("%s\n", Utf16ToUtf8(SpokenText(Utf8ToUtf16(text))).c_str());
  return 0;
}

// Each Registrar adds its command during static initialisation, before main looks commands up by
// name.
const Registrar kVoices({"voices", "voices                      KIND<TAB>VOICE for each engine kind",
                         RunVoices});
const Registrar kSay({"say",
                      "say [--engine SAPI5|SAPI4|MPNT] [--voice V] [--speed S] [--pitch P] [--spell] "
                      "[--wav OUT.wav] TEXT",
                      RunSay});
const Registrar kNames({"names", "names TEXT                  the text with character names substituted",
                        RunNames});
const Registrar kSpoken({"spoken", "spoken TEXT                 the text as it is handed to the speech engine",
                         RunSpoken});

}  // namespace
}  // namespace rv::cli
