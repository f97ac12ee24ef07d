/*
 * These tests cover SharedLibrary, which opens the named library on the first Load and runs a
 * binder that stores looked-up functions into pointers through Bind. After that, Load keeps giving
 * its first answer, whether success or failure. LastError holds a reason naming the library or the
 * function that was not found.
 */
#include "core/base/shared_library.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace rv {
namespace {

using Length = std::size_t (*)(const char*);
// The pointers are globals because a binder receives only the library and needs somewhere to put
// what it binds.
Length g_length = nullptr;
Length g_missing = nullptr;

bool BindLength(SharedLibrary& lib) { return lib.Bind(g_length, "strlen"); }
bool BindMissing(SharedLibrary& lib) { return lib.Bind(g_missing, "ravika_no_such_function"); }

TEST(SharedLibrary, OpensOnFirstUseAndBindsItsFunctions) {
  SharedLibrary lib("libc.so.6");
  ASSERT_TRUE(lib.Load(BindLength));
  EXPECT_EQ(g_length("kuusi"), 5u);
  EXPECT_TRUE(lib.LastError().empty());
  // The first answer holds: the binder does not run again.
  EXPECT_TRUE(lib.Load(BindMissing));
  EXPECT_EQ(g_missing, nullptr);
}

TEST(SharedLibrary, MissingLibraryGivesFinnishReasonNamingIt) {
  SharedLibrary lib("libravika-ei-ole.so.9");
  EXPECT_FALSE(lib.Load(BindLength));
  EXPECT_NE(lib.LastError().find("Kirjastoa libravika-ei-ole.so.9 ei voitu ladata"), std::string::npos)
      << lib.LastError();
  // A load that failed stays failed: a second call is false too.
  EXPECT_FALSE(lib.Load(BindLength));
}

TEST(SharedLibrary, MissingFunctionIsNamed) {
  SharedLibrary lib("libc.so.6");
  EXPECT_FALSE(lib.Load(BindMissing));
  EXPECT_NE(lib.LastError().find("ravika_no_such_function"), std::string::npos) << lib.LastError();
}

}  // namespace
}  // namespace rv
