/*
 * Prepares the per-user settings at start. EstablishSettingsFile makes VSA/RavikaUni under the
 * data home, points the handler there, copies the shipped defaults into a missing settings file
 * and runs ApplyUpgradeFixups. CopySettingsFile performs each copy, and
 * TakeOverEarlierInstallation lets an older installation's settings and bookmarks replace the new
 * ones.
 */
#include "core/settings/settings_setup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/base/atomic_file.h"
#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/base/text_case.h"
#include "core/settings/ravika_reg.h"

namespace rv {
namespace {

// Creates one folder level; 0 when it exists afterwards, else the errno of the failure.
int MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) == 0) return 0;
  // Saved at once, since the FolderExists call below may overwrite errno.
  const int err = errno;
  if (err == EEXIST && FolderExists(path)) return 0;
  return err;
}

std::string FolderMessage(const std::string& folder, int err) {
  return Format("Hakemiston %s luominen epäonnistui (%u). En voi käynnistää Ravikaohjelmaa.",
                folder.c_str(), static_cast<unsigned>(err));
}

}  // namespace

SettingsLocations DefaultSettingsLocations() { return {ProgramFolder(), XdgDataHome()}; }

bool CopySettingsFile(const std::string& from, const std::string& to, bool overwrite, int& error) {
  error = 0;
  std::string bytes;
  if (!ReadWholeFile(from, bytes)) {
    // A read failure is reported as EACCES when the source exists, and as ENOENT when it does not.
    error = FileExists(from) ? EACCES : ENOENT;
    return false;
  }
  if (overwrite) {
    if (WritePrivateFileAtomically(to, bytes)) return true;
    // errno may still be 0 after a failed write; EIO then keeps `error` non-zero whenever false is
    // returned.
    error = errno ? errno : EIO;
    return false;
  }
  // Written in full under a temporary name, then linked into place: link() refuses an existing
  // target, so a file that appears meanwhile is never replaced and no half-written file shows.
  const std::string temp = to + ".new" + std::to_string(::getpid());
  ::unlink(temp.c_str());
  // The temporary name carries the process id, so two starting processes do not share it; a
  // leftover of that name was unlinked just before.
  if (!WritePrivateFileAtomically(temp, bytes)) {
    error = errno ? errno : EIO;
    return false;
  }
  // link() fails with EEXIST when `to` already exists; the temporary is removed either way, so
  // only the linked copy remains.
  const bool linked = ::link(temp.c_str(), to.c_str()) == 0;
  if (!linked) error = errno;
  ::unlink(temp.c_str());
  return linked;
}

EstablishResult EstablishSettingsFile(CRavikaSettingHandler& handler,
                                      const SettingsLocations& where) {
  EstablishResult result;
  const std::string programFolder = WithTrailingSlash(where.programFolder);
  // The data home itself may be missing on a fresh account; it is not ours to report.
  CreateFolders(where.dataHome);
  const std::string vsa = WithTrailingSlash(where.dataHome) + "VSA";
  // MakeFolder creates one level only, so VSA must exist before RavikaUni; either failure returns
  // a message naming the folder and errno.
  if (const int err = MakeFolder(vsa)) {
    result.message = FolderMessage(vsa, err);
    return result;
  }
  const std::string uni = vsa + "/RavikaUni";
  if (const int err = MakeFolder(uni)) {
    result.message = FolderMessage(uni, err);
    return result;
  }
  // The handler is pointed at the new folder first, so GetSettingsFile below names the file inside
  // it.
  handler.SetFolders(programFolder, uni + "/");
  const std::string settingsFile = handler.GetSettingsFile();

  // firstStart is set before the copy, so it stays true even when the copy fails and ok is false.
  if (!FileExists(settingsFile)) {
    result.firstStart = true;
    const std::string defaults = programFolder + "RavikaOletus.ini";
    int err = 0;
    if (!CopySettingsFile(defaults, settingsFile, false, err)) {
      result.message = Format(
          "Oletusasetusten kopiointi tiedostosta %s tiedostoon %s epäonnistui (%u). En voi "
          "käynnistää Ravikaohjelmaa.",
          defaults.c_str(), settingsFile.c_str(), static_cast<unsigned>(err));
      return result;
    }
  }
  ApplyUpgradeFixups(handler);
  result.ok = true;
  return result;
}

void ApplyUpgradeFixups(ISettingHandler& handler) {
  const CRavikaReg reg(&handler);
  if (EqualsNoCaseUtf8(reg.GetText(setting::kServer), kPreviousDefaultServerHost))
    reg.SetText(setting::kServer, kDefaultServerHost);
  const std::string leftover = reg.GetDeleteUpdateExe();
  // The key is cleared only when unlink succeeds, so a file that could not be deleted is tried
  // again at the next start.
  if (!leftover.empty() && ::unlink(leftover.c_str()) == 0) reg.SetDeleteUpdateExe("");
}

void TakeOverEarlierInstallation(ISettingHandler& handler, const SettingsLocations& where,
                                 const OldBookmarkConverter& convertBookmarks) {
  const std::string old = WithTrailingSlash(where.dataHome) + "VSA/Ravika/";
  if (FileExists(old + "ravika.ini")) {
    int err = 0;
    // Copy errors are ignored here; overwrite is true, so the old settings replace the file just
    // created from the defaults.
    CopySettingsFile(old + "ravika.ini", handler.GetSettingsFile(), true, err);
  }
  const std::string newBookmarks = handler.GetUserFolder() + "bookmarks.dat";
  // Conversion needs a converter, an old bookmark file and no new one yet; its result is not
  // checked.
  if (convertBookmarks && FileExists(old + "bookmarks.dat") && !FileExists(newBookmarks))
    convertBookmarks(old + "bookmarks.dat", newBookmarks);
}

}  // namespace rv
