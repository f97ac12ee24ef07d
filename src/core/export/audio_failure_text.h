// The Finnish lines that tell the user why a file of an audio book was not made, or not
// converted, from what the writer and the system said.
#pragma once

#include <string>

#include "core/export/audio_render.h"

namespace rv {

// Why file `path` was not written: a folder that takes no file, a full disk, or else the render.
std::string RenderFailureText(const RenderError& error, const std::string& path);
// The worker that makes the files did not start.
std::string WorkerStartFailureText();
// The converter `command` did not start, or ended with `exitCode`: the WAV file was kept.
std::string ConverterNotStartedText(const std::string& command, const std::string& wavPath);
std::string ConverterFailedText(int exitCode, const std::string& wavPath);

}  // namespace rv
