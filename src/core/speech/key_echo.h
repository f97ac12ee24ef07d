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

}  // namespace rv
