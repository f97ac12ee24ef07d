/*
 * Decides whether a bulletin is shown and with what text. A record text whose MD5 digest differs
 * from the stored LastInfoMd5 replaces that digest and is written to the bulletin file. A forced
 * check with no record text falls back to that saved file. BulletinMessage adds the heading for
 * the message box.
 */
#include "core/net/bulletin.h"

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/net/rijndael.h"

namespace rv {

std::string BulletinFilePath(const CRavikaReg& reg) { return reg.GetUserFolder() + "ViimeinenInfo.txt"; }

BulletinCheck CheckBulletin(const CRavikaReg& reg, const std::optional<std::string>& bulletin, bool forced, bool show) {
  BulletinCheck check;
  bool isNew = false;
  std::optional<std::string> text = bulletin;
  if (text) {
    const std::string digest = Md5Hex(*text);
    // A repeated text has the same digest, so it is neither stored again nor counted as new.
    if (digest != reg.GetText(setting::kLastInfoMd5)) {
      reg.SetText(setting::kLastInfoMd5, digest);
      isNew = true;
      WriteFileAtomically(BulletinFilePath(reg), *text);
    }
  } else if (forced) {
    const std::string path = BulletinFilePath(reg);
    // Without show only the file's presence matters, so it is not read.
    if (!show) {
      check.result = FileExists(path);
      return check;
    }
    std::string saved;
    if (!ReadWholeFile(path, saved)) return check;
    text = saved;
  }
  // Example: not forced and an unchanged digest gives result false. Forced with a record text that
  // is not new still shows that text.
  if (!text || (!forced && !isNew)) return check;
  check.result = true;
  if (show) check.text = AnsiToUtf8(*text);
  return check;
}

std::string BulletinMessage(const std::string& text) { return "SVU-Tiedote:\n\n" + text; }

}  // namespace rv
