#include "quotes/KLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "quotes/MinuteLine.h"
#include "quotes/MinuteServiceAnswer.h"
#include "rt/JsonUnit.h"
#include "rt/RTCurl.h"

namespace {

using json_detail::Json;

// The layout of an answer, as peers' published parsers and captures of the service give it:
//   {"code":0,"msg":"","data":{"usAAPL.OQ":{"qfqday":[
//      ["2025-03-27","220.24","222.69","223.82","219.42","37094774.00"], ...,
//      ["2025-05-12","210.15","209.97","210.45","205.94","63775814.00",{"FHcontent":...}]],
//      "qt":{...}}}}
// - "code": 0 for an answer with data - go-stock (ArvinLovegood/go-stock,
//   backend/data/stock_data_api.go, GetCommonKLineData and GetHK_KLineData: code != 0
//   returns nothing);
// - data.<code>.qfqday, or data.<code>.day when the answer has that one (go-stock reads "day"
//   over "qfqday" when both are there; a capture of usAAPL.OQ's one-day K-line carries only
//   "day": orzzzl/tuantuan-stock, test/fixtures/provider_v2/tencent_kline_day1_postmarket.json);
// - a row: [0] the date, [1] open, [2] close, [3] high, [4] low, [5] volume, all text - go-stock
//   (Day vv[0], Open vv[1], Close vv[2], High vv[3], Low vv[4], Volume vv[5]) and the capture
//   orzzzl/tuantuan-stock test/fixtures/provider_v2/tencent_kline_day.json, whose rows of a
//   dividend day carry a seventh element, an object about the dividend (not read).
constexpr size_t kDate = 0, kOpen = 1, kClose = 2, kHigh = 3, kLow = 4, kVolume = 5;

std::optional<double> NumberText(const Json& v) {
  if (!v.is_string()) return std::nullopt;
  const std::string& text = v.get_ref<const std::string&>();
  double value = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

bool IsDate(const std::string& d) {
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (d[i] < '0' || d[i] > '9') return false;
  return true;
}

std::optional<TDayBar> Bar(const Json& row) {
  if (!row.is_array() || row.size() <= kVolume || !row[kDate].is_string()) return std::nullopt;
  TDayBar bar;
  bar.Date = row[kDate].get<std::string>();
  if (!IsDate(bar.Date)) return std::nullopt;
  const auto open = NumberText(row[kOpen]), close = NumberText(row[kClose]),
             high = NumberText(row[kHigh]), low = NumberText(row[kLow]),
             volume = NumberText(row[kVolume]);
  if (!open || !close || !high || !low || !volume) return std::nullopt;
  if (*open <= 0 || *close <= 0 || *low <= 0 || *volume < 0) return std::nullopt;
  if (*high < std::max(*open, *close) || *low > std::min(*open, *close)) return std::nullopt;
  bar.Open = *open;
  bar.Close = *close;
  bar.High = *high;
  bar.Low = *low;
  bar.Volume = *volume;
  return bar;
}

TKLine Failed(std::string why) {
  TKLine line;
  line.Error = std::move(why);
  return line;
}

}  // namespace

std::string KLineQuery(const std::string& requestCode, int days) {
  return "/appstock/app/fqkline/get?param=" + RTUrlPiece(requestCode) + ",day,,," +
         std::to_string(days) + ",qfq";
}

TKLine ParseKLineAnswer(const std::string& text, const std::string& requestCode) {
  Json answer;
  std::string why;
  const Json* entry = MinuteServiceEntry(text, requestCode, "K-line", answer, why);
  if (!why.empty()) return Failed(std::move(why));
  const Json* rows = entry != nullptr ? JsonMember(*entry, "day") : nullptr;
  if (rows == nullptr && entry != nullptr) rows = JsonMember(*entry, "qfqday");
  if (rows == nullptr || !rows->is_array()) return Failed("no day rows for " + requestCode);
  if (rows->size() > MaxKLineBars)
    return Failed("more than " + std::to_string(MaxKLineBars) + " day rows");
  TKLine line;
  for (const Json& row : *rows) {
    std::optional<TDayBar> bar = Bar(row);
    // "YYYY-MM-DD" compares as text in the order of the days.
    if (!bar || (!line.Bars.empty() && bar->Date <= line.Bars.back().Date)) continue;
    line.Bars.push_back(std::move(*bar));
  }
  if (line.Bars.empty()) return Failed("no well-formed day row for " + requestCode);
  line.Ok = true;
  return line;
}
