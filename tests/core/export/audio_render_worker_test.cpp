// Render workers that stay alive: the request framing, the serving loop, the worker as the
// export sees it (real ravika-cli processes), and the queue when a worker fails or is discarded.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base/paths.h"
#include "core/export/audio_book.h"
#include "core/export/audio_book_progress.h"
#include "core/export/audio_render.h"
#include "core/export/audio_render_queue.h"
#include "core/export/audio_render_serve.h"
#include "core/export/audio_render_worker.h"
#include "core/export/audio_wav_writer.h"
#include "core/lang/lang_module.h"
#include "child_processes.h"
#include "support/publication_builder.h"
#include "support/temp_folder.h"

namespace rv {
namespace {

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// The shipped Finnish module, for the lines the user is told.
class LangModuleInUse {
 public:
  // Loads the language file from the program folder and installs it, keeping the module it
  // replaced. A load failure is reported, but the module is installed either way.
  LangModuleInUse() {
    auto module = std::make_shared<LangModule>();
    EXPECT_TRUE(module->Load(ProgramFolder() + kDefaultLangFileName)) << module->LastError();
    m_previous = SetLangModule(module);
  }
  // Puts the earlier module back, so later tests see the language they started with.
  ~LangModuleInUse() { SetLangModule(m_previous); }

