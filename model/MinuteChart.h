// The day's chart of one security, shown beside the quote window while the pointer rests on
// its row: the minute prices placed on the session's time axis (the lunch break left out),
// scaled between the day's low and high and the previous close, with the high and the low
// marked. Plain numbers here; the widget (ui/MinuteChartView) only draws them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/MarketState.h"
#include "quotes/MinuteLine.h"
#include "rt/Market.h"

// The sessions the chart's time axis spans: the market's trading hours (MarketHoursOn), the
// A-shares from 09:30 (the opening auction has no minute lines): A-shares 09:30-11:30 and
// 13:00-15:00, Hong Kong 09:30-12:00 and 13:00-16:00, US 09:30-16:00.
TMarketHours ChartHours(TMarket market);
// The minutes the axis spans: 240, 330, 390.
int SessionMinutes(const TMarketHours& hours);
// Where the time hm (hours * 100 + minutes) lies on the axis, in minutes from the open: the
// lunch break and the time before the open and after the close fall on the nearest session
// edge (the morning's close and the afternoon's open share one place).
int SessionMinuteOf(const TMarketHours& hours, int hm);

// A label under the time axis at x (0..1): "09:30", "11:30/13:00", "15:00".
struct TChartTick {
  double X = 0;
  std::string Text;
};

struct TChartPoint {
  double X = 0;  // 0 at the open, 1 at the close
  double Y = 0;  // 0 at the bottom of the scale, 1 at its top
  double Price = 0;
};

struct TMinuteChart {
  bool Empty = true;  // nothing to draw: the chart says "暂无分时数据"
  std::string Date;   // the day of the line, "YYYY-MM-DD" (empty when the answer had none)
  std::vector<TChartPoint> Points;
  std::optional<double> PrevClose;
  double PrevCloseY = 0;  // where the previous close lies, when there is one
  double High = 0, Low = 0;
  size_t HighIndex = 0, LowIndex = 0;  // the first point at the high and at the low
  double ScaleTop = 0, ScaleBottom = 0;
  std::vector<TChartTick> Ticks;
  // A US security's extended-hours quote while its session lasts ("盘前 346.10 -1.00 -0.29%
  // (美东 04:13)", ExtendedQuoteText), else "".
  std::string Extended;
};

// The chart of a line of the market. The scale spans the low and the high of the day and the
// previous close; a flat day (all one price) sits in the middle.
TMinuteChart BuildMinuteChart(const TMinuteLine& line, TMarket market);

// The colour of a point at price against the previous close (0 for the normal colour), by the
// window's up/down colour choice (TUpDownColor); neutral when the choice is off or there is no
// previous close.
uint32_t ChartColorFor(int upDownChoice, double price, const std::optional<double>& prevClose);

// Minute lines per code, each kept for MaxAgeMs after it was fetched (failures too, so a
// broken service is not asked again within the minute). Ages are tick-count differences
// (TRTClock::TickCount), which wrap.
class TMinuteLineCache {
 public:
  static constexpr uint32_t MaxAgeMs = 60000;
  // The line of code fetched less than MaxAgeMs before nowTick, or nullptr.
  const TMinuteLine* Find(const std::string& code, uint32_t nowTick) const;
  void Put(const std::string& code, TMinuteLine line, uint32_t nowTick);
  // Drops the lines older than MaxAgeMs (the cache never grows past the codes of a minute).
  void Prune(uint32_t nowTick);
  size_t Size() const { return FLines.size(); }

 private:
  struct TEntry {
    TMinuteLine Line;
    uint32_t FetchedTick = 0;
  };
  std::map<std::string, TEntry> FLines;
};
