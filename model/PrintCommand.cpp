#include "model/PrintCommand.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "db/DBConnection.h"
#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "model/Global.h"
#include "model/Holdings.h"
#include "model/MarketState.h"
#include "model/QuoteRow.h"
#include "model/QuoteView.h"
#include "model/ShowMode.h"
#include "model/WatchGroups.h"
#include "quotes/CurStockAPI.h"
#include "quotes/MinuteLine.h"
#include "quotes/QuoteText.h"
#include "quotes/StockInfo.h"
#include "rt/Clock.h"
#include "rt/MarketTime.h"
#include "rt/RTText.h"
#include "rt/Settings.h"

namespace {

constexpr const char* kEntrySeparator = " · ";
// The most characters of a source's own error text (a service's words among them) printed;
// it is cleaned as the window cleans a name, so no terminal escape of a service gets through.
constexpr size_t kMaxErrorDetailChars = 200;

const std::string& Cell(const TQuoteRow& row, TQuoteColumn column) {
  return row.Cells[static_cast<size_t>(column)].Text;
}

std::string EntryText(const TQuoteRow& row, bool code, bool name, bool price, bool change) {
  std::string s;
  auto add = [&s](const std::string& part) {
    if (part.empty()) return;
    if (!s.empty()) s += ' ';
    s += part;
  };
  if (code) add(Cell(row, Col_Code));
  if (name) add(Cell(row, Col_Name));
  if (price) add(Cell(row, Col_Price));
  if (change) add(Cell(row, Col_ZF));
  return s;
}

// The holding's parts of an entry as the display settings show them (with all, every part of
// a held entry): the change amount when its column is shown, then for a held entry "持仓
// <quantity>", "今日 <gain>", "持仓盈亏 <gain>" and "收益率 <rate>"; quantities and money as "****"
// while hidden.
// A figure the row has: a cell that is neither empty nor "--" (no figure to be had).
bool HasFigure(const TQuoteRow& row, TQuoteColumn column) {
  return !Cell(row, column).empty() && Cell(row, column) != kNoQuoteNumber;
}

std::string MoneyText(const TQuoteRow& row, const TShowMode& mode, bool all) {
  auto shown = [&](TQuoteColumn c) { return all || ColumnShown(mode, c); };
  std::string s;
  auto add = [&s](const std::string& part) { s += (s.empty() ? "" : " ") + part; };
  if (ColumnShown(mode, Col_Change) && HasFigure(row, Col_Change)) add(Cell(row, Col_Change));
  if (!row.Held) return s;
  if (shown(Col_Quantity)) add("持仓 " + Cell(row, Col_Quantity));
  if (shown(Col_TodayGain)) add("今日 " + Cell(row, Col_TodayGain));
  // The total gain's cell is empty without a cost, the rate's without a cost above 0.
  if (!Cell(row, Col_TotalGain).empty() && shown(Col_TotalGain))
    add("持仓盈亏 " + Cell(row, Col_TotalGain));
  if (HasFigure(row, Col_GainRate) && shown(Col_GainRate)) add("收益率 " + Cell(row, Col_GainRate));
  return s;
}

// The day's figures of an entry whose columns are shown: "成交量 1.91万手 换手率 0.15%".
std::string DayText(const TQuoteRow& row, const TShowMode& mode) {
  std::string s;
  for (TQuoteColumn c : {Col_Volume, Col_Amount, Col_Turnover, Col_Amplitude})
    if (ColumnShown(mode, c) && !Cell(row, c).empty())
      s += (s.empty() ? "" : " ") + ColumnHeaders()[c] + " " + Cell(row, c);
  return s;
}

// The rows the text views print: the entries with a quote, their names without the window's
// alert mark (with an A-share's limit mark), the money as the settings mask it, the day's
// figures while a column of them is shown.
TQuoteRows PrintRows(const TShowStockList& list, const THoldings* holdings, bool moneyHidden,
                     bool dayFigures = false) {
  TRowOptions options;
  options.AlertMarks = false;
  options.Money.Holdings = holdings;
  options.Money.Hidden = moneyHidden;
  options.DayFigures = dayFigures;
  return BuildQuoteRows(list, options);
}

std::string Joined(std::string a, const std::string& b) {
  if (b.empty()) return a;
  return a.empty() ? b : a + " " + b;
}

// New York's extended session at the instant unixMs, on its calendar.
TExtendedSession UsSessionAt(int64_t unixMs) {
  TMarketState state([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  const TLocalTime ny = MarketTime(TMarket::US, unixMs);
  return UsExtendedSessionAt(ny, state.IsClosedDay(TMarket::US, ny));
}

// The watch list and the display settings of the file, read without writing: an absent file
// gives what a first start shows (the default list and display).
void LoadReadOnly(const TGlobalOptions& options, TShowStockList& list, TShowMode& mode,
                  TWatchGroups& groups, THoldings& holdings) {
  const std::string path = TSQLiteDB::DefaultFilePath(options.DataDir);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    mode = TShowMode::Default();
    SetDefaultWatchList(list);
    groups.Assign({{0, kFirstGroupName}});
    return;
  }
  TDBConnection conn;
  conn.Params = {"DriverID=SQLite",
                 "Database=" + path,
                 "StringFormat=Unicode",
                 "BusyTimeout=30000",
                 "LockingMode=Normal",
                 "ReadOnly=True",
                 "Password=" + options.DbPassword};
  conn.Open();
  TSQLiteDB db(&conn);
  mode =
      TShowMode::FromStoredJson(db.GetSysConfigValueByKey(kShowModeKey, TShowMode::kDefaultJson));
  groups.Load(db, list);
  holdings.Read(db);
}

}  // namespace

std::string FormatPrintText(const TShowStockList& list, const TShowMode& mode,
                            const THoldings* holdings) {
  const bool code = mode.ShowCode == 1, name = mode.ShowName == 1, price = mode.ShowPrice == 1,
             change = mode.ShowZF == 1;
  const bool none = !code && !name && !price && !change;
  std::string line;
  const TQuoteRows rows = PrintRows(list, holdings, mode.HideMoney == 1, mode.AnyDayFigureShown());
  for (const TQuoteRow* row : rows.Entries()) {
    if (!line.empty()) line += kEntrySeparator;
    line += Joined(
        Joined(EntryText(*row, code, name || none, price, change), MoneyText(*row, mode, false)),
        DayText(*row, mode));
  }
  return line;
}

std::string QuoteLineText(const TQuoteRow& row) {
  return EntryText(row, true, true, true, true);
}

std::string FormatQuoteLines(const TShowStockList& list, size_t maxEntries) {
  std::string lines;
  size_t count = 0;
  const TQuoteRows rows = PrintRows(list, nullptr, false);
  for (const TQuoteRow* row : rows.Entries()) {
    if (count++ >= maxEntries) break;
    lines += (lines.empty() ? "" : "\n") + QuoteLineText(*row);
  }
  return lines;
}

std::string FormatPrintJson(const TShowStockList& list, const TShowMode& mode,
                            const THoldings* holdings, bool allClosed,
                            const TExtendedQuotes* extended, TExtendedSession session) {
  std::string tooltip;
  std::string cls;
  const TQuoteRows rows = PrintRows(list, holdings, mode.HideMoney == 1, mode.AnyDayFigureShown());
  for (const TQuoteRow* row : rows.Entries()) {
    if (!tooltip.empty()) tooltip += '\n';
    tooltip +=
        Joined(Joined(QuoteLineText(*row), MoneyText(*row, mode, true)), DayText(*row, mode));
    const TExtendedQuote* q =
        extended != nullptr ? extended->Shown(row->StockNum, session) : nullptr;
    if (q != nullptr) tooltip += " " + ExtendedQuoteText(*q);
    if (cls.empty()) {
      // The change in percent as shown ("-0.39%"): its number.
      const double v = std::strtod(Cell(*row, Col_ZF).c_str(), nullptr);
      cls = v > 0 ? "up" : v < 0 ? "down" : "flat";
    }
  }
  if (holdings != nullptr) {
    const std::vector<TCurrencyTotal>& totals = rows.Totals;
    for (const std::string& total : TotalLinesText(totals, mode.HideMoney == 1))
      tooltip += (tooltip.empty() ? "" : "\n") + total;
    // With holdings the class is the sign of today's total: of the first currency (CNY, HKD,
    // USD) that has one, as no exchange rate joins the currencies. Not while money is hidden:
    // a colour would tell the sign of the masked total.
    for (const TCurrencyTotal& t : totals) {
      // An overflow has no sign either.
      if (!t.TodayGain || IsOverflowFigure(t.TodayGain) || mode.HideMoney == 1) continue;
      cls = *t.TodayGain > 0 ? "up" : *t.TodayGain < 0 ? "down" : "flat";
      break;
    }
  }
  if (allClosed) cls = "closed";
  // Waybar reads text and tooltip as Pango markup.
  nlohmann::json j = {{"text", RTEscapeMarkup(FormatPrintText(list, mode, holdings))},
                      {"tooltip", RTEscapeMarkup(tooltip)},
                      {"class", cls.empty() ? "flat" : cls}};
  // Text from a service that is not valid UTF-8 is replaced, not a reason to fail.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool AllMarketsClosed(const TShowStockList& list, int64_t unixMs) {
  const TMarketFlags shown = MarketsShown(list);
  TMarketState state([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  for (int i = 0; i < kMarketCount; ++i) {
    if (!shown[i]) continue;
    const auto market = static_cast<TMarket>(i);
    if (state.Phase(market, MarketTime(market, unixMs)) == TMarketPhase::Trading) return false;
  }
  return true;
}

int RunPrintCommand(TPrintFormat format, const TGlobalOptions& options, std::string& out,
                    std::string& err, const std::string& group, const TPrintStep& step) {
  TShowStockList list;
  TShowMode mode = TShowMode::Default();
  TWatchGroups groups;
  if (step) step("配置文件被锁定或读取太慢");
  THoldings holdings;
  try {
    LoadReadOnly(options, list, mode, groups, holdings);
  } catch (const std::exception& e) {
    err = std::string("无法读取配置：") + e.what();
    return 1;
  }
  if (!group.empty()) {
    const TWatchGroup* g = groups.FindByName(group);
    if (g == nullptr) {
      err = "没有名为“" + group + "”的分组";
      return 1;
    }
    list.ShownGroup = g->Id;
  }
  bool visible = false;
  for (const auto& item : list.StockList) visible = visible || list.Shows(*item);
  if (!visible) {
    err = "自选列表中没有要显示的条目";
    return 1;
  }
  std::unique_ptr<TCurStockAPI> api = options.MakeCurStockAPI ? options.MakeCurStockAPI() : nullptr;
  if (!api) api = std::make_unique<TCurStockAPI>();
  if (step) step("行情服务没有及时应答");
  // The full records only while a column of the day's figures is shown, as the window asks.
  list.FullQuotes = mode.AnyDayFigureShown();
  api->ShowStockList(list, TimeShow);
  const TQuoteRows rows = PrintRows(list, &holdings, mode.HideMoney == 1);
  if (list.LastErrorCode != E_None || rows.Entries().empty()) {
    err = "行情获取失败：" + list.LastError();
    if (!list.LastErrorDetail().empty() && list.LastErrorDetail() != list.LastError())
      err += "（" + QuoteNameText(list.LastErrorDetail(), kMaxErrorDetailChars) + "）";
    return 1;
  }
  const int64_t now = TRTClock::Instance().UnixMs();
  if (format != TPrintFormat::Json) {
    out = FormatPrintText(list, mode, &holdings) + "\n";
    return 0;
  }
  TExtendedQuotes extended;
  const TExtendedSession session = UsSessionAt(now);
  if (session != TExtendedSession::None) {
    TMinuteLineSource source(TQuovixSettings::Current().TencentMinuteUrl);
    for (const TQuoteRow* row : rows.Entries()) {
      const TStockInfo* item = list.GetStockInfoItem(row->StockNum);
      if (item == nullptr || row->Market != TMarket::US) continue;
      const std::string request = MinuteRequestCode(item->StockNum, item->QuoteCode);
      if (request.empty()) continue;
      if (step) step("盘前盘后行情没有及时应答");
      const TMinuteLine line = source.Fetch(request);
      if (!line.Ok)
        std::fprintf(stderr, "quovix: no extended-hours quote of %s: %s\n", item->StockNum.c_str(),
                     line.Error.c_str());
      extended.Put(item->StockNum, line, 0);
    }
  }
  out = FormatPrintJson(list, mode, &holdings, AllMarketsClosed(list, now), &extended, session) +
        "\n";
  return 0;
}
