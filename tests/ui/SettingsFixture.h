// Shared pieces of the settings dialog tests: a fake Tencent quote service on 127.0.0.1 that
// knows a fixed set of codes, a recorder of the messages the user would see, the quote window as
// the dialog's host with a record of the store's notices of watch-list changes it follows, and
// the fixture that puts them together with a configuration store in a temporary folder.
#pragma once
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "model/AppSettings.h"
#include "model/Global.h"
#include "model/QuoteView.h"
#include "model/WatchListStore.h"
#include "quotes/CurStockAPI.h"
#include "quotes/StockAPI_TX.h"
#include "rt/RTCore.h"
#include "tests/support/FakeTencent.h"
#include "tests/support/RecordingMessages.h"
#include "tests/ui/SysConfigAccess.h"
#include "tests/window/QuoteWindowFakes.h"
#include "ui/FrmSortStock.h"
#include "ui/FrmSysConfig.h"
#include "ui/SettingsHost.h"
#include "ui/StockListBox.h"
#include "window/FrmMain.h"
#include "window/QuoteLabel.h"

// The code field's hint on a code it cannot read.
inline const QString kInvalidHint =
    QStringLiteral("<font color=red> 请输入6位A股代码、5位港股代码或美股代码 </font>");

// The quote window as the dialog's host, with a record of the store's notices of the watch
// list's changes that the window follows: for each, whether it has the window fetch (true) or
// only draw again from memory (false).
class TRecordingHost : public ISettingsHost {
 public:
  TRecordingHost(TFrmMain& window, TGlobal& global)
      : FWindow(window),
        FNotices(TWatchListStore(global).Subscribe([this](TWatchListChanges changes) {
          Refreshes.push_back(changes.Has(TWatchListChange::ShownCodes));
        })) {}
  bool KeyTaken(TSetting key) const override { return FWindow.KeyTaken(key); }
  bool TrayAvailable() const override { return FWindow.TrayAvailable(); }
  void SuspendHotkeys(bool suspended) override { FWindow.SuspendHotkeys(suspended); }
  void Clear() { Refreshes.clear(); }

  std::vector<bool> Refreshes;

 private:
  TFrmMain& FWindow;
  TWatchListSubscription FNotices;
};

// The settings dialog against a real configuration store in a temporary folder, the fake
// Tencent service and the real quote window (never shown, on recording window and hotkey
// services) as the dialog's recording host. A test
// class derives from it and calls the four stages from its Qt Test slots of the same role.
class TSettingsFixture {
 protected:
  std::unique_ptr<QTemporaryDir> FDir;
  std::unique_ptr<TFakeTencent> FTencent;
  TRecordingMessages FMessages;
  TFrmMain* FWindow = nullptr;
  TWindowLog FWindowLog;  // the window's opacity
  THotkeyLog FHotkeyLog;  // its close key
  std::unique_ptr<TRecordingHost> FLink;
  // The settings the dialog edits when there is no window.
  std::unique_ptr<TAppSettings> FSettings;
  // The suggest service's address the context is given (empty: no search by name).
  std::string FSuggestUrl;

  TGlobal& G() { return GetGlobal(); }

  void StartAll() {
    FTencent = std::make_unique<TFakeTencent>();
    TRTCore::SetMessageHandler(&FMessages);
  }
  void EndAll() { TRTCore::SetMessageHandler(nullptr); }
  void StartCase() {
    FDir = std::make_unique<QTemporaryDir>();
    FMessages.Shown.clear();
    FMessages.Answer = true;
    FMessages.RecordTips = true;  // the dialog's tips count as its messages
    NewGlobal();
  }
  void EndCase() {
    CloseWindows();
    SetGlobal(nullptr);
    FDir.reset();
  }

  // Installs a context on the test's folder; the previous one is closed first.
  void NewGlobal() {
    FSettings.reset();
    SetGlobal(nullptr);
    TGlobalOptions o;
    o.DataDir = FDir->path().toStdString();
    o.DbPassword = "Test4Pass9";
    o.SuggestUrl = FSuggestUrl;
    const std::string url = FTencent->BaseUrl();
    o.MakeCurStockAPI = [url] {
      return std::make_unique<TCurStockAPI>(std::make_unique<TStockAPI_TX>(url),
                                            std::make_unique<TBaseAPI>());
    };
    SetGlobal(std::make_unique<TGlobal>(o));
    G().SQLiteDB();
  }

