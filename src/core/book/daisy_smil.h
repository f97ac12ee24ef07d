// A SMIL file (DAISY 2.02, or an EPUB 3 media overlay): its par elements in playing order, each
// with the text fragment it shows and the audio clips it plays. Audio outside any par counts as
// a par of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/book/book_model.h"

namespace rv::book {

struct SmilPar {
  std::vector<std::string> ids;  // the par's id and the ids inside it
  std::string textPath;          // inside the book; empty when the par shows no text
  std::string textFragment;
  std::vector<AudioClip> clips;
};

struct SmilDocument {
  std::vector<SmilPar> pars;
  // The par that has or holds the id, -1 when none.
  int ParOf(std::string_view id) const;
};

// False when the bytes give no SMIL document.
bool ParseSmil(std::string_view bytes, const std::string& smilPath, SmilDocument& out);
// A SMIL clock value in seconds: "npt=12.5s", "12.5s", "1:02:03.5", "02:03", "250ms", "7";
// false when it is none of these.
bool ParseClockValue(std::string_view text, double& seconds);

}  // namespace rv::book
