// Deleting a publication's files, copying and moving into the archive, and the library's texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "core/base/atomic_file.h"
#include "core/library/archive_copy.h"
#include "support/publication_builder.h"
#include "core/library/library_info.h"
#include "core/library/publication_delete.h"
#include "core/pubfile/packer.h"
#include "core/pubfile/val_reader.h"

namespace rv {
namespace {

using test::TempFolder;

// Records the order of removals; refuses the paths it is told to.
class RecordingRemover : public IFileRemover {
 public:
  // Records the bare file name and the mode before checking the refusal list, so a refused file
  // still shows up in `removed`. For any other file, the result is whether std::remove succeeded.
  // The mode is only recorded, never acted on.
  bool RemoveFile(const std::string& path, DeleteMode mode) override {
    removed.push_back(FileNameOf(path));
    modes.insert(mode);
    if (refuse.count(FileNameOf(path))) return false;
    return std::remove(path.c_str()) == 0;
  }
  // File names in the order the deleter asked for them, one entry per call.
  std::vector<std::string> removed;
  std::set<DeleteMode> modes;
  // Matched against FileNameOf(path), so entries are bare names such as "lehti.rvf", not full
  // paths.
  std::set<std::string> refuse;
};

bool PackWithDataFiles(const std::string& path, int dataFiles) {
  ph::PackSource source;
  source.identity.kind = 1;
  source.identity.name = "Lehti";
  source.identity.subtitle = "Numero";
  ph::PackMenu menu;
  menu.title = "Sisällys";
  for (int i = 0; i < dataFiles; ++i) {
    ph::PackArticle a;
    a.title = "Juttu";
    a.parts = {"Teksti."};
    a.dataFile = static_cast<uint16_t>(i + 1);
    source.articles.push_back(a);
    // Menu items refer to articles by their 0-based index in source.articles, while dataFile
    // numbering starts at 1.
    menu.items.push_back(ph::PackItem{ph::PackItem::kArticle, i, ""});
  }
  source.menus.push_back(menu);
  std::string error;
  return ph::PackPublication(source, path, error);
}

// The control file must go first, then the data files in number order. A data file already gone
// (lehti.002) is skipped rather than handed to the remover, and the caller's Trash mode reaches
// every call.
TEST(PublicationDelete, ControlFileFirstThenDataFilesSkippingMissingOnes) {
  TempFolder t;
  const std::string path = t.Path("lehti.rvf");
  ASSERT_TRUE(PackWithDataFiles(path, 3));
  std::filesystem::remove(t.Path("lehti.002"));
  RecordingRemover r;
  EXPECT_TRUE(DeletePublicationFiles(path, DeleteMode::Trash, r));
  EXPECT_EQ(r.removed, (std::vector<std::string>{"lehti.rvf", "lehti.001", "lehti.003"}));
  EXPECT_EQ(r.modes, (std::set<DeleteMode>{DeleteMode::Trash}));
}

// A control file that is already absent counts as success without the remover ever being called.
TEST(PublicationDelete, AMissingControlFileCountsAsDeleted) {
  TempFolder t;
  RecordingRemover r;
  EXPECT_TRUE(DeletePublicationFiles(t.Path("poissa.rvf"), DeleteMode::Permanent, r));
  EXPECT_TRUE(r.removed.empty());
}

// When the control file refuses to go, the deletion fails and stops there, so no data file is even
// attempted. When only a data file refuses, the result is still true and the remaining files are
// removed.
TEST(PublicationDelete, ControlFileThatStaysFailsAndDataFileThatStaysDoesNot) {
  TempFolder t;
  const std::string path = t.Path("lehti.rvf");
  ASSERT_TRUE(PackWithDataFiles(path, 2));
  RecordingRemover stays;
  stays.refuse = {"lehti.rvf"};
  EXPECT_FALSE(DeletePublicationFiles(path, DeleteMode::Permanent, stays));
  EXPECT_EQ(stays.removed, (std::vector<std::string>{"lehti.rvf"}));
  EXPECT_TRUE(FileExists(t.Path("lehti.001")));

  // This reuses the files left by the first half, which were all kept because the deletion stopped
  // at the refused control file.
  RecordingRemover dataStays;
  dataStays.refuse = {"lehti.001"};
  EXPECT_TRUE(DeletePublicationFiles(path, DeleteMode::Permanent, dataStays));
  EXPECT_FALSE(FileExists(path));
  EXPECT_FALSE(FileExists(t.Path("lehti.002")));
}

// A control file that cannot be read as a publication is deleted on its own. The test expects
// rikki.001 to stay, even though its name matches.
TEST(PublicationDelete, AControlFileThatDoesNotLoadGoesAlone) {
  TempFolder t;
  test::WriteText(t.Path("rikki.rvf"), "ei julkaisu");
  test::WriteText(t.Path("rikki.001"), "data");
  CUnlinkRemover r;
  EXPECT_TRUE(DeletePublicationFiles(t.Path("rikki.rvf"), DeleteMode::Permanent, r));
  EXPECT_FALSE(FileExists(t.Path("rikki.rvf")));
  EXPECT_TRUE(FileExists(t.Path("rikki.001")));
}

// The check resolves paths before comparing them. A link into the archive counts as inside, a ".."
// that climbs out does not, and arkisto2 does not either, although its text starts with the
// archive's. So the comparison works on whole folder names, not on a string prefix.
TEST(ArchiveFolder, InsideMeansBelowTheCanonicalArchivePath) {
  TempFolder t;
  const std::string archive = t.Folder("arkisto");
  t.Folder("arkisto/vanhat");
  t.Folder("arkisto2");
  std::filesystem::create_symlink(archive + "/vanhat", t.root() + "/linkki");
  struct Case {
    std::string folder;
    bool inside;
  } cases[] = {
      {archive, true},
      {archive + "/", true},
      {archive + "/vanhat", true},
      {t.root() + "/linkki", true},            // a link into the archive
      {archive + "/../arkisto2", false},       // only looks inside
      {t.root() + "/arkisto2", false},         // same beginning, another folder
      {t.root(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsInsideArchiveFolder(c.folder, archive + "/"), c.inside) << c.folder;
}

// A copy (move false) overwrites a file of the same name in the archive and keeps the source. A
// move refuses to overwrite, sets an error and leaves both files as they were. With the target
// gone, the move succeeds and the source disappears.
TEST(ArchiveCopy, CopyReplacesAndMoveNeverDoes) {
  TempFolder t;
  const std::string source = t.Path("lehdet/a.rvf");
  test::WriteText(source, "uusi");
  const std::string target = t.Folder("arkisto");
  test::WriteText(target + "/a.rvf", "vanha");
  std::string error;
  ASSERT_TRUE(CopyIntoArchive(source, target, false, error)) << error;
  std::string bytes;
  ReadWholeFile(target + "/a.rvf", bytes);
  EXPECT_EQ(bytes, "uusi");
  EXPECT_TRUE(FileExists(source));

  // Puts the old content back so the move has something it must not overwrite.
  test::WriteText(target + "/a.rvf", "vanha");
  EXPECT_FALSE(CopyIntoArchive(source, target, true, error));
  EXPECT_FALSE(error.empty());
  ReadWholeFile(target + "/a.rvf", bytes);
  EXPECT_EQ(bytes, "vanha");
  EXPECT_TRUE(FileExists(source));

  std::filesystem::remove(target + "/a.rvf");
  ASSERT_TRUE(CopyIntoArchive(source, target, true, error)) << error;
  EXPECT_FALSE(FileExists(source));
  ReadWholeFile(target + "/a.rvf", bytes);
  EXPECT_EQ(bytes, "uusi");
}

// Source and target are the same file here. A copy reports success and the file survives, while a
// move fails and keeps the file. A missing source fails even as a copy.
TEST(ArchiveCopy, MovingIntoItsOwnFolderFailsAndKeepsTheFile) {
  TempFolder t;
  const std::string source = t.Path("arkisto/a.rvf");
  test::WriteText(source, "sisältö");
  std::string error;
  EXPECT_TRUE(CopyIntoArchive(source, t.root() + "/arkisto", false, error));
  EXPECT_FALSE(CopyIntoArchive(source, t.root() + "/arkisto", true, error));
  EXPECT_TRUE(FileExists(source));
  EXPECT_FALSE(CopyIntoArchive(t.Path("poissa.rvf"), t.root() + "/arkisto", false, error));
}


// The files of a publication in a folder, name -> bytes.
std::map<std::string, std::string> FilesIn(const std::string& folder) {
  // std::filesystem::directory_iterator lists entries in no set order and does not go into
  // subfolders. Keying the map by file name sorts the entries, so two folders compare equal
  // whenever they hold the same names with the same bytes.
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    std::string bytes;
    ReadWholeFile(e.path().string(), bytes);
    files[e.path().filename().string()] = bytes;
  }
  return files;
}

TEST(ArchiveCopy, ThePublicationTravelsWithItsDataFilesAndReadsWholeFromTheArchive) {
  // Each mode runs in its own TempFolder, so the second pass starts from a fresh folder.
  for (const bool move : {false, true}) {
    TempFolder t;
    const std::string source = t.Path("lehdet/lehti.rvf");
    ASSERT_TRUE(PackWithDataFiles(source, 3));
    const auto before = FilesIn(t.root() + "/lehdet");
    // 4 is the control file plus its three data files.
    ASSERT_EQ(before.size(), 4u);
    const std::string archive = t.Folder("arkisto/2026");
    std::string error;
    ASSERT_TRUE(CopyIntoArchive(source, archive, move, error)) << error;
    EXPECT_EQ(FilesIn(archive), before) << "move " << move;
    ph::CVsaValReader copy;
    // Reading every article from the archive copy shows its data files were found beside the
    // control file at the new place.
    ASSERT_TRUE(copy.Load(archive + "/lehti.rvf"));
    ASSERT_EQ(copy.ArticleCount(), 3);
    for (int i = 0; i < copy.ArticleCount(); ++i) {
      std::string text;
      EXPECT_TRUE(copy.ReadArticle(*copy.ArticleAt(i), text)) << "article " << i + 1 << " move " << move;
      EXPECT_NE(text.find("Teksti."), std::string::npos) << "article " << i + 1 << " move " << move;
    }
    // A move leaves nothing of the publication behind; a copy leaves the source as it was.
    EXPECT_EQ(FilesIn(t.root() + "/lehdet"), move ? decltype(before){} : before) << "move " << move;
  }
}

// In the copy pass, the third call through the write hook fails. In the move pass, lehti.002 is
// already in the archive. In both passes the source folder must end unchanged and the archive must
// hold only what it held before, including that file.
TEST(ArchiveCopy, AFailurePartWayLeavesTheSourceWholeAndTheArchiveWithoutIt) {
  // A copy whose third file meets a full disk; a move whose third file is already there.
  for (const bool move : {false, true}) {
    TempFolder t;
    const std::string source = t.Path("lehdet/lehti.rvf");
    ASSERT_TRUE(PackWithDataFiles(source, 3));
    const auto before = FilesIn(t.root() + "/lehdet");
    const std::string archive = t.Folder("arkisto");
    if (move) test::WriteText(archive + "/lehti.002", "vanha");
    // Taken after the pre-existing lehti.002 is written, so the expected archive includes it.
    const auto archiveBefore = FilesIn(archive);
    int writes = 0;
    if (!move) {
      // The hook stands in for AtomicFileWriter's writes. It forwards each call to ::write, except
      // the third, which fails the way write(2) does: it returns -1 and sets errno to ENOSPC.
      AtomicFileWriter::SetWriteHookForTests([&writes](int fd, const void* data, size_t size) -> long {
        if (++writes == 3) {
          errno = ENOSPC;
          return -1;
        }
        return static_cast<long>(::write(fd, data, size));
      });
    }
    std::string error;
    EXPECT_FALSE(CopyIntoArchive(source, archive, move, error)) << "move " << move;
    // Cleared at once, before the assertions. The lambda holds `writes` by reference, and that
    // local ends with this loop pass, so no later write in another pass or test may reach it.
    AtomicFileWriter::SetWriteHookForTests(nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(FilesIn(t.root() + "/lehdet"), before) << "move " << move;
    EXPECT_EQ(FilesIn(archive), archiveBefore) << "move " << move;
  }
}

// One "name: version" line per module, each ending in CRLF and in a fixed order. The program's
// line takes the given version only when the program file is in the given folder. The language
// line takes the FileVersion of the language file, and the rest read Unavailable here.
TEST(LibraryTexts, ModuleVersionListHasEveryModuleInOrder) {
  TempFolder t;
  test::WriteText(t.Path("ohjelma/ravika"), "");
  test::WriteText(t.Path("kieli.fin"), "FileVersion \"3.1.0.2\"\n[strings]\n60001 \"RV1.01\"\n");
  EXPECT_EQ(ModuleVersionList(t.root() + "/ohjelma", t.root() + "/kieli.fin", "2.00"),
            "Windows Ravika: 2.00\r\nRVMSAA: Unavailable\r\nRVLang: 3.1.0.2\r\nSynte: Unavailable\r\n"
            "Synte2: Unavailable\r\nRVGenFn: Unavailable\r\nRVGlobal: Unavailable\r\n");
  // The program file sits in ohjelma/, not in the root, so the first line, 29 bytes long, must
  // read Unavailable.
  EXPECT_EQ(ModuleVersionList(t.root(), "", "2.00").substr(0, 29), "Windows Ravika: Unavailable\r\n");
}

// No folders configured yields no folders. If at least one configured folder exists, the
// configured list is returned as given, missing ones included. If none exists, the program's
// samples folder (with a trailing slash) replaces them, but only when that folder exists;
// otherwise the list comes back unchanged.
TEST(LibraryTexts, ShippedSamplesStandInOnlyWhenNoSearchFolderExists) {
  TempFolder t;
  const std::string program = t.Folder("ohjelma");
  t.Folder("ohjelma/samples");
  const std::string own = t.Folder("lehdet");
  EXPECT_EQ(LibrarySearchFolders({}, program), std::vector<std::string>{});
  EXPECT_EQ(LibrarySearchFolders({own, t.root() + "/poissa"}, program),
            (std::vector<std::string>{own, t.root() + "/poissa"}));
  EXPECT_EQ(LibrarySearchFolders({t.root() + "/poissa"}, program),
            std::vector<std::string>{program + "/samples/"});
  EXPECT_EQ(LibrarySearchFolders({t.root() + "/poissa"}, own), std::vector<std::string>{t.root() + "/poissa"});
}

}  // namespace
}  // namespace rv
