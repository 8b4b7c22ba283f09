// The settings dialog's page "基础参数": the closing key, font size, opacity, refresh time,
// columns and header line, the show/hide, money and group keys, up/down colours, start with the
// desktop, the money mask, the day's-gain alerts and the tray icon. It loads from and changes
// the settings service only; the quote window follows the service.
#pragma once
#include <QWidget>
#include <array>

#include "model/AppSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QPushButton;
class QSlider;
class QToolButton;
class TAutostartCheckBox;
class TKeyChordEdit;
class TGlobal;
class ISettingsHost;

class TSysConfigBasicPage : public QWidget {
  Q_OBJECT
 public:
  // The context opens the day's-gain alerts; the host (may be null) says whether keys were
  // taken and whether a tray exists, and lets go of the keys while a key field records.
  TSysConfigBasicPage(TGlobal& global, TAppSettings& settings, ISettingsHost* host,
                      QWidget* parent = nullptr);

  // Fills the controls from the settings; the change events this raises are ignored.
  void Load();
  // Sets the sample's font to the font size setting.
  void ShowSample();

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
  // The day's figures: 0 成交量, 1 成交额, 2 换手率, 3 振幅.
  QCheckBox* DayFigureBox(size_t index) const { return chk_DayFigures.at(index); }
  QCheckBox* HideMoneyBox() const { return chk_HideMoney; }
  TKeyChordEdit* MoneyKeyEdit() const { return edtMoneyKey; }
  // The key that shows the next watch group.
  TKeyChordEdit* GroupKeyEdit() const { return edtGroupKey; }
  // Opens the dialog of the alerts on the day's total gain.
  QPushButton* DayGainAlertButton() const { return btnDayGainAlert; }
  TAutostartCheckBox* AutostartBox() const { return chk_Autostart; }
  // "托盘图标", disabled with the hint beside it where the desktop has no tray.
  QCheckBox* TrayIconBox() const { return chk_TrayIcon; }
  QCheckBox* BackgroundOnlyAlphaBox() const { return chk_BackgroundOnlyAlpha; }
  QPushButton* DiscretionButton() const { return btnDiscretion; }
  QLabel* TrayIconHint() const { return lblTrayIconHint; }

  // Handlers.
  void chk_ShowCodeClick();
  void cmbHotkey_CloseSelect(int index);
  void cmRefreshTimeSelect(int index);
  void scGPTrackBar_FontSizeChange();
  void ShowHideKeyChange(const TKeyChord& key);
  void cmUpDownColorSelect(int index);
  void chk_HideMoneyClick();
  void MoneyKeyChange(const TKeyChord& key);
  // Sets "托盘图标" (the window puts its icon into the tray or takes it out).
  void chk_TrayIconClick();
  void GroupKeyChange(const TKeyChord& key);

 private:
  // The tick "托盘图标" with its hint.
  QLayout* CreateTrayIconRow();
  // Says in red beside the field (hint; none: the show/hide key's) that the key is taken.
  void ShowShowHideKeyState(bool failed, QLabel* hint = nullptr);
  // What else of the program's keys a chord already is ("关闭快捷键", or the other chord
  // field's); empty when none.
  QString KeyInUse(const TKeyChord& key, const TKeyChordEdit* other);
  // For a chord KeyInUse names: puts the field's setting back, says so in red in hint, true.
  bool RefuseKeyInUse(const TKeyChord& key, TKeyChordEdit* field, const TKeyChordEdit* other,
                      TSetting setting, QLabel* hint);

  TGlobal& FGlobal;
  TAppSettings& FSettings;
  ISettingsHost* FHost;
  bool FFilling = true;  // Load has not finished
  TSettingSubscription FHideMoneySubscription;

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
  QCheckBox* chk_ExtendedColumn = nullptr;       // "盘前/盘后"
  std::array<QCheckBox*, 4> chk_DayFigures{};    // 成交量, 成交额, 换手率, 振幅
  QCheckBox* chk_HideMoney = nullptr;
  TKeyChordEdit* edtMoneyKey = nullptr;
  QPushButton* btnDayGainAlert = nullptr;
  TKeyChordEdit* edtGroupKey = nullptr;
  TAutostartCheckBox* chk_Autostart = nullptr;
  QCheckBox* chk_TrayIcon = nullptr;
  QCheckBox* chk_BackgroundOnlyAlpha = nullptr;
  QPushButton* btnDiscretion = nullptr;  // opens 低调与隐藏
  QLabel* lblTrayIconHint = nullptr;
};
