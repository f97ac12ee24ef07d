/*
 * Builds the edit field's echo from the state before and after a key. The change in text length
 * shows what was typed or deleted, and a cursor or line number that did not move shows that an
 * arrow met an edge.
 */
#include "core/access/edit_echo.h"

#include "core/access/access_strings.h"

namespace rv {
namespace {

std::u16string CharAt(const std::u16string& text, int at) {
  // Positions outside the text, such as the cursor just past the last character, are spoken as the
  // end text instead of being read out of bounds.
  if (at < 0 || at >= static_cast<int>(text.size())) return AccessString(kAccAtEnd);
  return text.substr(at, 1);
}

}  // namespace

std::u16string EditEchoText(EchoKey key, const EchoState& before, const EchoState& after) {
  const int grown = static_cast<int>(after.text.size()) - static_cast<int>(before.text.size());
  switch (key) {
    case EchoKey::Typed:
      // The new characters are the `grown` ones just before the cursor. For example, "ab" becoming
      // "abcd" with the cursor at 4 gives substr(2, 2) = "cd". A replacement that does not
      // lengthen the text says nothing.
      if (grown <= 0 || after.cursor < grown) return {};
      return after.text.substr(after.cursor - grown, grown);
    case EchoKey::Backspace:
      if (grown >= 0) return AccessString(kAccAtStart);
      // After Backspace or Delete the cursor sits where the removed span began, so that span is
      // read from the old text with length -grown.
      return before.text.substr(after.cursor, -grown);
    case EchoKey::Delete:
      if (grown >= 0) return AccessString(kAccAtEnd);
      return before.text.substr(after.cursor, -grown);
    case EchoKey::Left:
      if (after.cursor == before.cursor) return AccessString(kAccAtStart);
      return CharAt(after.text, after.cursor);
    case EchoKey::Right:
      if (after.cursor == before.cursor) return AccessString(kAccAtEnd);
      return CharAt(after.text, after.cursor);
    case EchoKey::Up:
    case EchoKey::Down:
      if (after.lineNumber == before.lineNumber) return AccessString(key == EchoKey::Up ? kAccAtStart : kAccAtEnd);
      return after.line.empty() ? AccessString(kAccEmpty) : after.line;
  }
  return {};
}

}  // namespace rv
