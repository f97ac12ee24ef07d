// The sentence splitters every reading view shares: one of each per program, touched only on
// the user-interface thread. What else the views share is the reading session's
// (reading_session.h).
#pragma once

namespace rv {

class CParseSentenceStl;

// The two splitters, created on first use: ascending for the next sentence, descending for
// the previous one.
CParseSentenceStl& NextSentenceSplitter();
CParseSentenceStl& PreviousSentenceSplitter();

}  // namespace rv
