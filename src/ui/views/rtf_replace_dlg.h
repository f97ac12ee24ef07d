// The find-and-replace dialog of a document window: modeless, made once per window. Its texts
// (at most 127 characters) are the program's shared find and replace texts; each button tells
// the window through a signal, and the window does the searching.
#pragma once

#include <QDialog>

#include "core/views/rtf_doc_find.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rv {

class CRtfReplaceDlg : public QDialog {
  Q_OBJECT
 public:
  CRtfReplaceDlg(const SharedReplaceTexts& texts, QWidget* parent);

  QString FindWhat() const;
  QString ReplaceWith() const;
  DocumentFindOptions Options() const;

  QLineEdit* FindEdit() const { return find_; }
  QLineEdit* ReplaceEdit() const { return replace_; }
  QCheckBox* MatchCaseBox() const { return matchCase_; }
  QCheckBox* WholeWordBox() const { return wholeWord_; }
  QRadioButton* UpButton() const { return up_; }
  QPushButton* FindNextButton() const { return findNext_; }
  QPushButton* ReplaceButton() const { return replaceOne_; }
  QPushButton* ReplaceAllButton() const { return replaceAll_; }

  // Escape and Sulje: the window forgets the dialog and makes a new one next time.
  void reject() override;

 signals:
  void findNextRequested();
  void replaceRequested();
  void replaceAllRequested();
  void closing();

 private:
  QLineEdit* find_;
  QLineEdit* replace_;
  QCheckBox* matchCase_;
  QCheckBox* wholeWord_;
  QRadioButton* up_;
  QRadioButton* down_;
  QPushButton* findNext_;
  QPushButton* replaceOne_;
  QPushButton* replaceAll_;
};

}  // namespace rv
