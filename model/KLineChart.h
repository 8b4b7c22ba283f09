// The daily K-line of one security, the chart window's second page (日K): the last trading
// days as candles scaled between their lowest low and highest high, the 5-, 10- and 20-day
// averages of the close, the volume of each day as a bar under them, and for an entry with a
// holding its cost price as a level of its own (成本), hidden under the money mask. Plain
// numbers here; the widget (ui/KLineView) only draws them. The K-lines are kept for the
// market's day (TKLineCache).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/MinuteChart.h"
#include "quotes/KLine.h"
#include "rt/Clock.h"

// One day's candle: X the middle of its slot (0..1 left to right), the prices' heights on
// the price scale (0 bottom, 1 top), VolumeH the bar's height on the volume scale (0..1).
struct TCandle {
  double X = 0;
  double OpenY = 0, CloseY = 0, HighY = 0, LowY = 0;
  double VolumeH = 0;
  int Direction = 0;  // 1 closed above its open, -1 below it, 0 at it
};

// A moving average of Days closes, one point per day from the Days-th on.
struct TAverageLine {
  int Days = 0;
  std::vector<TChartPoint> Points;
};

inline constexpr std::array<int, 3> kAverageDays{5, 10, 20};

struct TKLineChart {
  bool Empty = true;  // nothing to draw: the view says "暂无日K数据"
  std::vector<TCandle> Candles;
  std::array<TAverageLine, kAverageDays.size()> Averages;
  double ScaleTop = 0, ScaleBottom = 0;
  double MaxVolume = 0;
  std::string FirstDate, LastDate;  // of the candles shown
  std::optional<double> Cost;       // the holding's cost, unless hidden
  double CostY = 0;
  double LastClose = 0;
};

// The chart of the last KLineDays bars of k (the averages reckoned over all its bars). cost:
// the holding's cost price; with moneyHidden it is left out (and not part of the scale). The
// scale spans the lows, the highs and the cost; a flat range sits in the middle.
TKLineChart BuildKLineChart(const TKLine& k, std::optional<double> cost, bool moneyHidden);

// The holding's cost price of an entry in price units, when it has one (10^-4 units stored).
std::optional<double> CostPrice(const std::optional<int64_t>& cost);

// K-lines per request code, kept for the market's day: a line fetched on a day of the
// market's clock is used until that day ends there (the last bar, the day in progress, is
// the minute line's business meanwhile). A failed fetch is kept for FailureAgeMs only. The
// day of a code comes from dayOf (by default its market's date now, DayText of MarketTime).
class TKLineCache {
 public:
  static constexpr uint32_t FailureAgeMs = 60000;
  using TDayOf = std::function<std::string(const std::string& code)>;

  explicit TKLineCache(TDayOf dayOf = {});
  const TKLine* Find(const std::string& code, uint32_t nowTick) const;
  void Put(const std::string& code, TKLine line, uint32_t nowTick);
  // Drops the lines of past days and the failures past their age.
  void Prune(uint32_t nowTick);
  size_t Size() const { return FLines.size(); }

 private:
  struct TEntry {
    TKLine Line;
    std::string Day;
    uint32_t FetchedTick = 0;
  };
  bool Fresh(const std::string& code, const TEntry& entry, uint32_t nowTick) const;
  TDayOf FDayOf;
  std::map<std::string, TEntry> FLines;
};

// "YYYY-MM-DD" of a wall-clock time.
std::string DayText(const TLocalTime& t);
