// ravika-cli sentences | read: the reading engine in a terminal. Both drive the reading
// controller exactly as a reading view does (timer ticks, end-of-text message), over an
// in-memory text control.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "cli/cli_book.h"
#include "cli/cli_command.h"
#include "cli/cli_settings.h"
#include "cli/cli_speech_log.h"
#include "core/lang/lang_module.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/book/book.h"
#include "core/book/narration_clip.h"
#include "core/book/narration_settings.h"
#include "core/pubfile/val_reader.h"
#include "core/reading/dispatcher_reading_speech.h"
#include "core/reading/memory_text_control.h"
#include "core/reading/poikkeusluettelo.h"
#include "core/reading/reading_controller.h"
#include "core/reading/reading_host.h"
#include "core/reading/reading_session.h"
#include "core/reading/reading_speech.h"
#include "core/speech/speech_functions.h"
#include "core/speech/synte_handler.h"

namespace rv::cli {
namespace {

volatile sig_atomic_t g_interrupted = 0;
// The first Ctrl-C stops reading (and lets the stop be announced); a second one ends at once.
void OnInterrupt(int) {
  // The default action is restored inside the handler, so the loops see the flag after the first
  // Ctrl-C and the second one ends the process.
  g_interrupted = 1;
  signal(SIGINT, SIG_DFL);
}

// One sentence a line: paragraph ends and tabs are shown as escapes.
std::string OneLine(const std::u16string& text) {
  std::string out;
  // The text is converted to UTF-8 first and then escaped byte by byte. The bytes of multibyte
  // characters never equal these ASCII values, so they pass through unchanged.
  for (char c : Utf16ToUtf8(text)) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\\') out += "\\\\";
    else out.push_back(c);
  }
  return out;
}

// The terminal as the reading view's window: a timer that is a flag, and the end-of-text
// message kept until the loop handles it.
class TerminalHost : public IReadingHost {
 public:
  explicit TerminalHost(ITextControl& control) : control_(control) {}
  // The selection is copied when the controller selects a sentence, so PrintingSpeech can print
  // the range of the sentence it is given.
  void OnSentenceSelected() override { control_.GetSel(start, end); }
  bool PostTextFinished(int wParam, int) override {
    // The end-of-text value is kept until a loop reads it; the loops reset it to -1 before each
    // text.
    finished = wParam;
    return true;
  }
  bool StartReadingTimer(int periodMs) override {
    // The timer is only a flag and a stored period. The read loop sleeps for the period between
    // ticks, while the sentences loop ignores it and ticks at once.
    period = periodMs;
    timer = true;
    return true;
  }
  bool IsReadingTimerRunning() override { return timer; }
  void KillReadingTimer() override { timer = false; }
  bool IsActiveView() override { return true; }
  void Beep() override { std::fputc('\a', stderr); }
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  bool HasFindDialog() override { return false; }
  std::u16string FindText() override { return {}; }
  bool FindMatchCase() override { return false; }
  bool ShowFindDialog() override { return false; }
  void BringFindDialogToFront() override {}

  int start = 0;
  int end = 0;
  int finished = -1;  // wParam of the pending end-of-text message, -1 when none
  bool timer = false;
  int period = CReadingController::kDefaultTimerPeriodMs;

 private:
  ITextControl& control_;
};

// Prints each sentence the controller hands to speech, with its range, and passes it on.
class PrintingSpeech : public IReadingSpeech {
 public:
  PrintingSpeech(IReadingSpeech* inner, TerminalHost& host, std::FILE* out)
      : inner_(inner), host_(host), out_(out) {}
  // Without inner speech the synthesizer counts as loaded and never speaking. This lets the
  // controller move straight on to the next sentence in the sentences command.
  bool IsSynthLoaded() override { return inner_ ? inner_->IsSynthLoaded() : true; }
  int IsSynthSpeaking() override { return inner_ ? inner_->IsSynthSpeaking() : 0; }
  void StopSpeech() override {
    if (inner_) inner_->StopSpeech();
  }
  void SpeakString(const std::u16string& text, bool spell) override {
    // The range printed is the one the host recorded at selection. The output is flushed so the
    // line appears before the sentence is spoken.
    std::fprintf(out_, "%d\t%d\t%s\n", host_.start, host_.end, OneLine(text).c_str());
    std::fflush(out_);
    if (inner_) inner_->SpeakString(text, spell);
  }
  void SpeakPriority(const std::u16string& text, int priority) override {
    if (inner_) inner_->SpeakPriority(text, priority);
  }
  void SpellText(const std::u16string& text) override {
    if (inner_) inner_->SpellText(text);
  }
  std::u16string CharName(char32_t c) override { return inner_ ? inner_->CharName(c) : u""; }

