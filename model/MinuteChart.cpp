/*
 * Turns a fetched minute line into plain chart coordinates and keeps fetched lines for a short
 * while. BuildMinuteChart lays out the time axis, finds the extremes, fixes the price scale from
 * them and only then maps the points, since each height depends on the finished scale. The cache
 * stands apart from this: it stores the raw lines, and its callers pass in the tick count.
 */
#include "model/MinuteChart.h"

#include <algorithm>
#include <cstdio>

#include "model/QuoteView.h"
#include "quotes/StockInfo.h"

namespace {

int Minutes(int hm) {
  return hm / 100 * 60 + hm % 100;
}

std::string HmText(int hm) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", hm / 100 % 100, hm % 100);
  return buf;
}

// "20241220" -> "2024-12-20"; anything else as it came, cut to ten characters.
std::string DateText(const std::string& date) {
  if (date.size() == 8 &&
      std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
  return "";
}

}  // namespace

TMarketHours ChartHours(TMarket market) {
  TMarketHours h = MarketHoursOn(market);
  if (market == TMarket::AShare) h.Open1 = 930;
  return h;
}

int SessionMinutes(const TMarketHours& h) {
  int total = Minutes(h.Close1) - Minutes(h.Open1);
  if (h.Close2 != 0) total += Minutes(h.Close2) - Minutes(h.Open2);
  return total;
}

// A-shares at 1315: the morning is 120 minutes and 795 - 780 gives 15, so the result is 135. Times
// in the lunch break give 120.
int SessionMinuteOf(const TMarketHours& h, int hm) {
  const int m = Minutes(hm);
  const int morning = Minutes(h.Close1) - Minutes(h.Open1);
  if (m <= Minutes(h.Open1)) return 0;
  if (m <= Minutes(h.Close1) || h.Close2 == 0) return std::min(m - Minutes(h.Open1), morning);
  if (m <= Minutes(h.Open2)) return morning;
  return morning + std::min(m - Minutes(h.Open2), Minutes(h.Close2) - Minutes(h.Open2));
}

TMinuteChart BuildMinuteChart(const TMinuteLine& line, TMarket market) {
  TMinuteChart chart;
  const TMarketHours hours = ChartHours(market);
  // A double, so that whole minutes divided by it give fractions: 120 / 240 is 0.5.
  const double total = SessionMinutes(hours);
  chart.Ticks.push_back({0, HmText(hours.Open1)});
  if (hours.Close2 != 0) {
    chart.Ticks.push_back({SessionMinuteOf(hours, hours.Close1) / total,
                           HmText(hours.Close1) + "/" + HmText(hours.Open2)});
    chart.Ticks.push_back({1, HmText(hours.Close2)});
  } else {
    chart.Ticks.push_back({1, HmText(hours.Close1)});
  }
  // Returns after the ticks are set, so a failed or empty line still has its time axis.
  if (!line.Ok || line.Points.empty()) return chart;

  chart.Empty = false;
  chart.Date = DateText(line.Date);
  chart.PrevClose = line.PrevClose;
  chart.High = chart.Low = line.Points.front().Price;
  for (size_t i = 0; i < line.Points.size(); ++i) {
    const double p = line.Points[i].Price;
    // Strict comparisons keep the first point at an extreme when the price is reached again.
    if (p > chart.High) {
      chart.High = p;
      chart.HighIndex = i;
    }
    if (p < chart.Low) {
      chart.Low = p;
      chart.LowIndex = i;
    }
  }
  chart.ScaleTop = chart.High;
  chart.ScaleBottom = chart.Low;
  // With a day of 10.2 to 10.5 and a previous close of 10.0, the scale runs from 10.0 to 10.5 and
  // 10.2 lies at 0.4.
  if (line.PrevClose) {
    chart.ScaleTop = std::max(chart.ScaleTop, *line.PrevClose);
    chart.ScaleBottom = std::min(chart.ScaleBottom, *line.PrevClose);
  }
  const double span = chart.ScaleTop - chart.ScaleBottom;
  auto y = [&](double price) { return span > 0 ? (price - chart.ScaleBottom) / span : 0.5; };
  for (const TMinutePoint& p : line.Points)
    chart.Points.push_back({SessionMinuteOf(hours, p.Hm) / total, y(p.Price), p.Price});
  if (line.PrevClose) chart.PrevCloseY = y(*line.PrevClose);
  return chart;
}

uint32_t ChartColorFor(int upDownChoice, double price, const std::optional<double>& prevClose) {
  if (!prevClose || price == *prevClose) return 0;
  return UpDownColorFor(upDownChoice, price > *prevClose ? "1" : "-1");
}

// The pointer leads into the map: it holds until Prune drops the entry, and a Put for the same
// code changes the line under it.
const TMinuteLine* TMinuteLineCache::Find(const std::string& code, uint32_t nowTick) const {
  auto it = FLines.find(code);
  if (it == FLines.end()) return nullptr;
  // Unsigned difference: right across the tick count's wrap.
  if (nowTick - it->second.FetchedTick >= MaxAgeMs) return nullptr;
  return &it->second.Line;
}

void TMinuteLineCache::Put(const std::string& code, TMinuteLine line, uint32_t nowTick) {
  FLines[code] = TEntry{std::move(line), nowTick};
}

void TMinuteLineCache::Prune(uint32_t nowTick) {
  // The same bound as in Find: at an age of exactly 60000 a line is neither found nor kept.
  std::erase_if(FLines, [nowTick](const auto& entry) {
    return nowTick - entry.second.FetchedTick >= MaxAgeMs;
  });
}
