/*
 * Turns a security's daily bars into chart positions between 0 and 1 and keeps fetched lines in a
 * cache. BuildKLineChart first settles the price and volume scales over the shown bars and the
 * cost, and only then places candles, averages and the cost level on them. Put stamps a line with
 * its market's day; Find and Prune both judge it by Fresh, so a stale line is passed over even
 * before it is removed.
 */
#include "model/KLineChart.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "rt/Market.h"
#include "rt/MarketTime.h"

TKLineChart BuildKLineChart(const TKLine& k, std::optional<double> cost, bool moneyHidden) {
  TKLineChart chart;
  if (!k.Ok || k.Bars.empty()) return chart;
  const size_t n = std::min<size_t>(k.Bars.size(), KLineDays);
  const size_t first = k.Bars.size() - n;
  chart.Empty = false;
  chart.FirstDate = k.Bars[first].Date;
  chart.LastDate = k.Bars.back().Date;
  chart.LastClose = k.Bars.back().Close;
  chart.ScaleTop = k.Bars[first].High;
  chart.ScaleBottom = k.Bars[first].Low;
  for (size_t i = first; i < k.Bars.size(); ++i) {
    chart.ScaleTop = std::max(chart.ScaleTop, k.Bars[i].High);
    chart.ScaleBottom = std::min(chart.ScaleBottom, k.Bars[i].Low);
    chart.MaxVolume = std::max(chart.MaxVolume, k.Bars[i].Volume);
  }
  if (cost && *cost > 0 && !moneyHidden) {
    chart.Cost = cost;
    chart.ScaleTop = std::max(chart.ScaleTop, *cost);
    chart.ScaleBottom = std::min(chart.ScaleBottom, *cost);
  }
  // The scale must be final here, because y divides by its span. Averages take in closes from
  // before the shown bars and can lie outside it, so y clamps them to the edge.
  const double span = chart.ScaleTop - chart.ScaleBottom;
  auto y = [&](double price) {
    return span > 0 ? std::clamp((price - chart.ScaleBottom) / span, 0.0, 1.0) : 0.5;
  };
  // Needs i at or above first, as the difference is unsigned. With 4 bars the middles are 0.125,
  // 0.375, 0.625 and 0.875.
  auto x = [&](size_t i) {
    return (static_cast<double>(i - first) + 0.5) / static_cast<double>(n);
  };
  for (size_t i = first; i < k.Bars.size(); ++i) {
    const TDayBar& b = k.Bars[i];
    TCandle c;
    c.X = x(i);
    c.OpenY = y(b.Open);
    c.CloseY = y(b.Close);
    c.HighY = y(b.High);
    c.LowY = y(b.Low);
    c.VolumeH = chart.MaxVolume > 0 ? b.Volume / chart.MaxVolume : 0;
    c.Direction = b.Close > b.Open ? 1 : b.Close < b.Open ? -1 : 0;
    chart.Candles.push_back(c);
  }
  for (size_t a = 0; a < kAverageDays.size(); ++a) {
    const auto days = static_cast<size_t>(kAverageDays[a]);
    chart.Averages[a].Days = kAverageDays[a];
    double sum = 0;
    // The running sum starts at the oldest bar so that the first candle can already have an
    // average. For 5 days, i = 4 gives the first point, and at i = 5 bar 0 leaves the sum.
    for (size_t i = 0; i < k.Bars.size(); ++i) {
      sum += k.Bars[i].Close;
      if (i >= days) sum -= k.Bars[i - days].Close;
      if (i + 1 < days || i < first) continue;
      const double average = sum / static_cast<double>(days);
      chart.Averages[a].Points.push_back({x(i), y(average), average});
    }
  }
  if (chart.Cost) chart.CostY = y(*chart.Cost);
  return chart;
}

std::optional<double> CostPrice(const std::optional<int64_t>& cost) {
  if (!cost || *cost <= 0) return std::nullopt;
  return static_cast<double>(*cost) / 10000.0;
}

TKLineCache::TKLineCache(TDayOf dayOf) : FDayOf(std::move(dayOf)) {
  if (!FDayOf)
    FDayOf = [](const std::string& code) {
      return DayText(MarketTime(MarketOfStockNum(code), TRTClock::Instance().UnixMs()));
    };
}

bool TKLineCache::Fresh(const std::string& code, const TEntry& entry, uint32_t nowTick) const {
  if (entry.Day != FDayOf(code)) return false;
  // Unsigned difference: right across the tick count's wrap.
  return entry.Line.Ok || nowTick - entry.FetchedTick < FailureAgeMs;
}

// The pointer keeps its line until Put replaces it or Prune drops it.
const TKLine* TKLineCache::Find(const std::string& code, uint32_t nowTick) const {
  auto it = FLines.find(code);
  if (it == FLines.end() || !Fresh(code, it->second, nowTick)) return nullptr;
  return &it->second.Line;
}

void TKLineCache::Put(const std::string& code, TKLine line, uint32_t nowTick) {
  FLines[code] = TEntry{std::move(line), FDayOf(code), nowTick};
}

void TKLineCache::Prune(uint32_t nowTick) {
  std::erase_if(FLines,
                [&](const auto& entry) { return !Fresh(entry.first, entry.second, nowTick); });
}

std::string DayText(const TLocalTime& t) {
  char buf[16];
  // The remainders bound each field, so the text fits the 16 bytes.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.Year % 10000, t.Month % 100, t.Day % 100);
  return buf;
}
