// A helper started over real widgets with a speaker that records what it is asked to say and
// at which priority, and keys pressed the way the keyboard presses them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/speech/synte_handler.h"
#include "support/temp_settings.h"
#include "support/ui_test_support.h"
#include "ui/access/rvmsaa_library.h"
#include "ui/framework/menu_bar_keys.h"

namespace rv::test {

constexpr int kStopped = -1;

struct Said {
  int priority;
  std::u16string text;
  bool operator==(const Said&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Said& s) {
  return os << s.priority << ":\"" << QString::fromStdU16String(s.text).toStdString() << '"';
}

inline std::vector<Said> One(int priority, std::u16string text) { return {{priority, std::move(text)}}; }

class RecordingSpeaker : public CSynteHandler {
 public:
  bool Speak(const std::u16string& text, int priority, bool, ISpeechNotifyTarget*, std::uint32_t) override {
    said.push_back({priority, text});
    return true;
  }
  void Stop(int) override { said.push_back({kStopped, u""}); }
  std::vector<Said> said;
};

class AccessHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseMenuBarAltKey(TestApp());
    helper_ = std::make_unique<CRVMSAALibrary>();
    helper_->SetSpeaker(&speaker_);
  }
  void TearDown() override {
    helper_.reset();
    QApplication::processEvents();
  }
  void Start() { ASSERT_EQ(helper_->StartIt(), 0); }
  // Shows `window`, makes it the active one and lets its first events pass.
  void ShowActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Settle();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  // A key as the keyboard gives it: to the focus (or the open menu), after the helper's 50 ms.
  static void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::qWait(60);
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    ASSERT_TRUE(target);
    QTest::keyClick(target, key, mods);
    Settle();
  }
  std::vector<Said> Take() { return std::exchange(speaker_.said, {}); }
  bool WasSaid(const std::u16string& part) const {
    for (const Said& s : speaker_.said) {
      if (s.text.find(part) != std::u16string::npos) return true;
    }
    return false;
  }

  TempSettings settings_;
  RecordingSpeaker speaker_;
  std::unique_ptr<CRVMSAALibrary> helper_;
};

}  // namespace rv::test
