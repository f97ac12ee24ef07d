#include "core/speech/sapi5_synte.h"

#include <cmath>

#include "core/log/log.h"
#include "core/base/format.h"
#include "core/base/text_case.h"
#include "core/base/text_convert.h"
#include "core/speech/audio_output.h"
#include "core/speech/espeak_runner.h"
#include "core/speech/service_text.h"

namespace rv {

namespace {
constexpr int kMin = 10;
constexpr int kMax = 30;
constexpr int kNeutral = 20;
// The program's own language is the voice when no other is chosen.
constexpr const char* kDefaultLanguage = "fi";
// Pitch step in percent: the ends (−40 %, +40 %) stay natural enough to follow.
constexpr int kPitchPercentPerStep = 4;
}  // namespace

std::u16string EscapeXml(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c == u'&') out += u"&amp;";
    else if (c == u'<') out += u"&lt;";
    else if (c == u'>') out += u"&gt;";
    else out += c;
  }
  return out;
}

CSapi5Synte::CSapi5Synte(ISynteEvent* events, AudioOutput* output)
    : CSynteEngine({kMin, kNeutral, kMax}, {kMin, kNeutral, kMax}), m_events(events), m_output(output) {
  PitchSet(kNeutral);
}

CSapi5Synte::~CSapi5Synte() { Release(); }

AudioOutput& CSapi5Synte::Output() { return m_output ? *m_output : DefaultAudioOutput(); }

int CSapi5Synte::WordsPerMinute(int speed) {
  return static_cast<int>(std::lround(175.0 * std::pow(2.0, (speed - kNeutral) / 10.0)));
}

bool CSapi5Synte::OpenVoice(const std::vector<EspeakVoice>& voices) {
  m_voiceId.clear();
  m_voiceName.clear();
  for (const EspeakVoice& v : voices) {
    if (v.language == kDefaultLanguage) {
      m_voiceId = v.identifier;
      m_voiceName = v.name;
      break;
    }
  }
  if (m_voiceId.empty()) {
    m_voiceId = "en";
    m_voiceName = "English";
  }
  m_open = true;
  SpeedSet(m_nSpeed);
  return true;
}

HRESULT CSapi5Synte::Init() { return EspeakAvailable() && OpenVoice(EspeakVoices()) ? S_OK : E_FAIL; }

HRESULT CSapi5Synte::Init2(const std::string& name) {
  if (!EspeakAvailable()) return E_FAIL;
  // Listed once: each listing is a trip to the espeak-ng thread.
  const std::vector<EspeakVoice> voices = EspeakVoices();
  if (!OpenVoice(voices)) return E_FAIL;
  if (voices.empty()) {
    LogLine("Sapi5:Init2, enum failed!");
    return E_FAIL;
  }
  // Every voice is looked at, so the last one with the name wins.
  for (const EspeakVoice& v : voices) {
    if (EqualsNoCaseUtf8(v.name, name)) {
      m_voiceId = v.identifier;
      m_voiceName = v.name;
    }
  }
  return S_OK;
}

HRESULT CSapi5Synte::GetName(std::string& name) {
  if (!m_open) return E_FAIL;
  name = m_voiceName;
  return S_OK;
}

void CSapi5Synte::Stop(int) {
  if (!m_open) return;
  Output().Flush();
}

HRESULT CSapi5Synte::IsSpeaking(int& speaking) {
  speaking = (m_open && m_pending > 0) ? 1 : 0;
  return S_OK;
}

HRESULT CSapi5Synte::SpeedSet(int speed) {
  const int step = speed - kNeutral;
  if (step < -10 || step > 10) {
    LogLine("Sapi5Synte:SpeedSet, invalid argument: %d", step);
  } else {
    m_rateStep = step;
  }
  m_nSpeed = speed;
  return S_OK;
}

HRESULT CSapi5Synte::SpeedGet(int& speed) {
  if (!m_open) return E_FAIL;
  speed = m_rateStep + kNeutral;
  return S_OK;
}

HRESULT CSapi5Synte::PitchSet(int pitch) {
  pitch = m_pitchScale.Clamp(pitch);
  m_nPitch = pitch;
  m_pitchTag = Format("<prosody pitch=\"%+d%%\">", (pitch - kNeutral) * kPitchPercentPerStep);
  return S_OK;
}

