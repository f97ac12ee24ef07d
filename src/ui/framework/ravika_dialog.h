// The base of the program's dialogs: caption and control texts from the language module's
// dialog template, controls findable by their numeric ids, and dialog messages by string id
// (spoken when an engine is loaded, then shown in an OK box).
#pragma once

#include <QDialog>
#include <QDialogButtonBox>

namespace rv {

class IPrompts;

// The OK (control 1, the default) and Peruuta (2) buttons of `dialog`, accepting and rejecting it.
QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog);

class CRavikaDialog : public QDialog {
  Q_OBJECT
 public:
  CRavikaDialog(int templateId, QWidget* parent = nullptr);

  int TemplateId() const { return templateId_; }
  // The control with id `id` (its object name is "ctrl<id>").
  QWidget* Control(int id) const;
  template <class T>
  T* ControlAs(int id) const {
    return qobject_cast<T*>(Control(id));
  }

  // Language-module string `stringId`, spoken and shown in an OK box through `prompts`.
  void ShowMessageId(IPrompts& prompts, int stringId);

 protected:
  // Names `widget` as control `id` and gives it the template's text for that id when the
  // module has one.
  void SetControlId(QWidget* widget, int id);
  // OK (1) and Cancel (2) buttons wired to accept and reject; added to `layout` by the caller.
  QDialogButtonBox* MakeOkCancel();

 private:
  int templateId_;
};

}  // namespace rv
