#include "core/library/archive_copy.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/pubfile/val_reader.h"

namespace rv {

namespace {

namespace fs = std::filesystem;

std::string Canonical(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(path), ec);
  if (ec) return std::string();
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

struct FileCopy {
  std::string from;
  std::string to;
};

// The control file and the data files beside it that exist, each with its name in `folder`.
// A control file that does not load has no data files.
std::vector<FileCopy> PublicationFiles(const std::string& controlPath, const std::string& folder) {
  const std::string target = WithTrailingSlash(folder) + FileNameOf(controlPath);
  std::vector<FileCopy> files = {{controlPath, target}};
  const int count = ph::DataFileCount(controlPath);
  for (int n = 1; n <= count; ++n) {
    FileCopy data;
    if (!ph::MuodostaValNimi(controlPath, static_cast<unsigned>(n), data.from) ||
        !ph::MuodostaValNimi(target, static_cast<unsigned>(n), data.to)) {
      break;
    }
    if (FileExists(data.from)) files.push_back(std::move(data));
  }
  return files;
}

// Every file is first written in full beside its target; only then are they renamed into
// place, so a failure while writing changes nothing in the folder.
bool CopyAll(const std::vector<FileCopy>& files, std::string& error) {
  std::vector<std::unique_ptr<AtomicFileWriter>> writers;
  for (const FileCopy& f : files) {
    std::string bytes;
    if (!ReadWholeFile(f.from, bytes)) {
      error = "Tiedostoa ei voi lukea: " + f.from;
      return false;
    }
    auto writer = std::make_unique<AtomicFileWriter>(f.to);
    if (!writer->Open() || !writer->Write(bytes)) {
      error = writer->LastError();
      return false;
    }
    writers.push_back(std::move(writer));
  }
  for (size_t i = 0; i < writers.size(); ++i) {
    if (writers[i]->Commit()) continue;
    error = writers[i]->LastError();
    for (size_t j = 0; j < i; ++j) ::unlink(files[j].to.c_str());
    return false;
  }
  return true;
}

// Puts `from` at `to` without ever replacing a file there: a hard link where the file system
// allows one, otherwise a complete copy.
bool PlaceWithoutReplacing(const FileCopy& f, std::string& error) {
  if (::link(f.from.c_str(), f.to.c_str()) == 0) return true;
  if (errno != EXDEV && errno != EPERM && errno != ENOTSUP) {
    error = f.to + ": " + std::strerror(errno);
    return false;
  }
  if (fs::exists(fs::symlink_status(f.to))) {
    error = "Kohteessa on jo samanniminen tiedosto: " + f.to;
    return false;
  }
  return CopyAll({f}, error);
}

// The files are placed one by one; a failure removes the ones placed so far, then the sources
// go. A source that cannot be removed brings back the ones already removed.
bool MoveAll(const std::vector<FileCopy>& files, std::string& error) {
  for (size_t i = 0; i < files.size(); ++i) {
    if (PlaceWithoutReplacing(files[i], error)) continue;
    for (size_t j = 0; j < i; ++j) ::unlink(files[j].to.c_str());
    return false;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (::unlink(files[i].from.c_str()) == 0) continue;
    error = files[i].from + ": " + std::strerror(errno);
    for (size_t j = 0; j < i; ++j) {
      if (::link(files[j].to.c_str(), files[j].from.c_str()) != 0) {
        std::string bytes;
        if (ReadWholeFile(files[j].to, bytes)) WriteFileAtomically(files[j].from, bytes);
      }
    }
    for (const FileCopy& f : files) ::unlink(f.to.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool IsInsideArchiveFolder(const std::string& folder, const std::string& archiveFolder) {
  const std::string f = Canonical(folder);
  const std::string a = Canonical(archiveFolder);
  if (f.empty() || a.empty()) return false;
  if (f == a) return true;
  return f.size() > a.size() && f.compare(0, a.size(), a) == 0 && (a == "/" || f[a.size()] == '/');
}

bool CopyIntoArchive(const std::string& controlPath, const std::string& folder, bool move,
                     std::string& error) {
  if (!FileExists(controlPath)) {
    error = "Tiedostoa ei löydy: " + controlPath;
    return false;
  }
  if (!FolderExists(folder)) {
    error = "Kansiota ei löydy: " + folder;
    return false;
  }
  const std::string target = WithTrailingSlash(folder) + FileNameOf(controlPath);
  if (Canonical(target) == Canonical(controlPath)) {
    // Copying a publication onto itself changes nothing; moving it there is refused.
    if (!move) return true;
    error = "Kohteessa on jo samanniminen tiedosto: " + target;
    return false;
  }
  const std::vector<FileCopy> files = PublicationFiles(controlPath, folder);
  return move ? MoveAll(files, error) : CopyAll(files, error);
}

}  // namespace rv
