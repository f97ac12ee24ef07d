// The two audio-book exports: a whole publication into a folder (one file per article), and a
// list of texts into one file or numbered files. Both speak with the voice, speed and pitch the
// user reads with and return their outcome as a report text for the caller to show.
#pragma once

#include <string>
#include <vector>

#include "core/export/audio_book_progress.h"

namespace rv {

enum class AudioBookFormat { Wav, Opus };

struct AudioBookOptions {
  int jobs = 0;           // render workers; 0 = [AudioBook] Jobs
  bool formatGiven = false;
  AudioBookFormat format = AudioBookFormat::Wav;  // when formatGiven; else [AudioBook] Format
};

// The synthesizer settings an export speaks with.
struct AudioBookVoice {
  std::string kindName;  // "Synthesizer"/"SynthType"
  int kind = 0;          // 1 SAPI4, 2 SAPI5, 0 any other
  std::string name;
  int speed = 0;
  int pitch = 150;
};
AudioBookVoice ReadAudioBookVoice();
// Exports speak only with the kinds "SAPI4" and "SAPI5"; with any other the commands do nothing.
bool AudioBookExportAvailable();

// ".wav" or ".opus" for the options and the settings.
std::string AudioBookExtension(const AudioBookOptions& options);

// How an export ended: every file made (and converted), stopped by the user, or some file (or
// the whole export) failed; the report says which and why.
enum class AudioExportOutcome { Written, Cancelled, Failed };

AudioExportOutcome ExportAudioBook(const std::string& controlFile, const std::string& folder,
                                   std::string& report, IAudioBookProgress& progress,
                                   const AudioBookOptions& options = {});
AudioExportOutcome ExportTextAudioBook(std::string& report, const std::string& targetPath,
                                       const std::vector<std::string>& texts,
                                       IAudioBookProgress& progress,
                                       const AudioBookOptions& options = {});

}  // namespace rv
