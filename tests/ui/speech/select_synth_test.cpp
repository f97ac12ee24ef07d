// The voice chooser.
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/lang/lang_module.h"
#include "support/spoken_dialog_test.h"
#include "ui/speech/select_synth.h"
#include "core/lang/lang_ids.h"

namespace rv {
namespace {

class VoiceChooser : public test::SpokenDialogTest {};

TEST_F(VoiceChooser, RefusesGroupsAndReturnsKindAndName) {
  CSelectSynth dlg(prompts_, nullptr,
                   {[] { return std::vector<std::string>{"fi-palvelu"}; },
                    [] { return std::vector<std::string>{"Finnish", "English"}; }});
  dlg.show();
  ASSERT_TRUE(test::WaitFor([&dlg] { return !dlg.IsLoading(); }));
  QTreeWidget* tree = dlg.Tree();
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  tree->setCurrentItem(tree->topLevelItem(1));
  dlg.accept();
  EXPECT_EQ(prompts_.boxes.back().text, QString::fromStdString(LangString(kStrChooseVoiceNotGroup)));
  tree->setCurrentItem(tree->topLevelItem(1)->child(0));
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.ChosenKind(), 2);
  EXPECT_EQ(dlg.ChosenVoice(), "Finnish");
}

}  // namespace
}  // namespace rv
