// The dialog of the alerts on the day's total gain: for each currency (CNY for A-shares, HKD,
// USD) a gain threshold ("今日盈亏 ≥ X") and a loss threshold ("今日盈亏 ≤ −X"), each optional
// (an empty field sets none). OK stores every currency and closes; input the alert model
// refuses is not stored, and the reason shows in red above the buttons.
#pragma once
#include <array>
#include <functional>

#include "model/DayGainAlerts.h"
#include "ui/BaseStyleForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TGlobal;

class TFrm_DayGainAlert : public TFrm_BaseStyleForm {
  Q_OBJECT
 public:
  using TRules = TDayGainRules;
  // What OK does with accepted input; an error it raises is shown like a refusal.
  using TStore = std::function<void(const TRules&)>;

  TFrm_DayGainAlert(const TRules& current, TStore store, QWidget* parent = nullptr);

  QLineEdit* GainEdit(TCurrency c) const { return FGain[static_cast<size_t>(c)]; }
  QLineEdit* LossEdit(TCurrency c) const { return FLoss[static_cast<size_t>(c)]; }
  QLabel* HintLabel() const { return lblHint; }
  QPushButton* OkButton() const { return btnOK; }
  QPushButton* CancelButton() const { return btnCancel; }

  void btnOKClick();

 private:
  TStore FStore;
  std::array<QLineEdit*, kCurrencyCount> FGain{};
  std::array<QLineEdit*, kCurrencyCount> FLoss{};
  QLabel* lblHint = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Opens the dialog modally on the application context's thresholds; OK stores them there.
void ShowDayGainAlertDialog(TGlobal& global, QWidget* parent);
