// Feeds arbitrary bytes to the language module reader: it must answer with a module or a line-
// numbered error, never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/lang/lang_module.h"
#include "core/lang/lang_resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rv::LangModule module;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (module.Parse(text, "fuzz")) {
    // Walk what was read, as the window layer does when it builds menus and shortcuts.
    for (const auto& [id, table] : module.AcceleratorTables())
      for (const rv::LangAccelerator& a : table.entries) (void)a.Sequence();
    (void)rv::LangMarkerMatches(module);
    (void)module.DialogText(111, 202);
  } else if (module.LastError().empty()) {
    __builtin_trap();  // a refusal always says why
  }
  return 0;
}
