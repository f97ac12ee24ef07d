// What the library keeps of one control file: enough to group, sort and show the issue without
// keeping the file's reader.
#pragma once

#include <cstdint>
#include <string>

namespace rv {

struct PublicationSummary {
  uint16_t year = 0;
  uint8_t day = 0;
  uint8_t month = 0;
  std::string path;      // full path of the control file
  std::string subtitle;  // the text of the item in the library
  std::string name;      // upper-cased
  std::string title;     // publication title, upper-cased
  std::string header;    // the header line as read
  uint16_t category = 0;
  uint16_t dataFileCount = 0;
  uint16_t kind = 0;
  bool isDocument = false;
  bool isArchived = false;

  // year * 10000 + month * 100 + day: the key issues are dated by.
  uint32_t DateKey() const { return year * 10000u + month * 100u + day; }
};

// Loads the control file fully and fills the summary; false when the file does not load.
bool ReadPublicationSummary(const std::string& path, PublicationSummary& out);

}  // namespace rv
