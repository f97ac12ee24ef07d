// Audio books: a publication (one file per article) or a list of texts (one file per text),
// written by a text-to-file writer of the synthesizer kind the user reads with.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/base/px_ptr.h"
#include "core/export/audio_book_names.h"
#include "core/export/audio_wav_writer.h"
#include "core/pubfile/val_reader.h"

namespace rv {

// Synthesizer kinds a book is initialised with.
inline constexpr int kAudioKindSapi4 = 1;
inline constexpr int kAudioKindSapi5 = 2;

class IPXAudioBook {
 public:
  virtual bool Open(const std::string& source) = 0;
  virtual bool Init(int pitch, int speed, const std::string& voice, int kind) = 0;
  virtual void SetFolder(const std::string& path) = 0;
  virtual void SetSubtitle(const std::string& text) = 0;
  virtual void SetTemplate(const std::string& text) = 0;
  virtual int GetCount() = 0;
  virtual bool WriteItem(int index, std::string& outPath) = 0;
  virtual void Close() = 0;
  virtual std::string GetError() = 0;
  virtual ~IPXAudioBook() = default;
};

class CAudioBookBase {
 public:
  virtual ~CAudioBookBase() = default;

  // The path and text of file `index`, without writing it; false with the error text set.
  virtual bool PrepareItem(int index, std::string& path, std::string& text) = 0;
  // Records that writing `path` failed; `output` is the worker's account of it.
  virtual void ItemFailed(const std::string& path, const std::string& output) = 0;

  ISapi2Wav* Writer() const { return m_writer.get(); }
  const std::string& VoiceName() const { return m_voice; }
  // ".wav" or ".opus": the files' extension, which also chooses their format.
  void SetExtension(const std::string& extension) { m_extension = extension; }
  const std::string& Extension() const { return m_extension; }
  const std::string& Error() const { return m_error; }

 protected:
  bool InitWriter(int pitch, int speed, const std::string& voice, int kind);
  // PrepareItem, then the writer; the common WriteItem of both books.
  bool WriteWithWriter(int index, std::string& outPath);

  px_ptr<ISapi2Wav> m_writer;
  std::string m_error;
  std::string m_voice;
  std::int32_t m_pitch = 0;
  std::int32_t m_speed = 0;
  std::int32_t m_kind = 0;
  std::string m_folder;
  std::string m_template = kDefaultAudioBookTemplate;
  std::string m_subtitle;
  std::string m_extension = ".wav";
};

class CRvfAudioBook : public CAudioBookBase, public IPXAudioBook {
 public:
  bool Open(const std::string& source) override;
  bool Init(int pitch, int speed, const std::string& voice, int kind) override {
    return InitWriter(pitch, speed, voice, kind);
  }
  void SetFolder(const std::string& path) override { m_folder = path; }
  void SetSubtitle(const std::string& text) override { m_subtitle = text; }
  void SetTemplate(const std::string& text) override { m_template = text; }
  int GetCount() override { return static_cast<int>(m_articles.size()); }
  bool WriteItem(int index, std::string& outPath) override { return WriteWithWriter(index, outPath); }
  void Close() override;
  std::string GetError() override { return m_error; }

  bool PrepareItem(int index, std::string& path, std::string& text) override;
  void ItemFailed(const std::string& path, const std::string& output) override;

 private:
  std::unique_ptr<ph::CVsaValReader> m_reader;  // null until Open
  std::vector<int> m_articles;  // 0-based indices into the reader's article list
};

class CMemAudioBook : public CAudioBookBase, public IPXAudioBook {
 public:
  // Loads a text file and cuts it at file breaks (merging limit 10).
  bool Open(const std::string& source) override;
  bool Init(int pitch, int speed, const std::string& voice, int kind) override {
    return InitWriter(pitch, speed, voice, kind);
  }
  void SetFolder(const std::string& path) override { m_folder = path; }
  void SetSubtitle(const std::string& text) override { m_subtitle = text; }
  void SetTemplate(const std::string& text) override { m_template = text; }
  int GetCount() override { return static_cast<int>(m_texts.size()); }
  bool WriteItem(int index, std::string& outPath) override { return WriteWithWriter(index, outPath); }
  void Close() override { m_texts.clear(); }
  std::string GetError() override { return m_error; }

  bool PrepareItem(int index, std::string& path, std::string& text) override;
  void ItemFailed(const std::string& path, const std::string& output) override;

  // The base name from the file-name part of `path`.
  void SetBaseName(const std::string& path) { m_baseName = AudioBaseName(path); }
  void SetTexts(std::vector<std::string> texts) { m_texts = std::move(texts); }
  const std::vector<std::string>& Texts() const { return m_texts; }

 private:
  std::vector<std::string> m_texts;
  std::string m_baseName;
};

}  // namespace rv
