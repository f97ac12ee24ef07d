/*
 * Builds the user's message when an audio-book file could not be made or converted. LangText fills
 * the message with the folder, the path or the exit code, and the system error number decides
 * which message is used.
 */
#include "core/export/audio_failure_text.h"

#include <cerrno>

#include "core/base/paths.h"
#include "core/export/audio_wav_writer.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_text.h"

namespace rv {

namespace {

// The folder as the user typed it, without the trailing '/'.
std::string FolderName(const std::string& path) {
  std::string folder = FolderOf(path);
  // A trailing '/' is dropped only when something comes before it, so the root "/" stays as it is
  // and "/home/u/" becomes "/home/u".
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string RenderFailureText(const RenderError& error, const std::string& path) {
  // Numbers meaning the folder cannot take the file name the folder. A full disk or quota names
  // the file. Any other number, including 0 for a failure with no system reason, gives the general
  // render line.
  switch (error.sysError) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
      return LangText(kStrAudioFolderNotWritable, {FolderName(path)});
    case ENOSPC:
    case EDQUOT:
      return LangText(kStrAudioDiskFull, {path});
    default:
      return LangText(kStrAudioRenderFailed, {path});
  }
}

std::string WorkerStartFailureText() { return LangText(kStrAudioWorkerNotStarted, {RenderWorkerPath()}); }

std::string ConverterNotStartedText(const std::string& command, const std::string& wavPath) {
  return LangText(kStrConverterNotStarted, {command, wavPath});
}

std::string ConverterFailedText(int exitCode, const std::string& wavPath) {
  return LangText(kStrConverterFailed, {std::to_string(exitCode), wavPath});
}

}  // namespace rv
