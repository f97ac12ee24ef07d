// What the desktop's speech service (Speech Dispatcher) is given to speak: SSML made from our
// text. Plain text is escaped and gets an index mark before every word, so that the service
// can tell which word it is speaking; text with engine tags has its pause and speed tags
// turned into the service's own elements.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rv {

// A range of UTF-16 positions, end exclusive.
struct TextSpan {
  int start = 0;
  int end = 0;
  bool operator==(const TextSpan& o) const { return start == o.start && end == o.end; }
};

// The words of a text: runs without white space, with punctuation at either end left out;
// runs of punctuation alone are no words. A surrogate pair counts as one character.
std::vector<TextSpan> SpokenWords(std::u16string_view text);
// The word of `words` that holds position `pos`, else the first one after it; {-1, -1} when
// there is none.
TextSpan WordAt(const std::vector<TextSpan>& words, int pos);

struct ServiceText {
  std::string ssml;             // UTF-8, one <speak> element
  std::vector<TextSpan> marks;  // mark "i" stands before the word marks[i] of the source text
};

// `raw`: the text may carry the tags \pau=N\ (a pause of N ms) and \spd=N\ (speed N of the
// program's 100..300 scale from there on), which become <break time="Nms"/> and
// <prosody rate="P%">; anything else is spoken as it stands.
ServiceText BuildServiceSsml(std::u16string_view text, bool raw);

// The share of the voice's normal rate, in percent, that speed N asks for in a \spd=N\ tag:
// the same curve as the service's own rate, −100 = half, 0 = normal, +100 = double.
int SpeedTagPercent(int speed);

}  // namespace rv
