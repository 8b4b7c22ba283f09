// The price-alert dialog of one watch-list entry: an upper price, a lower price and a change
// threshold in percent, each optional (an empty field sets none; all empty removes the
// alert). The entry's current price shows above them; a price field also takes a
// percentage of it ("5%": 5% above it as the upper price, below it as the lower one), and
// every field takes full-width digits and thousands separators (ParsePriceAlertInput). OK
// stores the alert and closes; input the alert model refuses is not stored, and the reason
// shows in red above the buttons. 取消 closes without storing.
#pragma once
#include <functional>
#include <string>

#include "db/PriceAlertTable.h"
#include "ui/BaseStyleForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TGlobal;

class TFrm_PriceAlert : public TFrm_BaseStyleForm {
  Q_OBJECT
 public:
  // What OK does with accepted input; an error it raises is shown like a refusal.
  using TStore = std::function<void(const TPriceAlert&)>;

  // For the entry (code, shown name and latest price, "" when it has none), filled from its
  // current alert (nullptr: none).
  TFrm_PriceAlert(const std::string& stockNum, const std::string& name,
                  const std::string& currentPrice, const TPriceAlert* current, TStore store,
                  QWidget* parent = nullptr);

  QLineEdit* UpperEdit() const { return edtUpper; }
  QLineEdit* LowerEdit() const { return edtLower; }
  QLineEdit* ChangeEdit() const { return edtChange; }
  QLabel* HintLabel() const { return lblHint; }
  QLabel* PriceLabel() const { return lblPrice; }
  QPushButton* OkButton() const { return btnOK; }
  QPushButton* CancelButton() const { return btnCancel; }

  void btnOKClick();

 private:
  TPriceAlert FAlert;
  std::string FCurrentPrice;
  TStore FStore;
  QLineEdit* edtUpper = nullptr;
  QLineEdit* edtLower = nullptr;
  QLineEdit* edtChange = nullptr;
  QLabel* lblHint = nullptr;
  QLabel* lblPrice = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Opens the dialog modally for the watch-list entry of code in the application context
// (its shown name, TStockInfo::DisplayName, and its latest price); OK stores the alert there.
// True when an alert was stored (the store's notice tells who shows the list).
bool ShowPriceAlertDialog(TGlobal& global, const std::string& stockNum, QWidget* parent);
