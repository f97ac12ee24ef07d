// Where each part of a spoken text came from. Speech rewrites a text before the engine hears it
// ("klo 17.30" becomes "kello seitsemäntoista kolmekymmentä", a symbol becomes its name); a
// PositionMap keeps, for every position of the spoken text, the position of the text it was made
// from, so that highlights follow the words on screen. Positions count UTF-16 units.
//
// A map is a sequence of runs in text order: a copied run (the same characters on both sides,
// mapped one to one) or a replaced run (a source span said as a spoken span of any length, either
// of which may be empty; positions inside it map to the whole source span).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rv {

struct SourceRange {
  std::size_t start = 0;
  std::size_t length = 0;
};

class PositionMap {
 public:
  // An empty map: nothing copied or replaced yet.
  PositionMap() = default;
  // A text spoken as written.
  static PositionMap Identity(std::size_t length);

  // Building, in text order: `length` units copied unchanged.
  void Copy(std::size_t length);
  // Building, in text order: `sourceLength` units said as `spokenLength` other units.
  void Replace(std::size_t sourceLength, std::size_t spokenLength);

  std::size_t SourceLength() const { return m_sourceLength; }
  std::size_t SpokenLength() const { return m_spokenLength; }
  // True when every run is copied (the spoken text is the source text).
  bool IsIdentity() const;

  // The source position of a spoken position: exact inside a copied run, the start of the
  // source span inside a replaced run. SpokenLength() and beyond map to SourceLength().
  std::size_t ToSource(std::size_t spokenPos) const;
  // The source span that a spoken span was made from, widened to whole replaced spans.
  SourceRange ToSourceRange(std::size_t spokenStart, std::size_t spokenLength) const;

  // The map of a second rewrite applied to this one's spoken text: `next` maps its own spoken
  // text back to this map's spoken text; the result maps it back to this map's source.
  PositionMap Then(const PositionMap& next) const;

 private:
  struct Run {
    std::uint32_t sourceStart;
    std::uint32_t sourceLength;
    std::uint32_t spokenStart;
    std::uint32_t spokenLength;
    bool copied;
  };
  void Add(std::size_t sourceLength, std::size_t spokenLength, bool copied);
  // The run that holds spoken position `pos` (< SpokenLength()).
  const Run& RunAt(std::size_t pos) const;

  std::vector<Run> m_runs;
  std::size_t m_sourceLength = 0;
  std::size_t m_spokenLength = 0;
};

}  // namespace rv
