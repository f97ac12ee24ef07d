// Opening a long book to the text of its first section, beside opening a publication of the same
// text to its first article: 1,000 sections of ten paragraphs, about 5 MB of text, as an EPUB,
// as a DAISY 2.02 folder (one content document, one SMIL per heading) and as a publication.
#include <stdlib.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/pubfile/packer.h"
#include "core/pubfile/val_reader.h"

namespace {

// kSections sets the size of all three books (EPUB spine items, DAISY headings and SMIL files,
// publication articles) and is also the article count OpenToFirstText demands after each load, so
// the books and the check change together.
constexpr int kSections = 1000;
constexpr int kParagraphs = 10;

// The lead names section and paragraph counted from 1; the loop then appends the whole sentence
// until the text reaches 500 bytes, so each paragraph ends a little past 500 bytes. The "ä"
// letters count as two UTF-8 bytes each. 1000 sections of 10 such paragraphs give the roughly 5 MB
// of text.
std::string Paragraph(int section, int p) {
  std::string text = "Luvun " + std::to_string(section + 1) + " kappale " + std::to_string(p + 1) + ". ";
  while (text.size() < 500) text += "Kaupunginvaltuusto päätti kokouksessaan uudesta kirjastosta. ";
  return text;
}

// Aborting stops the program before any benchmark can time a book that was only partly made.
void Fail(const char* what) {
  std::fprintf(stderr, "making the benchmark books failed: %s\n", what);
  std::abort();
}

// The content is written unchanged in binary mode, and open or write errors are not checked here,
// so a file that was not written shows up later as a failed load.
void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Makes the three books once, in a new temporary folder, and removes that folder with everything
// in it when destroyed; each maker fills only its own path field.
struct Books {
  std::string folder;
  std::string epub;
  std::string daisy;
  std::string publication;
  std::vector<std::pair<std::string, std::string>> entries;  // kept alive until the zip is closed

