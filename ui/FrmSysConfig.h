// The settings dialog: the closing and show/hide hotkeys, the display settings of the quote window
// (font size, opacity, refresh time, columns, header line) and the watch list (add by A-share,
// Hong Kong or US code, tick which entries show, delete, reorder) group by group (a group selector
// with new, rename and delete; entries move between groups from the list's menu; import and
// export). Every change is written into the application context, stored at once and shown in the
// quote window; there is no OK or Cancel. Closing destroys the dialog; opening it again builds it
// from the store.
#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <exception>
#include <memory>

#include "rt/RTCore.h"
#include "ui/BaseStyleForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QToolButton;
class TStockListBox;
class TAutostartCheckBox;
class TKeyChordEdit;
class TGlobal;
class TCodeLookup;
class TUiThreadPost;
struct TShowHideKey;

class TShowStockList;
class TStockInfo;

// The caption of a watch-list row: the clean name, the clean alias in brackets when set, and
// kAlertRowMark when the entry carries a price alert.
inline constexpr char kAlertRowMark[] = " ⚑";
QString RowCaption(const TStockInfo& item, bool hasAlert);

class TFrm_SysConfig : public TFrm_BaseStyleForm {
  Q_OBJECT
 public:
  // Creates the dialog unless it is open, then shows it non-modally and brings it to the
  // front. A closed dialog is destroyed, so the next call builds a new one from the store.
  // The dialog edits the given application context, which outlives it.
  static void ShowConfig(TGlobal& global);
  // The open dialog; nullptr when none is open.
  static TFrm_SysConfig* Instance();
  // Destroys the dialog of this run (tests start each case afresh).
  static void DestroyInstance();

  explicit TFrm_SysConfig(TGlobal& global, QWidget* parent = nullptr);
  ~TFrm_SysConfig() override;

  static constexpr int kPageBasic = 0;
  static constexpr int kPageWatchList = 1;
  static constexpr int kPageAbout = 2;
  static constexpr int kPageSponsor = 3;

  // The controls, for the quote window's tests and the dialog's own.
  QListWidget* PageTabs() const { return tabPages; }
  QStackedWidget* PageControl() const { return scGPPageControl1; }
  QLabel* VersionLabel() const { return lblVersion; }
  QComboBox* HotkeyBox() const { return cmbHotkey_Close; }
  QToolButton* HintButton() const { return btnHint; }
  QSlider* FontSizeBar() const { return scGPTrackBar_FontSize; }
  QSlider* AlphaBar() const { return scGPTrackBar_Alpha; }
  QLabel* SampleLabel() const { return lblSample; }
  QComboBox* RefreshTimeBox() const { return cmRefreshTime; }
  TKeyChordEdit* ShowHideKeyEdit() const { return edtShowHideKey; }
  // Red text when the show/hide key could not be taken; empty otherwise.
  QLabel* ShowHideKeyHint() const { return lblShowHideKeyHint; }
  QLabel* MoneyKeyHint() const { return lblMoneyKeyHint; }
  QComboBox* UpDownColorBox() const { return cmUpDownColor; }
  QCheckBox* ShowHeadBox() const { return chk_ShowHead; }
  QCheckBox* ShowCodeBox() const { return chk_ShowCode; }
  QCheckBox* ShowNameBox() const { return chk_ShowName; }
  QCheckBox* ShowPriceBox() const { return chk_ShowPrice; }
  QCheckBox* ShowZFBox() const { return chk_ShowZF; }
  // The tick of a column from Col_Change to Col_GainRate (QuoteView.h).
  QCheckBox* MoneyColumnBox(int column) const { return chk_MoneyColumns.at(column - 4); }
  QCheckBox* HideMoneyBox() const { return chk_HideMoney; }
  TKeyChordEdit* MoneyKeyEdit() const { return edtMoneyKey; }
  // The key that shows the next watch group.
  TKeyChordEdit* GroupKeyEdit() const { return edtGroupKey; }
  // Opens the dialog of the alerts on the day's total gain.
  QPushButton* DayGainAlertButton() const { return btnDayGainAlert; }
  TAutostartCheckBox* AutostartBox() const { return chk_Autostart; }
  // "托盘图标", disabled with the hint beside it where the desktop has no tray.
  QCheckBox* TrayIconBox() const { return chk_TrayIcon; }
  QLabel* TrayIconHint() const { return lblTrayIconHint; }
  QLineEdit* CodeEdit() const { return edtCode; }
  QLabel* CodeHint() const { return lblCodeHint; }
  // Whether the answer of a code lookup is awaited (the lookup runs off this thread).
  bool CodeLookupBusy() const;
  TStockListBox* StockListBox() const { return scGPListBox1; }
  QPushButton* SortButton() const { return btnSort; }
  QPushButton* DeleteButton() const { return btnDel; }
  QLabel* LimitLabel() const { return lblLimit; }
  QComboBox* GroupBox() const { return cmbGroup; }
  QPushButton* GroupDeleteButton() const { return btnGroupDelete; }
  QMenu* MoveMenu() const { return FMoveMenu; }
  // The group whose entries the list shows.
  int64_t SelectedGroup() const { return FSelectedGroup; }
  QMenu* PopupMenu() const { return PopupMenu1; }
  QLabel* ProductNameLabel() const { return labelN; }
  QLabel* ProductVersionLabel() const { return labelV; }
  QPlainTextEdit* RemarkMemo() const { return mmRemark; }
  QLabel* SponsorLabel() const { return lblSponsor; }
  QLabel* SponsorPicture(int index) const { return index == 0 ? DBImageEh1 : DBImageEh2; }

