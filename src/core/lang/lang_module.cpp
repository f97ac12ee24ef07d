/*
 * Holds the process-wide language module in a shared-pointer slot guarded by a mutex. Readers get
 * a counted reference, so a swap never frees a module that is still in use. LoadLangModuleAtStart
 * resolves the module path from the LangFile setting and the program folder, loads the module, and
 * installs it even when the marker check fails. It reports which of three outcomes happened.
 */
#include "core/lang/lang_module.h"

#include <mutex>

#include "core/log/log.h"
#include "core/base/paths.h"
#include "core/base/text_case.h"
#include "core/settings/setting_handler.h"
#include "core/settings/setting_access.h"

namespace rv {

namespace {

// Function-local statics are created on first use, so a lookup works whatever the order of static
// initialisation.
std::mutex& ModuleMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<const LangModule>& ModuleSlot() {
  static std::shared_ptr<const LangModule> module;
  return module;
}

}  // namespace

// The pointer is copied under the lock; the caller's copy keeps the module alive.
std::shared_ptr<const LangModule> CurrentLangModule() {
  std::lock_guard<std::mutex> lock(ModuleMutex());
  return ModuleSlot();
}

std::shared_ptr<const LangModule> SetLangModule(std::shared_ptr<const LangModule> module) {
  std::lock_guard<std::mutex> lock(ModuleMutex());
  // After the swap, `module` holds the old module, which is returned so that the caller can put it
  // back.
  ModuleSlot().swap(module);
  return module;
}

std::string LangString(int id) {
  std::shared_ptr<const LangModule> module = CurrentLangModule();
  return module ? module->String(id) : std::string();
}

std::string ResolveLangFilePath(const std::string& settingValue, const std::string& programFolder) {
  // An absolute path names the module wherever it is.
  if (!settingValue.empty() && !IsRelativePath(settingValue)) {
    if (FileExists(settingValue)) return settingValue;
    LogLine("RVGlobal: the lang file path failed: %s", settingValue.c_str());
  }
  // Example: value "RVLang.Eng" with folder "/opt/rv" gives "/opt/rv/RVLang.Eng" when that file
  // exists, and "/opt/rv/RVLang.Fin" otherwise.
  std::string folder = WithTrailingSlash(programFolder);
  std::string inFolder = folder + settingValue;
  if (!settingValue.empty() && FileExists(inFolder)) return inFolder;
  return folder + kDefaultLangFileName;
}

bool LangMarkerMatches(const LangModule& module) {
  return module.HasString(kLangMarkerStringId) &&
         EqualsNoCaseUtf8(module.String(kLangMarkerStringId), kLangMarker);
}

std::string LangMarkerWarning(const std::string& modulePath) {
  return "Ohjelman resurssitiedosto on eri, kuin ohjelman mukana toimitettu.\r\n" + modulePath +
         "\r\nOhjelma ei ehkä toimi oikein tämän resurssitiedoston kanssa.";
}

LangStartOutcome LoadLangModuleAtStart() {
  LangStartOutcome out;
  ISettingHandler* settings = Settings();
  std::string value = GetSettingText(settings, setting::kLangFile);
  std::string folder = settings ? settings->GetProgramFolder() : ProgramFolder();
  out.path = ResolveLangFilePath(value, folder);

  auto module = std::make_shared<LangModule>();
  // On failure nothing is installed, and the module already in the slot stays.
  if (!module->Load(out.path)) {
    out.error = module->LastError();
    LogLine("RVGlobal: loading the language module failed: %s", out.error.c_str());
    out.result = LangStartResult::LoadFailed;
    return out;
  }
  // The marker is checked before the move, because `module` is empty afterwards.
  bool marker = LangMarkerMatches(*module);
  SetLangModule(std::move(module));
  out.result = marker ? LangStartResult::Loaded : LangStartResult::MarkerMismatch;
  return out;
}

}  // namespace rv
