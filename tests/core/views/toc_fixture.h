// A small publication packed in a temporary folder for the table-of-contents tests:
//   Pääkirjoitus (1)
//   Uutiset
//     Kotimaa juna (2)
//     Urheilu
//       Hiihto (3)
//   Uutiset uudelleen        (leads to the Uutiset menu again: shown without children)
//   Sää (4)
#pragma once

#include <string>

#include "core/pubfile/packer.h"
#include "core/pubfile/val_reader.h"
#include "support/temp_folder.h"

namespace rv::test {

inline ph::PackSource TocSource() {
  ph::PackSource s;
  s.identity.kind = 1;
  s.identity.name = "Testilehti";
  s.identity.subtitle = "Testilehti 1.2.2026";
  s.identity.category = 1;
  s.identity.year = 2026;
  s.identity.month = 2;
  s.identity.day = 1;
  auto article = [&](const std::string& title, std::string text) {
    ph::PackArticle a;
    a.title = title;
    a.parts = {title, std::move(text)};
    s.articles.push_back(a);
    return static_cast<int>(s.articles.size()) - 1;
  };
  const int lead = article("Pääkirjoitus", "Lukeminen kuuluu kaikille.");
  const int train = article("Kotimaa juna", "Uusi junayhteys alkaa keväällä. Liput myyntiin maaliskuussa.");
  const int ski = article("Hiihto", "Suomalaiset kirivät maailmancupissa.");
  const int weather = article("Sää", "Pakkanen kiristyy ja LUMISADE jatkuu.");
  s.menus.resize(3);
  s.menus[0].title = "Testilehti";
  s.menus[0].items = {{ph::PackItem::kArticle, lead, ""},
                      {ph::PackItem::kSubmenu, 1, ""},
                      {ph::PackItem::kSubmenu, 1, "Uutiset uudelleen"},
                      {ph::PackItem::kArticle, weather, ""}};
  s.menus[1].title = "Uutiset";
  s.menus[1].items = {{ph::PackItem::kArticle, train, ""}, {ph::PackItem::kSubmenu, 2, ""}};
  s.menus[2].title = "Urheilu";
  s.menus[2].items = {{ph::PackItem::kArticle, ski, ""}};
  return s;
}

// Packs `source` into a fresh folder and loads it; the folder goes with the object.
class PackedPublication {
 public:
  explicit PackedPublication(const ph::PackSource& source = TocSource(), const std::string& fileName = "lehti.rvf") {
    path_ = folder_.File(fileName);
    ph::PackPublication(source, path_, error_);
    loaded_ = reader_.Load(path_);
  }
  ph::CVsaValReader& Reader() { return reader_; }
  bool Loaded() const { return loaded_; }
  const std::string& Path() const { return path_; }
  const std::string& Folder() const { return folder_.root(); }
  const std::string& Error() const { return error_; }

 private:
  TempFolder folder_;
  std::string path_;
  std::string error_;
  ph::CVsaValReader reader_;
  bool loaded_ = false;
};

}  // namespace rv::test
