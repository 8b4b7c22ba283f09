/*
 * Walks the watch list once, turning each entry to be shown into a finished row of texts, colours
 * and marks while summing the gains of held entries per currency, then appends total rows from
 * those sums if asked to. The free functions after it only slice the finished rows, by column for
 * texts and colours, by line for dimming, tips and the trace. Index i means the same row in each
 * of their results, as long as they are given the same vector.
 */
#include "model/QuoteRow.h"

#include <algorithm>
#include <optional>

#include "model/DayFigures.h"
#include "model/ExtendedHours.h"
#include "model/FundRows.h"
#include "quotes/QuoteText.h"
#include "quotes/StockInfo.h"
#include "rt/RTText.h"

namespace {

// The padding of each column's cells: before the first line, before every further line.
struct TPad {
  const char* First;
  const char* Next;
};
// Indexed by TQuoteColumn, so the order must follow the enum. A new column needs its own pair
// here: a missing one would hold null pointers, which AddCell would pass to std::string.
constexpr TPad kPads[kColumnCount] = {{" ", " "},   {" ", " "},   {" ", " "},   {"  ", "  "},
                                      {"  ", "  "}, {"  ", "  "}, {"  ", "  "}, {"  ", "  "},
                                      {"  ", "  "}, {"  ", "  "}, {"  ", "  "}, {"  ", "  "},
                                      {"  ", "  "}, {"  ", "  "}};

constexpr TQuoteColumn kDayColumns[] = {Col_Volume, Col_Amount, Col_Turnover, Col_Amplitude};

// An empty text marks the first line, which works because even an empty cell leaves its padding
// behind. In the price column the cells "" and "9.5" give two blanks, then kColumnBreak, one
// blank, 9.5 and one blank, so a row without a text still takes up its line.
void AddCell(TColumnTexts& t, size_t column, const std::string& cell) {
  std::string& s = t[column];
  s += (s.empty() ? std::string(kPads[column].First)
                  : std::string(kColumnBreak) + kPads[column].Next) +
       cell + " ";
}

std::string MoneyCell(const std::optional<int64_t>& cents, bool hidden) {
  if (hidden) return kMaskedMoney;
  return cents ? FormatMoney(*cents) : kNoQuoteNumber;
}

bool Colours(int choice) {
  return choice == UpDown_RedUp || choice == UpDown_GreenUp;
}

// The colour of a money figure by its sign; none while money is hidden, so that a masked
// "****" tells nothing of its sign, nor for a figure that overflowed (it has no sign).
uint32_t MoneyColor(int choice, const std::optional<int64_t>& v, bool hidden) {
  if (!v || hidden || IsOverflowFigure(v)) return 0;
  // The cents become text only for the sake of their sign: -1250 gives "-1250" and counts as a
  // fall, while 0 has no digit above 0 and stays uncoloured.
  return UpDownColorFor(choice, std::to_string(*v));
}

void SetColor(TQuoteRow& row, TQuoteColumn column, uint32_t color) {
  row.Cells[static_cast<size_t>(column)].Color = color;
}

void SetText(TQuoteRow& row, TQuoteColumn column, std::string text) {
  row.Cells[static_cast<size_t>(column)].Text = std::move(text);
}

// The name cell of an entry: its alias or name, or only its alias when names are hidden.
std::string ShownName(const TStockInfo& item, const TMoneyView& money) {
  return money.NamesHidden && item.StockCustomName.empty() ? std::string() : item.DisplayName();
}

TQuoteRow EntryRow(const TStockInfo& item, const TRowMoney& r, const TRowOptions& o) {
  const TMoneyView& money = o.Money;
  TQuoteRow row;
  row.Kind = TRowKind::Entry;
  row.StockNum = item.StockNum;
  row.Market = item.Market();
  row.Currency = r.Currency;
  row.Quoted = item.GetResult;
  row.Stale = item.GetResult && item.Stale;
  row.Held = r.Holding != nullptr;
  row.Alert = !o.Waiting && item.AlertFiredToday;
  row.Dimmed = !o.Open[static_cast<size_t>(row.Market)] || row.Stale;
  if (row.Alert && o.MarkTip) row.Tip = o.MarkTip(item.StockNum);
  row.Limit = o.Waiting ? 0 : item.LimitState();

  SetText(row, Col_Code, item.RealStock6Num());
  const std::string limit = LimitMarkText(item);
  SetText(row, Col_Name,
          ShownName(item, money) + (row.Limit != 0 ? " " + limit : "") +
              (row.Alert && o.AlertMarks ? kAlertMark : ""));
  // BuildQuoteRows lets an entry without a quote through only while waiting, so this is false just
  // for a waiting entry that has none yet; its quote cells then show kNoQuoteNumber.
  const bool quote = !o.Waiting || item.GetResult;
  // A fund's net value with its date: never shown as a live price.
  SetText(row, Col_Price, quote ? PriceCellText(item) : kNoQuoteNumber);
  if (o.DayFigures) {
    SetText(row, Col_Volume, quote ? VolumeText(item) : kNoQuoteNumber);
    SetText(row, Col_Amount, quote ? AmountText(item) : kNoQuoteNumber);
    SetText(row, Col_Turnover, quote ? TurnoverText(item) : kNoQuoteNumber);
    SetText(row, Col_Amplitude, quote ? AmplitudeText(item) : kNoQuoteNumber);
  }
  SetText(row, Col_ZF, quote ? ChangePercentText(item.CurOver) : kNoQuoteNumber);
  const THolding* h = r.Holding;
  const bool hidden = money.Hidden;
  SetText(row, Col_Change, r.ChangeText.empty() ? kNoQuoteNumber : r.ChangeText);
  SetText(row, Col_Quantity, !h ? "" : hidden ? kMaskedMoney : FormatQuantity(h->Quantity));
  SetText(row, Col_TodayGain, h ? MoneyCell(r.TodayGain, hidden) : "");
  // A holding without a cost leaves this cell and the rate empty. A cost of 0 still gives a total
  // gain, but no rate, which is relative to the cost.
  SetText(row, Col_TotalGain, h && h->Cost ? MoneyCell(r.TotalGain, hidden) : "");
  SetText(row, Col_GainRate,
          h && h->Cost && *h->Cost > 0 ? (r.Rate ? FormatRate(*r.Rate) : kNoQuoteNumber) : "");
  // A price like the row's own, never masked; the session marks it.
  const TExtendedQuote* extended =
      row.Market == TMarket::US && o.Extended ? o.Extended(item.StockNum) : nullptr;
  if (extended != nullptr) SetText(row, Col_Extended, ExtendedCellText(*extended));

  if (o.Waiting || !Colours(o.UpDownChoice)) return row;
  const int choice = o.UpDownChoice;
  if (extended != nullptr)
    SetColor(row, Col_Extended, UpDownColorFor(choice, ExtendedCellChange(*extended)));
  const uint32_t change = UpDownColorFor(choice, item.CurOver);
  for (TQuoteColumn c : {Col_Price, Col_ZF, Col_Change}) SetColor(row, c, change);
  const uint32_t total = MoneyColor(choice, r.TotalGain, hidden);
  SetColor(row, Col_TodayGain, MoneyColor(choice, r.TodayGain, hidden));
  SetColor(row, Col_TotalGain, total);
  // The rate is shown also while money is hidden, and coloured by its own sign.
  const uint32_t rate =
      r.Rate && !IsOverflowFigure(r.Rate) ? UpDownColorFor(choice, std::to_string(*r.Rate)) : 0;
  // Visible money lends the rate the colour of the total gain, so the two cells match. While money
  // is hidden, total is 0 and would leave the readable rate uncoloured, hence its own sign.
  SetColor(row, Col_GainRate, hidden ? rate : total);
  return row;
}

TQuoteRow TotalRow(const TCurrencyTotal& total, bool stale, const TRowOptions& o) {
  const TMoneyView& money = o.Money;
  TQuoteRow row;
  row.Kind = TRowKind::Total;
  row.Currency = total.Currency;
  row.Market = MarketOfCurrency(total.Currency);
  row.Stale = stale;
  // A currency belongs to one market: its total is dimmed with that market, and while a held
  // row of it shows a kept quote.
  row.Dimmed = !o.Open[static_cast<size_t>(row.Market)] || stale;
  SetText(row, money.TotalLabelColumn,
          std::string(kTotalLabel) + " " + CurrencyCode(total.Currency));
  SetText(row, Col_TodayGain, MoneyCell(total.TodayGain, money.Hidden));
  SetText(row, Col_TotalGain, MoneyCell(total.TotalGain, money.Hidden));
  if (o.Waiting || !Colours(o.UpDownChoice)) return row;
  const uint32_t t = MoneyColor(o.UpDownChoice, total.TotalGain, money.Hidden);
  SetColor(row, Col_TodayGain, MoneyColor(o.UpDownChoice, total.TodayGain, money.Hidden));
  SetColor(row, Col_TotalGain, t);
  SetColor(row, Col_GainRate, t);
  return row;
}

}  // namespace