 private:
  std::shared_ptr<const LangModule> m_previous;
};

// Progress that never cancels and records only how often ProcessMessages is called. A test can
// then check that the queue kept serving messages while it waited.
class NoProgress : public IAudioBookProgress {
 public:
  void Open(const std::string&) override {}
  void ShowText(const std::string&) override {}
  void ProcessMessages() override { ++messages; }
  bool IsCancelled() override { return false; }
  void Close() override {}
  void ShowError(const std::string&) override {}
  void ShowInfo(const std::string&) override {}
  int messages = 0;
};

// A header is the path, a tab, the byte count and a newline. A path that is empty or holds a tab
// or newline gives an empty header, because such a path could not be split back out of the line.
// Each header that is made must parse back to the same path and count.
TEST(RenderRequest, HeaderFramesOnlyPathsItCanReadBack) {
  struct Case {
    std::string path;
    std::size_t bytes;
    std::string header;
  };
  const Case cases[] = {
      {"/tmp/kirja/001. Sää.wav", 42, "/tmp/kirja/001. Sää.wav\t42\n"},
      {"a.opus", 0, "a.opus\t0\n"},
      {"", 3, ""},
      {"/tmp/a\tb.wav", 3, ""},
      {"/tmp/a\nb.wav", 3, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RenderRequestHeader(c.path, c.bytes), c.header) << c.path;
    if (c.header.empty()) continue;
    std::string path, error;
    // Starts at 99, so a count of 0 read back shows that the parser really wrote it.
    std::size_t bytes = 99;
    // The header is parsed without its trailing newline.
    ASSERT_TRUE(ParseRenderRequestHeader(c.header.substr(0, c.header.size() - 1), path, bytes, error))
        << error;
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(bytes, c.bytes);
  }
}

TEST(RenderRequest, ErrorAnswersCarryTheSystemsNumberOnOneLine) {
  // Each CR and LF in the text becomes one blank, so "levy\r\ntäynnä" gives "levy  täynnä" and the
  // answer stays on one line. An empty text still leaves the blank after the number.
  EXPECT_EQ(RenderErrorAnswer({28, "levy\r\ntäynnä"}), "error 28 levy  täynnä\n");
  EXPECT_EQ(RenderErrorAnswer({0, ""}), "error 0 \n");
  struct Case {
    std::string line;
    bool parsed;
    int sysError;
    std::string text;
  };
  // Parsing needs the word error, a number and a blank after it; the rest, even empty, is the
  // text. A missing number, "error 28" with no blank after it, "ok", or any other first word is
  // refused.
  const Case cases[] = {
      {"error 28 cannot write /a b.wav.tmp", true, 28, "cannot write /a b.wav.tmp"},
      {"error 0 ", true, 0, ""},
      {"error levy täynnä", false, 0, ""},
      {"error 28", false, 0, ""},
      {"ok", false, 0, ""},
      {"virhe 28 x", false, 0, ""},
  };
  for (const Case& c : cases) {
    RenderError e;
    EXPECT_EQ(ParseRenderErrorAnswer(c.line, e), c.parsed) << c.line;
    if (!c.parsed) continue;
    EXPECT_EQ(e.sysError, c.sysError) << c.line;
    EXPECT_EQ(e.text, c.text) << c.line;
  }
}

// ServeRenders reads framed requests from the stream, passes one answer line per request to the
// callback, and returns the exit code. A fault in one request gives an error answer and reading
// goes on; such faults are blank text, a path that cannot be created, or an empty or tabbed path.
// Broken framing ends the loop with exit 1: no count, a count that is not a plain number, a count
// over kMaxRenderRequestBytes, input cut short, or a header longer than the reader keeps.
TEST(RenderServe, AnswersEveryRequestAndSurvivesBadOnes) {
  test::TempFolder dir;
  const std::string a = dir.File("a.wav"), b = dir.File("b.wav");
  const std::string text = "Kaupunki avaa uuden kirjaston.";
  // One framed request: the path, a tab, the body's byte count, a newline, then the body with
  // nothing after it.
  const auto request = [](const std::string& path, const std::string& body) {
    return path + "\t" + std::to_string(body.size()) + "\n" + body;
  };
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> answers;
    int exit;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {"nothing asked", "", {}, 0, {}},
      {"two files, the blank text refused between them",
       request(a, text) + request(dir.File("tyhja.wav"), " \n") + request(b, "Toinen."),
       {"ok\n", "error 0 no text to speak\n", "ok\n"}, 0, {a, b}},
      {"a folder that is a file: the system's reason with its number, and the next file is made",
       request(dir.File("tiedosto") + "/a.wav", text) + request(a, text),
       {"error " + std::to_string(ENOTDIR) + " cannot create " + dir.File("tiedosto") + "/a.wav.tmp: Not a directory\n", "ok\n"}, 0, {a}},
      {"a path with a tab is refused and the next request is still read",
       request(dir.File("x\ty.wav"), text) + request(a, text),
       {"error 0 bad request header: the path is empty or holds a tab\n", "ok\n"}, 0, {a}},
      {"an empty path", request("", text) + request(a, text),
       {"error 0 bad request header: the path is empty or holds a tab\n", "ok\n"}, 0, {a}},
      {"no byte count", "pelkkä rivi\n" + request(a, text),
       {"error 0 bad request header: no byte count\n"}, 1, {}},
      {"a count with letters", a + "\t12x\n" + text, {"error 0 bad request header: the byte count is not a number\n"}, 1, {}},
      {"a negative count", a + "\t-5\n" + text, {"error 0 bad request header: the byte count is not a number\n"}, 1, {}},
      {"a count beyond any text", a + "\t99999999999999999999\n",
       {"error 0 bad request header: the byte count is not a number\n"}, 1, {}},
      {"a count over the limit", a + "\t" + std::to_string(kMaxRenderRequestBytes + 1) + "\n",
       {"error 0 bad request header: the text is too long\n"}, 1, {}},
      {"the text cut short", request(a, text).substr(0, a.size() + 10), {"error 0 the input ended inside a request's text\n"}, 1, {}},
      {"the header cut short", a + "\t3", {"error 0 the input ended inside a request header\n"}, 1, {}},
      {"a header without end", std::string(5000, 'x'), {"error 0 request header too long\n"}, 1, {}},
  };
  // A plain file named tiedosto, so a path through it fails with ENOTDIR when its temporary file
  // is created.
  std::ofstream(dir.File("tiedosto")) << "ei kansio";
  // Only the voice name is set; the other voice settings keep their defaults.
  RenderVoice voice;
  voice.name = "Finnish";
  for (const Case& c : cases) {
    // Output files left by the previous case are removed, so each case's existence checks stand on
    // their own.
    for (const std::string& p : {a, b}) std::filesystem::remove(p);
    std::istringstream in(c.input);
    std::vector<std::string> answers;
    // -1 is passed as the cancel descriptor.
    EXPECT_EQ(ServeRenders(voice, in, -1, [&](const std::string& line) { answers.push_back(line); }), c.exit)
        << c.name;
    EXPECT_EQ(answers, c.answers) << c.name;
    for (const std::string& p : {a, b}) {
      const bool wanted = std::find(c.written.begin(), c.written.end(), p) != c.written.end();
      EXPECT_EQ(Exists(p), wanted) << c.name << ": " << p;
      // Whatever the outcome, no temporary file may remain beside an output path, so refused and
      // failed requests leave nothing behind.
      EXPECT_FALSE(Exists(RenderTempPath(p))) << c.name;
    }
  }
}

// With a byte already waiting on the cancel pipe, the loop stops before the first request. It
// returns 0 with no answer and no file.
TEST(RenderServe, ACancelStopsBeforeTheNextFile) {
  test::TempFolder dir;
  const std::string a = dir.File("a.wav");
  int cancel[2];
  ASSERT_EQ(pipe(cancel), 0);
  // The byte is written before ServeRenders starts, so the read end is readable from the outset.
  ASSERT_EQ(write(cancel[1], "x", 1), 1);
  std::istringstream in(a + "\t6\nYksi. ");
  std::vector<std::string> answers;
  RenderVoice voice;
  EXPECT_EQ(ServeRenders(voice, in, cancel[0], [&](const std::string& line) { answers.push_back(line); }), 0);
  EXPECT_TRUE(answers.empty());
  EXPECT_FALSE(Exists(a));
  close(cancel[0]);
  close(cancel[1]);
}

// Waits for the outcome of the file the worker is busy with.
bool Outcome(RenderWorker& worker) {
  // Collect returns false until the outcome is in. poll then waits up to a second for the answer
  // or the error descriptor to become readable, and the loop tries again.
  while (!worker.Collect()) {
    pollfd fds[2] = {{worker.AnswerFd(), POLLIN, 0}, {worker.ErrorFd(), POLLIN, 0}};
    poll(fds, 2, 1000);
  }
  return worker.Succeeded();
}

// Each file the long-lived worker makes must equal, byte for byte, the file a single render of the
// same text makes. The blank text must fail with the same reason, and the worker must go on to the
// next file.
TEST(RenderWorkerProcess, SeveralFilesGiveTheBytesOfSingleRenders) {
  test::TempFolder dir;
  CSapi52Wav writer;
  // The worker comes from this writer, and the single renders below use it too, so both sides
  // share these voice settings.
  writer.SetVoiceParams(24, 17);
  std::string error;
  std::unique_ptr<RenderWorker> worker = writer.StartRenderWorker("Finnish", error);
  ASSERT_TRUE(worker) << error;
  const std::vector<std::string> texts = {"Huomenna on pakkasta & <liukasta>.", "   ",
                                          "Kotijoukkue voitti ottelun kolme yksi, kertoo valmentaja.",
                                          "Lyhyt."};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string kept = dir.File("palvelin" + std::to_string(i) + ".wav");
    ASSERT_TRUE(worker->Send(kept, texts[i], error)) << error;
    // Send returns once the request is written; the worker counts as busy until its outcome is
    // collected.
    EXPECT_TRUE(worker->Busy());
    const bool blank = i == 1;
    EXPECT_EQ(Outcome(*worker), !blank) << i << ": " << worker->Error().text;
    if (blank) {
      // The same reason a single render gives, and the worker takes the next file.
      EXPECT_EQ(worker->Error().text, "no text to speak");
      EXPECT_FALSE(Exists(kept));
      continue;
    }
    const std::string single = dir.File("yksi" + std::to_string(i) + ".wav");
    ASSERT_EQ(writer.Speak2File("Finnish", single, texts[i]), 1) << writer.LastOutput();
    EXPECT_TRUE(ph::test::ReadAll(kept) == ph::test::ReadAll(single)) << texts[i];
  }
  // A path with a tab cannot be framed, so Send refuses it without sending anything. The worker is
  // left neither busy nor dead.
  EXPECT_FALSE(worker->Send(dir.File("sarkain\t.wav"), "Teksti.", error));
  EXPECT_FALSE(worker->Busy());
  EXPECT_TRUE(worker->Alive());
  // Destroying the worker must end and reap its process, leaving no child of this test.
  worker.reset();
  EXPECT_TRUE(test::ChildProcesses().empty());
}

