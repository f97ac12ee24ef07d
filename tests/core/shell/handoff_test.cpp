/*
 * Checks the handoff message: a UTF-16 line encoded and decoded again, partial or damaged input,
 * and the server name built from the graphical session in the environment.
 */
#include "core/shell/handoff.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace rv {
namespace {

TEST(Handoff, RoundTripAndSize) {
  const std::u16string line = u"\"/home/käyttäjä/lehti.rvf\"";
  const std::string bytes = EncodeHandoff(line);
  // An eight-byte header is followed by the UTF-16 units and a terminating zero unit, two bytes
  // each; for u"abc" that is 8 + 4 * 2 = 16 bytes.
  EXPECT_EQ(bytes.size(), 8 + (line.size() + 1) * 2);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x66);  // 46438 = 0xB566, little-endian
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xB5);
  // out starts non-empty, so the checks show that decoding replaces it, also for the empty line
  // below.
  std::u16string out = u"x";
  ASSERT_EQ(DecodeHandoff(bytes, out), HandoffDecode::Ok);
  EXPECT_EQ(out, line);
  ASSERT_EQ(DecodeHandoff(EncodeHandoff(u""), out), HandoffDecode::Ok);
  EXPECT_EQ(out, u"");
}

TEST(Handoff, PartialAndDamagedMessages) {
  const std::string good = EncodeHandoff(u"abc");
  std::u16string out;
  // A message cut inside the header, or one byte short of the end, asks for more bytes instead of
  // failing.
  EXPECT_EQ(DecodeHandoff(good.substr(0, 3), out), HandoffDecode::NeedMore);
  EXPECT_EQ(DecodeHandoff(good.substr(0, good.size() - 1), out), HandoffDecode::NeedMore);
  std::string wrongId = good;
  wrongId[0] = 0x67;
  EXPECT_EQ(DecodeHandoff(wrongId, out), HandoffDecode::Bad);
  // Overwriting the second-to-last byte breaks the terminating zero unit; changing byte 4 to 7 or
  // byte 7 to 0x7F inside the header is refused as well.
  std::string noZero = good;
  noZero[noZero.size() - 2] = 'x';
  EXPECT_EQ(DecodeHandoff(noZero, out), HandoffDecode::Bad);
  std::string odd = good;
  odd[4] = 7;
  EXPECT_EQ(DecodeHandoff(odd, out), HandoffDecode::Bad);
  std::string huge = good;
  huge[7] = 0x7F;
  EXPECT_EQ(DecodeHandoff(huge, out), HandoffDecode::Bad);
}

// One instance per user and per desktop: the session part of the name follows the display.
TEST(Handoff, ServerNameNamesTheGraphicalSession) {
  // DISPLAY wins over the others: its colon becomes '_' and the screen number after the dot is
  // dropped. WAYLAND_DISPLAY comes next, with '/' turned into '_', then XDG_SESSION_ID; with none
  // of them set the name is empty.
  struct Case {
    const char* display;
    const char* wayland;
    const char* session;
    const char* expected;
  } cases[] = {
      {":0", nullptr, "7", "_0"},
      {":0.1", nullptr, nullptr, "_0"},                 // another screen of the same display
      {"localhost:10.0", nullptr, nullptr, "localhost_10"},
      {nullptr, "wayland-1", "7", "wayland-1"},
      {nullptr, "/run/user/1000/wayland-0", nullptr, "_run_user_1000_wayland-0"},
      {nullptr, nullptr, "c2", "c2"},
      {nullptr, nullptr, nullptr, ""},
  };
  // The four variables are saved here and restored at the end so the test leaves the environment
  // as it found it; RAVIKA_INSTANCE stays unset while the cases run.
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_ID", "RAVIKA_INSTANCE"};
  std::string saved[4];
  bool had[4];
  for (int i = 0; i < 4; ++i) {
    const char* v = ::getenv(names[i]);
    had[i] = v != nullptr;
    if (v) saved[i] = v;
  }
  auto set = [](const char* name, const char* value) {
    if (value) ::setenv(name, value, 1); else ::unsetenv(name);
  };
  ::unsetenv("RAVIKA_INSTANCE");
  for (const Case& c : cases) {
    set("DISPLAY", c.display);
    set("WAYLAND_DISPLAY", c.wayland);
    set("XDG_SESSION_ID", c.session);
    EXPECT_EQ(GraphicalSessionName(), c.expected) << (c.display ? c.display : "-");
  }
  set("WAYLAND_DISPLAY", nullptr);
  set("XDG_SESSION_ID", nullptr);
  set("DISPLAY", ":0");
  // Two displays give different server names, while :0.0 names the same session as :0.
  const std::string first = HandoffServerName();
  set("DISPLAY", ":1");
  EXPECT_NE(HandoffServerName(), first);
  set("DISPLAY", ":0.0");
  EXPECT_EQ(HandoffServerName(), first);
  for (int i = 0; i < 4; ++i) set(names[i], had[i] ? saved[i].c_str() : nullptr);
}

}  // namespace
}  // namespace rv
