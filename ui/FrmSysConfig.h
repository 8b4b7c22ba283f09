// The settings dialog: a side bar of pages and the pages, one class each, the dialog only
// assembling them: "基础参数" (TSysConfigBasicPage: keys, display, money, tray), "自选设置"
// (TSysConfigWatchListPage: the watch list group by group, import and export), "关于" and
// "赞助作者" (ui/SysConfigInfoPages.h). Every setting is changed through the settings service
// (TAppSettings), which stores it at once and tells the quote window; watch-list changes go
// into the application context and the store, and the host shows them. There is no OK or
// Cancel. Closing destroys the dialog; opening it again builds it from the settings and the
// store.
#pragma once
#include <QString>
#include <cstdint>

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

  TSysConfigBasicPage& BasicPage() const { return *FBasic; }
  TSysConfigWatchListPage& WatchListPage() const { return *FWatchList; }

  // The controls, for the quote window's tests and the dialog's own.
  QListWidget* PageTabs() const { return tabPages; }
  QStackedWidget* PageControl() const { return scGPPageControl1; }
  QLabel* VersionLabel() const { return lblVersion; }
  QComboBox* HotkeyBox() const { return FBasic->HotkeyBox(); }
  QToolButton* HintButton() const { return FBasic->HintButton(); }
  QSlider* FontSizeBar() const { return FBasic->FontSizeBar(); }
  QSlider* AlphaBar() const { return FBasic->AlphaBar(); }
  QLabel* SampleLabel() const { return FBasic->SampleLabel(); }
  QComboBox* RefreshTimeBox() const { return FBasic->RefreshTimeBox(); }
  TKeyChordEdit* ShowHideKeyEdit() const { return FBasic->ShowHideKeyEdit(); }
  // Red text when the show/hide key could not be taken; empty otherwise.
  QLabel* ShowHideKeyHint() const { return FBasic->ShowHideKeyHint(); }
  QLabel* MoneyKeyHint() const { return FBasic->MoneyKeyHint(); }
  QComboBox* UpDownColorBox() const { return FBasic->UpDownColorBox(); }
  QCheckBox* ShowHeadBox() const { return FBasic->ShowHeadBox(); }
  QCheckBox* ShowCodeBox() const { return FBasic->ShowCodeBox(); }
  QCheckBox* ShowNameBox() const { return FBasic->ShowNameBox(); }
  QCheckBox* ShowPriceBox() const { return FBasic->ShowPriceBox(); }
  QCheckBox* ShowZFBox() const { return FBasic->ShowZFBox(); }
  // The tick of a column from Col_Change to Col_GainRate (QuoteView.h).
  QCheckBox* MoneyColumnBox(int column) const { return FBasic->MoneyColumnBox(column); }
  QCheckBox* DayFigureBox(size_t index) const { return FBasic->DayFigureBox(index); }
  QCheckBox* HideMoneyBox() const { return FBasic->HideMoneyBox(); }
  TKeyChordEdit* MoneyKeyEdit() const { return FBasic->MoneyKeyEdit(); }
  // The key that shows the next watch group.
  TKeyChordEdit* GroupKeyEdit() const { return FBasic->GroupKeyEdit(); }
  // Opens the dialog of the alerts on the day's total gain.
  QPushButton* DayGainAlertButton() const { return FBasic->DayGainAlertButton(); }
  TAutostartCheckBox* AutostartBox() const { return FBasic->AutostartBox(); }
  // "托盘图标", disabled with the hint beside it where the desktop has no tray.
  QCheckBox* TrayIconBox() const { return FBasic->TrayIconBox(); }
  QLabel* TrayIconHint() const { return FBasic->TrayIconHint(); }
  QLineEdit* CodeEdit() const { return FWatchList->CodeEdit(); }
  QLabel* CodeHint() const { return FWatchList->CodeHint(); }
  // Whether the answer of a code lookup is awaited (the lookup runs off this thread).
  bool CodeLookupBusy() const { return FWatchList->CodeLookupBusy(); }
  TStockListBox* StockListBox() const { return FWatchList->StockListBox(); }
  QPushButton* SortButton() const { return FWatchList->SortButton(); }
  QPushButton* DeleteButton() const { return FWatchList->DeleteButton(); }
  QLabel* LimitLabel() const { return FWatchList->LimitLabel(); }
  QComboBox* GroupBox() const { return FWatchList->GroupBox(); }
  QPushButton* GroupDeleteButton() const { return FWatchList->GroupDeleteButton(); }
  QMenu* MoveMenu() const { return FWatchList->MoveMenu(); }
  // The group whose entries the list shows.
  int64_t SelectedGroup() const { return FWatchList->SelectedGroup(); }
  QMenu* PopupMenu() const { return FWatchList->PopupMenu(); }
  QLabel* ProductNameLabel() const { return FAbout->ProductNameLabel(); }
  QLabel* ProductVersionLabel() const { return FAbout->ProductVersionLabel(); }
  QPlainTextEdit* RemarkMemo() const { return FAbout->RemarkMemo(); }
  QLabel* SponsorLabel() const { return FSponsor->SponsorLabel(); }
  QLabel* SponsorPicture(int index) const { return FSponsor->SponsorPicture(index); }

  // Handlers, each the page's own.
  // The code field changed (OnEnter false) or the user pressed Enter in it (true). Six digits
  // are looked up as soon as they are typed; the other forms (a prefix of a longer code is
  // a code too: AA of AAPL, 00070 of 000700) only on Enter.
  void edtCodeChange(bool OnEnter = false) { FWatchList->edtCodeChange(OnEnter); }
  void btnDelClick() { FWatchList->btnDelClick(); }
  void btnSortClick() { FWatchList->btnSortClick(); }
  void chk_ShowCodeClick() { FBasic->chk_ShowCodeClick(); }
  void cmbHotkey_CloseSelect(int index) { FBasic->cmbHotkey_CloseSelect(index); }
  void cmRefreshTimeSelect(int index) { FBasic->cmRefreshTimeSelect(index); }
  void scGPTrackBar_FontSizeChange() { FBasic->scGPTrackBar_FontSizeChange(); }
  void scGPListBox1ItemCheckClick(int row) { FWatchList->scGPListBox1ItemCheckClick(row); }
  void scGPListBox1MouseDown(Qt::MouseButton button, const QPoint& globalPos) {
    FWatchList->scGPListBox1MouseDown(button, globalPos);
  }
  void ShowHideKeyChange(const TShowHideKey& key) { FBasic->ShowHideKeyChange(key); }
  void cmUpDownColorSelect(int index) { FBasic->cmUpDownColorSelect(index); }
  void chk_HideMoneyClick() { FBasic->chk_HideMoneyClick(); }
  void MoneyKeyChange(const TShowHideKey& key) { FBasic->MoneyKeyChange(key); }
  // Sets "托盘图标" (the window puts its icon into the tray or takes it out).
  void chk_TrayIconClick() { FBasic->chk_TrayIconClick(); }
  void GroupKeyChange(const TShowHideKey& key) { FBasic->GroupKeyChange(key); }
  // "别名": asks for the selected entry's alias in the alias box, then SetAlias.
  void N3Click() { FWatchList->N3Click(); }
  // Sets (or with an empty text clears) the alias of a row's entry: trimmed, at most
  // TFrm_Alias::kMaxAliasLength characters (a longer one is refused with a message), stored
  // and shown at once.
  void SetAlias(int row, const QString& alias) { FWatchList->SetAlias(row, alias); }
  void N1Click() { FWatchList->N1Click(); }
  // The group handlers, each taking what its button asks the user for. A refused change is
  // shown in the error box and changes nothing.
  void SelectGroup(int64_t groupId) { FWatchList->SelectGroup(groupId); }
  void NewGroup(const QString& name) { FWatchList->NewGroup(name); }
  void RenameGroup(const QString& name) { FWatchList->RenameGroup(name); }
  // Deletes the selected group; one that holds entries is deleted only when confirm says so
  // (the button asks); the last group is refused.
  void DeleteGroup(bool confirmed) { FWatchList->DeleteGroup(confirmed); }
  // Moves the selected entry into the group.
  void MoveSelectedTo(int64_t groupId) { FWatchList->MoveSelectedTo(groupId); }
  // 导入…, 导出… with the file chosen; the outcome is shown in a message box.
  void ImportFile(const QString& path) { FWatchList->ImportFile(path); }
  void ExportFile(const QString& path) { FWatchList->ExportFile(path); }
  void N2Click() { FWatchList->N2Click(); }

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
