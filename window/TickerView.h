// The quote window's one-line ticker (精简模式): one page of items at a time (an entry's name,
// price and change in their colours, a currency's total of the day), as many as fit the width
// the user set or one at a time, turning to the next page every few seconds (TTickerRotation).
// Its timer runs only while the ticker is on screen with more than one page and the pointer is
// not on it; the pointer on it stops the turning, and the window's tooltip shows.
#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "model/Ticker.h"

class QTimer;

class TTickerView : public QWidget {
  Q_OBJECT
 public:
  explicit TTickerView(QWidget* parent = nullptr);

  // The items to show; the page that held the first item shown so far is shown on (the first
  // page when that item is gone). Equal items change nothing.
  void SetItems(std::vector<TTickerItem> items);
  const std::vector<TTickerItem>& Items() const { return FItems; }
  // The width the pages fill (pixels; 0: one item at a time, as wide as the widest).
  void SetMaxWidth(int width);
  // Seconds each page stays.
  void SetInterval(int seconds);
  void SetLabelFont(const QFont& font);

  // The pages and the one shown.
  const std::vector<TTickerPage>& Pages() const { return FPages; }
  size_t Page() const { return FRotation.Page(); }
  // The texts of the shown page's items, each "name price change", joined by " · ".
  std::string PageText() const;
  // The key of the item at x (view coordinates) on the shown page; empty past the items.
  std::string KeyAt(int x) const;
  const TTickerRotation& Rotation() const { return FRotation; }
  QTimer* RotationTimer() const { return FTimer; }
  // What the timer does when it fires: the next page when it is due on the process clock.
  void Turn();
  // Runs whenever the shown page changes (with its PageText).
  void SetOnPageShown(std::function<void(const std::string&)> onShown) {
    FOnPageShown = std::move(onShown);
  }
  // The colour an item's part is drawn in: its own or the text colour, faded for a dimmed item.
  QColor PartColor(const TTickerItem& item, const TTickerPart& part) const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int ItemWidth(const TTickerItem& item) const;
  int Gap() const;
  // Fits the pages again and shows the page of item `first`.
  void Refit(size_t first);
  // Starts the timer for the next turn when the rotation runs on screen, else stops it.
  void ArmTimer();
  void PageShown();

  std::vector<TTickerItem> FItems;
  std::vector<TTickerPage> FPages;
  TTickerRotation FRotation;
  int FMaxWidth = 0;
  QTimer* FTimer = nullptr;
  std::function<void(const std::string&)> FOnPageShown;
  std::string FShownText;
};
