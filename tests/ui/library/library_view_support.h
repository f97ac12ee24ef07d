// Test doubles for the library window: settings in memory, prompts answered from a script,
// speech recorded.
#pragma once

#include <QDialog>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/lang/lang_module.h"
#include "core/base/paths.h"
#include "core/base/text_case.h"
#include "support/publication_builder.h"
#include "core/reading/reading_fakes.h"
#include "core/settings/setting_handler.h"
#include "ui/framework/prompts.h"
#include "core/reading/dispatcher_reading_speech.h"

namespace rv::test {

class MapSettings : public ISettingHandler {
 public:
  int GetInt(std::string_view section, std::string_view key, int def) override {
    auto it = values_.find(Key(section, key));
    return it == values_.end() ? def : std::atoi(it->second.c_str());
  }
  std::string GetString(std::string_view section, std::string_view key, std::string_view def) override {
    auto it = values_.find(Key(section, key));
    return it == values_.end() ? std::string(def) : it->second;
  }
  bool WriteInt(std::string_view section, std::string_view key, int value) override {
    values_[Key(section, key)] = std::to_string(value);
    return true;
  }
  bool WriteString(std::string_view section, std::string_view key, const std::string* value) override {
    if (value) {
      values_[Key(section, key)] = *value;
    } else {
      values_.erase(Key(section, key));
    }
    return true;
  }
  std::string GetProgramFolder() override { return ProgramFolder(); }
  std::string GetUserFolder() override { return "/tmp/"; }
  std::string GetSettingsFile() override { return "/tmp/ravika-libview-test.ini"; }

 private:
  static std::string Key(std::string_view s, std::string_view k) { return ToLowerUtf8(s) + "\n" + ToLowerUtf8(k); }
  std::map<std::string, std::string> values_;
};

// Answers every prompt from queues; a box or chooser nobody scripted is a test failure the
// test sees as an empty record.
class ScriptedPrompts : public IPrompts {
 public:
  BoxAnswer MessageBox(QWidget*, const QString& text, const QString&, BoxKind, BoxIcon) override {
    boxes.push_back(text.toStdString());
    if (answers.empty()) return BoxAnswer::Ok;
    const BoxAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  QString OpenFileName(QWidget*, const QString&, const QString&, const QStringList&, int&) override { return {}; }
  QString ExistingFolder(QWidget*, const QString&, const QString& start) override {
    folderStarts.push_back(start.toStdString());
    if (folders.empty()) return {};
    const std::string f = folders.front();
    folders.pop_front();
    return QString::fromStdString(f);
  }
  bool ChooseFont(QWidget*, QFont&) override { return false; }
  int Exec(QDialog& dialog) override {
    execs.push_back(dialog.metaObject()->className());
    return exec ? exec(dialog) : QDialog::Rejected;
  }
  // The dialogs speak as they do in the program: through the registered dispatcher, if any.
  IReadingSpeech& Speech() override { return DispatcherReadingSpeech(); }

  std::deque<BoxAnswer> answers;
  std::deque<std::string> folders;
  std::function<int(QDialog&)> exec;
  std::vector<std::string> boxes;
  std::vector<std::string> folderStarts;
  std::vector<std::string> execs;
};

// The shipped Finnish module, installed for the life of the object.
class ShippedLanguage {
 public:
  ShippedLanguage() {
    auto module = std::make_shared<LangModule>();
    loaded_ = module->Load(ProgramFolder() + "RVLang.Fin");
    previous_ = SetLangModule(module);
  }
  ~ShippedLanguage() { SetLangModule(previous_); }
  bool Loaded() const { return loaded_; }

 private:
  bool loaded_ = false;
  std::shared_ptr<const LangModule> previous_;
};

}  // namespace rv::test
