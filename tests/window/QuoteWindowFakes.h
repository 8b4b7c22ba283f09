// Recording stand-ins for the quote window's services (window manager, hotkeys, notifier,
// message box), a reader of the tips on screen, and the fixture that puts the quote window
// together with them, for the quote window's tests.
#pragma once
#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/SQLiteDB.h"
#include "model/Global.h"
#include "platform/GlobalHotkey.h"
#include "platform/Notifier.h"
#include "platform/WindowService.h"
#include "rt/Clock.h"
#include "rt/RTCore.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestClock.h"
#include "tests/window/ScriptedQuoteSource.h"
#include "ui/OKTips.h"
#include "window/FrmMain.h"

struct TWindowLog {
  std::vector<int> Opacity;
  std::vector<bool> Topmost;
  std::string ClassName;
  QRect Area{0, 0, 1280, 800};  // the primary screen's work area
};

class TFakeWindows : public IWindowService {
 public:
  explicit TFakeWindows(TWindowLog& log) : FLog(log) {}
  void SetWindowClass(QWidget*, const std::string& c) override { FLog.ClassName = c; }
  void HideFromTaskbar(QWidget*) override {}
  void SetTopmost(QWidget*, bool on) override { FLog.Topmost.push_back(on); }
  void SetOpacity(QWidget*, int alpha) override { FLog.Opacity.push_back(alpha); }
  QRect WorkArea() override { return FLog.Area; }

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

// The quote window on a private data folder: its context with a scripted quote source
// (ScriptedQuoteSource.h), a manual clock (a trading Monday morning unless the case says
// otherwise), the recording window and hotkey services above, and a record of the window's
// terminate and settings requests. A test class derives from it after QObject and calls
// StartCase and EndCase from its init and cleanup slots.
class TQuoteWindowFixture {
 public:
  virtual ~TQuoteWindowFixture() = default;

 protected:
  std::unique_ptr<QTemporaryDir> FDir;
  std::shared_ptr<TManualClock> FClock;
  TScriptedSource* FSource = nullptr;
  TWindowLog FWindows;
  THotkeyLog FHotkeys;
  std::vector<int> FTerminated;
  int FConfigShown = 0;
  std::unique_ptr<TFrmMain> FFrm;

  void StartCase(const TLocalTime& now = TLocalTime{2024, 3, 18, 10, 0, 0, 0, 1}) {
    FDir = std::make_unique<QTemporaryDir>();
    FClock = std::make_shared<TManualClock>();
    FClock->Now = now;
    FClock->Ticks = 1'000'000;
    TRTClock::SetInstance(FClock);
    FWindows = {};
    FHotkeys = {};
    FTerminated.clear();
    FConfigShown = 0;
  }

  void EndCase() {
    FFrm.reset();
    SetGlobal(nullptr);
    TRTClock::SetInstance(nullptr);
  }

  // The options of the case's context: its folder and the scripted source.
  virtual TGlobalOptions Options() {
    TGlobalOptions o;
    o.DataDir = FDir->path().toStdString();
    o.DbPassword = "Window7Test";
    o.MakeCurStockAPI = [this] { return MakeScriptedChain(FSource); };
    return o;
  }

  // A context on the case's folder; store() may write configuration values first, through a
  // first context, so that the one returned reads them afresh.
  TGlobal& NewContext(const std::function<void(TSQLiteDB&)>& store = nullptr) {
    const TGlobalOptions o = Options();
    if (store) {
      SetGlobal(std::make_unique<TGlobal>(o));
      store(GetGlobal().SQLiteDB());
    }
    SetGlobal(std::make_unique<TGlobal>(o));
    return GetGlobal();
  }

  // The window on a new context (see NewContext), with the recording services; the scripted
  // source exists once it returns.
  TFrmMain& NewWindow(const std::function<void(TSQLiteDB&)>& store = nullptr) {
    TGlobal& g = NewContext(store);
    FFrm = std::make_unique<TFrmMain>(g, std::make_unique<TFakeWindows>(FWindows),
                                      std::make_unique<TFakeHotkey>(FHotkeys));
    FFrm->SetTerminateHandler([this](int code) { FTerminated.push_back(code); });
    FFrm->SetShowConfigHandler([this] { ++FConfigShown; });
    g.CurStockAPI();
    return *FFrm;
  }

  // Waits until the fetch in flight has been applied.
  void Settle() { QTRY_VERIFY_WITH_TIMEOUT(!FFrm->Refreshing(), 10000); }
};
