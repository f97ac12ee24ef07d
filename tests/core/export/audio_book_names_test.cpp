/*
 * Checks the audio book export's naming helpers and the splitting of post-process parameters.
 * Article and text file names get a three-digit number equal to the index plus one. A book's base
 * name comes from a text file's path, the speech template is filled in, and a text is cut at a
 * marker tag. A post-process command line is split with %1 and %2 put in. Each test runs a table
 * of inputs through one function and compares whole results.
 */
#include "core/export/audio_book_names.h"

#include <gtest/gtest.h>

#include "core/export/audio_post_process.h"

namespace rv {
namespace {

// Index 0 gives 001 and 122 gives 123. Characters such as & : " / ? are dropped without closing
// the gap, so both blanks around & remain. Leading and trailing whitespace goes. Å, Ä and Ö stay
// while É is dropped, as the expected names show.
TEST(AudioBookNames, ArticleFilesKeepAllowedCharacters) {
  struct Case {
    int index;
    const char* title;
    const char* name;
  };
  const Case cases[] = {
      {0, "Uutiset", "/Kirjat/001. Uutiset.wav"},
      {1, "Sää & Liikenne", "/Kirjat/002. Sää  Liikenne.wav"},  // both blanks kept
      {2, "  Urheilu\t", "/Kirjat/003. Urheilu.wav"},
      {9, "Åland: \"Öljy\" / Éa?", "/Kirjat/010. Åland Öljy  a.wav"},
      {122, "#1 (uusi); a_b-c", "/Kirjat/123. #1 (uusi); a_b-c.wav"},
  };
  for (const Case& c : cases) EXPECT_EQ(ArticleFileName("/Kirjat/", c.index, c.title, ".wav"), c.name) << c.title;
  // The extension is appended as given, so an Opus name is built the same way as a WAV one.
  EXPECT_EQ(ArticleFileName("/K/", 0, "Uutiset", ".opus"), "/K/001. Uutiset.opus");
}

// A lone text keeps its bare base name. With several texts, or an index past zero, the name gets
// index plus one: index 2 of 3 gives 003, and index 1 of 1 gives 002.
TEST(AudioBookNames, TextFiles) {
  const std::string base = AudioBaseName("/A/Kirja-1.txt");
  EXPECT_EQ(base, "Kirja-1");
  EXPECT_EQ(TextFileName("/A/", 0, 1, base, ".wav"), "/A/Kirja-1.wav");
  EXPECT_EQ(TextFileName("/A/", 0, 3, base, ".wav"), "/A/001. Kirja-1.wav");
  EXPECT_EQ(TextFileName("/A/", 2, 3, base, ".wav"), "/A/003. Kirja-1.wav");
  EXPECT_EQ(TextFileName("/A/", 1, 1, base, ".wav"), "/A/002. Kirja-1.wav");
  // The extension is cut only from the file name, not at the dot of the folder a.b. A name with no
  // dot is kept whole, and & is removed as in article names.
  EXPECT_EQ(AudioBaseName("/a.b/Sää & sade.txt"), "Sää  sade");
  EXPECT_EQ(AudioBaseName("/a.b/nimi"), "nimi");
}

TEST(AudioBookNames, TemplatePlaceholders) {
  // The default template puts number, title, *** and text on lines joined by CR LF.
  EXPECT_EQ(FillAudioTemplate(kDefaultAudioBookTemplate, 3, "Sää", "Pakkasta."),
            "3.\r\nSää\r\n***\r\nPakkasta.");
  // Inserted text is not searched for placeholders again.
  EXPECT_EQ(FillAudioTemplate("%ARTTEXT %ARTNAME", 1, "%ARTNUM", "%ARTNAME"), "%ARTNAME %ARTNUM");
  // A template with no placeholder comes back unchanged.
  EXPECT_EQ(FillAudioTemplate("ei paikkoja", 1, "a", "b"), "ei paikkoja");
}

// Per the table, a piece shorter than the limit in characters is joined to the piece before it,
// and empty pieces vanish. With limit 10, "x" joins "eka" but the 10-character "toinen osa" stands
// alone. With limit 25 all three join. Limit 0 keeps every piece apart.
TEST(AudioBookNames, SplitAtTag) {
  struct Case {
    const char* text;
    const char* tag;
    int limit;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"eka<filebreak/>x<filebreak/>toinen osa", "<filebreak/>", 10, {"ekax", "toinen osa"}},
      {"eka<filebreak/>x<filebreak/>toinen osa", "<filebreak/>", 25, {"ekaxtoinen osa"}},
      {"ilman merkkiä", "<filebreak/>", 10, {"ilman merkkiä"}},
      {"<filebreak/><filebreak/>", "<filebreak/>", 10, {}},
      {"ensimmäinen osa<filebreak/><filebreak/>toinen osa", "<filebreak/>", 10,
       {"ensimmäinen osa", "toinen osa"}},
      {"ääää<filebreak/>öööööö", "<filebreak/>", 10, {"ääääöööööö"}},  // characters, not bytes
      {"a|b", "|", 0, {"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitAtTag(c.text, c.tag, c.limit), c.texts) << c.text;
}

// %1 is the WAV path and %2 is that path without its extension. Double quotes group words and are
// removed, runs of blanks only separate, and an empty quoted pair gives an empty argument. In x%%1
// the result is x% followed by the path.
TEST(PostProcessParameters, SplitAndPlaceholders) {
  const std::string wav = "/levy/Äänikirjat/002. Sää  Liikenne.wav";
  const std::string stem = "/levy/Äänikirjat/002. Sää  Liikenne";
  struct Case {
    const char* parameters;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"-i %1 -o %2.mp3", {"-i", wav, "-o", stem + ".mp3"}},
      {"-i \"%1\" -o \"%2.mp3\"", {"-i", wav, "-o", stem + ".mp3"}},
      {"  --title \"Ravikan sanomat\"   %1 ", {"--title", "Ravikan sanomat", wav}},
      {"\"\" x%%1", {"", "x%" + wav}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PostProcessArguments(c.parameters, wav), c.args) << c.parameters;
  // A path that itself holds a placeholder is put in once.
  EXPECT_EQ(PostProcessArguments("%1", "/a/%2.wav"), std::vector<std::string>{"/a/%2.wav"});
}

}  // namespace
}  // namespace rv
