// The alias box: a one-line input in the dialog frame for a watch-list entry's alias (at
// most kMaxAliasLength characters; empty clears it). Shown modally by the settings dialog.
#pragma once
#include <QString>

#include "quotes/QuoteText.h"
#include "ui/BaseStyleForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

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
