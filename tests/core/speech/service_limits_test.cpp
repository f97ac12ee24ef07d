// The speech service engine against stand-in services that misbehave: one that accepts and
// never answers fails the opening within the time limit; one that answers but never begins
// speaking is given up by the dispatcher. Also what the service is asked for when no voice is
// named.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "core/speech/sapi_synte.h"
#include "core/speech/speech_test_support.h"
#include "core/speech/synte_handler.h"
#include "support/speech_service_standin.h"

namespace rv {
namespace {

using test::HangWatchdog;
using test::SpeechServiceStandIn;

TEST(ServiceLimits, ServiceThatNeverAnswersFailsTheOpeningWithinTheLimit) {
  SpeechServiceStandIn service(SpeechServiceStandIn::Kind::Silent);
  HangWatchdog watchdog(std::chrono::seconds(30), "opening a silent speech service");
  for (const int kind : {CSynteHandler::kCmdCreateSapi4, CSynteHandler::kCmdCreateMpnt}) {
    SCOPED_TRACE(kind);
    CSynteHandler handler;
    ASSERT_EQ(handler.DoCommand(kind), S_OK);
    EXPECT_LT(handler.Init2(std::string()), 0);
  }
  std::string error;
  EXPECT_FALSE(ServiceAnswersOrIsAbsent(kEngineWaitLimitMs, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(service.Received("QUIT"));
}

// Waits up to `seconds` for `done`.
bool WaitLong(const std::function<bool()>& done, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// A service that takes the text and never plays it is given up: one that never begins, one
// that begins and never names a word.
TEST(ServiceLimits, ServiceThatNeverPlaysIsGivenUp) {
  for (const auto kind : {SpeechServiceStandIn::Kind::Mute, SpeechServiceStandIn::Kind::BeginsOnly}) {
    SCOPED_TRACE(kind == SpeechServiceStandIn::Kind::Mute ? "never begins" : "begins only");
    SpeechServiceStandIn service(kind);
    HangWatchdog watchdog(std::chrono::seconds(30), "speaking through a speech service that never plays");
    CSynteHandler handler;
    std::atomic<int> givenUp{0};
    handler.SetEngineFailureListener([&] { ++givenUp; });
    ASSERT_EQ(handler.DoCommand(CSynteHandler::kCmdCreateSapi4), S_OK);
    ASSERT_EQ(handler.Init2(std::string()), S_OK);
    ASSERT_TRUE(handler.Speak(u"Hei", 100, false, nullptr, 0));
    ASSERT_TRUE(WaitLong([&] { return givenUp == 1; }, 15));
    EXPECT_FALSE(handler.IsLoaded());
    EXPECT_FALSE(handler.IsSpeaking());
    EXPECT_FALSE(handler.Speak(u"Hei taas", 100, false, nullptr, 0));
  }
}

// A service that stops answering while in use: the request is given up within the limit, and
// so is the engine.
TEST(ServiceLimits, ServiceThatStopsAnsweringIsGivenUp) {
  SpeechServiceStandIn service(SpeechServiceStandIn::Kind::Stalling);
  HangWatchdog watchdog(std::chrono::seconds(30), "speaking through a stalling speech service");
  CSynteHandler handler;
  std::atomic<int> givenUp{0};
  handler.SetEngineFailureListener([&] { ++givenUp; });
  ASSERT_EQ(handler.DoCommand(CSynteHandler::kCmdCreateSapi4), S_OK);
  ASSERT_EQ(handler.Init2(std::string()), S_OK);
  ASSERT_TRUE(handler.Speak(u"Hei", 100, false, nullptr, 0));
  ASSERT_TRUE(test::WaitFor([&] { return givenUp == 1; }));
  EXPECT_FALSE(handler.IsLoaded());
  int speed = 0;
  EXPECT_EQ(handler.SpeedGet(speed), E_FAIL);
}

// Without a voice of its own the program asks the service for Finnish, not the service's own
// default language; a named voice brings its own.
TEST(ServiceLimits, ServiceWithoutAVoiceNameIsAskedForFinnish) {
  struct Case {
    bool mikropuheMode;
    std::string voice;
    bool askedForFinnish;
  };
  for (const Case& c : {Case{false, "", true}, Case{true, "", true}, Case{true, "fi-palvelu", true},
                        Case{false, "fi-palvelu", false}}) {
    SCOPED_TRACE(std::string(c.mikropuheMode ? "MPNT " : "SAPI4 ") + c.voice);
    SpeechServiceStandIn service(SpeechServiceStandIn::Kind::Mute);
    HangWatchdog watchdog(std::chrono::seconds(30), "opening a speech service");
    CSapiSynte engine(nullptr, c.mikropuheMode);
    ASSERT_EQ(engine.Init2(c.voice), S_OK);
    EXPECT_EQ(service.Received("SET SELF LANGUAGE fi"), c.askedForFinnish);
    engine.Release();
  }
}

}  // namespace
}  // namespace rv
