#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <string>

int main(int argc, char** argv) {
  // The Trash of these tests lives in a scratch data folder, never the user's own.
  char pattern[] = "/tmp/ravika-libview-xdg-XXXXXX";
  if (const char* xdg = ::mkdtemp(pattern)) ::setenv("XDG_DATA_HOME", xdg, 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  if (const char* xdg = ::getenv("XDG_DATA_HOME")) {
    const std::string command = std::string("rm -rf '") + xdg + "'";
    if (std::string(xdg).rfind("/tmp/ravika-libview-xdg-", 0) == 0) (void)std::system(command.c_str());
  }
  return rc;
}
