// The Finnish texts of the book reader: its failures, each with the name of the book or of the
// part it concerns, and the title of a section the book leaves unnamed.
#pragma once

#include <string>

namespace rv {

std::string BookNotFoundText(const std::string& name);
std::string BookNotABookText(const std::string& name);
std::string BookDamagedZipText(const std::string& name);
std::string BookEncryptedText(const std::string& title);
std::string BookNoPackageText(const std::string& name);
std::string BookBadPackageText(const std::string& name);
std::string BookNoTextText(const std::string& name);
std::string BookNoNccText(const std::string& name);
std::string BookBadNccText(const std::string& name);
std::string BookNoHeadingsText(const std::string& name);
std::string BookPartMissingText(const std::string& part);
std::string BookPartTooLargeText(const std::string& part);
std::string BookPartUnreadableText(const std::string& part);
std::string BookHrefOutsideText(const std::string& href);
std::string BookNoArticleText(int n);
// The title of a section that the book's navigation does not name.
std::string BookSectionTitle(int n);

}  // namespace rv