 private:
  IReadingSpeech* inner_;
  TerminalHost& host_;
  std::FILE* out_;
};

void LoadExceptions() {
  // The list is cleared before loading, so a second call replaces the entries instead of adding to
  // them.
  ExceptionList().Clear();
  ExceptionList().LoadList(ProgramFolder() + kExceptionListFileName);
}

int RunSentences(const Args& args) {
  if (!args.empty()) return Fail("sentences: reads the text from stdin and takes no arguments");
  // All of standard input is read before reading starts, then converted from ANSI to UTF-8 for the
  // text control.
  const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  LoadExceptions();
  CMemoryTextControl control;
  control.SetTextUtf8(AnsiToUtf8(input));
  TerminalHost host(control);
  PrintingSpeech speech(nullptr, host, stdout);
  CReadingSession session(speech);
  CReadingController controller(control, host, session);
  if (!controller.StartReading()) return Fail("sentences: reading could not start");
  // Every tick finds the previous sentence spoken, so the next one follows at once.
  while (host.timer && host.finished < 0) controller.OnReadingTick();
  controller.StopReading();
  return 0;
}

bool ParseArticleNumber(const std::string& text, int& number) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // Empty text, trailing characters, 0 and negative numbers are all rejected.
  if (text.empty() || *end != '\0' || v < 1) return false;
  number = static_cast<int>(v);
  return true;
}

// The language module of the program folder, for the texts the reader speaks.
void LoadLanguage() {
  // A module already loaded is kept. If loading from the program folder fails, no module is set
  // and nothing is reported.
  if (CurrentLangModule()) return;
  auto module = std::make_shared<LangModule>();
  if (module->Load(ProgramFolder() + kDefaultLangFileName)) SetLangModule(module);
}

void WaitForSilence(int maxMs, const std::function<bool()>& stop = nullptr) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  // Polls every 10 ms until the synthesizer is silent, the deadline passes or stop returns true,
  // so a call with 60000 returns after about 60 seconds at most.
  while (IsSynthSpeaking() && std::chrono::steady_clock::now() < until && !(stop && stop())) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The end of the publication or book: reading stops and says so.
void EndOfPublication(CReadingSession& session, CReadingController& controller) {
  // Continuous mode is turned off before reading stops. "(end)" is printed when the language
  // module has no text for the end.
  session.SetContinuousMode(false);
  controller.StopReading();
  const std::string end = LangString(kStrPublicationEnd);
  std::printf("# %s\n", end.empty() ? "(end)" : end.c_str());
  SpeakResourceString(kStrPublicationEnd);
}

// What read goes through: a publication's articles in order, or a book's articles in reading
// order (an article outside it, asked for by number, is read and followed by the next one in it).
struct ReadSource {
  int count = 0;
  std::function<void(int n, std::string& title, std::string& text)> article;
  std::function<int(int n)> next;  // the article read after n; 0 at the end
};

bool PublicationSource(ph::CVsaValReader& reader, const std::string& path, ReadSource& source) {
  if (!reader.Load(path)) {
    Fail("read: " + reader.LastError());
    return false;
  }
  source.count = reader.ArticleCount();
  // The lambdas hold the reader by reference, so it must outlive the source; in RunRead both live
  // in the same scope. n is 1-based. When an article cannot be read, its error text takes the
  // place of the text and is read aloud.
  source.article = [&reader](int n, std::string& title, std::string& text) {
    const ph::MenuEntry* entry = reader.ArticleAt(n - 1);
    if (!reader.ReadArticle(*entry, text)) text = reader.LastError();
    title = entry->title;
  };
  // Articles follow in number order and 0 marks the end, so with 3 articles the order is 1, 2, 3,
  // then 0.
  source.next = [&reader](int n) { return n < reader.ArticleCount() ? n + 1 : 0; };
  return true;
}

bool BookSource(CBook& book, const std::string& path, ReadSource& source) {
  if (!book.Open(path)) {
    Fail("read: " + book.LastError());
    return false;
  }
  source.count = book.ArticleCount();
  source.article = [&book](int n, std::string& title, std::string& text) {
    if (!book.ReadArticle(n, text)) text = book.LastError();
    // The title is looked up with the zero-based index n - 1, while ReadArticle takes n itself.
    title = book.ArticleAt(n - 1)->title;
  };
  source.next = [&book](int n) { return book.NextLinearArticle(n); };
  return true;
}

// Whether a book's recorded narration plays: on unless --synth or [Kirjat] Narration=0; the
// user's settings also give its tempo.
bool NarrationOn(bool synth, int& tempo) {
  std::string error;
  // A settings error is only printed. The tempo is read and narration is decided all the same.
  if (!UseUserSettings(error)) std::fprintf(stderr, "ravika-cli: %s\n", error.c_str());
  tempo = ReadNarrationTempo();
  return !synth && NarrationWanted();
}

