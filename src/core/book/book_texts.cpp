/*
 * Builds the reader's Finnish user messages. Each function places a book name, part name, href or
 * number into a fixed sentence as given, with no quoting or escaping.
 */
#include "core/book/book_texts.h"

#include "core/book/book_files.h"

namespace rv {

std::string BookNotFoundText(const std::string& name) { return "Kirjaa " + name + " ei löydy."; }

std::string BookNotABookText(const std::string& name) {
  return name + " ei ole EPUB- eikä DAISY-kirja.";
}

std::string BookDamagedZipText(const std::string& name) {
  return "Kirjan " + name + " tiedosto on vioittunut, eikä sitä voi avata.";
}

std::string BookEncryptedText(const std::string& title) {
  // This message takes the book's title, while most of the others take a file or folder name.
  return "Kirja " + title + " on salattu (DRM), eikä Ravika voi lukea sitä.";
}

std::string BookNoPackageText(const std::string& name) {
  return "Kirjasta " + name + " puuttuu sisällön kuvaus, eikä sitä voi avata.";
}

std::string BookBadPackageText(const std::string& name) {
  return "Kirjan " + name + " sisällön kuvaus on vioittunut, eikä kirjaa voi avata.";
}

std::string BookNoTextText(const std::string& name) {
  return "Kirjassa " + name + " ei ole luettavaa sisältöä.";
}

std::string BookNoNccText(const std::string& name) {
  return "Kirjasta " + name + " puuttuu DAISY-kirjan hakemisto ncc.html.";
}

std::string BookBadNccText(const std::string& name) {
  return "DAISY-kirjan " + name + " hakemisto ncc.html on vioittunut, eikä kirjaa voi avata.";
}

std::string BookNoHeadingsText(const std::string& name) {
  return "DAISY-kirjan " + name + " hakemistossa ei ole yhtään otsikkoa.";
}

std::string BookPartMissingText(const std::string& part) {
  return "Kirjan osaa " + part + " ei löydy kirjasta.";
}

std::string BookPartTooLargeText(const std::string& part) {
  // The limit is printed in whole megabytes, and integer division rounds it down, so a limit of
  // 1.5 MiB would read as 1.
  return "Kirjan osa " + part + " on purettuna yli " + std::to_string(kBookFileLimit / (1024 * 1024)) +
         " Mt, eikä sitä lueta.";
}

std::string BookPartUnreadableText(const std::string& part) {
  return "Kirjan osaa " + part + " ei voi lukea, koska se on vioittunut.";
}

std::string BookHrefOutsideText(const std::string& href) {
  return "Kirjan viittaus " + href + " osoittaa kirjan ulkopuolelle, eikä sitä lueta.";
}

// The number is printed exactly as passed, with no check of its range.
std::string BookNoArticleText(int n) { return "Kirjassa ei ole osaa numero " + std::to_string(n) + "."; }

// Gives "Osa" followed by the number, for a section the navigation does not name.
std::string BookSectionTitle(int n) { return "Osa " + std::to_string(n); }

}  // namespace rv