  // Handlers.
  // The code field changed (OnEnter false) or the user pressed Enter in it (true). Six digits
  // are looked up as soon as they are typed; the other forms (a prefix of a longer code is
  // a code too: AA of AAPL, 00070 of 000700) only on Enter.
  void edtCodeChange(bool OnEnter = false);
  // The code lookup's answer: its entries join the selected group, or its error is shown.
  void AddFoundCodes(const TShowStockList& found);
  void btnDelClick();
  void btnSortClick();
  void chk_ShowCodeClick();
  void cmbHotkey_CloseSelect(int index);
  void cmRefreshTimeSelect(int index);
  void scGPTrackBar_FontSizeChange();
  void scGPListBox1ItemCheckClick(int row);
  void scGPListBox1MouseDown(Qt::MouseButton button, const QPoint& globalPos);
  void ShowHideKeyChange(const TShowHideKey& key);
  void cmUpDownColorSelect(int index);
  void chk_HideMoneyClick();
  void MoneyKeyChange(const TShowHideKey& key);
  // Stores "托盘图标" and puts the window's icon into the tray or takes it out.
  void chk_TrayIconClick();
  void GroupKeyChange(const TShowHideKey& key);
  // "别名": asks for the selected entry's alias in the alias box, then SetAlias.
  void N3Click();
  // Sets (or with an empty text clears) the alias of a row's entry: trimmed, at most
  // TFrm_Alias::kMaxAliasLength characters (a longer one is refused with a message), stored
  // and shown at once.
  void SetAlias(int row, const QString& alias);
  void N1Click() { btnDelClick(); }
  // The group handlers, each taking what its button asks the user for. A refused change is
  // shown in the error box and changes nothing.
  void SelectGroup(int64_t groupId);
  void NewGroup(const QString& name);
  void RenameGroup(const QString& name);
  // Deletes the selected group; one that holds entries is deleted only when confirm says so
  // (the button asks); the last group is refused.
  void DeleteGroup(bool confirmed);
  // Moves the selected entry into the group.
  void MoveSelectedTo(int64_t groupId);
  // 导入…, 导出… with the file chosen; the outcome is shown in a message box.
  void ImportFile(const QString& path);
  void ExportFile(const QString& path);
  void N2Click() { btnSortClick(); }

 protected:
  void showEvent(QShowEvent* event) override;
  // Swallows the mouse wheel over the two sponsor pictures.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TGlobal& FGlobal;

  void FormCreate();
  QWidget* CreateBasicPage();
  QWidget* CreateWatchListPage();
  QWidget* CreateAboutPage();
  QWidget* CreateSponsorPage();
  // The tick "托盘图标" with its hint, set from the store.
  QLayout* CreateTrayIconRow(QWidget* page);