  Books() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rvbookbench_XXXXXX").string();
    // mkdtemp replaces the XXXXXX in pattern in place, so on success pattern names the new folder;
    // if it fails, the books are written straight into /tmp/.
    folder = mkdtemp(pattern.data()) ? pattern + "/" : "/tmp/";
    MakeEpub();
    MakeDaisy();
    MakePublication();
  }
  ~Books() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  void MakeEpub() {
    epub = folder + "pitka.epub";
    std::string manifest;
    std::string spine;
    std::string nav;
    // The mimetype entry is added first because the zip entries are written in vector order and
    // EPUB expects mimetype as the first entry.
    entries.emplace_back("mimetype", "application/epub+zip");
    entries.emplace_back("META-INF/container.xml",
                         "<container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                         "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
                         "</rootfiles></container>");
    // Each section gives one XHTML file, one manifest item, one spine itemref and one nav link,
    // all using the id "s0" to "s999", so the spine order matches the section order and the first
    // spine document is s0.xhtml.
    for (int s = 0; s < kSections; ++s) {
      const std::string id = "s" + std::to_string(s);
      std::string body = "<h1>Luku " + std::to_string(s + 1) + "</h1>";
      for (int p = 0; p < kParagraphs; ++p) body += "<p>" + Paragraph(s, p) + "</p>";
      entries.emplace_back("OEBPS/" + id + ".xhtml",
                           "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>x</title></head><body>" + body +
                               "</body></html>");
      manifest += "<item id=\"" + id + "\" href=\"" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
      spine += "<itemref idref=\"" + id + "\"/>";
      nav += "<li><a href=\"" + id + ".xhtml\">Luku " + std::to_string(s + 1) + "</a></li>";
    }
    // The nav document is a manifest item with properties="nav" but is kept out of the spine, so
    // the spine holds exactly kSections documents.
    entries.emplace_back("OEBPS/content.opf",
                         "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\"><metadata "
                         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Pitkä kirja</dc:title></metadata>"
                         "<manifest><item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
                         "properties=\"nav\"/>" + manifest + "</manifest><spine>" + spine + "</spine></package>");
    entries.emplace_back("OEBPS/nav.xhtml",
                         "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
                         "<body><nav epub:type=\"toc\"><ol>" + nav + "</ol></nav></body></html>");
    int code = 0;
    // ZIP_TRUNCATE empties an existing file of the same name, so a rerun into the same path starts
    // from an empty archive.
    zip_t* zip = zip_open(epub.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (zip == nullptr) Fail("zip_open");
    for (const auto& [name, content] : entries) {
      // With freep 0, libzip neither copies nor frees the buffer and reads it only when zip_close
      // writes the archive, so every string in entries must still be alive at that point.
      zip_source_t* src = zip_source_buffer(zip, content.data(), content.size(), 0);
      if (src == nullptr || zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) Fail("zip_file_add");
    }
    if (zip_close(zip) != 0) Fail("zip_close");
  }

  void MakeDaisy() {
    // The DAISY book is a folder: ncc.html for navigation, one teksti.html holding the whole text,
    // and s0.smil to s999.smil.
    daisy = folder + "daisy";
    std::filesystem::create_directory(daisy);
    std::string ncc = "<html><head><meta name=\"dc:title\" content=\"Pitkä kirja\"/></head><body>";
    std::string content = "<html><body>";
    for (int s = 0; s < kSections; ++s) {
      const std::string n = std::to_string(s);
      // Each NCC heading links to the heading par "p<n>" of its own SMIL file, and that par points
      // back into teksti.html at "c<n>".
      ncc += "<h1><a href=\"s" + n + ".smil#p" + n + "\">Luku " + std::to_string(s + 1) + "</a></h1>";
      content += "<h1 id=\"c" + n + "\">Luku " + std::to_string(s + 1) + "</h1>";
      // The heading clip covers 0 to 2 s of a<n>.mp3. Only the file names are referenced; no audio
      // files are written.
      std::string pars = "<par id=\"p" + n + "\"><text src=\"teksti.html#c" + n + "\"/><audio src=\"a" + n +
                         ".mp3\" clip-begin=\"npt=0s\" clip-end=\"npt=2s\"/></par>";
      for (int p = 0; p < kParagraphs; ++p) {
        const std::string id = n + "_" + std::to_string(p);
        content += "<p id=\"t" + id + "\">" + Paragraph(s, p) + "</p>";
        // Paragraph p's clip runs from 2+30p s to 32+30p s. For example, p=0 gives 2 s to 32 s and
        // p=9 gives 272 s to 302 s, so the clips follow the heading clip with no gaps.
        pars += "<par id=\"q" + id + "\"><text src=\"teksti.html#t" + id + "\"/><audio src=\"a" + n +
                ".mp3\" clip-begin=\"npt=" + std::to_string(2 + p * 30) + "s\" clip-end=\"npt=" +
                std::to_string(32 + p * 30) + "s\"/></par>";
      }
      WriteFile(daisy + "/s" + n + ".smil", "<smil><body><seq>" + pars + "</seq></body></smil>");
    }
    WriteFile(daisy + "/ncc.html", ncc + "</body></html>");
    WriteFile(daisy + "/teksti.html", content + "</body></html>");
  }

  void MakePublication() {
    publication = folder + "pitka.rvf";
    ph::PackSource s;
    s.identity = {1, "Pitkä lehti", "Pitkä lehti 13.12.2026", 1, 2026, 12, 13, 0};
    s.menus.push_back(ph::PackMenu{"Pitkä lehti", {}});
    for (int a = 0; a < kSections; ++a) {
      ph::PackArticle article;
      article.title = "Luku " + std::to_string(a + 1);
      for (int p = 0; p < kParagraphs; ++p) article.parts.push_back(Paragraph(a, p));
      // 1 + a/100 places articles 0 to 99 in data file 1 and articles 900 to 999 in data file 10:
      // ten data files of 100 articles each.
      article.dataFile = static_cast<uint16_t>(1 + a / 100);
      s.articles.push_back(article);
      // The one menu lists every article in index order.
      s.menus[0].items.push_back(ph::PackItem{ph::PackItem::kArticle, a, ""});
    }
    std::string error;
    if (!ph::PackPublication(s, publication, error)) Fail(error.c_str());
  }
};

// The books are made on the first call, which comes from a benchmark function before its timing
// loop, so making them is never timed. They are removed at program exit.
const Books& TheBooks() {
  static const Books books;
  return books;
}

// As the program opens any of them: the publication reader loads the file (a book is cut into its
// navigation's sections) and the first article's text is read.
void OpenToFirstText(benchmark::State& state, const std::string& path) {
  // Holds the text size from the last successful iteration and stays 0 if the first iteration
  // fails.
  size_t bytes = 0;
  for (auto _ : state) {
    // A new reader each iteration makes every iteration pay for a full load of the file.
    ph::CVsaValReader reader;
    std::string text;
    // The || chain dereferences ArticleAt(0) only after the count check has confirmed 1000
    // articles.
    if (!reader.Load(path) || reader.ArticleCount() != kSections || !reader.ReadArticle(*reader.ArticleAt(0), text)) {
      // An empty LastError is taken to mean the load succeeded but the article count did not
      // match.
      state.SkipWithError(reader.LastError().empty() ? "wrong article count" : reader.LastError().c_str());
      break;
    }
    bytes = text.size();
    // DoNotOptimize keeps the compiler from dropping the read as unused.
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["first_text_bytes"] = static_cast<double>(bytes);
}

// The three benchmarks share one loop and differ only in which book's path they pass.
void BM_OpenPublicationToFirstText(benchmark::State& state) { OpenToFirstText(state, TheBooks().publication); }
void BM_OpenEpubToFirstText(benchmark::State& state) { OpenToFirstText(state, TheBooks().epub); }
void BM_OpenDaisyToFirstText(benchmark::State& state) { OpenToFirstText(state, TheBooks().daisy); }

BENCHMARK(BM_OpenPublicationToFirstText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEpubToFirstText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDaisyToFirstText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
