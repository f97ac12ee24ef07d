// The reading view's side of a book's recorded narration: a section (the article of the reading
// view) is read by playing the narrator's clips from the caret's fragment, the fragment being
// heard is shown as a sentence is, a clip that cannot be played is said with speech, and the
// end of the section is handed back to the view (which goes on into the next one as it does
// with speech).
//
// Everything but the player's own work runs on the view's thread: the player's events are
// queued here and acted on in Tick(), which the view calls from its reading timer.
//
//   CNarrationReading narration(DefaultAudioOutput(), host);
//   if (narration.Load(book, section)) narration.Start(caret);   // Enter
//   narration.Tick();                                              // every tick of the timer
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/book/book_model.h"
#include "core/book/narration_player.h"
#include "core/book/narration_text.h"

namespace rv {

class AudioOutput;
class CSectionedBook;

class INarrationReadingHost {
 public:
  virtual ~INarrationReadingHost() = default;
  // The fragment [start, end) of the section's text begins to be heard: highlight it and
  // keep it as the reading position. Both -1 for a fragment without text.
  virtual void ShowNarratedRange(int start, int end) = 0;
  // Says a fragment whose audio cannot be played; playing goes on once speech is quiet.
  virtual void SayWithSpeech(const std::u16string& text) = 0;
  virtual bool IsSpeechBusy() = 0;
  // The section's last fragment has been heard.
  virtual void NarrationFinished() = 0;
};

// The clips of a section and where each one's text lies in the section's text.
struct SectionNarration {
  std::vector<AudioClip> clips;
  std::vector<NarrationRange> ranges;  // in the section's text; -1 when outside it
  std::u16string text;                 // the section's text
  std::string title;
};

// The clips of section `index` (0-based) whose text lies in the section, in playing order; a
// book of audio only gives the first section of an article all of the article's clips. False
// when the section has no narration.
bool ReadSectionNarration(CSectionedBook& book, int index, SectionNarration& out);

class CNarrationReading {
 public:
  CNarrationReading(AudioOutput& output, INarrationReadingHost& host);
  ~CNarrationReading();
  CNarrationReading(const CNarrationReading&) = delete;
  CNarrationReading& operator=(const CNarrationReading&) = delete;

  // Takes the narration of section `index`, stopping what played; false (and nothing kept)
  // when the section has none or [Kirjat] Narration is 0.
  bool Load(CSectionedBook& book, int index);
  bool HasNarration() const { return player_ != nullptr && !narration_.clips.empty(); }

  // Plays from the fragment at `offset` of the section's text.
  bool Start(int offset);
  // Silences the narration; nothing more comes to the host.
  void Stop();
  // Playing, or waiting for speech to say an unplayable fragment.
  bool IsActive() const { return active_; }
  // The next (+1) or previous (-1) fragment from the one heard; false at either end.
  bool Step(int delta);
  // Tempo up (+1) or down (-1) one step, stored in the settings; the new tempo.
  int ChangeTempo(int direction);
  int Tempo() const;

  // Acts on the player's events; on the view's thread.
  void Tick();

 private:
  struct Event {
    bool heard = false;
    NarrationEnd why = NarrationEnd::Finished;
    int index = 0;
  };
  void Show(int index);

  AudioOutput& output_;
  INarrationReadingHost& host_;
  std::unique_ptr<CNarrationPlayer> player_;
  SectionNarration narration_;
  bool active_ = false;
  int resumeAt_ = -1;  // the fragment to play once speech has said the one before
  // The player's events, from its threads to Tick().
  std::shared_ptr<std::mutex> lock_ = std::make_shared<std::mutex>();
  std::shared_ptr<std::deque<Event>> events_ = std::make_shared<std::deque<Event>>();
};

}  // namespace rv