// Stopping a worker in the middle of a long render must kill its process and remove the temporary
// file. The final file must never appear.
TEST(RenderWorkerProcess, StoppedWhileBusyLeavesNoFileAndNoProcess) {
  test::TempFolder dir;
  CSapi52Wav writer;
  writer.SetVoiceParams(20, 20);
  std::string error;
  std::unique_ptr<RenderWorker> worker = writer.StartRenderWorker("Finnish", error);
  ASSERT_TRUE(worker) << error;
  std::string text;
  while (text.size() < 40000) text += "Pitkä artikkeli, jota ei koskaan lueta loppuun asti. ";
  // A first file shows the worker is up and serving, so the stop reaches the child making the
  // second one.
  ASSERT_TRUE(worker->Send(dir.File("eka.wav"), "Ensimmäinen.", error)) << error;
  ASSERT_TRUE(Outcome(*worker)) << worker->Error().text;
  const std::string path = dir.File("kesken.wav");
  ASSERT_TRUE(worker->Send(path, text, error)) << error;
  // Waits up to about a second (500 polls of 2 ms) for the temporary file, the sign that rendering
  // of the long text has begun.
  for (int i = 0; i < 500 && !Exists(RenderTempPath(path)); ++i) poll(nullptr, 0, 2);
  EXPECT_TRUE(Exists(RenderTempPath(path)));
  worker->Stop();
  EXPECT_FALSE(worker->Alive());
  EXPECT_FALSE(Exists(path));
  EXPECT_FALSE(Exists(RenderTempPath(path)));
  EXPECT_TRUE(test::ChildProcesses().empty());
}