// Each entry passes three stages in order: the list's own Shows filter, the sums of its currency
// if it is held, then the choice whether it gets a row. Summing before that choice lets a holding
// without a row still count.
TQuoteRows BuildQuoteRows(const TShowStockList& list, const TRowOptions& o) {
  TQuoteRows out;
  if (o.ShowHead) {
    TQuoteRow head;
    head.Kind = TRowKind::Header;
    for (size_t c = 0; c < kColumnCount; ++c) head.Cells[c].Text = ColumnHeaders()[c];
    // The header follows the cells: a text left here would make RowTraceText print the day columns
    // although the entries have nothing in them.
    if (!o.DayFigures)
      for (TQuoteColumn c : kDayColumns) head.Cells[static_cast<size_t>(c)].Text.clear();
    head.Dimmed = std::find(o.Open.begin(), o.Open.end(), true) == o.Open.end();
    out.Rows.push_back(std::move(head));
  }
  const THoldings* holdings = o.Money.Holdings;
  std::array<std::optional<TCurrencyTotal>, kCurrencyCount> totals;
  // A missing figure leaves the sum as it is, and the first existing one starts it from 0:
  // nullopt, 500, nullopt, -200 ends at 300, while a currency with only missing figures stays
  // nullopt instead of becoming 0.
  auto add = [](std::optional<int64_t>& sum, const std::optional<int64_t>& v) {
    if (v) sum = AddFigures(sum.value_or(0), *v);
  };
  int shown = 0;
  for (const auto& item : list.StockList) {
    if (!list.Shows(*item)) continue;
    const THolding* h = holdings != nullptr ? holdings->Find(item->StockNum) : nullptr;
    const TRowMoney r = ComputeRowMoney(*item, h);
    // Every shown entry with a holding counts in its currency's total, a row or not.
    if (h != nullptr) {
      const auto currency = static_cast<size_t>(r.Currency);
      auto& t = totals[currency];
      if (!t) t = TCurrencyTotal{r.Currency, std::nullopt, std::nullopt};
      add(t->TodayGain, r.TodayGain);
      add(t->TotalGain, r.TotalGain);
      if (item->GetResult && item->Stale) out.StaleTotals[currency] = true;
    }
    // Waiting: the first MaxShowStockCount shown entries; else every shown one with a quote.
    if (o.Waiting ? shown++ >= MaxShowStockCount : !item->GetResult) continue;
    out.Rows.push_back(EntryRow(*item, r, o));
  }
  for (const auto& t : totals)
    if (t) out.Totals.push_back(*t);
  if (o.Money.TotalLines && holdings != nullptr)
    for (const TCurrencyTotal& t : out.Totals)
      out.Rows.push_back(TotalRow(t, out.TotalStale(t.Currency), o));
  return out;
}

