// Shows the errors found in the character-name file in the program's message box.
#pragma once

#include <QObject>

#include "core/speech/char_names.h"

namespace rv {

class IPrompts;

// Installed as the name table's error sink for its own life. The table reports while it holds
// its lock, and possibly on a thread that is speaking, so the box comes up later on the
// window thread: its own speech goes through the same table.
class CCharNameErrorBox : public QObject, public ICharNameErrorSink {
  Q_OBJECT
 public:
  explicit CCharNameErrorBox(IPrompts& prompts);
  ~CCharNameErrorBox() override;

  void ShowCharNameErrors(const std::string& message) override;

 private:
  IPrompts& prompts_;
};

}  // namespace rv
