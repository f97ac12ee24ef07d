/*
 * Checks registering the publication file type on the desktop: a MIME package with the *.rvf glob,
 * a desktop entry with a quoted Exec line, and a default-application line in mimeapps.list.
 * Unregistering must remove only what registration made.
 */
#include "core/shell/file_type_registration.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "support/temp_folder.h"

namespace rv {
namespace {

class FileTypeTest : public ::testing::Test {
 protected:
  // All four paths lie under a scratch folder; only applications/ is made here, so
  // RegisterFileType has to create the mime folders itself.
  void SetUp() override {
    where_.mimeFolder = root_ + "/mime";
    where_.mimePackage = root_ + "/mime/packages/ravika-julkaisu.xml";
    where_.desktopFile = root_ + "/applications/ravika-julkaisu.desktop";
    where_.mimeApps = root_ + "/applications/mimeapps.list";
    CreateFolders(root_ + "/applications");
  }
  std::string Read(const std::string& p) {
    std::string s;
    ReadWholeFile(p, s);
    return s;
  }
  test::TempFolder folder_;
  // Initialised from folder_, which is declared before it and so already exists.
  const std::string root_ = folder_.root();
  FileTypeLocations where_;
};

// Registration replaces another program's default for the publication type but leaves other types
// and the Added Associations section untouched; unregistering then removes only its own default
// line.
TEST_F(FileTypeTest, RegisterKeepsOtherDefaultsAndUnregisterRemovesOnlyOurs) {
  WriteFileAtomically(where_.mimeApps,
                      "[Default Applications]\ntext/plain=gedit.desktop\n"
                      "application/x-ravika-julkaisu=muu.desktop\n[Added Associations]\nx=y\n");
  ASSERT_TRUE(RegisterFileType(where_, "/opt/ravika kansio/ravika"));
  EXPECT_NE(Read(where_.mimePackage).find("<glob pattern=\"*.rvf\"/>"), std::string::npos);
  const std::string desktop = Read(where_.desktopFile);
  EXPECT_NE(desktop.find("Exec=\"/opt/ravika kansio/ravika\" %f\n"), std::string::npos);
  EXPECT_NE(desktop.find("MimeType=application/x-ravika-julkaisu;"), std::string::npos);
  EXPECT_EQ(Read(where_.mimeApps),
            "[Default Applications]\ntext/plain=gedit.desktop\n"
            "application/x-ravika-julkaisu=ravika-julkaisu.desktop\n[Added Associations]\nx=y\n");

  ASSERT_TRUE(UnregisterFileType(where_));
  EXPECT_FALSE(FileExists(where_.desktopFile));
  EXPECT_FALSE(FileExists(where_.mimePackage));
  EXPECT_EQ(Read(where_.mimeApps),
            "[Default Applications]\ntext/plain=gedit.desktop\n[Added Associations]\nx=y\n");
}

// A default naming another desktop file is not ours, so unregistering leaves it and still reports
// success.
TEST_F(FileTypeTest, UnregisterLeavesAnotherProgramsDefault) {
  WriteFileAtomically(where_.mimeApps, "[Default Applications]\napplication/x-ravika-julkaisu=muu.desktop\n");
  EXPECT_TRUE(UnregisterFileType(where_));
  EXPECT_EQ(Read(where_.mimeApps), "[Default Applications]\napplication/x-ravika-julkaisu=muu.desktop\n");
}

TEST_F(FileTypeTest, UnwritableFolderFailsRegistration) {
  // A path under /proc cannot be created, so writing the desktop entry fails and registration
  // returns false.
  where_.desktopFile = "/proc/ravika-ei-voi/ravika-julkaisu.desktop";
  EXPECT_FALSE(RegisterFileType(where_, "/usr/bin/ravika"));
}

TEST(FileTypeExec, SpecialCharactersAreEscaped) {
  // The path is quoted, $ and " get a backslash, % is doubled, and the %f field code is appended
  // after a space.
  EXPECT_EQ(DesktopExecLine("/a/b$c\"d%e"), "\"/a/b\\$c\\\"d%%e\" %f");
}

}  // namespace
}  // namespace rv
