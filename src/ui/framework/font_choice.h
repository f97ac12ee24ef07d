// The font dialog of the views (command 3036): it starts from the "TOC Font" settings, which
// the tree views and the reading views share, and stores the user's choice there.
#pragma once

class QWidget;

namespace rv {
class IPrompts;
}

namespace rv {

// True when a font was chosen and stored; the caller then has every view rebuild its font.
// A failure is logged as "CRVA:OnFontChange failed!".
bool ChooseViewFont(IPrompts& prompts, QWidget* parent);

}  // namespace rv
