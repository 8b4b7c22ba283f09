// The list of matches under the settings page's code field when a name or pinyin initials are
// typed (quotes/StockSuggest.h): one row per match with its name, code and market. It floats
// over the page below the field and never takes the focus: the field keeps the keyboard, and
// its Down and Up keys move through the rows, Enter chooses the current row (without one,
// Enter is the field's own), Escape closes the list; a click chooses a row.
#pragma once
#include <QListWidget>
#include <QString>

class QLineEdit;
class TShowStockList;

class TCodeSuggestList : public QListWidget {
  Q_OBJECT
 public:
  // The most rows shown at once; more scroll.
  static constexpr int kVisibleRows = 8;

  TCodeSuggestList(QLineEdit* field, QWidget* parent);

  // Shows one row per filled entry of matches (name, stored code and market) under the field,
  // the first one current when firstCurrent, else none; closes the list when there is none.
  void ShowMatches(const TShowStockList& matches, bool firstCurrent);
  // Hides the list and forgets its rows.
  void Dismiss();
  // Whether the list is open (also before the page is shown).
  bool Open() const { return FOpen; }
  // The stored code of a row.
  QString Code(int row) const;

 signals:
  // The user chose the match with this stored code.
  void Chosen(const QString& code);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();
  QLineEdit* FField;
  bool FOpen = false;
};
