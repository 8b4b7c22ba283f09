// Recording stand-ins for the quote window's services (window manager, hotkeys, notifier,
// message box) and a reader of the tips on screen, for the quote window's tests.
#pragma once
#include <QApplication>
#include <QStringList>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/GlobalHotkey.h"
#include "platform/Notifier.h"
#include "platform/WindowService.h"
#include "rt/RTCore.h"
#include "ui/OKTips.h"

struct TWindowLog {
  std::vector<int> Opacity;
  std::vector<bool> Topmost;
  std::string ClassName;
};

class TFakeWindows : public IWindowService {
 public:
  explicit TFakeWindows(TWindowLog& log) : FLog(log) {}
  void SetWindowClass(QWidget*, const std::string& c) override { FLog.ClassName = c; }
  void HideFromTaskbar(QWidget*) override {}
  void SetTopmost(QWidget*, bool on) override { FLog.Topmost.push_back(on); }
  void SetOpacity(QWidget*, int alpha) override { FLog.Opacity.push_back(alpha); }
  QRect WorkArea() override { return {0, 0, 1280, 800}; }

 private:
  TWindowLog& FLog;
};

struct THotkeyLog {
  std::vector<uint32_t> Registered;
  int Unregistered = 0;
};

class TFakeHotkey : public IGlobalHotkey {
 public:
  explicit TFakeHotkey(THotkeyLog& log) : FLog(log) {}
  bool Register(uint32_t, uint32_t vk) override {
    FLog.Registered.push_back(vk);
    return true;
  }
  void Unregister() override { ++FLog.Unregistered; }
  void SetHandler(Handler) override {}

 private:
  THotkeyLog& FLog;
};

// A hotkey whose presses the test makes, and whose registration succeeds or not.
class TPressableHotkey : public IGlobalHotkey {
 public:
  bool Available = true;
  std::vector<uint32_t> Registered;  // modifiers * 1000 + virtual-key code
  Handler OnPress;
  bool Register(uint32_t modifiers, uint32_t vk) override {
    Registered.push_back(modifiers * 1000 + vk);
    return Available;
  }
  void Unregister() override {}
  void SetHandler(Handler handler) override { OnPress = std::move(handler); }
  void Press(uint32_t vk) { OnPress(vk); }
};

class TRecordingNotifier : public INotifier {
 public:
  explicit TRecordingNotifier(std::vector<std::string>& log) : FLog(log) {}
  // Logs "summary|body".
  void Notify(const std::string& summary, const std::string& body) override {
    FLog.push_back(summary + "|" + body);
  }

 private:
  std::vector<std::string>& FLog;
};

// The fading tips on screen by their texts.
inline QStringList TipTexts() {
  QStringList texts;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* tip = qobject_cast<TFrm_OKTips*>(w)) texts << tip->Tips();
  return texts;
}

class TRecordingMessages : public IRTMessageHandler {
 public:
  std::vector<std::pair<std::string, TRT_MessageBox_Type>> Shown;
  bool ShowMsg(const std::string& msg, TRT_MessageBox_Type type) override {
    Shown.emplace_back(msg, type);
    return true;
  }
  void ShowOKFormTips(const std::string&) override {}
};
