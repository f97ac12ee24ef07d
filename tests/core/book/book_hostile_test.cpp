/*
 * Tests how CBook handles books that are broken or that try to reach outside themselves. A file
 * that cannot be opened must fail with one exact Finnish message and leave the object closed. A
 * broken part inside a book that does open costs only that part, plus a line in the log. Each test
 * takes the EPUB 3 or DAISY fixtures from book_test_support.h, changes them with SetFile or
 * RemoveFile or by patching raw zip bytes, writes the result into the fixture's temporary folder
 * and opens it. Log() reads the file the fixture points the logger at, so each test sees only its
 * own lines.
 */
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book_test_support.h"
#include "core/book/book.h"

namespace rv {
namespace {

using test::BookFiles;
using test::BookTest;
using test::DaisyTextFiles;
using test::Epub3Files;
using test::RemoveFile;
using test::SetFile;
using test::WriteZip;

// Template for META-INF/encryption.xml with one EncryptedData entry. @ALG@ takes the algorithm URI
// and @URI@ the path of the entry it claims is encrypted. Each placeholder appears exactly once.
const std::string kEncryption =
    "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
    "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData>"
    "<enc:EncryptionMethod Algorithm=\"@ALG@\"/>"
    "<enc:CipherData><enc:CipherReference URI=\"@URI@\"/></enc:CipherData></enc:EncryptedData></encryption>";

// Fills both placeholders of kEncryption. Each replace overwrites only the first match, and 5 is
// the length of "@ALG@" and "@URI@". Both finds succeed because the template contains each
// placeholder.
std::string Encryption(const std::string& algorithm, const std::string& uri) {
  std::string e = kEncryption;
  e.replace(e.find("@ALG@"), 5, algorithm);
  e.replace(e.find("@URI@"), 5, uri);
  return e;
}

// Replaces only the first occurrence of from. If from is absent, the EXPECT records a failure that
// names the missing text and the text comes back unchanged, so a fixture that no longer matches
// shows up instead of passing silently.
std::string ReplaceIn(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Returns the content of the first entry called name, or an empty string when there is none. The
// search is linear over the fixture list.
std::string FileOf(const BookFiles& files, const std::string& name) {
  for (const auto& f : files) {
    if (f.first == name) return f.second;
  }
  return {};
}

// Every case must make Open return false with exactly the expected message, and leave IsOpen false
// and ArticleCount 0. At least one of the failures must appear in the log under the CBK:Open tag.
TEST_F(BookTest, EveryBookThatCannotBeOpenedSaysWhyInFinnish) {
  const std::string epub = dir_.File("kirja.epub");
  struct Case {
    const char* what;
    std::function<std::string()> make;  // writes the book, gives the path to open
    std::string error;
  };
  // Turns a change to the EPUB 3 fixture into a case maker. The maker captures the path and the
  // change by copy because it is called after epubWith has returned.
  auto epubWith = [&](std::function<void(BookFiles&)> change) {
    return [this, epub, change] {
      BookFiles files = Epub3Files();
      change(files);
      WriteZip(epub, files);
      return epub;
    };
  };
  // A content-encryption algorithm. The next test shows that the font-embedding algorithm alone
  // does not count as encryption.
  const std::string aes = "http://www.w3.org/2001/04/xmlenc#aes256-cbc";
  // Several makers write the same kirja.epub. That works only because each maker runs just before
  // its own Open in the loop below, never all at once when the vector is built.
  const std::vector<Case> cases = {
      {"no such file", [&] { return dir_.File("puuttuu.epub"); }, "Kirjaa " + dir_.File("puuttuu.epub") + " ei löydy."},
      {"not a book", [&] { return dir_.Write("muistio.txt", "tekstiä"); }, "muistio.txt ei ole EPUB- eikä DAISY-kirja."},
      {"a zip of neither", [&] {
         // A valid zip holding only an image matches neither book layout, so it is reported as not
         // a book rather than as damaged.
         WriteZip(dir_.File("muu.zip"), {{"kuva.png", "x"}});
         return dir_.File("muu.zip");
       },
       "muu.zip ei ole EPUB- eikä DAISY-kirja."},
      {"a damaged zip", [&] {
         // A zip keeps its central directory at the end. Cutting the file to half its size, for
         // example 10,000 bytes to 5,000, removes that directory, and the archive counts as
         // damaged rather than not a book.
         WriteZip(epub, Epub3Files());
         std::filesystem::resize_file(epub, std::filesystem::file_size(epub) / 2);
         return epub;
       },
       "Kirjan kirja.epub tiedosto on vioittunut, eikä sitä voi avata."},
      {"not a zip at all", [&] { return dir_.Write("kirja.epub", "PK\x03\x04 ei oikeasti"); },
       "Kirjan kirja.epub tiedosto on vioittunut, eikä sitä voi avata."},
      {"no container", epubWith([](BookFiles& f) { RemoveFile(f, "META-INF/container.xml"); }),
       "Kirjasta kirja.epub puuttuu sisällön kuvaus, eikä sitä voi avata."},
      {"no package document", epubWith([](BookFiles& f) { RemoveFile(f, "OEBPS/content.opf"); }),
       "Kirjasta kirja.epub puuttuu sisällön kuvaus, eikä sitä voi avata."},
      {"a malformed container", epubWith([](BookFiles& f) { SetFile(f, "META-INF/container.xml", "<container>"); }),
       "Kirjan kirja.epub sisällön kuvaus on vioittunut, eikä kirjaa voi avata."},
      {"a malformed package", epubWith([](BookFiles& f) { SetFile(f, "OEBPS/content.opf", "<package><metadata>"); }),
       "Kirjan kirja.epub sisällön kuvaus on vioittunut, eikä kirjaa voi avata."},
      {"rights.xml", epubWith([](BookFiles& f) { SetFile(f, "META-INF/rights.xml", "<rights/>"); }),
       "Kirja Testikirja on salattu (DRM), eikä Ravika voi lukea sitä."},
      {"an encrypted content document",
       epubWith([&](BookFiles& f) { SetFile(f, "META-INF/encryption.xml", Encryption(aes, "OEBPS/text/luku1.xhtml")); }),
       "Kirja Testikirja on salattu (DRM), eikä Ravika voi lukea sitä."},
      {"an encrypted audio file",
       epubWith([&](BookFiles& f) { SetFile(f, "META-INF/encryption.xml", Encryption(aes, "OEBPS/audio/1.mp3")); }),
       "Kirja Testikirja on salattu (DRM), eikä Ravika voi lukea sitä."},
      {"no spine item in the book", epubWith([](BookFiles& f) {
         // Removing all three spine documents still lets the package parse, which is why the
         // message can use the title Testikirja. What remains is nothing to read.
         for (const char* n : {"OEBPS/text/luku1.xhtml", "OEBPS/text/luku 2.xhtml", "OEBPS/text/viitteet.xhtml"}) {
           RemoveFile(f, n);
         }
       }),
       "Kirjassa Testikirja ei ole luettavaa sisältöä."},
      {"a folder without ncc.html", [&] { return dir_.Folder("tyhja"); },
       "Kirjasta tyhja puuttuu DAISY-kirjan hakemisto ncc.html."},
      {"an empty ncc.html", [&] {
         // A folder that has an ncc.html with no content. This must count as a damaged index, not
         // a missing one, so the message differs from the "tyhja" folder case.
         BookFiles f = DaisyTextFiles();
         SetFile(f, "ncc.html", "");
         return test::WriteFolder(dir_, "tyhja_ncc", f);
       },
       "DAISY-kirjan tyhja_ncc hakemisto ncc.html on vioittunut, eikä kirjaa voi avata."},
      {"an ncc.html without headings", [&] {
         // The NCC parses and has a title but no heading. The message names the book by its
         // <title> ("Äänikirja") instead of by its folder.
         BookFiles f = DaisyTextFiles();
         SetFile(f, "ncc.html", test::DaisyHtml("<title>Äänikirja</title>", "<p>Ei otsikoita.</p>"));
         return test::WriteFolder(dir_, "otsikoton", f);
       },
       "DAISY-kirjan Äänikirja hakemistossa ei ole yhtään otsikkoa."},
  };
  for (const Case& c : cases) {
    // Builds the files for this case only now, after the previous case has finished with any
    // shared path.
    const std::string path = c.make();
    CBook book;
    EXPECT_FALSE(book.Open(path)) << c.what;
    EXPECT_EQ(book.LastError(), c.error) << c.what;
    // A failed Open must leave no half-opened state behind: the book is closed and has no
    // articles.
    EXPECT_FALSE(book.IsOpen()) << c.what;
    EXPECT_EQ(book.ArticleCount(), 0) << c.what;
  }
  EXPECT_NE(Log().find("CBK:Open"), std::string::npos);
}

TEST_F(BookTest, ObfuscatedFontsAloneAreNoEncryption) {
  BookFiles files = Epub3Files();
  SetFile(files, "META-INF/encryption.xml", Encryption("http://www.idpf.org/2008/embedding", "OEBPS/fonts/kirjain.otf"));
  WriteZip(dir_.File("kirja.epub"), files);
  CBook book;
  EXPECT_TRUE(book.Open(dir_.File("kirja.epub"))) << book.LastError();
}

// Each case damages one part of an otherwise good EPUB. Open must still succeed, with articles
// fewer articles. firstText is either article 1's text or the error from reading it. readable
// tells whether the whole text must match. log is a substring the log must contain.
TEST_F(BookTest, ABadPartLeavesTheReadableRestWithALogLine) {
  struct Case {
    const char* what;
    std::function<void(BookFiles&)> change;
    int articles;
    std::string firstText;  // article 1, or the error reading it
    bool readable;
    const char* log;
  };
  // The first chapter, which most cases damage.
  const std::string luku1 = "OEBPS/text/luku1.xhtml";
  const std::vector<Case> cases = {
      {"a spine item missing from the zip", [&](BookFiles& f) { RemoveFile(f, luku1); }, 2,
       "Viitteet\nViite yksi.", true, "missing from the book"},
      {"a spine item missing from the manifest",
       [](BookFiles& f) { SetFile(f, "OEBPS/content.opf", ReplaceIn(FileOf(f, "OEBPS/content.opf"), "idref=\"c2\"", "idref=\"x\"")); },
       2, "Ensimmäinen luku\nAlkuteksti on tässä.\nAlaluku\nToinen kappale.", true, "not in the manifest"},
      {"an XHTML that does not parse",
       [&](BookFiles& f) { SetFile(f, luku1, "<html><body><h1>Rikki<p>Silti luettava &nbsp <b>teksti"); }, 3,
       "Rikki\nSilti luettava", false, "not well-formed XHTML"},
      {"a zip bomb", [&](BookFiles& f) { SetFile(f, luku1, std::string(kBookFileLimit + 1, 'a')); }, 3,
       "Kirjan osa OEBPS/text/luku1.xhtml on purettuna yli 32 Mt, eikä sitä lueta.", false, "over the limit"},
  };
  for (const Case& c : cases) {
    BookFiles files = Epub3Files();
    c.change(files);
    const std::string path = dir_.File("rest.epub");
    WriteZip(path, files);
    CBook book;
    ASSERT_TRUE(book.Open(path)) << c.what << ": " << book.LastError();
    EXPECT_EQ(book.ArticleCount(), c.articles) << c.what;
    std::string text;
    const bool read = book.ReadArticle(1, text);
    // If the case is readable, the read must succeed and match in full. If it is not readable but
    // the read still succeeded, as with leniently parsed XHTML, only a prefix as long as firstText
    // is compared. If the read failed, firstText is the expected error message.
    if (c.readable || read) {
      ASSERT_TRUE(read) << c.what << ": " << book.LastError();
      EXPECT_EQ(c.readable ? text : text.substr(0, c.firstText.size()), c.firstText) << c.what;
    } else {
      EXPECT_EQ(book.LastError(), c.firstText) << c.what;
    }
    // Whatever happened to article 1, the damaged part must have been named in the log.
    EXPECT_NE(Log().find(c.log), std::string::npos) << c.what;
    // The other articles are still there to be read.
    EXPECT_TRUE(book.ReadArticle(c.articles, text)) << c.what << ": " << book.LastError();
  }
}

// Rewrites the expanded size an entry declares in its local header and the central directory.
void DeclareSize(std::string& zip, const std::string& name, uint32_t size) {
  // Scans each occurrence of signature. When the entry name at offset nameAt matches, it writes
  // size little-endian into the four bytes at sizeAt. It patches only the first matching header.
  // For example, 1000 = 0x3E8 becomes bytes E8 03 00 00.
  auto patch = [&](const std::string& signature, size_t nameAt, size_t sizeAt) {
    // Searching again from at + 1 steps past a header that belongs to another entry.
    for (size_t at = zip.find(signature); at != std::string::npos; at = zip.find(signature, at + 1)) {
      if (zip.compare(at + nameAt, name.size(), name) != 0) continue;
      for (int i = 0; i < 4; ++i) zip[at + sizeAt + static_cast<size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
      return true;
    }
    return false;
  };
  // In a zip local file header the name starts at byte 30 and the uncompressed size at byte 22.
  // ASSERT_TRUE can be used here because DeclareSize returns void.
  ASSERT_TRUE(patch(std::string("PK\x03\x04", 4), 30, 22));
  // In a central directory header the name starts at byte 46 and the uncompressed size at byte 24.
  // Both copies must lie for the check on the declared size to pass.
  ASSERT_TRUE(patch(std::string("PK\x01\x02", 4), 46, 24));
}

// The entry really expands to kBookFileLimit + 1 bytes but claims 1000, so only a limit enforced
// while decompressing can stop it. Open succeeds because the entry is read only when the article
// is. The log line "expands over the limit" distinguishes this path from the declared-size check.
TEST_F(BookTest, AZipBombThatUnderstatesItsSizeStopsAtTheLimit) {
  BookFiles files = Epub3Files();
  SetFile(files, "OEBPS/text/luku1.xhtml", std::string(kBookFileLimit + 1, 'a'));
  const std::string path = dir_.File("pommi.epub");
  WriteZip(path, files);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  DeclareSize(bytes, "OEBPS/text/luku1.xhtml", 1000);
  // Overwrites the archive at path with the patched bytes.
  dir_.Write("pommi.epub", bytes);
  CBook book;
  ASSERT_TRUE(book.Open(path)) << book.LastError();
  std::string text;
  EXPECT_FALSE(book.ReadArticle(1, text));
  EXPECT_EQ(book.LastError(), "Kirjan osa OEBPS/text/luku1.xhtml on purettuna yli 32 Mt, eikä sitä lueta.");
  EXPECT_NE(Log().find("expands over the limit"), std::string::npos);
}

// One byte of luku1.xhtml's data is changed in the raw archive. This relies on "Alku" appearing
// there as plain text. The entry's stored CRC-32 then no longer matches its contents.
TEST_F(BookTest, ADamagedEntryIsRefusedWithItsName) {
  BookFiles files = Epub3Files();
  const std::string path = dir_.File("crc.epub");
  WriteZip(path, files, {"OEBPS/text/luku1.xhtml"});
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  const size_t at = bytes.find("Alku");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'X';
  dir_.Write("crc.epub", bytes);
  CBook book;
  ASSERT_TRUE(book.Open(path)) << book.LastError();
  std::string text;
  EXPECT_FALSE(book.ReadArticle(1, text));
  EXPECT_EQ(book.LastError(), "Kirjan osaa OEBPS/text/luku1.xhtml ei voi lukea, koska se on vioittunut.");
  // Article 3 lives in another entry and its checksum still holds, so only the damaged entry is
  // refused.
  EXPECT_TRUE(book.ReadArticle(3, text));
}

TEST_F(BookTest, EntryNamesThatLeaveTheBookReachNothing) {
  BookFiles files = Epub3Files();
  const std::string opf = FileOf(files, "OEBPS/content.opf");
  // Adds a manifest item whose href climbs out of OEBPS and puts it first in the spine. The
  // expectations then require it to be dropped, leaving three articles with luku1 first.
  SetFile(files, "OEBPS/content.opf",
          ReplaceIn(ReplaceIn(opf, "<item id=\"font\"",
                              "<item id=\"out\" href=\"../../../ulkona.xhtml\" media-type=\"application/xhtml+xml\"/>"
                              "<item id=\"font\""),
                    "<itemref idref=\"c1\"/>", "<itemref idref=\"out\"/><itemref idref=\"c1\"/>"));
  // Zip entries whose names point outside the archive's folder, one relative and one absolute. The
  // book must not read them as content, and opening must not write them anywhere.
  SetFile(files, "../../../ulkona.xhtml", test::Xhtml("x", "<p>ULKONA</p>"));
  SetFile(files, "/tmp/ravika-kirja-ulkona.xhtml", test::Xhtml("x", "<p>ULKONA</p>"));
  // Points the notes entry of the navigation at a remote URL. The entry keeps its title but leads
  // to no article.
  SetFile(files, "OEBPS/nav.xhtml", ReplaceIn(FileOf(files, "OEBPS/nav.xhtml"), "href=\"text/viitteet.xhtml\"",
                                              "href=\"http://example.com/viitteet.xhtml\""));
  WriteZip(dir_.File("kirja.epub"), files);
  CBook book;
  ASSERT_TRUE(book.Open(dir_.File("kirja.epub"))) << book.LastError();
  EXPECT_EQ(book.ArticleCount(), 3);
  EXPECT_EQ(book.ArticleAt(0)->href, "OEBPS/text/luku1.xhtml");
  EXPECT_EQ(book.Navigation().back().title, "Viitteet");
  EXPECT_EQ(book.Navigation().back().article, 0);  // the remote link leads nowhere
  EXPECT_NE(Log().find("leads out of the book"), std::string::npos);
  // Only the book and the log exist in the temporary folder afterwards, so nothing was extracted
  // next to it or above it.
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"kirja.epub", "ravika.log"}));
  EXPECT_FALSE(std::filesystem::exists("/tmp/ravika-kirja-ulkona.xhtml"));
}

// Six headings, where only the first leads inside the book. The others go up a folder, to a URL,
// to an absolute path, through a symlink, and through a SMIL inside the book whose text lies
// outside. Every heading stays an article, but none may show SALAISUUS.
TEST_F(BookTest, DaisyLinksOutOfTheBookFolderAreRefused) {
  // A book beside the folder with text the hostile links try to reach.
  dir_.Write("ulkona.html", test::DaisyHtml("", "<h1 id=\"x\">SALAISUUS</h1>"));
  dir_.Write("ulkona.smil", test::Smil(test::Par("p1", "ulkona.html#x", "", "", "")));
  BookFiles f = DaisyTextFiles();
  SetFile(f, "ncc.html",
          test::DaisyHtml("<title>Vihamielinen</title>",
                          "<h1><a href=\"osa1.smil#p1\">Hyvä</a></h1>\n"
                          "<h1><a href=\"../ulkona.smil#p1\">Ylös</a></h1>\n"
                          "<h1><a href=\"http://127.0.0.1:9/ulkona.smil#p1\">Verkko</a></h1>\n"
                          "<h1><a href=\"/etc/passwd\">Juuri</a></h1>\n"
                          "<h1><a href=\"linkki.smil#p1\">Linkki</a></h1>\n"
                          "<h1><a href=\"osa3.smil#p1\">Sisältä ulos</a></h1>\n"));
  SetFile(f, "osa3.smil", test::Smil(test::Par("p1", "../ulkona.html#x", "../../../etc/passwd", "0s", "1s") +
                                     test::Par("p2", "", "ok.mp3", "1s", "2s")));
  const std::string folder = test::WriteFolder(dir_, "kirja", f);
  // The link's own name lies inside the book folder while its target is outside. A check done only
  // on the path text would let it through.
  std::filesystem::create_symlink(dir_.File("ulkona.smil"), folder + "/linkki.smil");

  CBook book;
  ASSERT_TRUE(book.Open(folder)) << book.LastError();
  // Refused headings remain as articles, so the count still matches the six headings.
  ASSERT_EQ(book.ArticleCount(), 6);
  EXPECT_EQ(book.ArticleAt(0)->href, "teksti.html");
  // Articles 2 to 6 have no text document (empty href). Their text must still read without error
  // and must not include the outside heading.
  for (int n = 2; n <= 6; ++n) {
    EXPECT_EQ(book.ArticleAt(n - 1)->href, "") << n;
    std::string text;
    ASSERT_TRUE(book.ReadArticle(n, text)) << n;
    EXPECT_EQ(text.find("SALAISUUS"), std::string::npos) << n;
  }
  // The sixth article comes from osa3.smil. Its first par's audio climbs out of the book and is
  // dropped; the second par's ok.mp3 stays.
  ASSERT_EQ(book.ArticleAt(5)->clips.size(), 1u);  // the clip outside is dropped, the one inside kept
  EXPECT_EQ(book.ArticleAt(5)->clips[0].src, "ok.mp3");
  EXPECT_NE(Log().find("leads out of the book"), std::string::npos);
}

}  // namespace
}  // namespace rv
