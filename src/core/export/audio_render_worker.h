// The export's side of a render worker that stays alive (see audio_render_serve.h): started once
// with an argument list, handed one file at a time, watched through its pipes.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "core/export/audio_render.h"

namespace rv {

class RenderWorker {
 public:
  RenderWorker(const RenderWorker&) = delete;
  RenderWorker& operator=(const RenderWorker&) = delete;
  // Stops the worker.
  ~RenderWorker();

  // Starts argv (argv[0] a path). Null with the reason in `error` when it cannot be started.
  static std::unique_ptr<RenderWorker> Start(const std::vector<std::string>& argv,
                                             std::string& error);

  // Hands the worker the file `path` to speak `text` into. False with the reason when the path
  // cannot be sent or the worker has gone; the worker is then not busy.
  bool Send(const std::string& path, const std::string& text, std::string& error);

  // Reads what the worker has written so far. True when the file it was busy with has an
  // outcome (see Succeeded and Error); the worker is idle again then, or gone.
  bool Collect();

  bool Busy() const { return m_busy; }
  // False once the worker has ended or been killed; it takes no more files.
  bool Alive() const { return m_pid > 0; }
  // The outcome of the last file: written, or not with the worker's reason.
  bool Succeeded() const { return m_succeeded; }
  const RenderError& Error() const { return m_error; }

  // The descriptors to wait on while the worker is busy (-1 once closed).
  int AnswerFd() const { return m_answerFd; }
  int ErrorFd() const { return m_errorFd; }

  // Ends the worker: a busy one is told to stop (SIGTERM), so it deletes the file it was making;
  // its input is closed, so it exits. One that takes longer than a second is killed. It is
  // reaped either way.
  void Stop();

 private:
  RenderWorker() = default;
  // Ends the worker at once and reaps it.
  void Kill();
  void Finish(bool ok, RenderError error);
  void Died();
  bool Drain(int& fd, std::string& into);

  pid_t m_pid = -1;
  int m_inFd = -1;
  int m_answerFd = -1;
  int m_errorFd = -1;
  bool m_busy = false;
  bool m_succeeded = false;
  RenderError m_error;
  std::string m_answers;  // answer bytes not yet a whole line
  std::string m_stderr;   // what it has written on standard error for the current file
};

}  // namespace rv
