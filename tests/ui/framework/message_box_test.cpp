// The program's message boxes speak their text with the key hint of their buttons.
#include <gtest/gtest.h>

#include "core/lang/lang_module.h"
#include "support/spoken_dialog_test.h"
#include "ui/framework/message_box.h"
#include "core/lang/lang_ids.h"

namespace rv {
namespace {

class MessageBoxes : public test::SpokenDialogTest {};

TEST_F(MessageBoxes, AreSpokenWithTheirKeyHint) {
  prompts_.answers.push_back(BoxAnswer::No);
  EXPECT_EQ(RavikaMessageBox(prompts_, QStringLiteral("Poistetaanko?"), BoxKind::YesNoCancel), BoxAnswer::No);
  EXPECT_TRUE(test::WasSpoken(log_, u"Poistetaanko? Valitse kyllä, ei tai peru."));
  RavikaMessageBox(prompts_, QStringLiteral("Tallennettu."), BoxKind::Ok);
  EXPECT_TRUE(test::WasSpoken(log_, (u"Tallennettu." + QString::fromStdString(LangString(kStrEnterAcknowledges)).toStdU16String())));
}

}  // namespace
}  // namespace rv
