#include "core/speech/position_map.h"

#include <algorithm>

namespace rv {

PositionMap PositionMap::Identity(std::size_t length) {
  PositionMap map;
  map.Copy(length);
  return map;
}

void PositionMap::Copy(std::size_t length) { Add(length, length, true); }

void PositionMap::Replace(std::size_t sourceLength, std::size_t spokenLength) {
  Add(sourceLength, spokenLength, false);
}

void PositionMap::Add(std::size_t sourceLength, std::size_t spokenLength, bool copied) {
  if (sourceLength == 0 && spokenLength == 0) return;
  if (copied && !m_runs.empty() && m_runs.back().copied) {
    m_runs.back().sourceLength += static_cast<std::uint32_t>(sourceLength);
    m_runs.back().spokenLength += static_cast<std::uint32_t>(spokenLength);
  } else {
    m_runs.push_back(Run{static_cast<std::uint32_t>(m_sourceLength),
                         static_cast<std::uint32_t>(sourceLength),
                         static_cast<std::uint32_t>(m_spokenLength),
                         static_cast<std::uint32_t>(spokenLength), copied});
  }
  m_sourceLength += sourceLength;
  m_spokenLength += spokenLength;
}

bool PositionMap::IsIdentity() const {
  return std::all_of(m_runs.begin(), m_runs.end(), [](const Run& r) { return r.copied; });
}

const PositionMap::Run& PositionMap::RunAt(std::size_t pos) const {
  auto it = std::upper_bound(m_runs.begin(), m_runs.end(), pos,
                             [](std::size_t p, const Run& r) { return p < r.spokenStart; });
  --it;  // runs cover the spoken text from 0, so one starts at or before pos
  while (it->spokenLength == 0) --it;  // a dropped source span holds no spoken position
  return *it;
}

std::size_t PositionMap::ToSource(std::size_t spokenPos) const {
  if (spokenPos >= m_spokenLength) return m_sourceLength;
  const Run& r = RunAt(spokenPos);
  return r.copied ? r.sourceStart + (spokenPos - r.spokenStart) : r.sourceStart;
}

SourceRange PositionMap::ToSourceRange(std::size_t spokenStart, std::size_t spokenLength) const {
  const std::size_t start = ToSource(spokenStart);
  if (spokenLength == 0) return {start, 0};
  const std::size_t last = spokenStart + spokenLength - 1;
  std::size_t end = m_sourceLength;
  if (last < m_spokenLength) {
    const Run& r = RunAt(last);
    end = r.copied ? r.sourceStart + (last - r.spokenStart) + 1 : r.sourceStart + r.sourceLength;
  }
  return {start, end > start ? end - start : 0};
}

PositionMap PositionMap::Then(const PositionMap& next) const {
  // Walk the middle text (this map's spoken text, next's source) once. Copied stretches of both
  // stay copied; a replaced run on either side, with everything it overlaps on the other, becomes
  // one replaced run of the result.
  const std::vector<Run>& f = m_runs;
  const std::vector<Run>& g = next.m_runs;
  PositionMap out;
  std::size_t i = 0, fo = 0, j = 0, go = 0;  // run index and offset into it, in the middle text
  std::size_t groupSource = 0, groupSpoken = 0;
  bool open = false;
  for (;;) {
    // Runs with nothing in the middle text join the stretch at this position.
    for (; i < f.size() && fo == 0 && f[i].spokenLength == 0; ++i) {
      groupSource += f[i].sourceLength;
      open = true;
    }
    for (; j < g.size() && go == 0 && g[j].sourceLength == 0; ++j) {
      groupSpoken += g[j].spokenLength;
      open = true;
    }
    const bool fInside = i < f.size() && !f[i].copied && fo > 0;
    const bool gInside = j < g.size() && !g[j].copied && go > 0;
    if (open && !fInside && !gInside) {
      out.Add(groupSource, groupSpoken, false);
      groupSource = groupSpoken = 0;
      open = false;
    }
    if (i >= f.size() || j >= g.size()) break;
    const std::size_t step = std::min<std::size_t>(f[i].spokenLength - fo, g[j].sourceLength - go);
    if (f[i].copied && g[j].copied && !open) {
      out.Add(step, step, true);
    } else {
      groupSource += f[i].copied ? step : (fo == 0 ? f[i].sourceLength : 0);
      groupSpoken += g[j].copied ? step : (go == 0 ? g[j].spokenLength : 0);
      open = true;
    }
    fo += step;
    go += step;
    if (fo == f[i].spokenLength) ++i, fo = 0;
    if (go == g[j].sourceLength) ++j, go = 0;
  }
  if (open) out.Add(groupSource, groupSpoken, false);
  // Maps of texts that do not meet end to end: whatever is left is one replaced run.
  const std::size_t restSource = m_sourceLength > out.m_sourceLength ? m_sourceLength - out.m_sourceLength : 0;
  const std::size_t restSpoken =
      next.m_spokenLength > out.m_spokenLength ? next.m_spokenLength - out.m_spokenLength : 0;
  out.Add(restSource, restSpoken, false);
  return out;
}

}  // namespace rv
