// The alias box: a one-line input in the dialog frame for a watch-list entry's alias (at
// most kMaxAliasLength characters; empty clears it). Shown modally by the settings dialog's
// watch list and the quote window's menu.
#pragma once
#include <QString>
#include <string>

#include "quotes/QuoteText.h"
#include "ui/BaseStyleForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TGlobal;

class TFrm_Alias : public TFrm_BaseStyleForm {
  Q_OBJECT
 public:
  static constexpr int kMaxAliasLength = static_cast<int>(MaxAliasChars);

  // name: the entry's own name, shown above the input; alias: the current alias.
  TFrm_Alias(const QString& name, const QString& alias, QWidget* parent = nullptr);

  // The alias as entered, trimmed.
  QString Alias() const;
  QLineEdit* AliasEdit() const { return edtAlias; }
  QPushButton* OkButton() const { return btnOK; }

 private:
  QLabel* lblName = nullptr;
  QLineEdit* edtAlias = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Sets the alias of the watch-list entry of code in the application context, stores the
// watch list; the caller shows the list again. An alias longer than kMaxAliasLength characters
// or holding the columns' line break is refused with the reason (raised); a store error is
// raised too, and the entry then keeps its stored alias.
void StoreAlias(TGlobal& global, const std::string& stockNum, const QString& alias);
// Opens the alias box modally for the entry of code (nothing for a code not in the list);
// OK stores the alias (StoreAlias), a refusal or store error shows in a message box. True
// when an alias was stored (the store's notice tells who shows the list).
bool ShowAliasDialog(TGlobal& global, const std::string& stockNum, QWidget* parent);
