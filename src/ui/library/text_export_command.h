// The library's text export (command 3085): the save dialog (RTF or text, starting in the
// documents folder), the export with the progress window, and the RTF conversion when the
// chosen name asks for it.
#pragma once

#include <string>

class QWidget;

namespace rv {

class IViewEnvironment;

void RunTextExportCommand(QWidget* owner, IViewEnvironment& env, const std::string& controlPath);

}  // namespace rv
