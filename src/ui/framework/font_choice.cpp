/*
 * Runs the view font dialog, starting from the stored font settings, and writes the chosen font
 * back. Weight 700 or more maps to bold and back to 700 or 400. Any std::exception is logged and
 * counts as no choice.
 */
#include "ui/framework/font_choice.h"

#include <QFont>
#include <exception>

#include "core/log/log.h"
#include "core/settings/ravika_reg.h"
#include "ui/framework/prompts.h"

namespace rv {

bool ChooseViewFont(IPrompts& prompts, QWidget* parent) {
  try {
    CRavikaReg reg;
    const TocFontChoice start = reg.GetFontDialogStart();
    QFont font(QString::fromStdString(start.faceName), start.pointSize);
    font.setBold(start.weight >= 700);
    font.setItalic(start.italic);
    font.setUnderline(start.underline);
    if (!prompts.ChooseFont(parent, font)) return false;
    TocFontChoice chosen;
    chosen.faceName = font.family().toStdString();
    // A font sized in pixels reports pointSize -1, so the starting size is kept.
    chosen.pointSize = font.pointSize() > 0 ? font.pointSize() : start.pointSize;
    chosen.weight = font.bold() ? 700 : 400;
    chosen.italic = font.italic();
    chosen.underline = font.underline();
    return reg.StoreFontDialogResult(chosen);
  } catch (const std::exception&) {
    LogLine("CRVA:OnFontChange failed!");
    return false;
  }
}

}  // namespace rv
