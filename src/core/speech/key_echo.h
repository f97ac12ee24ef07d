// Keyboard echo of the document view: typed and deleted characters are named at priority 190
// after speech has been stopped. The view calls these while no reading is active and the
// "Settings"/"KeyboardEcho" setting is on.
#pragma once

#include <cstddef>
#include <string_view>

namespace rv {

// A typed character with a code above 27, Enter ('\r') or Tab; false for anything else.
bool EchoTypedCharacter(char16_t c);
// Backspace: the character before the caret, or the language module's string 60103 at the
// start of the text.
void EchoBackspace(std::u16string_view text, std::size_t caret);
// Delete: the character after the caret, or "lopussa." at the end of the text.
void EchoDelete(std::u16string_view text, std::size_t caret);

}  // namespace rv
