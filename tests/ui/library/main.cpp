#include <gtest/gtest.h>

#include <QApplication>

#include "support/fresh_user.h"

int main(int argc, char** argv) {
  // The Trash of these tests lives in a scratch data folder, never the user's own.
  rv::test::FreshUser user("libview");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
