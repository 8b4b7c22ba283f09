// The price-alert dialog of one watch-list entry: an upper price, a lower price and a change
// threshold in percent, each optional (an empty field sets none; all empty removes the
// alert). OK stores the alert and closes; input the alert model refuses is not stored, and
// the reason shows in red above the buttons.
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

  // For the entry (code and name), filled from its current alert (nullptr: none).
  TFrm_PriceAlert(const std::string& stockNum, const std::string& name, const TPriceAlert* current,
                  TStore store, QWidget* parent = nullptr);

  QLineEdit* UpperEdit() const { return edtUpper; }
  QLineEdit* LowerEdit() const { return edtLower; }
  QLineEdit* ChangeEdit() const { return edtChange; }
  QLabel* HintLabel() const { return lblHint; }
  QPushButton* OkButton() const { return btnOK; }

  void btnOKClick();

 private:
  TPriceAlert FAlert;
  TStore FStore;
  QLineEdit* edtUpper = nullptr;
  QLineEdit* edtLower = nullptr;
  QLineEdit* edtChange = nullptr;
  QLabel* lblHint = nullptr;
  QPushButton* btnOK = nullptr;
};

// Opens the dialog modally for a watch-list entry of the application context; OK stores the
// alert there and redraws the quote window.
void ShowPriceAlertDialog(TGlobal& global, const std::string& stockNum, const std::string& name,
                          QWidget* parent);
