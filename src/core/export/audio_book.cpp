/*
 * Implements both audio books over one base. InitWriter chooses the text-to-file writer.
 * WriteWithWriter asks the book's PrepareItem for an item's path and text, speaks the text to that
 * file and hands any failure to ItemFailed. The publication book draws its items from a reader's
 * articles; the text book draws them from texts loaded from a file or set directly. Either book
 * must be opened or filled, then initialised, before WriteItem.
 */
#include "core/export/audio_book.h"

#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_text.h"

namespace rv {

// Any other kind fails before anything is stored, so an earlier writer and its settings stay in
// place.
bool CAudioBookBase::InitWriter(int pitch, int speed, const std::string& voice, int kind) {
  if (kind == kAudioKindSapi4) {
    m_writer.reset(new CSapi2Wav);
  } else if (kind == kAudioKindSapi5) {
    m_writer.reset(new CSapi52Wav);
  } else {
    m_error = "Sapi-synten tyyppi on virheellinen";
    return false;
  }
  m_pitch = pitch;
  m_speed = speed;
  m_voice = voice;
  m_kind = kind;
  m_writer->SetVoiceParams(speed, pitch);
  return true;
}

bool CAudioBookBase::WriteWithWriter(int index, std::string& outPath) {
  std::string text;
  // Preparing comes first, so a bad index is reported as such even when no writer was initialised.
  if (!PrepareItem(index, outPath, text)) return false;
  if (!m_writer) {
    m_error = "Sapi-synten tyyppi on virheellinen";
    return false;
  }
  // A positive result means the file was written. Only a worker-based writer has output to pass
  // on.
  if (m_writer->Speak2File(m_voice, outPath, text) > 0) return true;
  const auto* worker = dynamic_cast<const CWorkerSapi2Wav*>(m_writer.get());
  ItemFailed(outPath, worker ? worker->LastOutput() : std::string());
  return false;
}

bool CRvfAudioBook::Open(const std::string& source) {
  Close();
  m_reader = std::make_unique<ph::CVsaValReader>();
  if (!m_reader->Load(source)) {
    m_error = m_reader->LastError();
    // The reader is dropped on failure, so PrepareItem then reports every index as out of range.
    m_reader.reset();
    return false;
  }
  // Articles are listed in reader order, so item i is article i.
  for (int i = 0; i < m_reader->ArticleCount(); ++i) m_articles.push_back(i);
  return true;
}

void CRvfAudioBook::Close() {
  m_articles.clear();
  m_reader.reset();
}

bool CRvfAudioBook::PrepareItem(int index, std::string& path, std::string& text) {
  const ph::MenuEntry* entry =
      m_reader && index >= 0 && index < GetCount() ? m_reader->ArticleAt(m_articles[static_cast<std::size_t>(index)]) : nullptr;
  if (!entry) {
    m_error = "Out of index";
    return false;
  }
  // The path is set before the article is read, so the caller has it even when reading fails.
  path = ArticleFileName(m_folder, index, entry->title, m_extension);
  std::string articleText;
  if (!m_reader->ReadArticle(*entry, articleText)) {
    m_error = m_reader->LastError();
    return false;
  }
  text = FillAudioTemplate(m_template, index + 1, entry->title, articleText);
  return true;
}

// Replaces the error text instead of adding to it, and ignores the worker output.
void CRvfAudioBook::ItemFailed(const std::string& path, const std::string&) {
  m_error = Format("Rvf2Wave %s failed", path.c_str());
}

bool CMemAudioBook::Open(const std::string& source) {
  SetBaseName(source);
  std::string bytes;
  if (!ReadWholeFile(source, bytes)) {
    m_error = LangText(kStrTextFileOpenFailed);
    return false;
  }
  if (bytes.empty()) {
    m_error = LangText(kStrTextFileEmpty);
    return false;
  }
  // The bytes are taken as ANSI text. Neighbouring pieces whose joined length stays within 10
  // characters are merged.
  m_texts = SplitAtTag(AnsiToUtf8(bytes), "<filebreak/>", kTextFileMergeLimit);
  return true;
}

bool CMemAudioBook::PrepareItem(int index, std::string& path, std::string& text) {
  if (m_texts.empty()) {
    m_error = "No text to speak";
    return false;
  }
  if (index < 0 || index >= GetCount()) {
    m_error = "Out of index";
    return false;
  }
  const std::string& item = m_texts[static_cast<std::size_t>(index)];
  path = TextFileName(m_folder, index, GetCount(), m_baseName, m_extension);
  // A single text, or a template with no percent sign, is spoken exactly as given.
  if (GetCount() == 1 || m_template.find('%') == std::string::npos) {
    text = item;
  } else {
    text = FillAudioTemplate(m_template, index + 1, std::string(), item);
  }
  return true;
}

void CMemAudioBook::ItemFailed(const std::string& path, const std::string& output) {
  // The worker's last line stands for the system's last error.
  std::string reason = output;
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  // Appended, so the failures of several items collect in one text. Path "a.wav" with output
  // "Access denied" plus CR LF adds "a.wav -> failed Access denied".
  m_error += Format("%s -> failed %s", path.c_str(), reason.c_str());
}

}  // namespace rv