// Runs the command-line program in serve mode directly and checks its standard output and exit
// code. Empty input exits 0 silently, and a header with no count exits 1. --out together with
// --serve is refused before any input is read.
TEST(RenderWorkerProcess, CommandLineAnswersOnStandardOutput) {
  test::TempFolder dir;
  const std::string a = dir.File("a.wav"), b = dir.File("b.wav");
  // Two requests back to back, each with a six-byte body: "Yksi. " with its trailing blank, and
  // "Kaksi.".
  const std::string both = a + "\t6\nYksi. " + b + "\t6\nKaksi.";
  struct Case {
    std::vector<std::string> extra;
    std::string input;
    std::string output;
    int exit;
  };
  const Case cases[] = {
      {{"--serve"}, "", "", 0},
      {{"--serve"}, "roskaa\n", "error 0 bad request header: no byte count\n", 1},
      // Requests sent all at once, the input closed behind them: each is still made.
      {{"--serve"}, both, "ok\nok\n", 0},
      {{"--serve", "--out", "x.wav"}, "",
       "ravika-cli: render: --serve takes its files from standard input, not --out\n", 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {RenderWorkerPath(), "render", "--kind", "SAPI5", "--voice", "Finnish"};
    argv.insert(argv.end(), c.extra.begin(), c.extra.end());
    std::string error;
    // The case's input is given as the child's standard input, and its standard output is read
    // back after Wait.
    std::unique_ptr<ChildProcess> child = ChildProcess::Start(argv, c.input, std::string(), error);
    ASSERT_TRUE(child) << error;
    child->Wait();
    EXPECT_EQ(child->Output(), c.output) << c.input;
    EXPECT_EQ(child->ExitCode(), c.exit) << c.input;
  }
}

// Its worker number `which` (from 1) is a script that fails the way a render worker can fail;
// the others are real.
class FailingWorker : public CSapi52Wav {
 public:
  // started counts every start, real or scripted. Only the start whose count equals which is
  // faked: the script runs, or an empty script makes the start fail with an error text.
  FailingWorker(std::string script, int which) : m_script(std::move(script)), m_which(which) {}
  std::unique_ptr<RenderWorker> StartRenderWorker(const std::string& voice, std::string& error) override {
    ++started;
    if (started != m_which) return CSapi52Wav::StartRenderWorker(voice, error);
    if (m_script.empty()) {
      error = "ei käynnisty";
      return nullptr;
    }
    // The script runs under /bin/sh -c as the worker process, so it reads the request header from
    // its standard input.
    return RenderWorker::Start({"/bin/sh", "-c", m_script}, error);
  }
  int started = 0;

 private:
  std::string m_script;
  int m_which;
};

class ScriptedBook : public CMemAudioBook {
 public:
  // The book takes ownership of the writer and fixes the voice name and voice settings that its
  // render queue uses.
  void UseWriter(CWorkerSapi2Wav* writer) {
    writer->SetVoiceParams(20, 20);
    m_writer.reset(writer);
    m_voice = "Finnish";
  }
};

// For each way of failing, and with one or two jobs, the checks are the same. File 1 fails, and
// the book's error names the file and the reason. The user gets a message that depends on whether
// a worker started. No file or temporary file is left, and files 2 and 3 are still made by another
// worker.
TEST(RenderQueue, AFailedWorkerFailsItsFileAndTheNextOnesGetAFreshOne) {
  LangModuleInUse lang;
  struct Case {
    const char* name;
    std::string script;  // empty: the worker does not start
    std::string reason;  // the book's error text ends with it
    bool started;        // else the user is told the worker did not start
  };
  const Case cases[] = {
      {"dies with a message", "IFS= read -r h; echo 'levy rikki' >&2; kill -9 $$", "levy rikki", true},
      {"dies without a word", "IFS= read -r h; exit 3", "the render worker ended without an answer", true},
      {"answers nonsense", "IFS= read -r h; echo valmis; exec sleep 30",
       "unexpected answer from the render worker: valmis", true},
      {"does not start", "", "ei käynnisty", false},
  };
  for (const Case& c : cases) {
    for (int jobs : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + ", jobs " + std::to_string(jobs));
      test::TempFolder dir;
      const std::string folder = WithTrailingSlash(dir.Folder("osat"));
      ScriptedBook book;
      // The book owns the writer; the raw pointer is kept only to read started while the book is
      // alive.
      auto* writer = new FailingWorker(c.script, 1);
      book.UseWriter(writer);
      book.SetFolder(folder);
      book.SetBaseName("Kirja.txt");
      book.SetTexts({"Ensimmäinen osa.", "Toinen osa.", "Kolmas osa."});
      NoProgress progress;
      {
        // A queue for 3 files with jobs workers. Leaving the block destroys it, after which no
        // child process may remain.
        AudioRenderQueue queue(book, 3, jobs);
        std::string path, error;
        // Waiting for index 0 gives false, with the user's message in error.
        EXPECT_FALSE(queue.Wait(0, progress, path, error));
        EXPECT_EQ(book.GetError(), folder + "001. Kirja.wav -> failed " + c.reason);
        EXPECT_EQ(error, c.started ? "Puhetta ei voitu tallentaa tiedostoon " + folder + "001. Kirja.wav."
                                   : "Äänitiedostoja tekevää ohjelmaa " + RenderWorkerPath() +
                                         " ei voi käynnistää. Asenna Ravika uudelleen.");
        EXPECT_FALSE(Exists(folder + "001. Kirja.wav"));
        EXPECT_FALSE(Exists(folder + "001. Kirja.wav.tmp"));
        for (int i = 1; i < 3; ++i) {
          EXPECT_TRUE(queue.Wait(i, progress, path, error)) << error;
          EXPECT_TRUE(Exists(path)) << path;
        }
        // One worker at a time: the failed one is replaced once.
        if (jobs == 1) {
          // The first worker failed and one replacement served files 2 and 3, so there were
          // exactly two starts.
          EXPECT_EQ(writer->started, 2);
        }
      }
      // No child may remain, including the script that sleeps after its nonsense answer.
      EXPECT_TRUE(test::ChildProcesses().empty());
    }
  }
}

