/*
 * Registers the settings commands, each a function that opens its dialog modally through the
 * prompts. The folder commands share ChooseFolder, which preloads the stored path and writes back
 * only on OK. ProgramSettings compares the sort order and the table-of-contents layout before and
 * after the dialog to decide whether the library must be rebuilt.
 */
#include "ui/settings/settings_commands.h"

#include <QString>
#include <string>

#include "core/lang/lang_ids.h"
#include "core/settings/ravika_reg.h"
#include "core/shell/command_ids.h"
#include "ui/framework/lang_qt.h"
#include "ui/framework/prompts.h"
#include "ui/settings/about_dlg.h"
#include "ui/settings/app_settings.h"
#include "ui/settings/hakupolut_dlg.h"
#include "ui/settings/select_path.h"
#include "ui/settings/synth_settings.h"

namespace rv {
namespace {

// path is replaced only when the dialog is accepted; the return value tells whether it was.
bool ChooseFolder(DialogCommandHost& host, const QString& caption, std::string& path) {
  CSelectPath dlg(host.prompts, host.parent);
  dlg.SetCaption(caption);
  dlg.SetPath(QString::fromStdString(path));
  if (host.prompts.Exec(dlg) != QDialog::Accepted) return false;
  path = dlg.Path().toStdString();
  return true;
}

void About(DialogCommandHost& host) {
  CAboutDlg dlg(host.prompts.Speech(), host.parent);
  host.prompts.Exec(dlg);
}

void SearchFolders(DialogCommandHost& host) {
  CHakupolutDlg dlg(host.prompts, host.parent);
  host.prompts.Exec(dlg);
}

void ArchiveFolder(DialogCommandHost& host) {
  CRavikaReg reg;
  std::string path = reg.GetArchiveFolder();
  // An empty caption keeps the chooser's own title.
  if (ChooseFolder(host, QString(), path)) reg.SetArchiveFolder(path);
}

void DocumentsFolder(DialogCommandHost& host) {
  CRavikaReg reg;
  std::string path = reg.GetDocumentsFolder();
  if (ChooseFolder(host, LangQ(kStrChooseDocumentsFolder), path)) reg.SetDocumentsFolder(path);
}

void WorkbookFolder(DialogCommandHost& host) {
  CRavikaReg reg;
  std::string path = reg.GetDizavDestinationFolder();
  // With no workbook folder stored, the chooser starts at the archive folder; OK stores the result
  // as the workbook folder.
  if (path.empty()) path = reg.GetArchiveFolder();
  if (ChooseFolder(host, LangQ(kStrChooseWorkbookFolder), path)) reg.SetDizavDestinationFolder(path);
}

// The library's order and layout are settings of this dialog: a library in front shows a change
// at once.
void ProgramSettings(DialogCommandHost& host) {
  CRavikaReg reg;
  const bool ascend = reg.GetSortAscend();
  const bool advanced = reg.GetAdvancedTOC(SettingReader::General);
  CAppSettings dlg(host.prompts, host.parent);
  host.prompts.Exec(dlg);
  // The library is rebuilt only when one of the two values changed and a rebuild callback was
  // given.
  if (ascend == reg.GetSortAscend() && advanced == reg.GetAdvancedTOC(SettingReader::General)) return;
  if (host.rebuildLibrary) host.rebuildLibrary();
}

void SpeechSettings(DialogCommandHost& host) {
  CSynthSettings dlg(host.prompts.Speech(), host.parent, host.accessHelper);
  host.prompts.Exec(dlg);
}

}  // namespace

void RegisterSettingsCommands(DialogCommands& commands) {
  commands.Add(kCmdAppAbout, About);
  commands.Add(kCmdSearchFolders, SearchFolders);
  commands.Add(kCmdArchiveFolder, ArchiveFolder);
  commands.Add(kCmdDocumentsFolder, DocumentsFolder);
  commands.Add(kCmdWorkbookFolder, WorkbookFolder);
  commands.Add(kCmdProgramSettings, ProgramSettings);
  commands.Add(kCmdSpeechSettings, SpeechSettings);
}

}  // namespace rv
