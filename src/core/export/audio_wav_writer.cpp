/*
 * Builds the render worker's command lines and uses them in two ways. A one-shot render gets its
 * text on standard input and its file from --out. A lasting worker is started with --serve and
 * takes one file after another. Speak2File runs the one-shot render to its end and keeps what the
 * child wrote as the last output. The speed and pitch set by SetVoiceParams go into every command
 * line built after that call.
 */
#include "core/export/audio_wav_writer.h"

#include <vector>

#include "core/base/paths.h"
#include "core/log/log.h"

namespace rv {

std::string RenderWorkerPath() { return ProgramFolder() + "ravika-cli"; }

void CWorkerSapi2Wav::SetVoiceParams(int speed, int pitch) {
  m_speed = speed;
  m_pitch = pitch;
}

std::vector<std::string> CWorkerSapi2Wav::RenderArguments(const std::string& voice) const {
  // Kind, voice, speed and pitch come first, so the one-shot and serving commands share them and
  // differ only in what is appended.
  return {RenderWorkerPath(), "render",
          "--kind", m_kind,
          "--voice", voice,
          "--speed", std::to_string(m_speed),
          "--pitch", std::to_string(m_pitch)};
}

std::unique_ptr<ChildProcess> CWorkerSapi2Wav::BeginSpeak2File(const std::string& voice,
                                                               const std::string& wavPath,
                                                               const std::string& text,
                                                               std::string& error) {
  std::vector<std::string> argv = RenderArguments(voice);
  argv.insert(argv.end(), {"--out", wavPath});
  std::unique_ptr<ChildProcess> child = ChildProcess::Start(argv, text, std::string(), error);
  if (!child) LogLine("CS2W:render worker did not start: %s", error.c_str());
  return child;
}

std::unique_ptr<RenderWorker> CWorkerSapi2Wav::StartRenderWorker(const std::string& voice,
                                                                 std::string& error) {
  std::vector<std::string> argv = RenderArguments(voice);
  argv.push_back("--serve");
  std::unique_ptr<RenderWorker> worker = RenderWorker::Start(argv, error);
  if (!worker) LogLine("CS2W:render worker did not start: %s", error.c_str());
  return worker;
}

int CWorkerSapi2Wav::Speak2File(const std::string& voice, const std::string& wavPath,
                                const std::string& text) {
  std::string error;
  std::unique_ptr<ChildProcess> child = BeginSpeak2File(voice, wavPath, text, error);
  if (!child) {
    m_lastOutput = error;
    return 0;
  }
  // The child is waited for before its output and exit code are read. A non-zero exit returns 0,
  // with the output logged and kept for LastOutput.
  child->Wait();
  m_lastOutput = child->Output();
  if (child->ExitCode() != 0) {
    LogLine("CS2W:render of %s failed: %s", wavPath.c_str(), m_lastOutput.c_str());
    return 0;
  }
  return 1;
}

}  // namespace rv
