/*
 * Registers itself as the character-name table's error sink for its lifetime and turns each report
 * into a warning box, queued to the thread this object lives on.
 */
#include "ui/speech/char_name_errors.h"

#include <QMetaObject>
#include <QString>

#include "ui/framework/message_box.h"

namespace rv {

CCharNameErrorBox::CCharNameErrorBox(IPrompts& prompts) : prompts_(prompts) { SetCharNameErrorSink(this); }

CCharNameErrorBox::~CCharNameErrorBox() { SetCharNameErrorSink(nullptr); }

void CCharNameErrorBox::ShowCharNameErrors(const std::string& message) {
  const QString text = QString::fromStdString(message);
  // The text is captured by value, since `message` may be gone by the time the queued call runs.
  QMetaObject::invokeMethod(
      this, [this, text] { RavikaMessageBox(prompts_, text, BoxKind::Ok, BoxIcon::Warning); }, Qt::QueuedConnection);
}

}  // namespace rv
