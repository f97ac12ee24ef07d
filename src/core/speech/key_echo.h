// Keyboard echo of the document view: what is said for a typed or deleted character. The view
// stops speech and speaks the text at priority 190 while no reading is active and the
// "Settings"/"KeyboardEcho" setting is on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rv {

// A typed character with a code above 27, Enter ('\r') or Tab: its spoken name. Empty (nothing
// is said) for any other character.
std::u16string TypedCharacterEcho(char16_t c);
// Backspace: the character before the caret, or the language module's string 60103 at the
// start of the text.
std::u16string BackspaceEcho(std::u16string_view text, std::size_t caret);
// Delete: the character after the caret, or "lopussa." at the end of the text.
std::u16string DeleteEcho(std::u16string_view text, std::size_t caret);

// Typed characters in a row are each heard whole: the first of a run cuts what is being said,
// each next one waits behind the echo before it at the same level (a later answer still cuts
// them all). Any other key ends the run; bare modifier keys (Shift for a capital) are not keys
// here and are not told.
struct EchoOrder {
  bool stopFirst = true;
  int priority = 0;
};
class CTypingRun {
 public:
  EchoOrder OnKey(bool typedCharacter);

 private:
  bool typing_ = false;
};

}  // namespace rv
