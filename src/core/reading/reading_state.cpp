/*
 * Each splitter is a function-local static, built on its first call and shared by every later
 * caller.
 */
#include "core/reading/reading_state.h"

#include "core/reading/parse_sentence_stl.h"

namespace rv {

CParseSentenceStl& NextSentenceSplitter() {
  static CParseSentenceStl splitter(CParseSentenceStl::kAscending);
  return splitter;
}

CParseSentenceStl& PreviousSentenceSplitter() {
  static CParseSentenceStl splitter(CParseSentenceStl::kDescending);
  return splitter;
}

}  // namespace rv
