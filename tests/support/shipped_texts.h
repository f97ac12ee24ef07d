// The shipped Finnish language module for the life of a test, so that spoken texts are the
// user's; the module that was current before is put back.
#pragma once

#include <memory>

#include "core/base/paths.h"
#include "core/lang/lang_module.h"

namespace rv {

class ShippedTexts {
 public:
  ShippedTexts() {
    auto module = std::make_shared<LangModule>();
    module->Load(ProgramFolder() + "RVLang.Fin");
    previous_ = SetLangModule(module);
  }
  ~ShippedTexts() { SetLangModule(previous_); }

 private:
  std::shared_ptr<const LangModule> previous_;
};

}  // namespace rv
