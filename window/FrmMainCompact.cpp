// The quote window's one-line ticker (精简模式) in place of its columns, and where a dragged
// window goes: against the edge of a screen's work area when it comes near one (both the full
// window and the ticker).
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cstdio>

#include "model/EdgeSnap.h"
#include "model/Global.h"
#include "model/QuoteRow.h"
#include "model/ShowMode.h"
#include "model/Ticker.h"
#include "platform/WindowDrag.h"
#include "platform/WindowService.h"
#include "quotes/StockInfo.h"
#include "ui/UiFonts.h"
#include "window/FrmMain.h"
#include "window/QuoteLabel.h"
#include "window/TickerView.h"

void TFrmMain::SetUpCompact() {
  FTicker = new TTickerView(this);
  FTicker->hide();
  auto place = [this](const QPoint& target) { return SnappedPosition(target); };
  // A click on the ticker brings the full window back; a drag moves it.
  auto* drag = new TWindowDrag(this, FTicker);
  drag->SetPlacement(place);
  drag->SetOnClick([this] { SetCompact(false); });
  std::vector<QWidget*> handles(FArrayLable.begin(), FArrayLable.end());
  handles.push_back(lbl_ShowNotice);
  for (QWidget* handle : handles)
    if (auto* d = handle->findChild<TWindowDrag*>(QString(), Qt::FindDirectChildrenOnly))
      d->SetPlacement(place);
  FTicker->SetOnPageShown([this](const std::string& text) {
    if (FTrace && !FTicker->isHidden()) FTrace("TICKER " + text);
  });
  FTicker->SetInterval(FSettings->Int(TSetting::TickerSeconds));
  FTicker->SetMaxWidth(FSettings->Int(TSetting::TickerWidth));
  auto on = [this](TSetting id, std::function<void()> step) {
    FSettingSubscriptions.push_back(FSettings->Subscribe(id, std::move(step)));
  };
  on(TSetting::Ticker, [this] { ApplyCompact(); });
  on(TSetting::TickerSeconds,
     [this] { FTicker->SetInterval(FSettings->Int(TSetting::TickerSeconds)); });
  on(TSetting::TickerWidth, [this] {
    FTicker->SetMaxWidth(FSettings->Int(TSetting::TickerWidth));
    if (TickerShown()) ArrangeLabels(FGlobal.ShowMode()->FontSize);
  });
  ApplyCompactFocus();  // before the native window is made
}

bool TFrmMain::Compact() const {
  return FSettings && FSettings->Bool(TSetting::Ticker);  // the menu asks before the settings load
}

void TFrmMain::SetCompact(bool on) {
  // The window follows the setting (SetUpCompact), also when it could not be stored.
  try {
    FSettings->SetBool(TSetting::Ticker, on);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quovix: the ticker mode could not be stored: %s\n", e.what());
  }
}

void TFrmMain::ToggleCompact() {
  SetCompact(!Compact());
}

bool TFrmMain::TickerShown() {
  return Compact() && !NoticeMode();
}

void TFrmMain::ApplyCompactFocus() {
  const bool compact = Compact();
  setAttribute(Qt::WA_ShowWithoutActivating, compact);
  Qt::WindowFlags flags = windowFlags();
  flags.setFlag(Qt::WindowDoesNotAcceptFocus, compact);
  if (flags == windowFlags()) return;
  // The native window keeps its place and kind: only the focus hint changes.
  overrideWindowFlags(flags);
  if (QWindow* handle = windowHandle()) {
    handle->setFlags(flags);
    if (FWindows && FTag == 1) FWindows->SetTopmost(this, Topmost());
  }
}

void TFrmMain::ApplyCompact() {
  ApplyCompactFocus();
  // The columns' visibility is their switches again.
  if (!Compact()) ApplyColumnSwitches();
  // A window against the right or bottom edge of its work area stays against it.
  const QRect before = geometry();
  const QRect area = WorkAreaAt(before.center());
  ShowQuotesAgain();
  ArrangeLabels(FGlobal.ShowMode()->FontSize);
  if (FTag == 0) return;
  QPoint at = pos();
  if (before.right() == area.right()) at.setX(area.right() + 1 - width());
  if (before.bottom() == area.bottom()) at.setY(area.bottom() + 1 - height());
  if (at != pos()) move(at);
  if (FTrace) FTrace(Compact() ? "COMPACT 1 " + FTicker->PageText() : std::string("COMPACT 0"));
}

QSize TFrmMain::LayOutTicker(uint8_t fontSize) {
  for (TQuoteLabel* l : FArrayLable) l->hide();
  lbl_ShowNotice->hide();
  FTicker->SetLabelFont(SansSerifFont(fontSize));
  FTicker->move(0, 0);
  FTicker->show();
  return FTicker->size();
}

void TFrmMain::ShowTicker(const TRowOptions& options) {
  // Made only while it shows: the full window pays nothing for it.
  if (!Compact()) return;
  TRowOptions o = options;
  o.ShowHead = false;
  // The day's totals whether or not the full window shows a gain column; none while money is
  // hidden (a masked total would tell nothing).
  o.Money.TotalLines = !o.Money.Hidden;
  const QSize before = FTicker->size();
  FTicker->SetItems(TickerItemsOf(BuildQuoteRows(FGlobal.ShowStockList(), o).Rows));
  if (FTicker->size() != before && TickerShown()) ArrangeLabels(FGlobal.ShowMode()->FontSize);
}

std::string TFrmMain::TickerStockNumAt(const QPoint& pos) const {
  const std::string key = FTicker->KeyAt(pos.x() - FTicker->x());
  return FGlobal.ShowStockList().GetStockInfoItem(key) != nullptr ? key : "";
}

QPoint TFrmMain::SnappedPosition(const QPoint& target) const {
  std::vector<TSnapRect> areas;
  for (QScreen* screen : QGuiApplication::screens()) {
    // The window service knows the primary screen's panels (as WorkAreaAt).
    const QRect a = screen == QGuiApplication::primaryScreen() && FWindows
                        ? FWindows->WorkArea()
                        : screen->availableGeometry();
    areas.push_back({a.x(), a.y(), a.width(), a.height()});
  }
  const TSnapPoint p = SnapToWorkAreas({target.x(), target.y(), width(), height()}, areas);
  return {p.X, p.Y};
}
