// The dialog "低调与隐藏" of the settings page (its tray row): the low-key look ("低调模式"), codes
// without names
// ("不显示名称"), hiding while a full-screen window is in front ("全屏时隐藏"), keeping the
// window out of screen captures ("防截屏", Windows only) and the hide hours ("定时隐藏" from
// - to, the A-shares' clock) and the one-line ticker ("精简模式", the seconds each page stays and
// the width it fills). Each change is stored at once through the settings.
#pragma once
#include "ui/BaseStyleForm.h"

class QCheckBox;
class QSpinBox;
class QTimeEdit;
class TAppSettings;

class TFrm_Discretion : public TFrm_BaseStyleForm {
  Q_OBJECT
 public:
  TFrm_Discretion(TAppSettings& settings, QWidget* parent = nullptr);
  // Opens the dialog on the settings and waits until it closes.
  static void ShowModal(TAppSettings& settings, QWidget* parent);
  // Fills the controls from the settings (their events change nothing meanwhile).
  void Load();
  QCheckBox* LowKeyBox() const { return chk_LowKey; }
  QCheckBox* HideNamesBox() const { return chk_HideNames; }
  QCheckBox* FullScreenBox() const { return chk_HideOnFullScreen; }
  QCheckBox* CaptureBox() const { return chk_HideFromCapture; }
  QCheckBox* ScheduleBox() const { return chk_HideBySchedule; }
  QTimeEdit* FromEdit() const { return edtHideFrom; }
  QTimeEdit* ToEdit() const { return edtHideTo; }
  QCheckBox* TickerBox() const { return chk_Ticker; }
  QSpinBox* TickerSecondsEdit() const { return edtTickerSeconds; }
  QSpinBox* TickerWidthEdit() const { return edtTickerWidth; }

 private:
  void Store();

  TAppSettings& FSettings;
  bool FFilling = false;
  QCheckBox* chk_LowKey = nullptr;
  QCheckBox* chk_HideNames = nullptr;
  QCheckBox* chk_HideOnFullScreen = nullptr;
  QCheckBox* chk_HideFromCapture = nullptr;
  QCheckBox* chk_HideBySchedule = nullptr;
  QTimeEdit* edtHideFrom = nullptr;
  QTimeEdit* edtHideTo = nullptr;
  QCheckBox* chk_Ticker = nullptr;
  QSpinBox* edtTickerSeconds = nullptr;
  QSpinBox* edtTickerWidth = nullptr;
};
