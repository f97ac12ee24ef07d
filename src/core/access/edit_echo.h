// The keyboard echo of edit fields ([RVMSAA] EditEcho): typed and deleted characters, and the
// character or line the arrows reach; "Alussa." and "Lopussa." where the cursor cannot move.
#pragma once

#include <string>

namespace rv {

enum class EchoKey { Typed, Backspace, Delete, Left, Right, Up, Down };

// An edit field before or after a key: its text, the cursor and the line with the cursor.
struct EchoState {
  std::u16string text;
  int cursor = 0;
  std::u16string line;
  int lineNumber = 0;
};

// What the key made of the field, as spoken; empty when nothing is to be said.
std::u16string EditEchoText(EchoKey key, const EchoState& before, const EchoState& after);

}  // namespace rv
