// The narration's two settings as the reader uses them: whether a book's recording plays at all,
// and its tempo, kept on the 10 % grid between 50 % and 300 %.
#pragma once

namespace rv {

bool NarrationWanted();
int ReadNarrationTempo();
// Stores the tempo (put on the grid first); false when the settings cannot be written.
bool SaveNarrationTempo(int percent);

}  // namespace rv
