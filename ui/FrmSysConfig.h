// The settings dialog: a side bar of pages and the pages, one class each, the dialog only
// assembling them: "基础参数" (TSysConfigBasicPage: keys, display, money, tray), "自选设置"
// (TSysConfigWatchListPage: the watch list group by group, import and export), "关于" and
// "赞助作者" (ui/SysConfigInfoPages.h). Every setting is changed through the settings service
// (TAppSettings), which stores it at once and tells the quote window; watch-list changes go
// into the application context and the store, and the host shows them. There is no OK or
// Cancel. Closing destroys the dialog; opening it again builds it from the settings and the
// store.
#pragma once
#include "model/AppSettings.h"
#include "ui/BaseStyleForm.h"
#include "ui/SysConfigBasicPage.h"
#include "ui/SysConfigInfoPages.h"
#include "ui/SysConfigWatchListPage.h"

class QLabel;
class QListWidget;
class QStackedWidget;
class TGlobal;
class ISettingsHost;

class TFrm_SysConfig : public TFrm_BaseStyleForm {
  Q_OBJECT
 public:
  // Creates the dialog unless it is open, then shows it non-modally and brings it to the
  // front. A closed dialog is destroyed, so the next call builds a new one from the store.
  // The dialog edits the given application context and settings; the host (may be null: no
  // quote window) is told of watch-list changes. All three outlive the dialog.
  static void ShowConfig(TGlobal& global, TAppSettings& settings, ISettingsHost* host);
  // The open dialog; nullptr when none is open.
  static TFrm_SysConfig* Instance();
  // Destroys the dialog of this run (tests start each case afresh).
  static void DestroyInstance();

  TFrm_SysConfig(TGlobal& global, TAppSettings& settings, ISettingsHost* host,
                 QWidget* parent = nullptr);
  ~TFrm_SysConfig() override;

  static constexpr int kPageBasic = 0;
  static constexpr int kPageWatchList = 1;
  static constexpr int kPageAbout = 2;
  static constexpr int kPageSponsor = 3;

  // The watch-list page (the window has it show the list again after a reload).
  TSysConfigWatchListPage& WatchListPage() const { return *FWatchList; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();

  TGlobal& FGlobal;
  QListWidget* tabPages = nullptr;
  QStackedWidget* scGPPageControl1 = nullptr;
  QLabel* lblVersion = nullptr;
  TSysConfigBasicPage* FBasic = nullptr;
  TSysConfigWatchListPage* FWatchList = nullptr;
  TSysConfigAboutPage* FAbout = nullptr;
  TSysConfigSponsorPage* FSponsor = nullptr;
};
