// The rows of the quote window without the window: one function (BuildQuoteRows) decides
// which entries of the watch list become rows, in which layout, with which cells, colours and
// marks, and every view reads its rows from there: the window's columns (composed from the
// rows as "<br>"-joined texts), its hit test, its tooltips and its trace, --print, the tray's
// tooltip and the totals of the holdings.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/Holdings.h"
#include "model/QuoteView.h"
#include "quotes/MinuteLine.h"  // TExtendedQuote
#include "rt/Market.h"

class TShowStockList;

enum class TRowKind { Header, Entry, Total };

// One cell of a row: its text as the column shows it (without the padding between the
// columns) and its colour (0xRRGGBB; 0 for the normal text colour).
struct TQuoteCell {
  std::string Text;
  uint32_t Color = 0;
};

struct TQuoteRow {
  TRowKind Kind = TRowKind::Entry;
  // An entry's number (TStockInfo::StockNum, "sh600519") and market; empty for the header
  // and a total.
  std::string StockNum;
  TMarket Market = TMarket::AShare;
  // A total's currency (its market is the currency's).
  TCurrency Currency = TCurrency::CNY;
  std::array<TQuoteCell, kColumnCount> Cells;
  // Drawn dimmed: the row's market is closed or it shows a kept quote (for the header: every
  // market is closed; for a total: its currency's market is closed or a held row of it is
  // stale).
  bool Dimmed = false;
  // Shows the quote kept from an earlier refresh (TStockInfo::Stale); for a total, a held row
  // of its currency does.
  bool Stale = false;
  // The entry's price alert fired today: kAlertMark follows its name.
  bool Alert = false;
  // An A-share at its limit price (TStockInfo::LimitState): 1 涨停, -1 跌停, 0 neither; the
  // mark (kLimitUpMark, kLimitDownMark) follows its name.
  int Limit = 0;
  // The entry holds a quote (of the last refresh or a kept one).
  bool Quoted = false;
  // The entry has a holding.
  bool Held = false;
  // The tooltip of the row's mark: the alerts of today (TRowOptions::MarkTip); empty: none.
  std::string Tip;
};

// What the rows are made from besides the list: the display settings, the money mask and the
// market states.
struct TRowOptions {
  bool ShowHead = false;  // the header row first
  // Before the first fetch result: every shown entry (at most MaxShowStockCount) with code,
  // name and the quantity held, "--" where a quote is missing, nothing coloured, no mark.
  // Otherwise the shown entries that hold a quote.
  bool Waiting = false;
  int UpDownChoice = UpDown_None;  // TUpDownColor
  TMoneyView Money;
  // Which markets trade now (TMarketFlags by TMarket): the rows of the others are dimmed.
  TMarketFlags Open = kAllMarkets;
  // Whether the name of a row whose alert fired today carries kAlertMark (the window's; the
  // text views leave it out).
  bool AlertMarks = true;
  // Whether the cells of the day's figures (成交量, 成交额, 换手率, 振幅) are filled: a column
  // of them is shown (TShowMode::AnyDayFigureShown), and the refresh asks for the full
  // records. Otherwise they stay empty.
  bool DayFigures = false;
  // The tooltip of an entry's alert mark by its number; none: no tips.
  std::function<std::string(const std::string& stockNum)> MarkTip;
  // The extended-hours quote a US entry shows in the column "盘前/盘后", by its number: one of
  // the session New York is in (TExtendedQuotes::Shown); none, or nullptr: the cell is empty.
  std::function<const TExtendedQuote*(const std::string& stockNum)> Extended;
};

struct TQuoteRows {
  std::vector<TQuoteRow> Rows;
  // The totals of the holdings, one per currency of the shown entries with a holding, in the
  // order CNY, HKD, USD (also when the rows carry no total rows); each the sum of its rows'
  // figures that exist, nullopt when none has one, kOverflowFigure when a figure is one or the
  // sum does not fit.
  std::vector<TCurrencyTotal> Totals;
  // Per currency (by TCurrency): a shown entry with a holding in it shows a kept quote, so its
  // total is not today's latest.
  std::array<bool, kCurrencyCount> StaleTotals{};

  // The entry rows (the header and totals left out), in order.
  std::vector<const TQuoteRow*> Entries() const;
  bool TotalStale(TCurrency currency) const { return StaleTotals[static_cast<size_t>(currency)]; }
};

// The rows of the list: the header row when options.ShowHead, the entry rows in list order,
// then, when options.Money.TotalLines and an entry with a holding is shown, one total row per
// currency ("合计 CNY" in Money.TotalLabelColumn, today's and the total gain). The holding's
// cells are filled only for entries with a holding (a figure that cannot be had shows "--").
// A US entry with an extended-hours quote (options.Extended) shows it in Col_Extended.
// Colours (price, change in percent and change amount by the change's sign, today's gain by
// its sign, total gain and rate by the total gain's sign, the rate by its own while money is
// hidden, the extended-hours quote by its own change; masked and overflowing figures never)
// only outside Waiting.
TQuoteRows BuildQuoteRows(const TShowStockList& list, const TRowOptions& options);

// The rows as the window paints them: one "<br>"-joined text per column, each cell padded
// (one blank before it in the code, name and price columns, two in the others, one after).
TColumnTexts ColumnTextsOf(const std::vector<TQuoteRow>& rows);
// The line colours of each column; a column's list is empty when none of its lines is
// coloured (as a label wants).
TColumnColors ColumnColorsOf(const std::vector<TQuoteRow>& rows);
// One flag per row: whether it is drawn dimmed.
std::vector<bool> DimmedLinesOf(const std::vector<TQuoteRow>& rows);
// One tooltip per row (the marks' tips, "" for the others): the name column's line tips.
std::vector<std::string> RowTipsOf(const std::vector<TQuoteRow>& rows);

// The trace of the rows: one "ROW <n> <dimmed 0|1> <cell>|<cell>|..." line per row (each
// cell's text without blanks around it), "\n"-separated; empty for no rows. The cells of the
// day's figures follow only when a row has one (TRowOptions::DayFigures).
std::string RowTraceText(const std::vector<TQuoteRow>& rows);