// Three jobs over four files; the second worker started is a script that reads all its input and
// never answers.
TEST(RenderQueue, DiscardDeletesLaterFilesAndKillsTheirWorkers) {
  test::TempFolder dir;
  const std::string folder = WithTrailingSlash(dir.Folder("osat"));
  ScriptedBook book;
  book.UseWriter(new FailingWorker("IFS= read -r h; exec cat >/dev/null", 2));
  book.SetFolder(folder);
  book.SetBaseName("Kirja.txt");
  book.SetTexts({"Ensimmäinen osa.", "Toinen osa.", "Kolmas osa.", "Neljäs osa."});
  NoProgress progress;
  {
    // The second worker never answers (it only waits for the end of its input): it is still busy
    // with file 2 when the export gives up.
    AudioRenderQueue queue(book, 4, 3);
    std::string path, error;
    ASSERT_TRUE(queue.Wait(0, progress, path, error)) << error;
    EXPECT_EQ(path, folder + "001. Kirja.wav");
    // Discarding after index 0 must delete every later file and temporary file and end the workers
    // busy with them.
    queue.DiscardAfter(0);
    for (const char* name : {"002. Kirja.wav", "003. Kirja.wav", "004. Kirja.wav"}) {
      EXPECT_FALSE(Exists(folder + name)) << name;
      EXPECT_FALSE(Exists(folder + name + std::string(".tmp"))) << name;
    }
    // More work after the discard: the worker still alive, or a new one, makes the file again.
    ASSERT_TRUE(queue.Wait(1, progress, path, error)) << error;
    EXPECT_TRUE(Exists(folder + "002. Kirja.wav"));
  }
  EXPECT_TRUE(test::ChildProcesses().empty());
  // File 1, made before the discard, is kept after the queue is gone.
  EXPECT_TRUE(Exists(folder + "001. Kirja.wav"));
  // The queue called ProcessMessages while it waited.
  EXPECT_GT(progress.messages, 0);
}

TEST(RenderQueue, AFolderWithATabStillGetsItsFiles) {
  // No request can carry such a path, so each file gets a render process of its own.
  test::TempFolder dir;
  const std::string folder = WithTrailingSlash(dir.Folder("väli\tlehti"));
  ScriptedBook book;
  book.UseWriter(new CSapi52Wav);
  book.SetFolder(folder);
  book.SetBaseName("Kirja.txt");
  book.SetTexts({"Ensimmäinen osa.", "Toinen osa."});
  NoProgress progress;
  {
    // Two files and two jobs; each Wait must still return a file that exists.
    AudioRenderQueue queue(book, 2, 2);
    std::string path, error;
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(queue.Wait(i, progress, path, error)) << error;
      EXPECT_TRUE(Exists(path)) << path;
    }
  }
  EXPECT_TRUE(test::ChildProcesses().empty());
}

}  // namespace
}  // namespace rv