  // Stores the watch list and redraws the quote window.
  void SaveWatchList();
  QWidget* CreateGroupBar(QWidget* page);
  // Fills the group selector and the list with the selected group's entries.
  void FillGroupBox();
  void FillStockRows();
  void FillMoveMenu();
  // The watch list changed in the store (an import): read it again and redraw the window.
  void ReloadWatchList();
  // Stores the display settings' JSON text.
  void SaveShowMode();
  // Shows whether the show/hide key could be taken.
  // Says in red beside the field (hint; none: the show/hide key's) that the key is taken.
  void ShowShowHideKeyState(bool failed, QLabel* hint = nullptr);
  // What else of the program's keys a chord already is ("关闭快捷键", or the other chord
  // field's); empty when none.
  QString KeyInUse(const TShowHideKey& key, const TKeyChordEdit* other);
  // For a chord KeyInUse names: puts the field's stored chord back, says so in red in hint,
  // true.
  bool RefuseKeyInUse(const TShowHideKey& key, TKeyChordEdit* field, const TKeyChordEdit* other,
                      const char* configKey, QLabel* hint);
  // Runs a handler; an error it raises is shown in the error box.
  template <typename F>
  void Guarded(F&& step);

  QListWidget* tabPages = nullptr;
  QStackedWidget* scGPPageControl1 = nullptr;
  QLabel* lblVersion = nullptr;

  QComboBox* cmbHotkey_Close = nullptr;
  QToolButton* btnHint = nullptr;
  QSlider* scGPTrackBar_FontSize = nullptr;
  QLabel* lblSample = nullptr;
  QSlider* scGPTrackBar_Alpha = nullptr;
  QComboBox* cmRefreshTime = nullptr;
  TKeyChordEdit* edtShowHideKey = nullptr;
  QLabel* lblShowHideKeyHint = nullptr;
  QLabel* lblMoneyKeyHint = nullptr;
  QComboBox* cmUpDownColor = nullptr;
  QCheckBox* chk_ShowHead = nullptr;
  QCheckBox* chk_ShowCode = nullptr;
  QCheckBox* chk_ShowName = nullptr;
  QCheckBox* chk_ShowPrice = nullptr;
  QCheckBox* chk_ShowZF = nullptr;
  std::array<QCheckBox*, 5> chk_MoneyColumns{};  // Col_Change .. Col_GainRate
  QCheckBox* chk_HideMoney = nullptr;
  TKeyChordEdit* edtMoneyKey = nullptr;
  QPushButton* btnDayGainAlert = nullptr;
  TKeyChordEdit* edtGroupKey = nullptr;
  TAutostartCheckBox* chk_Autostart = nullptr;
  QCheckBox* chk_TrayIcon = nullptr;
  QLabel* lblTrayIconHint = nullptr;

  QLineEdit* edtCode = nullptr;
  QLabel* lblCodeHint = nullptr;
  TStockListBox* scGPListBox1 = nullptr;
  QPushButton* btnSort = nullptr;
  QPushButton* btnDel = nullptr;
  QLabel* lblLimit = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QComboBox* cmbGroup = nullptr;
  QPushButton* btnGroupNew = nullptr;
  QPushButton* btnGroupRename = nullptr;
  QPushButton* btnGroupDelete = nullptr;
  QPushButton* btnImport = nullptr;
  QPushButton* btnExport = nullptr;
  QMenu* FMoveMenu = nullptr;
  int64_t FSelectedGroup = 0;
  std::shared_ptr<TUiThreadPost> FPost;      // the code lookup's answers come back through it
  std::unique_ptr<TCodeLookup> FCodeLookup;  // made at the first lookup

  QLabel* labelN = nullptr;
  QLabel* labelV = nullptr;
  QPlainTextEdit* mmRemark = nullptr;

  QLabel* lblSponsor = nullptr;
  QLabel* DBImageEh1 = nullptr;
  QLabel* DBImageEh2 = nullptr;
};

template <typename F>
void TFrm_SysConfig::Guarded(F&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    TRTCore::ShowMsgError(e);
  }
}
