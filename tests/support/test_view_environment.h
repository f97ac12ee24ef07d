// A view environment for window tests: no other windows, a recent-files list and a bookmark
// store of its own, the prompts it is made with, a recording speech and a reading session of
// its own, no find dialog and no progress window. A test derives from it and answers what it
// watches.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "core/bookmarks/bookmarks.h"
#include "core/bookmarks/recent_files.h"
#include "core/reading/reading_fakes.h"
#include "core/reading/reading_session.h"
#include "ui/framework/background_task.h"
#include "ui/framework/prompts.h"
#include "ui/framework/view_environment.h"

namespace rv::test {

class TestViewEnvironment : public IViewEnvironment {
 public:
  explicit TestViewEnvironment(IPrompts& prompts) : prompts_(prompts), task_(prompts) {}

  CView* IsPublicationOpen(const std::string&) override { return nullptr; }
  bool OpenPublication(const std::string& path) override {
    openedPublications.push_back(path);
    return true;
  }
  CView* IsArticleOpen(const std::string&, int) override { return nullptr; }
  CView* OpenArticleWnd(const ArticleRequest&) override { return nullptr; }
  bool CanOpenTextDocuments() override { return false; }
  bool OpenTextDocument(const std::string&, int) override { return false; }
  bool ExecuteRtfBM(const std::string&, const std::function<void(CView*)>&) override { return false; }
  CView* LibraryView() override { return nullptr; }
  CView* LibraryViewIfOpen() override { return nullptr; }
  void FileOpenDialog(const QString&, int) override {}

  bool IsActiveChild(CView*) override { return true; }
  void Activate(CView*) override {}
  void MaximizeMainFrame() override {}
  bool RouteCommand(int) override { return false; }
  bool RunProgramCommand(int) override { return false; }
  void SetStatusPane(int, const QString&) override {}
  void ContextHelp(int topic) override { helpTopics.push_back(topic); }
  bool BroadcastFontUpdate() override { return false; }
  std::string OpenWindowCounts() override { return {}; }

  CRecentFileList* RecentFiles() override { return &recent; }
  RVBookmark::CBookmarks* Bookmarks() override { return &store; }
  void SetBookmarkRunner(std::function<void(int index)> runner) override { bookmarkRunner = std::move(runner); }
  IPrompts& Prompts() override { return prompts_; }
  IReadingSpeech& Speech() override { return *speech_; }
  CReadingSession& ReadingSession() override { return session_; }
  // A test's own speech in place of `speech`, for the views and the reading session alike,
  // until it is handed back (UseSpeech(speech)).
  void UseSpeech(IReadingSpeech& own) { speech_ = &own; }
  IFindDialog* FindDialog() override { return nullptr; }
  CTempDlg* Progress() override { return nullptr; }
  CBackgroundTask& BackgroundTask() override { return task_; }

  FakeSpeech speech;
  CRecentFileList recent;
  RVBookmark::CBookmarks store;
  std::function<void(int)> bookmarkRunner;
  std::vector<std::string> openedPublications;
  std::vector<int> helpTopics;

 private:
  IPrompts& prompts_;
  CBackgroundTask task_;
  // The reading session speaks through whichever speech is in use at the time.
  class SpeechInUse : public IReadingSpeech {
   public:
    explicit SpeechInUse(IReadingSpeech*& speech) : speech_(speech) {}
    bool IsSynthLoaded() override { return speech_->IsSynthLoaded(); }
    int IsSynthSpeaking() override { return speech_->IsSynthSpeaking(); }
    void StopSpeech() override { speech_->StopSpeech(); }
    void SpeakString(const std::u16string& text, bool spell) override { speech_->SpeakString(text, spell); }
    void SpeakSentence(const std::u16string& text, std::weak_ptr<ISentenceListener> listener) override {
      speech_->SpeakSentence(text, std::move(listener));
    }
    void SpeakPriority(const std::u16string& text, int priority) override { speech_->SpeakPriority(text, priority); }
    void SpellText(const std::u16string& text) override { speech_->SpellText(text); }
    std::u16string CharName(char32_t c) override { return speech_->CharName(c); }

   private:
    IReadingSpeech*& speech_;
  };

  IReadingSpeech* speech_ = &speech;
  SpeechInUse inUse_{speech_};
  CReadingSession session_{inUse_};
};

}  // namespace rv::test
