/*
 * Installs and removes the desktop registration of the publication file type by writing three
 * files: a shared-mime-info package, a .desktop entry and the type's line in mimeapps.list. Each
 * file is compared with its wanted text first, so an unchanged registration costs no writes.
 * MimeApps edits only the one line of the type and keeps every other line of mimeapps.list. The
 * mime cache is rebuilt by running update-mime-database, and only after the package file was
 * written or removed.
 */
#include "core/shell/file_type_registration.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/shell/program_icon_files.h"

extern char** environ;

namespace rv {
namespace {

std::string MimePackageText() {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"") +
         kRvfMimeType +
         "\">\n"
         "    <comment>Ravika.Julkaisu</comment>\n"
         "    <comment xml:lang=\"fi\">Ravika-julkaisu</comment>\n"
         "    <glob pattern=\"*.rvf\"/>\n"
         "    <glob pattern=\"*.RVF\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string DesktopText(const std::string& executable) {
  return std::string("[Desktop Entry]\n") +
         "Type=Application\n"
         "Name=Ravika\n"
         "Comment=Ravika.Julkaisu\n"
         "Exec=" + DesktopExecLine(executable) + "\n" +
         "Icon=" + ProgramIconPath(FolderOf(executable), 256) + "\n" +
         "MimeType=" + kRvfMimeType + ";\n" +
         "NoDisplay=true\n"
         "Terminal=false\n";
}

// Writes `text` unless the file already holds exactly it; `changed` tells whether it wrote.
bool EnsureFile(const std::string& path, const std::string& text, bool& changed) {
  std::string current;
  // A failed read and a differing content both fall through to the write, so a missing file is
  // created.
  if (ReadWholeFile(path, current) && current == text) return true;
  if (!CreateFolders(FolderOf(path))) return false;
  // Set before the write, so `changed` is also true when the write then fails; it stays false when
  // the folder cannot be made.
  changed = true;
  return WriteFileAtomically(path, text);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  // getline drops each newline, including the last one, so Joined always ends the text with
  // exactly one newline: "a\nb" comes back as "a\nb\n".
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// A line is a section header when it starts with '['.
bool IsSectionLine(const std::string& line) { return !line.empty() && line[0] == '['; }

// The default-application line of our type in mimeapps.list: read its value, or set or clear
// it, keeping every other line.
struct MimeApps {
  std::vector<std::string> lines;
  int section = -1;  // index of "[Default Applications]"
  int entry = -1;    // index of our type's line in that section

  // Stops at the first header after "[Default Applications]", so only that section is searched.
  // The key includes "=", so a longer type name with the same prefix does not match. When the type
  // appears twice, `entry` is the later line.
  explicit MimeApps(const std::string& text) : lines(Lines(text)) {
    const std::string key = std::string(kRvfMimeType) + "=";
    for (size_t i = 0; i < lines.size(); ++i) {
      if (IsSectionLine(lines[i])) {
        if (section >= 0) break;
        if (lines[i] == "[Default Applications]") section = static_cast<int>(i);
      } else if (section >= 0 && lines[i].rfind(key, 0) == 0) {
        entry = static_cast<int>(i);
      }
    }
  }
  std::string Value() const {
    if (entry < 0) return std::string();
    // The value is everything after the first '='.
    return lines[entry].substr(lines[entry].find('=') + 1);
  }
  void Set(const std::string& value) {
    const std::string line = std::string(kRvfMimeType) + "=" + value;
    if (entry >= 0) {
      lines[entry] = line;
    } else if (section >= 0) {
      // With no entry yet, the line goes directly under the section header.
      lines.insert(lines.begin() + section + 1, line);
    } else {
      // With no section, for example when the file was missing or empty, a new section is appended
      // at the end.
      lines.push_back("[Default Applications]");
      lines.push_back(line);
    }
  }
  void Clear() {
    if (entry >= 0) lines.erase(lines.begin() + entry);
  }
};

void RefreshMimeCache(const std::string& mimeFolder) {
  std::vector<std::string> args = {"update-mime-database", mimeFolder};
  std::vector<char*> argv;
  // argv points into the strings of `args`, which must stay alive until the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The tool's stdout and stderr go to /dev/null, so its messages never reach the program's
  // output.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
  pid_t pid = 0;
  // posix_spawnp searches PATH. When the tool is missing, nothing happens.
  if (posix_spawnp(&pid, "update-mime-database", &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    // Waits for the tool so the cache is rebuilt before registration returns. Its exit status is
    // not looked at.
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

FileTypeLocations DefaultFileTypeLocations() {
  const std::string data = XdgDataHome();
  FileTypeLocations w;
  w.mimeFolder = data + "/mime";
  w.mimePackage = w.mimeFolder + "/packages/ravika-julkaisu.xml";
  w.desktopFile = data + "/applications/" + kRvfDesktopName;
  w.mimeApps = data + "/applications/mimeapps.list";
  return w;
}

std::string DesktopExecLine(const std::string& executable) {
  std::string quoted = "\"";
  for (char c : executable) {
    // Escapes the characters the desktop-entry rules reserve inside quotes and doubles '%'. For
    // example, /opt/50%/rv becomes "/opt/50%%/rv" %f.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
    if (c == '%') quoted.push_back('%');
    quoted.push_back(c);
  }
  return quoted + "\" %f";
}

bool RegisterFileType(const FileTypeLocations& where, const std::string& executable) {
  bool ok = true;
  bool mimeChanged = false;
  bool otherChanged = false;
  // Each step is written as `... && ok`, so the call runs even when an earlier step failed, and
  // any failure still makes the result false.
  ok = EnsureFile(where.mimePackage, MimePackageText(), mimeChanged) && ok;
  ok = EnsureFile(where.desktopFile, DesktopText(executable), otherChanged) && ok;
  std::string text;
  // A missing mimeapps.list reads as empty text, and MimeApps then appends a fresh section.
  ReadWholeFile(where.mimeApps, text);
  MimeApps apps(text);
  // The file is rewritten only when the default is not already exactly this entry.
  if (apps.Value() != kRvfDesktopName) {
    apps.Set(kRvfDesktopName);
    ok = CreateFolders(FolderOf(where.mimeApps)) && WriteFileAtomically(where.mimeApps, Joined(apps.lines)) && ok;
  }
  if (mimeChanged) RefreshMimeCache(where.mimeFolder);
  return ok;
}

bool UnregisterFileType(const FileTypeLocations& where) {
  std::remove(where.desktopFile.c_str());
  // Checked before the removal, so the cache is rebuilt only when a package was really there.
  const bool hadPackage = FileExists(where.mimePackage);
  std::remove(where.mimePackage.c_str());
  std::string text;
  if (ReadWholeFile(where.mimeApps, text)) {
    MimeApps apps(text);
    // The line is removed only when it is empty or names exactly this entry. A list that also
    // names another application is left as it is.
    if (apps.entry >= 0 && (apps.Value().empty() || apps.Value() == kRvfDesktopName)) {
      apps.Clear();
      WriteFileAtomically(where.mimeApps, Joined(apps.lines));
    }
  }
  if (hadPackage) RefreshMimeCache(where.mimeFolder);
  return true;
}

}  // namespace rv
