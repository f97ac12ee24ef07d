// Texts are read on the speech thread while start-up or shut-down may swap the module.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "core/lang/lang_module.h"
#include "lang_fixture.h"

namespace rv {
namespace {

// A reader thread keeps calling LangString while the main thread swaps between two modules 2000
// times. Any name other than the two would mean the reader saw a module that was half replaced or
// already freed. The earlier module is put back at the end.
TEST(LangThreads, ReadersSeeAWholeModuleWhileItIsReplaced) {
  auto first = std::make_shared<LangModule>();
  ASSERT_TRUE(first->Parse(test::MinimalModule("Yksi"), "1"));
  auto second = std::make_shared<LangModule>();
  ASSERT_TRUE(second->Parse(test::MinimalModule("Kaksi"), "2"));
  auto previous = SetLangModule(first);

  std::atomic<bool> stop{false};
  std::atomic<int> odd{0};
  std::thread reader([&] {
    while (!stop.load()) {
      std::string name = LangString(kLangDisplayNameStringId);
      if (name != "Yksi" && name != "Kaksi") odd.fetch_add(1);
    }
  });
  for (int i = 0; i < 2000; ++i) SetLangModule(i % 2 ? first : second);
  stop.store(true);
  reader.join();

  EXPECT_EQ(odd.load(), 0);
  SetLangModule(previous);
}

}  // namespace
}  // namespace rv
