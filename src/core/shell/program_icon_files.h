// Where the program's icon lies in the program folder: icons/fi.ravika.Ravika-SIZE.png.
#pragma once

#include <string>

namespace rv {

inline constexpr int kProgramIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// `programFolder` ends with "/".
inline std::string ProgramIconPath(const std::string& programFolder, int size) {
  return programFolder + "icons/fi.ravika.Ravika-" + std::to_string(size) + ".png";
}

}  // namespace rv