  // Stores a watch list before the window and the dialog read it: "sh600519" is a visible
  // entry, "-sh600519" a hidden one.
  void StoreList(std::initializer_list<const char*> codes) {
    TShowStockList list;
    for (const char* c : codes) {
      const bool visible = c[0] != '-';
      auto item = std::make_unique<TStockInfo>();
      item->StockNum = visible ? c : c + 1;
      item->StockName = FTencent->Name(item->StockNum);
      item->bVisible = visible;
      item->OrderPos = static_cast<int32_t>(list.StockList.size());
      list.StockList.push_back(std::move(item));
    }
    SaveToDB(list, G().SQLiteDB());
  }

  // The quote window (not shown), the dialog's host.
  TFrmMain& NewWindow() {
    FWindowLog = {};
    FHotkeyLog = {};
    FWindow = new TFrmMain(G(), std::make_unique<TFakeWindows>(FWindowLog),
                           std::make_unique<TFakeHotkey>(FHotkeyLog));
    FLink = std::make_unique<TRecordingHost>(*FWindow, G());
    return *FWindow;
  }

  // Opens the dialog on the context; waits until it has been shown. Failures here show up
  // in the checks of the tests.
  TFrm_SysConfig& ShowDialog() {
    if (FWindow != nullptr) {
      TFrm_SysConfig::ShowConfig(G(), FWindow->Settings(), FLink.get());
    } else {
      if (!FSettings) {
        TSQLiteDB& db = G().SQLiteDB();
        FSettings = std::make_unique<TAppSettings>(db, *G().ShowMode());
        FSettings->Load();
      }
      TFrm_SysConfig::ShowConfig(G(), *FSettings, nullptr);
    }
    TFrm_SysConfig* dlg = TFrm_SysConfig::Instance();
    if (!QTest::qWaitForWindowExposed(dlg)) qWarning("settings dialog not exposed");
    if (!QTest::qWaitFor([dlg] { return !dlg->FirstShow(); }, 2000))
      qWarning("settings dialog still in its first show");
    return *dlg;
  }

  // The dialog and the window go; the context stays.
  void CloseWindows() {
    TFrm_SysConfig::DestroyInstance();
    FLink.reset();
    delete FWindow;
    FWindow = nullptr;
  }

  // Creates the quote window (not shown) and opens the dialog; waits until it has been shown.
  TFrm_SysConfig& Open() {
    NewWindow();
    return ShowDialog();
  }

  // A column of the quote window, one line a row, without the padding.
  QStringList ColumnLines(int column) {
    QStringList lines = FWindow->ColumnLabel(column)->Lines();
    for (QString& l : lines) l = l.trimmed();
    return lines;
  }
  QStringList CodeColumnLines() { return ColumnLines(Col_Code); }

  TShowStockList& List() { return G().ShowStockList(); }

  // The watch list as a new start reads it: "code" for visible entries, "-code" for hidden.
  QStringList StoredList() {
    TShowStockList list;
    LoadFromDB(list, G().SQLiteDB());
    return Describe(list);
  }
  static QStringList Describe(const TShowStockList& list) {
    QStringList out;
    for (const auto& e : list.StockList)
      out << QString::fromStdString((e->bVisible ? "" : "-") + e->StockNum);
    return out;
  }

  // The rows of the dialog's list, "-" before an unticked one.
  static QStringList Rows(TFrm_SysConfig& dlg) {
    QStringList out;
    TStockListBox* box = WatchListPage(dlg).StockListBox();
    for (int i = 0; i < box->count(); ++i) out << (box->IsChecked(i) ? "" : "-") + box->Detail(i);
    return out;
  }

  // Once the reorder dialog opens over the settings dialog, drags its row `from` onto row `to`
  // and ends it with OK, or with its close button when ok is false.
  static void ReorderWhenShown(QObject* context, int from, int to, bool ok = true) {
    QTimer::singleShot(0, context, [from, to, ok] {
      auto* sort = qobject_cast<TFrm_SortStock*>(QApplication::activeModalWidget());
      QVERIFY(sort != nullptr);
      QListWidget* lb = sort->ListBox();
      sort->ListBox_StockMouseDown(lb->visualItemRect(lb->item(from)).center());
      sort->ListBox_StockDragDrop(lb, lb->visualItemRect(lb->item(to)).center());
      if (ok)
        sort->btnOKClick();
      else
        sort->CloseBtn()->click();
    });
  }

  // The user types keys into the code field.
  static void TypeCode(TFrm_SysConfig& dlg, const char* keys) {
    WatchListPage(dlg).CodeEdit()->setFocus();
    QTest::keyClicks(WatchListPage(dlg).CodeEdit(), QString::fromLatin1(keys));
  }
  // Types into the code field and waits for the lookup's answer (it runs off this thread).
  static void LookUpCode(TFrm_SysConfig& dlg, const char* keys) {
    TypeCode(dlg, keys);
    QTRY_VERIFY(!WatchListPage(dlg).CodeLookupBusy());
  }
};
