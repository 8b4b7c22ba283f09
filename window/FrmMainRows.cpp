// The quote window's rows: what they are built from, how they are painted into the columns,
// the money mask they follow, the hit test the menu and the chart share, and their trace.
#include <QFontMetrics>
#include <cstdio>
#include <exception>
#include <string>

#include "model/Global.h"
#include "model/Holdings.h"
#include "model/QuoteRow.h"
#include "model/QuoteView.h"
#include "model/ShowMode.h"
#include "model/TodayAlerts.h"
#include "rt/Clock.h"
#include "window/FrmMain.h"
#include "window/QuoteLabel.h"
#include "window/TickerView.h"

TRowOptions TFrmMain::RowOptions() {
  TRowOptions o;
  o.ShowHead = FGlobal.ShowMode()->ShowHead == 1;
  o.Waiting = !FHaveQuotes;
  o.UpDownChoice = UpDownChoice();
  o.Money = MoneyView();
  o.Extended = FExtendedQuotes;
  o.DayFigures = FGlobal.ShowMode()->AnyDayFigureShown();
  return o;
}

void TFrmMain::ShowRows() {
  TRowOptions o = RowOptions();
  const int64_t unixMs = TRTClock::Instance().UnixMs();
  o.MarkTip = [this, unixMs](const std::string& stockNum) {
    return FGlobal.TodayAlerts().MarkTip(stockNum, unixMs);
  };
  FRows = BuildQuoteRows(FGlobal.ShowStockList(), o).Rows;
  // The rows painted: the columns' texts and colours, and the marks' tooltips.
  FArrayTempLable = ColumnTextsOf(FRows);
  const TColumnColors colors = ColumnColorsOf(FRows);
  // A label is set again only when its text or its colours changed.
  for (size_t i = 0; i < kColumnCount; ++i)
    if (FArrayLable[i]->Differs(FArrayTempLable[i], colors[i]))
      FArrayLable[i]->SetText(FArrayTempLable[i], colors[i]);
  FArrayLable[Col_Name]->SetLineTips(RowTipsOf(FRows));
}

std::array<QSize, kColumnCount> TFrmMain::ColumnSizes() const {
  std::array<QSize, kColumnCount> sizes;
  for (size_t i = 0; i < kColumnCount; ++i) sizes[i] = FArrayLable[i]->size();
  return sizes;
}

TMoneyView TFrmMain::MoneyView() {
  const THoldings* holdings = nullptr;
  try {
    holdings = &FGlobal.Holdings();
    FHoldingsError.clear();
  } catch (const std::exception& e) {
    // Asked again at every repaint: the same failure is logged once.
    if (FHoldingsError != e.what())
      std::fprintf(stderr, "quovix: the holdings could not be read: %s\n", e.what());
    FHoldingsError = e.what();
  }
  TMoneyView view = MoneyViewOf(*FGlobal.ShowMode(), holdings);
  view.NamesHidden = FSettings->Bool(TSetting::HideNames);
  return view;
}

void TFrmMain::ShowQuotesAgain() {
  ShowRows();
  ShowMarketState(TRTClock::Instance().UnixMs());
  if (ColumnSizes() != FLaidOutSizes) ArrangeLabels(FGlobal.ShowMode()->FontSize);
}

bool TFrmMain::MoneyHidden() const {
  return FGlobal.ShowMode()->HideMoney == 1;
}

void TFrmMain::SetMoneyHidden(bool hidden) {
  // The window follows the setting (SubscribeSettings), also when it could not be stored.
  try {
    FSettings->SetBool(TSetting::HideMoney, hidden);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quovix: the money mask could not be stored: %s\n", e.what());
  }
}

void TFrmMain::ToggleMoneyHidden() {
  SetMoneyHidden(!MoneyHidden());
}

void TFrmMain::TraceRows() {
  std::string rows = RowTraceText(FRows);
  if (rows == FTracedRows) return;
  FTracedRows = rows;
  FTrace(rows);
}

int TFrmMain::RowAt(int y) const {
  if (!FTicker->isHidden()) return -1;  // the ticker shows no rows (and opens no chart)
  // Every column has one line per row, at the same height.
  const TQuoteLabel* column = FArrayLable[Col_Code];
  const int spacing = QFontMetrics(column->font()).lineSpacing();
  if (spacing <= 0 || y < column->y()) return -1;
  const int row = (y - column->y()) / spacing;
  return row < static_cast<int>(FRows.size()) ? row : -1;
}

int TFrmMain::RowTop(int row) const {
  const TQuoteLabel* column = FArrayLable[Col_Code];
  return column->y() + row * QFontMetrics(column->font()).lineSpacing();
}

std::string TFrmMain::StockNumAt(const QPoint& pos) const {
  if (FTag == 0 || lbl_ShowNotice->isVisible()) return "";
  if (!FTicker->isHidden()) return TickerStockNumAt(pos);
  const int row = RowAt(pos.y());
  if (row < 0 || FRows[static_cast<size_t>(row)].Kind != TRowKind::Entry) return "";
  return FRows[static_cast<size_t>(row)].StockNum;
}
