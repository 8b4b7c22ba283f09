// The holding dialog of one watch-list entry: the quantity held and the cost price per share,
// both optional together (emptying both removes the holding). While typing it shows the
// entry's current price and the gains the input gives; OK stores accepted input and closes,
// input the holdings model refuses is not stored and the reason shows in red.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "model/Holdings.h"
#include "quotes/StockInfo.h"
#include "ui/BaseStyleForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TGlobal;

class TFrm_Holding : public TFrm_BaseStyleForm {
  Q_OBJECT
 public:
  // What OK does with accepted input (nullopt: remove); an error it raises is shown like a
  // refusal.
  using TStore = std::function<void(const std::optional<THolding>&)>;

  // For the entry at its latest quote (no result: the price shows "--"), filled from its
  // current holding (nullptr: none).
  TFrm_Holding(const TStockInfo& quote, const THolding* current, bool moneyHidden, TStore store,
               QWidget* parent = nullptr);

  QLineEdit* QuantityEdit() const { return edtQuantity; }
  QLineEdit* CostEdit() const { return edtCost; }
  QLabel* PreviewLabel() const { return lblPreview; }
  QLabel* HintLabel() const { return lblHint; }
  QPushButton* OkButton() const { return btnOK; }
  QPushButton* CancelButton() const { return btnCancel; }

  void btnOKClick();

 private:
  void UpdatePreview();

  TStockInfo FQuote;
  bool FMoneyHidden;
  TStore FStore;
  QLineEdit* edtQuantity = nullptr;
  QLineEdit* edtCost = nullptr;
  QLabel* lblPreview = nullptr;
  QLabel* lblHint = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Opens the dialog modally for the watch-list entry of code in the application context (its
// shown name, TStockInfo::DisplayName, and latest quote); OK stores the holding there. True
// when a holding was stored or removed (the store's notice tells who shows the list).
bool ShowHoldingDialog(TGlobal& global, const std::string& stockNum, QWidget* parent);
