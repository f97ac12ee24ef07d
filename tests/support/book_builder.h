// Books for tests, written at test time (no binary fixture is kept in the repository): EPUB files
// as zips made with libzip, DAISY 2.02 books as folders or zips. Each builder gives the book's
// files as an ordered list that a test changes before writing, so every fault case is the good
// book with one thing altered.
//   rv::test::BookFiles epub = rv::test::Epub3Files();
//   rv::test::SetFile(epub, "META-INF/rights.xml", "<rights/>");
//   rv::test::WriteZip(dir.File("kirja.epub"), epub);
#pragma once

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace rv::test {

using BookFiles = std::vector<std::pair<std::string, std::string>>;

// An existing entry keeps its place in the order and only its content changes. A new name is added
// at the end, so the files written before it stay where they were.
inline void SetFile(BookFiles& files, const std::string& name, const std::string& content) {
  for (auto& f : files) {
    if (f.first == name) {
      f.second = content;
      return;
    }
  }
  files.emplace_back(name, content);
}

inline void RemoveFile(BookFiles& files, const std::string& name) {
  // Removes every entry with this name, not just the first.
  std::erase_if(files, [&](const auto& f) { return f.first == name; });
}

// "mimetype" and the files named in `stored` are stored, everything else deflated, in the given
// order.
inline void WriteZip(const std::string& path, const BookFiles& files, const std::vector<std::string>& stored = {}) {
  int code = 0;
  // ZIP_TRUNCATE discards any archive already at the path, so each call writes the given files and
  // no others. On failure, `code` holds libzip's error number for the message.
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(zip, nullptr) << code;
  for (const auto& [name, content] : files) {
    // With freep 0, libzip neither copies nor frees the buffer and reads it only when zip_close
    // writes the archive. `files` stays alive until then because zip_close is called before this
    // function returns.
    zip_source_t* src = zip_source_buffer(zip, content.data(), content.size(), 0);
    ASSERT_NE(src, nullptr);
    // ZIP_FL_ENC_UTF_8 records names as UTF-8, which covers names with spaces or non-ASCII
    // letters, and the entries keep the order of `files`.
    const zip_int64_t index = zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << name << ": " << zip_strerror(zip);
    const bool store = name == "mimetype" || std::find(stored.begin(), stored.end(), name) != stored.end();
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  // The archive is written only here, so a failure to write is reported here and not at
  // zip_file_add.
  ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

inline std::string WriteFolder(const TempFolder& dir, const std::string& folder, const BookFiles& files) {
  // Each file goes under `folder` inside `dir`, and the return value is the folder's full path,
  // which is what a reader opens.
  for (const auto& [name, content] : files) dir.Write(folder + "/" + name, content);
  return dir.File(folder);
}

inline std::string Xhtml(const std::string& title, const std::string& body) {
  // The epub namespace is declared on the root so that epub:type attributes in any body are well
  // formed. The head always carries a style element after the title.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"fi\">\n"
         "<head><title>" + title + "</title><style>p { color: red; }</style></head>\n<body>\n" + body +
         "\n</body>\n</html>\n";
}

// Epub2Files passes a path at the zip root; the default points into OEBPS.
inline std::string Container(const std::string& opfPath = "OEBPS/content.opf") {
  return "<?xml version=\"1.0\"?>\n"
         "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
         "<rootfiles><rootfile full-path=\"" + opfPath + "\" media-type=\"application/oebps-package+xml\"/>"
         "</rootfiles>\n</container>\n";
}

// An EPUB 3: two chapters in the spine and notes between them that are not linear; the
// navigation document has a nested toc (one entry leads into chapter 1 by fragment, one is a
// heading with no link) and a page list; chapter 1 has page breaks of both kinds, a soft hyphen
// and a script, chapter 2 hidden content, ruby, an image and a table.
inline BookFiles Epub3Files() {
  // mimetype comes first and is stored uncompressed, because WriteZip stores any entry named
  // mimetype.
  BookFiles f;
  f.emplace_back("mimetype", "application/epub+zip");
  f.emplace_back("META-INF/container.xml", Container());
  // The second chapter's href is percent-encoded ("luku%202") while its zip entry has a space, so
  // a reader must decode hrefs to find the file. The notes are in the spine with linear="no", and
  // the font is in the manifest but not in the spine.
  f.emplace_back("OEBPS/content.opf",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"id\">\n"
                 "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
                 "<dc:identifier id=\"id\">urn:uuid:1</dc:identifier>\n"
                 "<dc:title>Testikirja</dc:title>\n<dc:creator>Kirjoittaja Yksi</dc:creator>\n"
                 "<dc:creator>Kirjoittaja Kaksi</dc:creator>\n<dc:language>fi</dc:language>\n</metadata>\n"
                 "<manifest>\n"
                 "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
                 "<item id=\"c1\" href=\"text/luku1.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
                 "<item id=\"c2\" href=\"text/luku%202.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
                 "<item id=\"notes\" href=\"text/viitteet.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
                 "<item id=\"font\" href=\"fonts/kirjain.otf\" media-type=\"font/otf\"/>\n"
                 "</manifest>\n"
                 "<spine>\n<itemref idref=\"c1\"/>\n<itemref idref=\"notes\" linear=\"no\"/>\n"
                 "<itemref idref=\"c2\"/>\n</spine>\n</package>\n");
  // The heading "Osa kaksi" is a span with children and no link. The Alaluku entry points into
  // chapter 1 by fragment, and the page list carries hidden="".
  f.emplace_back("OEBPS/nav.xhtml",
                 Xhtml("Sisällys",
                       "<nav epub:type=\"toc\"><h1>Sisällys</h1><ol>\n"
                       "<li><a href=\"text/luku1.xhtml\">Ensimmäinen luku</a><ol>\n"
                       "<li><a href=\"text/luku1.xhtml#alaluku\">Alaluku</a></li></ol></li>\n"
                       "<li><span>Osa kaksi</span><ol>\n"
                       "<li><a href=\"text/luku%202.xhtml\">Toinen luku</a></li></ol></li>\n"
                       "<li><a href=\"text/viitteet.xhtml\">Viitteet</a></li>\n"
                       "</ol></nav>\n"
                       "<nav epub:type=\"page-list\" hidden=\"\"><ol>\n"
                       "<li><a href=\"text/luku1.xhtml#s1\">1</a></li>\n"
                       "<li><a href=\"text/luku1.xhtml#s2\">2</a></li>\n"
                       "<li><a href=\"text/luku%202.xhtml#s3\">3</a></li>\n"
                       "</ol></nav>"));
  // Page 1 is marked with epub:type and a title, and page 2 with role and aria-label; both ids are
  // targets of the page list.
  f.emplace_back("OEBPS/text/luku1.xhtml",
                 Xhtml("Luku 1",
                       "<h1>Ensimmäinen luku</h1>\n"
                       "<span id=\"s1\" epub:type=\"pagebreak\" title=\"1\"/>\n"
                       "<p>Alku\xC2\xAD"
                       "teksti on tässä.</p>\n"
                       "<script>var x = 1;</script>\n"
                       "<h2 id=\"alaluku\">Alaluku</h2>\n"
                       "<p>Toinen <span role=\"doc-pagebreak\" id=\"s2\" aria-label=\"2\">2</span>kappale.</p>\n"));
  f.emplace_back("OEBPS/text/viitteet.xhtml", Xhtml("Viitteet", "<h1>Viitteet</h1>\n<p>Viite yksi.</p>"));
  // The entry name has a literal space, matching the decoded form of the manifest href.
  f.emplace_back("OEBPS/text/luku 2.xhtml",
                 Xhtml("Luku 2", "<h1>Toinen luku</h1>\n<p id=\"s3\">Loppu.</p>\n"
                                 "<p aria-hidden=\"true\">Piilotettu</p><div hidden=\"\">Piilotettu</div>\n"
                                 "<p><ruby>漢<rt>kan</rt></ruby>字</p>\n<img src=\"k.png\" alt=\"Kartta\"/>\n"
                                 "<table><tr><th>Nimi</th><td>Arvo</td></tr></table>"));
  // The font entry is 64 bytes of 0x01, a body with no text in it.
  f.emplace_back("OEBPS/fonts/kirjain.otf", std::string(64, '\x01'));
  return f;
}

// An EPUB 2 with only an NCX for its navigation and page list.
inline BookFiles Epub2Files() {
  // The navigation lives only in an NCX that the spine names by its toc attribute, and the package
  // has no unique-identifier.
  BookFiles f;
  f.emplace_back("mimetype", "application/epub+zip");
  f.emplace_back("META-INF/container.xml", Container("content.opf"));
  f.emplace_back("content.opf",
                 "<?xml version=\"1.0\"?>\n"
                 "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\">\n"
                 "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Vanha kirja</dc:title>"
                 "<dc:creator>Tekijä</dc:creator></metadata>\n"
                 "<manifest><item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
                 "<item id=\"a\" href=\"a.html\" media-type=\"application/xhtml+xml\"/>\n"
                 "<item id=\"b\" href=\"b.html\" media-type=\"application/xhtml+xml\"/></manifest>\n"
                 "<spine toc=\"ncx\"><itemref idref=\"a\"/><itemref idref=\"b\"/></spine>\n</package>\n");
  // n2 is nested inside n1 and points into a.html by fragment, while n3 is n1's sibling. The one
  // page target points to an empty span in b.html.
  f.emplace_back("toc.ncx",
                 "<?xml version=\"1.0\"?>\n"
                 "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n"
                 "<navMap>\n"
                 "<navPoint id=\"n1\"><navLabel><text>Alku</text></navLabel><content src=\"a.html\"/>\n"
                 "<navPoint id=\"n2\"><navLabel><text>Sisempi</text></navLabel><content src=\"a.html#x\"/>"
                 "</navPoint></navPoint>\n"
                 "<navPoint id=\"n3\"><navLabel><text>Loppu</text></navLabel><content src=\"b.html\"/></navPoint>\n"
                 "</navMap>\n"
                 "<pageList><pageTarget type=\"normal\" value=\"7\"><navLabel><text>7</text></navLabel>"
                 "<content src=\"b.html#p7\"/></pageTarget></pageList>\n</ncx>\n");
  f.emplace_back("a.html", Xhtml("A", "<h1>Alku</h1><p>Ensin.</p><p id=\"x\">Sitten.</p>"));
  f.emplace_back("b.html", Xhtml("B", "<h1>Loppu</h1><p>Lopuksi <span id=\"p7\"/>sivu seitsemän.</p>"));
  return f;
}

// XHTML 1.0 Transitional with a caller-supplied head, used for both the NCC and the content
// document.
inline std::string DaisyHtml(const std::string& head, const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>" + head + "</head>\n<body>\n" + body +
         "\n</body></html>\n";
}

// Every SMIL file gets the same head and an outer seq with a fixed dur of 10s, whatever the pars
// inside add up to.
inline std::string Smil(const std::string& pars) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<!DOCTYPE smil PUBLIC \"-//W3C//DTD SMIL 1.0//EN\" \"http://www.w3.org/TR/REC-smil/SMIL10.dtd\">\n"
         "<smil><head><meta name=\"dc:format\" content=\"Daisy 2.02\"/></head>\n<body><seq dur=\"10s\">\n" + pars +
         "\n</seq></body></smil>\n";
}

inline std::string Par(const std::string& id, const std::string& text, const std::string& audio, const std::string& from,
                       const std::string& to) {
  // The par carries `id`, its text element gets "t_" plus `id`, and its audio gets "a_" plus `id`,
  // so an NCC link can target either the par or its text.
  std::string par = "<par endsync=\"last\" id=\"" + id + "\">";
  // An empty `text` or `audio` leaves that element out. The audio-only book builds pars with no
  // text element this way.
  if (!text.empty()) par += "<text src=\"" + text + "\" id=\"t_" + id + "\"/>";
  if (!audio.empty()) {
    // Clip times are written as "npt=" followed by the value unchanged, so callers include units,
    // such as "1.500s" or a clock value like "0:00:03.5".
    par += "<seq><audio src=\"" + audio + "\" clip-begin=\"npt=" + from + "\" clip-end=\"npt=" + to +
           "\" id=\"a_" + id + "\"/></seq>";
  }
  return par + "</par>\n";
}

// A DAISY 2.02 book with text and audio: three headings (h1, h2, h1) in two SMIL files, the
// second and third in one; two pages in the NCC; one content document.
inline BookFiles DaisyTextFiles() {
  // Headings go h1, h2, h1, and the second and third both point into osa2.smil.
  BookFiles f;
  // The NCC links to par ids, except page ii, which links to "t_p4", the text element inside par
  // p4. The pages use two classes, page-normal and page-front.
  f.emplace_back("ncc.html",
                 DaisyHtml("<title>Äänikirja</title><meta name=\"dc:title\" content=\"Äänikirja\"/>"
                           "<meta name=\"dc:creator\" content=\"Lukija Luettava\"/>"
                           "<meta name=\"dc:language\" content=\"fi\"/>",
                           "<h1 class=\"title\" id=\"h1\"><a href=\"osa1.smil#p1\">Ensimmäinen</a></h1>\n"
                           "<span class=\"page-normal\" id=\"pg1\"><a href=\"osa1.smil#p2\">1</a></span>\n"
                           "<h2 id=\"h2\"><a href=\"osa2.smil#p3\">Toinen</a></h2>\n"
                           "<span class=\"page-front\" id=\"pg2\"><a href=\"osa2.smil#t_p4\">ii</a></span>\n"
                           "<h1 id=\"h3\"><a href=\"osa2.smil#p5\">Kolmas</a></h1>\n"));
  f.emplace_back("osa1.smil", Smil(Par("p1", "teksti.html#c1", "aani1.mp3", "0.000s", "1.500s") +
                                   Par("p2", "teksti.html#c2", "aani1.mp3", "1.500s", "4.250s")));
  // p4 ends at "0:00:03.5" and p5 starts at "3.500s", the same instant written two ways. p5 ends
  // at "5s".
  f.emplace_back("osa2.smil", Smil(Par("p3", "teksti.html#c3", "aani2.mp3", "0.000s", "2.000s") +
                                   Par("p4", "teksti.html#c4", "aani2.mp3", "2.000s", "0:00:03.5") +
                                   Par("p5", "teksti.html#c5", "aani2.mp3", "3.500s", "5s")));
  // Each par's text src names one of c1 to c5 here. c4 is itself a page-front span inside a
  // paragraph.
  f.emplace_back("teksti.html",
                 DaisyHtml("<title>Äänikirja</title>",
                           "<h1 id=\"c1\">Ensimmäinen</h1>\n<p id=\"c2\">Ensimmäisen osan teksti.</p>\n"
                           "<h2 id=\"c3\">Toinen</h2>\n<p>Toisen osan <span class=\"page-front\" id=\"c4\">ii</span>"
                           "teksti.</p>\n<h1 id=\"c5\">Kolmas</h1>\n<p>Kolmannen osan teksti.</p>"));
  return f;
}

// A DAISY 2.02 book of audio and headings only: the SMIL files play sound and show no text.
inline BookFiles DaisyAudioFiles() {
  BookFiles f;
  // This NCC has a title but no dc meta elements.
  f.emplace_back("ncc.html",
                 DaisyHtml("<title>Kuunneltava</title>",
                           "<h1 id=\"h1\"><a href=\"a.smil#p1\">Alku</a></h1>\n"
                           "<h2 id=\"h2\"><a href=\"b.smil#p1\">Jatko</a></h2>\n"));
  // Both SMIL files use the par id p1, so an NCC link must be resolved by file as well as id.
  // b.smil plays a .wav, while a.smil plays an .mp3.
  f.emplace_back("a.smil", Smil(Par("p1", "", "a.mp3", "0s", "2.5s") + Par("p2", "", "a.mp3", "2.5s", "6s")));
  f.emplace_back("b.smil", Smil(Par("p1", "", "b.wav", "0s", "1s")));
  return f;
}

}  // namespace rv::test
