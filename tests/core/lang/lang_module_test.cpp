/*
 * Tests how the installed language module is chosen, loaded and replaced. ResolveLangFilePath
 * turns the LangFile setting into a path, LoadLangModuleAtStart loads and installs the module, and
 * SetLangModule swaps the module that LangString reads. The fixture installs MemorySettings and
 * clears the module before each test, then restores both afterwards. The log file is kept in the
 * scratch folder so that Log() can read what start-up wrote.
 */
#include "core/lang/lang_module.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/log/log.h"
#include "core/base/paths.h"
#include "core/settings/setting_handler.h"
#include "lang_fixture.h"

namespace rv {
namespace {

// Settings held in memory: only what the language start-up reads.
class MemorySettings : public ISettingHandler {
 public:
  explicit MemorySettings(std::string programFolder) : programFolder_(std::move(programFolder)) {}
  // Keys are "section/key", such as "Settings/LangFile". GetInt always returns its default and the
  // writes report failure, so only these strings can steer start-up.
  std::map<std::string, std::string> values;

  int GetInt(std::string_view, std::string_view, int def) override { return def; }
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view def) override {
    auto it = values.find(std::string(section) + "/" + std::string(key));
    return it == values.end() ? std::string(def) : it->second;
  }
  bool WriteInt(std::string_view, std::string_view, int) override { return false; }
  bool WriteString(std::string_view, std::string_view, const std::string*) override {
    return false;
  }
  // Both folders are the scratch folder, so the module files each test writes are found there.
  std::string GetProgramFolder() override { return programFolder_; }
  std::string GetUserFolder() override { return programFolder_; }
  std::string GetSettingsFile() override { return programFolder_ + "ravika.ini"; }

 private:
  std::string programFolder_;
};

class LangModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogFilePath(dir.Path() + "ravika.log");
    // Both setters return what they replace; keeping those values lets TearDown restore them.
    // Clearing the module makes LangString empty until a test installs one.
    previousSettings = SetSettings(&settings);
    previousModule = SetLangModule(nullptr);
  }
  void TearDown() override {
    SetSettings(previousSettings);
    SetLangModule(previousModule);
  }
  std::string Log() {
    std::string text;
    ReadWholeFile(dir.Path() + "ravika.log", text);
    return text;
  }

  test::TempFolder dir;
  // Declared after dir, so dir.Path() is ready when this member is built, because members start in
  // declaration order.
  MemorySettings settings{dir.Path()};
  ISettingHandler* previousSettings = nullptr;
  std::shared_ptr<const LangModule> previousModule;
};

TEST_F(LangModuleTest, ResolvesTheModuleFileFromTheSetting) {
  test::TempFolder other;
  const std::string elsewhere = other.Write("rvlang.swe", test::MinimalModule("Svenska"));
  dir.Write("rvlang.eng", test::MinimalModule("English"));
  const std::string fallback = dir.Path() + "RVLang.Fin";
  struct Case {
    std::string value;
    std::string expected;
  };
  // An existing absolute path is used as is, and a bare name is looked up in the program folder.
  // Anything missing or empty falls back to RVLang.Fin there, which is chosen even though no such
  // file exists.
  const Case cases[] = {
      {elsewhere, elsewhere},                      // absolute and there
      {other.Path() + "missing.fin", fallback},    // absolute and missing
      {"rvlang.eng", dir.Path() + "rvlang.eng"},   // inside the program folder
      {"rvlang.xx", fallback},                     // named but not there
      {"", fallback},                              // nothing named
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolveLangFilePath(c.value, dir.Path()), c.expected) << c.value;
  // The folder may come without its '/'.
  std::string bare = dir.Path().substr(0, dir.Path().size() - 1);
  EXPECT_EQ(ResolveLangFilePath("rvlang.eng", bare), dir.Path() + "rvlang.eng");
}

TEST_F(LangModuleTest, AMissingAbsoluteModuleIsLogged) {
  const std::string missing = dir.Path() + "gone/RVLang.Fin";
  ResolveLangFilePath(missing, dir.Path());
  // The log line holds a fixed prefix followed by the full missing path.
  EXPECT_NE(Log().find("RVGlobal: the lang file path failed: " + missing), std::string::npos);
}

TEST_F(LangModuleTest, MarkerIsComparedWithoutRegardToCase) {
  struct Case {
    const char* marker;
    bool matches;
  };
  // The trailing space fails, so case is ignored but spaces are not. An empty marker and a missing
  // marker line both fail.
  const Case cases[] = {{"RV1.01", true}, {"rv1.01", true}, {"RV1.02", false},
                        {"RV1.01 ", false}, {"", false}};
  for (const Case& c : cases) {
    LangModule m;
    ASSERT_TRUE(m.Parse(test::MinimalModule("Suomi", c.marker), "t"));
    EXPECT_EQ(LangMarkerMatches(m), c.matches) << c.marker;
  }
  LangModule withoutMarker;
  ASSERT_TRUE(withoutMarker.Parse("FileVersion \"1\"\n[strings]\n60229 \"Suomi\"\n", "t"));
  EXPECT_FALSE(LangMarkerMatches(withoutMarker));
}

