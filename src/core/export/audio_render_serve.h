// A render worker that stays alive for a whole export (`ravika-cli render ... --serve`), so that
// a book of many short articles does not pay a process start for each of them.
//
// Requests on its standard input: a header line "<path>\t<byte count>\n", then exactly that many
// bytes of UTF-8 text. Each is answered with one line on its standard output: "ok" when the file
// is written, "error <number> <text>" when not, the number being the system's error number of
// a file that could not be made or written (0 for any other failure). The end of input ends the worker after the file it is
// making; SIGTERM cancels that file, deletes what it had written and ends the worker at once.
//
// espeak-ng carries state from one text to the next (the pauses and wave phase differ), so each
// file is made by a child forked from the initialised worker: every file starts from the state of
// a fresh process and holds the same bytes as a single render.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <string_view>

#include "core/export/audio_render.h"

namespace rv {

// The header line of a request, newline included; empty when `path` cannot be framed (empty, or
// holding a tab or a newline).
std::string RenderRequestHeader(const std::string& path, std::size_t bytes);

// Reads a header line (without its newline) back; false with the reason in `error`.
bool ParseRenderRequestHeader(std::string_view line, std::string& path, std::size_t& bytes,
                              std::string& error);

// The answer lines, newline included. An error answer is one line whatever its text holds.
std::string RenderOkAnswer();
std::string RenderErrorAnswer(const RenderError& error);
// The failure an error answer's line (without its newline) carries; false when the line is no
// error answer.
bool ParseRenderErrorAnswer(std::string_view line, RenderError& error);

// Serves requests from `in` until its end, handing every answer line to `answer`. `cancelFd`
// (-1: none) turns readable when the worker is to stop: the file being made is deleted and no
// more are read. 0 at a clean end of input or after a cancel; 1 when the input ends inside a
// request or a header cannot be read, after answering it with an error (the requests'
// boundaries are lost then).
int ServeRenders(const RenderVoice& voice, std::istream& in, int cancelFd,
                 const std::function<void(const std::string& line)>& answer);

// The largest text a request may carry.
inline constexpr std::size_t kMaxRenderRequestBytes = 256u << 20;

}  // namespace rv
