// Text-to-file writers of the audio book. Both synthesizer kinds render with espeak-ng, each with
// the speed and pitch of its own scale, in a worker process (`ravika-cli render`), so that an
// export never touches the espeak-ng state of live speech.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/export/audio_render_process.h"
#include "core/export/audio_render_worker.h"

namespace rv {

class ISapi2Wav {
 public:
  // A positive value when the file has been written, 0 on failure.
  virtual int Speak2File(const std::string& voice, const std::string& wavPath,
                         const std::string& text) = 0;
  virtual void SetVoiceParams(int speed, int pitch) = 0;
  virtual ~ISapi2Wav() = default;
  // Starts writing the file and returns at once; null (with the reason) when no worker starts.
  virtual std::unique_ptr<ChildProcess> BeginSpeak2File(const std::string& voice,
                                                        const std::string& wavPath,
                                                        const std::string& text,
                                                        std::string& error) = 0;
  // A worker that stays alive and writes one file after another with this writer's voice;
  // null (with the reason) when it does not start.
  virtual std::unique_ptr<RenderWorker> StartRenderWorker(const std::string& voice,
                                                          std::string& error) = 0;
};

class CWorkerSapi2Wav : public ISapi2Wav {
 public:
  int Speak2File(const std::string& voice, const std::string& wavPath,
                 const std::string& text) override;
  void SetVoiceParams(int speed, int pitch) override;
  std::unique_ptr<ChildProcess> BeginSpeak2File(const std::string& voice,
                                                const std::string& wavPath,
                                                const std::string& text,
                                                std::string& error) override;
  std::unique_ptr<RenderWorker> StartRenderWorker(const std::string& voice,
                                                  std::string& error) override;
  // What the last worker wrote on its output (the reason of a failure).
  const std::string& LastOutput() const { return m_lastOutput; }

 protected:
  explicit CWorkerSapi2Wav(const char* kind) : m_kind(kind) {}

 private:
  // The worker's command line up to what it writes.
  std::vector<std::string> RenderArguments(const std::string& voice) const;

  const char* m_kind;
  int m_speed = 0;
  int m_pitch = 0;
  std::string m_lastOutput;
};

// Kind "SAPI4": the speech service's speed and pitch scale.
class CSapi2Wav : public CWorkerSapi2Wav {
 public:
  CSapi2Wav() : CWorkerSapi2Wav("SAPI4") {}
};

// Kind "SAPI5": espeak-ng's own scale.
class CSapi52Wav : public CWorkerSapi2Wav {
 public:
  CSapi52Wav() : CWorkerSapi2Wav("SAPI5") {}
};

// The worker program: ravika-cli in the program folder.
std::string RenderWorkerPath();

}  // namespace rv
