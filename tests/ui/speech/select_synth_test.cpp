// The voice chooser.
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/lang/lang_module.h"
#include "support/spoken_dialog_test.h"
#include "ui/speech/select_synth.h"
#include "core/lang/lang_ids.h"
#include "core/settings/ravika_reg.h"

namespace rv {
namespace {

// Each test builds the chooser from two lister callbacks, one per kind of voice; prompts_ from the
// fixture records the message boxes the dialog shows.
class VoiceChooser : public test::SpokenDialogTest {};

TEST_F(VoiceChooser, RefusesGroupsAndReturnsKindAndName) {
  CSelectSynth dlg(prompts_, nullptr,
                   {[] { return std::vector<std::string>{"fi-palvelu"}; },
                    [] { return std::vector<std::string>{"Finnish", "English"}; }});
  dlg.show();
  // Wait until loading ends before reading the tree; its two top-level items are the groups of the
  // two listers.
  ASSERT_TRUE(test::WaitFor([&dlg] { return !dlg.IsLoading(); }));
  QTreeWidget* tree = dlg.Tree();
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  // A group node is not a voice: accepting with it selected shows the not-a-group box instead of
  // closing the dialog.
  tree->setCurrentItem(tree->topLevelItem(1));
  dlg.accept();
  EXPECT_EQ(prompts_.boxes.back().text, QString::fromStdString(LangString(kStrChooseVoiceNotGroup)));
  tree->setCurrentItem(tree->topLevelItem(1)->child(0));
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // Kind 2 is the second lister's group, and its first child is "Finnish".
  EXPECT_EQ(dlg.ChosenKind(), 2);
  EXPECT_EQ(dlg.ChosenVoice(), "Finnish");
}

// The chooser opens on the voice in use, and says it; an unlisted stored voice leaves the first.
TEST_F(VoiceChooser, StartsOnTheVoiceInUse) {
  const VoiceListers listers{[] { return std::vector<std::string>{"fi-palvelu"}; },
                             [] { return std::vector<std::string>{"Finnish", "English"}; }};
  const struct {
    int kind;
    const char* stored;
    const char* current;
  } cases[] = {{2, "English", "English"}, {1, "fi-palvelu", "fi-palvelu"}, {2, "Swahili", "fi-palvelu"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // The third case stores a voice that no lister returns, so the selection stays on the first
    // item, the first lister's only voice.
    ASSERT_TRUE(CRavikaReg().SetSynthesizer(c.kind, c.stored));
    CSelectSynth dlg(prompts_, nullptr, listers);
    dlg.show();
    ASSERT_TRUE(test::WaitFor([&dlg] { return !dlg.IsLoading(); }));
    ASSERT_NE(dlg.Tree()->currentItem(), nullptr);
    // Role UserRole+1 carries the voice name of a voice item.
    EXPECT_EQ(dlg.Tree()->currentItem()->data(0, Qt::UserRole + 1).toString().toStdString(), c.current);
  }
}

}  // namespace
}  // namespace rv