int RunRead(const Args& all) {
  Args args;
  bool synth = false;
  for (const std::string& a : all) {
    // --synth may appear anywhere among the arguments.
    if (a == "--synth") synth = true;
    else args.push_back(a);
  }
  if (args.empty() || args.size() > 2) return Fail("read: usage: read FILE.rvf|BOOK [ARTICLE] [--synth]");
  int number = 1;
  if (args.size() == 2 && !ParseArticleNumber(args[1], number)) {
    return Fail("read: the article number must be 1 or more");
  }
  ph::CVsaValReader reader;
  CBook book;
  ReadSource source;
  const bool isBook = IsBookArgument(args[0]);
  if (!(isBook ? BookSource(book, args[0], source) : PublicationSource(reader, args[0], source))) return 1;
  // A number past the end fails before any speech is set up; for example, 5 in a publication of 3
  // articles.
  if (number > source.count) {
    return Fail("read: the " + std::string(isBook ? "book" : "publication") + " has " +
                std::to_string(source.count) + " articles");
  }
  // Without a number, a book starts at its first article in reading order. max keeps 1 when
  // NextLinearArticle(0) returns 0.
  if (isBook && args.size() == 1) number = std::max(1, book.NextLinearArticle(0));
  int tempo = kNarrationTempoNormal;
  // Narration applies only to books. NarrationOn, and so its read of the user's settings, is not
  // called for a publication.
  const bool narrate = isBook && NarrationOn(synth, tempo);
  LoadExceptions();
  LoadLanguage();

  CSynteHandler dispatcher;
  dispatcher.SetSpeechLog(CliSpeechLogPath());
  // Both the engine creation and Init2 must succeed before the dispatcher is made the process-wide
  // speech dispatcher.
  if (!Succeeded(dispatcher.DoCommand(CSynteHandler::kCmdCreateSapi5)) ||
      !Succeeded(dispatcher.Init2(""))) {
    return Fail("read: the speech engine could not be opened");
  }
  SetSpeechDispatcher(&dispatcher);

  CMemoryTextControl control;
  TerminalHost host(control);
  PrintingSpeech speech(&DispatcherReadingSpeech(), host, stdout);
  CReadingSession session(speech);
  CReadingController controller(control, host, session);

  // The handler is installed only now, so a Ctrl-C during setup ends the process with the default
  // action.
  signal(SIGINT, OnInterrupt);
  session.SetContinuousMode(true);
  int status = 0;
  for (;;) {
    std::string title;
    std::string text;
    source.article(number, title, text);
    std::printf("# %d: %s\n", number, title.c_str());
    std::fflush(stdout);
    // An article with recorded clips plays its narration instead of the synthesizer. Each fragment
    // sets the host range so PrintingSpeech prints it, then waits up to 60 seconds for silence or
    // an interrupt. A false result from PlayNarration ends the loop.
    if (narrate && !book.ArticleAt(number - 1)->clips.empty()) {
      const auto speak = [&](int start, int end, const std::u16string& fragment) {
        host.start = start;
        host.end = end;
        speech.SpeakString(fragment, false);
        WaitForSilence(60000, [] { return g_interrupted != 0; });
      };
      if (!PlayNarration(book, number, tempo, speak, [] { return g_interrupted != 0; })) break;
      number = source.next(number);
      if (number == 0) {
        EndOfPublication(session, controller);
        break;
      }
      continue;
    }
    control.SetTextUtf8(text);
    // The end value is reset before each article, so the previous article's end does not stop the
    // new one at once.
    host.finished = -1;
    if (!controller.StartReading()) {
      status = Fail("read: reading could not start");
      break;
    }
    // Each pass sleeps for the timer period and then ticks, ending on Ctrl-C, on the timer being
    // killed or on the end of the text.
    while (!g_interrupted && host.timer && host.finished < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(host.period));
      controller.OnReadingTick();
    }
    // Only an end value of 0 goes on to the next article; any other value, or an interrupt, leaves
    // the loop.
    if (g_interrupted || host.finished != 0) break;
    number = source.next(number);
    if (number == 0) {
      EndOfPublication(session, controller);
      break;
    }
  }
  // After an interrupt, speech and reading are stopped. Every path then waits up to 10 seconds for
  // silence before the handler is reset and the dispatcher is unset.
  if (g_interrupted) {
    StopSpeech();
    controller.StopReading();
  }
  WaitForSilence(10000);
  signal(SIGINT, SIG_DFL);
  session.SetReadingActive(false);
  // The dispatcher is unset before the local CSynteHandler is destroyed at return, so no pointer
  // to it is left behind.
  SetSpeechDispatcher(nullptr);
  return status;
}

const Registrar kSentences({"sentences",
                            "sentences                   sentences of stdin as continuous reading "
                            "finds them: start, end, text",
                            RunSentences});
const Registrar kRead({"read",
                       "read FILE.rvf|BOOK [N] [--synth]  read a publication or a book aloud from article N "
                       "on (a book's recorded narration plays unless --synth or [Kirjat] Narration=0)",
                       RunRead});

}  // namespace
}  // namespace rv::cli
