#include "model/PriceAlerts.h"

#include "model/MarketState.h"
#include "model/TradingCalendar.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/Decimal.h"
#include "model/QuoteView.h"
#include "quotes/StockInfo.h"
#include "rt/RTDate.h"
#include "rt/RTText.h"

namespace {

// The date of a fund's net value in the form of the fired days; empty without one.
std::string NavDay(const TStockInfo& item) {
  const std::string& d = item.NavDate;  // yyyy-MM-dd, as the quote source keeps it
  if (d.size() != 10) return "";
  TLocalTime t;
  t.Year = std::atoi(d.substr(0, 4).c_str());
  t.Month = std::atoi(d.substr(5, 2).c_str());
  t.Day = std::atoi(d.substr(8, 2).c_str());
  return TRTDate::GetCuryyyymmdd(t);
}

// A plain decimal number ("12", "-3.5", ".5"), nothing else: no exponent, no "inf" or "nan".
// Read with a point as the decimal mark, whatever the locale.
std::optional<double> ParseDecimal(const std::string& text) {
  if (text.empty() || text.find_first_not_of("-.0123456789") != std::string::npos)
    return std::nullopt;
  double v = 0;
  const char* end = text.data() + text.size();
  auto res = std::from_chars(text.data(), end, v, std::chars_format::fixed);
  if (res.ec != std::errc() || res.ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Decimals of a price text, at least 2: thresholds are shown to the price's precision.
int PriceDecimals(const std::string& price) {
  const size_t dot = price.find('.');
  const int d = dot == std::string::npos ? 0 : static_cast<int>(price.size() - dot - 1);
  return std::max(2, std::min(d, 4));
}

// Which field of the dialog a text is read for.
enum class TAlertField { Upper, Lower, Change };

// One field of the dialog: empty is no threshold; otherwise a number above 0, for a price
// field also a percentage of the current price in the field's direction.
std::string ParseField(const std::string& text, TAlertField field, const std::string& price,
                       std::optional<double>& out) {
  const char* what = field == TAlertField::Upper   ? "上限价格"
                     : field == TAlertField::Lower ? "下限价格"
                                                   : "涨跌幅";
  std::string t = PlainNumberText(text);
  out.reset();
  if (t.empty()) return "";
  const bool percent = t.back() == '%';
  if (percent) t = RTTrim(t.substr(0, t.size() - 1));
  // A plus sign only where it says a direction: before a percentage.
  if (percent && !t.empty() && t[0] == '+') t.erase(0, 1);
  std::optional<double> v = ParseDecimal(t);
  if (!v) return std::string(what) + "不是有效的数字";
  if (percent && field == TAlertField::Lower) v = std::fabs(*v);
  if (*v <= 0) {
    if (percent && field == TAlertField::Upper) return "上限价格的百分比须为正（高于当前价）";
    return std::string(what) + "必须大于0";
  }
  if (percent && field != TAlertField::Change) {
    const std::optional<double> now = ParseDecimal(price);
    if (!now || *now <= 0) return std::string("没有当前价，") + what + "不能按百分比填写";
    const double factor = field == TAlertField::Upper ? 1 + *v / 100 : 1 - *v / 100;
    const double scale = std::pow(10.0, PriceDecimals(price));
    v = std::round(*now * factor * scale) / scale;
    if (*v <= 0) return std::string(what) + "必须大于0";
  }
  out = v;
  return "";
}

// v with the given decimals, a point as the decimal mark whatever the locale.
std::string Fixed(double v, int decimals) {
  char buf[400];  // the largest double has 309 digits before the point
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string();
}

const char* KindText(TAlertKind kind, double pct) {
  switch (kind) {
    case TAlertKind::Upper:
      return "突破上限 ";
    case TAlertKind::Lower:
      return "跌破下限 ";
    case TAlertKind::Change:
      break;
  }
  return pct < 0 ? "跌幅达到 " : "涨幅达到 ";
}

bool FiredOnDay(const TPriceAlert& a, const std::string& day) {
  for (const std::string& d : a.FiredOn)
    if (d == day) return true;
  return false;
}

}  // namespace

std::string ParsePriceAlertInput(const std::string& upper, const std::string& lower,
                                 const std::string& changePct, TPriceAlert& alert,
                                 const std::string& currentPrice) {
  std::optional<double> u, l, c;
  for (const std::string& reason : {ParseField(upper, TAlertField::Upper, currentPrice, u),
                                    ParseField(lower, TAlertField::Lower, currentPrice, l),
                                    ParseField(changePct, TAlertField::Change, currentPrice, c)})
    if (!reason.empty()) return reason;
  if (u && l && *u < *l) return "上限价格不能低于下限价格";
  alert.Upper = u;
  alert.Lower = l;
  alert.ChangePct = c;
  return "";
}

std::string FormatAlertThreshold(const std::optional<double>& value) {
  if (!value) return "";
  // The shortest decimal text that reads back as the same double, independent of the locale
  // (the largest double has 309 digits before the point, the smallest 324 decimals).
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, *value, std::chars_format::fixed);
  return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string();
}

bool AlertsMayFire(TMarket market, const TLocalTime& t) {
  const TTradingCalendar& calendar = TTradingCalendar::Builtin(market);
  if (calendar.IsClosedDay(t)) return false;
  return InRefreshHours(MarketHoursOn(market, calendar.EarlyCloseHm(t.Year, t.Month, t.Day)),
                        t.Hour * 100 + t.Min, true);
}

void TPriceAlerts::Load(TSQLiteDB& db) {
  std::map<std::string, TPriceAlert> loaded;
  for (TPriceAlert& a : LoadPriceAlerts(db)) {
    std::string key = a.StockNum;
    loaded.emplace(std::move(key), std::move(a));
  }
  FAlerts = std::move(loaded);
}

void TPriceAlerts::Set(TSQLiteDB& db, TPriceAlert alert) {
  if (const TPriceAlert* old = Find(alert.StockNum)) {
    for (int k = 0; k < kAlertKindCount; ++k) {
      const auto kind = static_cast<TAlertKind>(k);
      alert.Fired(kind) =
          alert.Threshold(kind) == old->Threshold(kind) ? old->Fired(kind) : std::string();
    }
  } else {
    for (std::string& d : alert.FiredOn) d.clear();
  }
  SavePriceAlert(db, alert);
  if (alert.IsEmpty()) {
    FAlerts.erase(alert.StockNum);
  } else {
    std::string key = alert.StockNum;
    FAlerts.insert_or_assign(std::move(key), std::move(alert));
  }
}

const TPriceAlert* TPriceAlerts::Find(const std::string& stockNum) const {
  auto it = FAlerts.find(stockNum);
  return it == FAlerts.end() ? nullptr : &it->second;
}

std::vector<TAlertEvent> TPriceAlerts::Evaluate(TShowStockList& list, int64_t unixMs,
                                                const TMarketFlags& closedByQuotes) {
  std::vector<TAlertEvent> events;
  for (const auto& item : list.StockList) {
    const TMarket market = MarketOfStockNum(item->StockNum);
    const TLocalTime now = MarketTime(market, unixMs);
    // A fund's net value comes once a trading day, published after the sessions: its alert
    // judges each value once, on the value's own date, whenever a refresh brings it.
    const bool fund = item->IsFund();
    const std::string today = fund ? NavDay(*item) : TRTDate::GetCuryyyymmdd(now);
    const bool mayFire =
        list.LastErrorCode == E_None &&
        (fund ? !today.empty()
              : AlertsMayFire(market, now) && !closedByQuotes[static_cast<size_t>(market)]);
    auto it = FAlerts.find(item->StockNum);
    if (it == FAlerts.end()) {
      item->AlertFiredToday = false;
      continue;
    }
    TPriceAlert& alert = it->second;
    const std::optional<double> price = ParseDecimal(item->CurPrice);
    if (mayFire && item->GetResult && !item->Stale && !item->NoTrade && price && *price > 0) {
      const std::optional<double> pct = ParseDecimal(item->CurOver);
      TAlertEvent event;
      std::string reasons;
      auto fire = [&](TAlertKind kind, const std::string& what) {
        if (alert.Fired(kind) == today) return;
        alert.Fired(kind) = today;
        event.Kinds.push_back(kind);
        reasons += (reasons.empty() ? "" : "，") + what;
      };
      if (alert.Upper && *price >= *alert.Upper)
        fire(TAlertKind::Upper,
             KindText(TAlertKind::Upper, 0) + Fixed(*alert.Upper, PriceDecimals(item->CurPrice)));
      if (alert.Lower && *price <= *alert.Lower)
        fire(TAlertKind::Lower,
             KindText(TAlertKind::Lower, 0) + Fixed(*alert.Lower, PriceDecimals(item->CurPrice)));
      if (alert.ChangePct && pct && std::fabs(*pct) >= *alert.ChangePct)
        fire(TAlertKind::Change,
             KindText(TAlertKind::Change, *pct) + Fixed(std::fabs(*pct), 2) + "%");
      if (!event.Kinds.empty()) {
        event.StockNum = item->StockNum;
        event.Text = item->DisplayName() + " " + item->CurPrice + " " + reasons;
        events.push_back(std::move(event));
      }
    }
    item->AlertFiredToday = FiredOnDay(alert, today);
  }
  return events;
}

void TPriceAlerts::SaveFired(TSQLiteDB& db, const std::vector<TAlertEvent>& events) const {
  for (const TAlertEvent& e : events)
    if (const TPriceAlert* a = Find(e.StockNum)) SavePriceAlert(db, *a);
}
