// What the book tests share: a scratch folder with the diagnostic log inside it.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "core/base/paths.h"
#include "core/log/log.h"
#include "support/book_builder.h"
#include "support/temp_folder.h"

namespace rv::test {

class BookTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLogFilePath(dir_.File("ravika.log")); }
  void TearDown() override { SetLogFilePath(std::string()); }

  std::string Log() const {
    std::string text;
    ReadWholeFile(dir_.File("ravika.log"), text);
    return text;
  }

  TempFolder dir_;
};

}  // namespace rv::test