// The pointers lead into Rows, so they must not be used after Rows grows, is reassigned or is
// destroyed with this object.
std::vector<const TQuoteRow*> TQuoteRows::Entries() const {
  std::vector<const TQuoteRow*> entries;
  for (const TQuoteRow& row : Rows)
    if (row.Kind == TRowKind::Entry) entries.push_back(&row);
  return entries;
}

TColumnTexts ColumnTextsOf(const std::vector<TQuoteRow>& rows) {
  TColumnTexts t;
  for (const TQuoteRow& row : rows)
    for (size_t c = 0; c < kColumnCount; ++c) AddCell(t, c, row.Cells[c].Text);
  return t;
}

TColumnColors ColumnColorsOf(const std::vector<TQuoteRow>& rows) {
  TColumnColors colors;
  for (size_t c = 0; c < kColumnCount; ++c) {
    std::vector<uint32_t>& column = colors[c];
    // Uncoloured lines are stored as 0, so that a colour's index in the list stays its row's
    // index.
    for (const TQuoteRow& row : rows) column.push_back(row.Cells[c].Color);
    // A column without a coloured line (code, name, quantity) has no list.
    if (std::all_of(column.begin(), column.end(), [](uint32_t color) { return color == 0; }))
      column.clear();
  }
  return colors;
}

std::vector<bool> DimmedLinesOf(const std::vector<TQuoteRow>& rows) {
  std::vector<bool> dimmed;
  dimmed.reserve(rows.size());
  for (const TQuoteRow& row : rows) dimmed.push_back(row.Dimmed);
  return dimmed;
}

std::vector<std::string> RowTipsOf(const std::vector<TQuoteRow>& rows) {
  std::vector<std::string> tips;
  tips.reserve(rows.size());
  for (const TQuoteRow& row : rows) tips.push_back(row.Tip);
  return tips;
}

std::string RowTraceText(const std::vector<TQuoteRow>& rows) {
  const bool day = std::any_of(rows.begin(), rows.end(), [](const TQuoteRow& row) {
    return std::any_of(std::begin(kDayColumns), std::end(kDayColumns), [&row](TQuoteColumn c) {
      return !row.Cells[static_cast<size_t>(c)].Text.empty();
    });
  });
  // Col_Volume is 10 and the day columns are the last four, so its value is also the count of
  // columns before them: 10 cells with 9 bars, against 14 with 13. This holds only while no other
  // column follows them.
  const size_t columns = day ? kColumnCount : static_cast<size_t>(Col_Volume);
  std::string text;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) text += '\n';
    text += "ROW " + std::to_string(i) + (rows[i].Dimmed ? " 1 " : " 0 ");
    for (size_t c = 0; c < columns; ++c) text += (c > 0 ? "|" : "") + RTTrim(rows[i].Cells[c].Text);
  }
  return text;
}