HRESULT CSapi5Synte::Release() {
  if (m_open) {
    // Flushing delivers the events of everything still queued, so none arrives after this.
    Stop(0);
    m_open = false;
  }
  return S_OK;
}

void CSapi5Synte::Inc() {
  if (m_open) SpeedSet(m_speedScale.Clamp(m_nSpeed + 1));
}

void CSapi5Synte::Dec() {
  if (m_open) SpeedSet(m_speedScale.Clamp(m_nSpeed - 1));
}

void CSapi5Synte::GetPauseTag(std::u16string& tag, int) { tag.assign(1, u'\n'); }

void CSapi5Synte::GetSpeedTag(std::u16string& tag, int) { tag.clear(); }

std::string CSapi5Synte::BuildSsml(const std::u16string& text, bool raw,
                                   std::vector<int>* positions) const {
  const std::string head = "<speak>" + m_pitchTag;
  const std::string tail = "</prosody></speak>";
  std::string ssml = head;
  // Markup stands for the text's start (before it) or its end (after it); an entity stands
  // for the character it escapes.
  auto mark = [&](std::size_t codePoints, int position) {
    if (positions) positions->insert(positions->end(), codePoints, position);
  };
  mark(head.size(), 0);
  std::size_t run = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char16_t c = i < text.size() ? text[i] : 0;
    const char* entity = raw || i == text.size() ? nullptr
                         : c == u'&'             ? "&amp;"
                         : c == u'<'             ? "&lt;"
                         : c == u'>'             ? "&gt;"
                                                 : nullptr;
    if (!entity && i < text.size()) continue;
    ssml += Utf16ToUtf8(std::u16string_view(text).substr(run, i - run));
    for (std::size_t k = run; k < i; ++k) {
      // The second half of a surrogate pair is no code point of its own.
      if (text[k] >= 0xDC00 && text[k] <= 0xDFFF && k > run && text[k - 1] >= 0xD800 && text[k - 1] <= 0xDBFF) continue;
      mark(1, static_cast<int>(k));
    }
    if (entity) {
      ssml += entity;
      mark(std::char_traits<char>::length(entity), static_cast<int>(i));
    }
    run = i + 1;
  }
  ssml += tail;
  mark(tail.size() + 1, static_cast<int>(text.size()));
  return ssml;
}

HRESULT CSapi5Synte::SpeakText(const std::u16string& text, bool raw) {
  if (!m_open) {
    // Nothing can be heard, but the utterance still has to begin and end, or the dispatcher
    // would wait for it for ever.
    if (m_events) {
      m_events->OnSpeechEvent(false);
      m_events->OnSpeechEvent(true);
    }
    return S_OK;
  }
  AudioOutput& output = Output();
  ++m_pending;
  // The silence before the first sound is left out: a key is answered that much sooner, and
  // the pause between two sentences stays the one at the end of the first.
  const std::uint64_t id = output.BeginUtterance(
      [this](bool ended) {
        if (ended) --m_pending;
        if (m_events) m_events->OnSpeechEvent(ended);
      },
      true);
  std::vector<int> positions;
  const std::string ssml = BuildSsml(text, raw, &positions);
  const std::vector<TextSpan> words = SpokenWords(text);
  // espeak-ng names each word with its place in the markup; the word heard there is the
  // text's word at that place, marked at the sample where its audio begins.
  const EspeakWordSink wordSink = [&](const EspeakWord& w) {
    if (!m_events || w.position < 0 || static_cast<std::size_t>(w.position) >= positions.size()) return;
    const TextSpan word = WordAt(words, positions[static_cast<std::size_t>(w.position)]);
    if (word.start < 0) return;
    ISynteEvent* events = m_events;
    output.AddMark(id, w.sample, [events, word] { events->OnWordEvent(word.start, word.end); });
  };
  const bool ok = EspeakSynthesize(
      m_voiceId, WordsPerMinute(m_rateStep + kNeutral), ssml, true,
      [&output, id](const std::int16_t* samples, std::size_t count) {
        return output.Write(id, samples, count);
      },
      &wordSink);
  if (!ok) LogLine("Sapi5Synte:SpeakText, espeak-ng refused the text (%zu chars)", text.size());
  output.EndUtterance(id);
  return S_OK;
}

}  // namespace rv