TEST_F(LangModuleTest, MarkerWarningNamesTheModule) {
  EXPECT_EQ(LangMarkerWarning("/opt/ravika/RVLang.Fin"),
            "Ohjelman resurssitiedosto on eri, kuin ohjelman mukana toimitettu.\r\n"
            "/opt/ravika/RVLang.Fin\r\nOhjelma ei ehkä toimi oikein tämän resurssitiedoston kanssa.");
}

TEST_F(LangModuleTest, StartLoadsAndInstallsTheModule) {
  dir.Write("RVLang.Fin", test::MinimalModule("Suomi") + "60100 \"Tekstin loppu.\"\n");
  // Before any module is installed, LangString gives an empty text rather than failing.
  EXPECT_EQ(LangString(60100), "");

  LangStartOutcome out = LoadLangModuleAtStart();
  EXPECT_EQ(out.result, LangStartResult::Loaded);
  EXPECT_EQ(out.path, dir.Path() + "RVLang.Fin");
  EXPECT_EQ(LangString(60100), "Tekstin loppu.");
  // An id the module lacks also gives an empty text.
  EXPECT_EQ(LangString(60999), "");
  ASSERT_NE(CurrentLangModule(), nullptr);
  EXPECT_EQ(CurrentLangModule()->Path(), out.path);
}

TEST_F(LangModuleTest, StartUsesTheChosenLanguage) {
  dir.Write("RVLang.Fin", test::MinimalModule("Suomi"));
  dir.Write("rvlang.swe", test::MinimalModule("Svenska"));
  settings.values["Settings/LangFile"] = "rvlang.swe";
  EXPECT_EQ(LoadLangModuleAtStart().result, LangStartResult::Loaded);
  EXPECT_EQ(LangString(kLangDisplayNameStringId), "Svenska");
}

TEST_F(LangModuleTest, StartWithAnotherMarkerStillInstalls) {
  dir.Write("RVLang.Fin", test::MinimalModule("Suomi", "RV0.99"));
  LangStartOutcome out = LoadLangModuleAtStart();
  // A foreign marker is reported but not refused: the module is still installed and its texts are
  // served.
  EXPECT_EQ(out.result, LangStartResult::MarkerMismatch);
  EXPECT_EQ(LangString(kLangDisplayNameStringId), "Suomi");
}

TEST_F(LangModuleTest, StartFailureInstallsNothingAndIsLogged) {
  struct Case {
    const char* what;
    const char* content;  // null: no file at all
  };
  const Case cases[] = {{"no module file", nullptr},
                        {"damaged module", "FileVersion \"1\"\n[strings]\n60001 RV1.01\n"}};
  for (const Case& c : cases) {
    // The cases share one folder and run in order. The first writes nothing, so no RVLang.Fin
    // exists, and the second writes the damaged one; swapping them would leave a file in place for
    // the missing case.
    if (c.content) dir.Write("RVLang.Fin", c.content);
    LangStartOutcome out = LoadLangModuleAtStart();
    EXPECT_EQ(out.result, LangStartResult::LoadFailed) << c.what;
    EXPECT_FALSE(out.error.empty()) << c.what;
    EXPECT_EQ(CurrentLangModule(), nullptr) << c.what;
    EXPECT_NE(Log().find(out.error), std::string::npos) << c.what;
  }
  EXPECT_STREQ(kLangLoadFailedMessage,
               "The language dll load failed!\r\nThe program will now exit!");
}

TEST_F(LangModuleTest, ReplacingTheModuleHandsBackThePreviousOne) {
  auto first = std::make_shared<LangModule>();
  ASSERT_TRUE(first->Parse(test::MinimalModule("Yksi"), "1"));
  auto second = std::make_shared<LangModule>();
  ASSERT_TRUE(second->Parse(test::MinimalModule("Kaksi"), "2"));

  // The first swap hands back null because SetUp cleared the module, and each later swap hands
  // back the one it replaced. A shared_ptr taken before a swap keeps the old module whole after
  // it.
  EXPECT_EQ(SetLangModule(first), nullptr);
  std::shared_ptr<const LangModule> held = CurrentLangModule();
  EXPECT_EQ(SetLangModule(second), first);
  EXPECT_EQ(LangString(kLangDisplayNameStringId), "Kaksi");
  // A reader that took the module before the change keeps a whole one.
  EXPECT_EQ(held->String(kLangDisplayNameStringId), "Yksi");
  EXPECT_EQ(SetLangModule(first), second);
  EXPECT_EQ(LangString(kLangDisplayNameStringId), "Yksi");
}

}  // namespace
}  // namespace rv
