// The shared find dialog of the table of contents and the article windows (language-module
// dialog 111): the text to find (edit 202, at most 128 characters), match case (check box 218)
// and search in articles (check box 216, kept in [Settings] SearchFromPublication). One dialog
// serves the whole program, so find next in any window goes on with the same text: the views
// reach it through their environment (IViewEnvironment::FindDialog).
//
//   IFindDialog* find = Env().FindDialog();
//   if (find && find->ShowFind(this)) FindNext();   // OK with a text
//   find->FindWhat();                                // the text of the last OK
//
// While it is open the dialog speaks the control the focus moves to: a button's text and
// string 60096; the edit's first line, a blank and 60219; a check box's text, a blank, 60167 and,
// when ticked, a blank and 60114.
#pragma once

#include <QPointer>
#include <QString>

#include "ui/framework/ravika_dialog.h"
#include "ui/framework/view_environment.h"

class QCheckBox;
class QLineEdit;

namespace rv {

class CFindDlg : public CRavikaDialog {
  Q_OBJECT
 public:
  // Shows the dialog modally (through the prompts); true when it ended with OK and a text.
  bool Ask();

  QString FindText() const { return text_; }
  bool MatchCase() const { return matchCase_; }
  bool SearchArticles() const { return searchArticles_; }
  // Sets what the next Ask starts with and what FindText gives (a find started elsewhere).
  void SetFindText(const QString& text) { text_ = text.left(128); }

  QLineEdit* Edit() const { return edit_; }
  QCheckBox* MatchCaseBox() const { return matchCaseBox_; }
  QCheckBox* ArticlesBox() const { return articlesBox_; }
  // What is spoken when `control` gets the focus; empty for other controls.
  static QString FocusText(QWidget* control);

  void accept() override;

  explicit CFindDlg(IPrompts& prompts, QWidget* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* edit_;         // 202
  QCheckBox* articlesBox_;  // 216
  QCheckBox* matchCaseBox_; // 218
  QString text_;
  bool matchCase_ = false;
  bool searchArticles_ = true;
  IPrompts& prompts_;
};

// The program's one find dialog, for the composition root to make once and hand to the views'
// environment; the dialog itself is made the first time it is needed and shown through `prompts`.
class CProgramFindDialog : public IFindDialog {
 public:
  explicit CProgramFindDialog(IPrompts& prompts) : prompts_(prompts) {}
  ~CProgramFindDialog() override { delete dialog_.data(); }

  bool ShowFind(QWidget*) override { return Dialog().Ask(); }
  QString FindWhat() const override { return Dialog().FindText(); }
  bool MatchCase() const override { return Dialog().MatchCase(); }
  bool SearchInArticles() const override { return Dialog().SearchArticles(); }
  void BringToFront() override;

 private:
  CFindDlg& Dialog() const;

  IPrompts& prompts_;
  mutable QPointer<CFindDlg> dialog_;
};

}  // namespace rv
