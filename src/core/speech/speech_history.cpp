/*
 * Appends each utterance to the file named by RAVIKA_SPEECH_LOG as one tab-separated line, with
 * KindName giving the engine kind's short name.
 */
#include "core/speech/speech_history.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "core/base/text_convert.h"
#include "core/speech/synte.h"

namespace rv {

namespace {

const char* KindName(int kind) {
  switch (kind) {
    case kSynteMpnt: return "MPNT";
    case kSynteSapi4: return "SAPI4";
    case kSynteSapi5: return "SAPI5";
    case kSynteMikropuheLibrary: return "MPNT-library";
    default: return "?";
  }
}

}  // namespace

void RecordSpokenUtterance(int engineKind, const std::u16string& text) {
  const char* path = std::getenv("RAVIKA_SPEECH_LOG");
  if (!path || !*path) return;
  std::string line = Utf16ToUtf8(text);
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  // The file is opened and closed for each line under one lock, so lines from different threads
  // never interleave and fclose writes each out before the call returns.
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  if (std::FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\t%s\n", KindName(engineKind), line.c_str());
    std::fclose(f);
  }
}

}  // namespace rv
