/*
 * Connects the document window's last-position commands to CSijaintiDB. Each call loads the
 * positions file, makes one lookup or change, and saves only after a change. Results are language
 * string ids for the window to speak, with 0 where no message comes back.
 */
#include "core/views/rtf_doc_positions.h"

#include "core/base/paths.h"
#include "core/settings/setting_access.h"
#include "core/views/document_positions.h"

namespace rv {

std::string DocumentPositionsFile(ISettingHandler* settings) {
  const std::string name = GetSettingText(settings, setting::kDocumentListFile);
  // An empty or absolute name is returned as it is, and so is any name when there are no settings.
  // Otherwise "positions.txt" with a user folder of /home/u/.rv becomes /home/u/.rv/positions.txt.
  if (name.empty() || name.front() == '/' || !settings) return name;
  return WithTrailingSlash(settings->GetUserFolder()) + name;
}

int SaveDocumentPosition(const std::string& positionsFile, const std::string& documentPath,
                         std::int32_t position) {
  if (documentPath.empty()) return 0;
  CSijaintiDB db;
  if (!db.Load(positionsFile)) return 0;
  if (!db.Store(documentPath, position) || !db.Save()) return 0;
  // Loading or saving the file may fail. Both failures and a refused path give 0.
  return kStrLastPositionSaved;
}

DocumentPositionLookup FindDocumentPosition(const std::string& positionsFile,
                                            const std::string& documentPath) {
  DocumentPositionLookup lookup;
  lookup.speak = kStrNoLastPosition;
  CSijaintiDB db;
  // A document file that no longer exists gets "no last position", even if the file still lists
  // it.
  if (documentPath.empty() || !FileExists(documentPath) || !db.Load(positionsFile)) return lookup;
  if (db.Find(documentPath, lookup.position)) {
    lookup.found = true;
    lookup.speak = 0;
  }
  return lookup;
}

int RemoveDocumentPosition(const std::string& positionsFile, const std::string& documentPath) {
  CSijaintiDB db;
  if (!db.Load(positionsFile)) return 0;
  // A positions file that cannot be loaded gives 0. An empty path or a document with no entry
  // gives the "not removed" message.
  if (documentPath.empty() || !db.Remove(documentPath)) return kStrLastPositionNotRemoved;
  return db.Save() ? kStrLastPositionRemoved : 0;
}

}  // namespace rv
