#include "quotes/MinuteLine.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

#include "quotes/QuoteText.h"
#include "rt/JsonUnit.h"
#include "rt/Market.h"
#include "rt/RTCurl.h"
#include "rt/RTText.h"

namespace {

using json_detail::Json;

// The layout of an answer, as peers' published parsers of the service read it:
//   {"code":0,"msg":"","data":{"sh600519":{
//      "data":{"data":["0930 1342.00 1234 165600000.00", ...],"date":"20241220"},
//      "qt":{"sh600519":["1","贵州茅台","600519","1350.00","1344.09", ...]}}}}
// - "code": 0 for an answer with data - a Python quote service's intraday reader
//   (data.get('code') != 0 means no data).
// - data.<code>.data.data: the minute lines "HHMM price cumulative-volume [cumulative-amount]"
//   in the exchange's wall-clock time - a TypeScript market-card parser (parseTencentMinutes:
//   "a list of 'HHMM price volume amount' strings"), a Swift TencentMinuteParser ("时刻 价格
//   累计成交量 [累计成交额]，时刻是交易所当地时间") and Python fetchers (fetch_minute: "行:
//   'HHMM 价 累计量 累计额'"); a Hong Kong day's lines run 0930-1608 with 1159 and 1300 beside
//   each other (a peer's measured notes of hk00700: 332 points).
// - data.<code>.data.date: the day, "YYYYMMDD" - the same TypeScript and Swift parsers.
// - data.<code>.qt.<code>[4]: the previous close - a Python intraday service
//   (pre_close = float(full_qt[4])) and an Emacs quote package ((nth 4 (... "qt" symbol)));
//   field 4 of the service's quote record is the previous close in the qt.gtimg.cn layout as
//   well (peers' parsers of the full record: "4 previous close").
constexpr size_t kPrevCloseField = 4;

const Json* Member(const Json& object, const std::string& key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<double> PositiveNumber(std::string_view text) {
  if (QuoteNumberText(text) == kNoQuoteNumber) return std::nullopt;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

// "0930 1342.00 1234 165600000.00": the time and the price; nullopt for anything else.
std::optional<TMinutePoint> MinutePoint(const Json& line) {
  if (!line.is_string()) return std::nullopt;
  const std::string& text = line.get_ref<const std::string&>();
  const std::string_view view = RTTrimView(text);
  const size_t gap = view.find(' ');
  if (gap != 4) return std::nullopt;
  int hm = 0;
  for (char c : view.substr(0, 4)) {
    if (c < '0' || c > '9') return std::nullopt;
    hm = hm * 10 + (c - '0');
  }
  if (hm / 100 > 23 || hm % 100 > 59) return std::nullopt;
  std::string_view rest = RTTrimView(view.substr(gap + 1));
  const std::optional<double> price = PositiveNumber(rest.substr(0, rest.find(' ')));
  if (!price) return std::nullopt;
  return TMinutePoint{hm, *price};
}

TMinuteLine Failed(std::string why) {
  TMinuteLine line;
  line.Error = std::move(why);
  return line;
}

}  // namespace

std::string MinuteRequestCode(const std::string& stockNum) {
  if (MarketOfStockNum(stockNum) == TMarket::US) return "";
  return stockNum;
}

TMinuteLine ParseMinuteAnswer(const std::string& text, const std::string& requestCode) {
  if (text.size() > MaxMinuteAnswerBytes)
    return Failed("answer larger than " + std::to_string(MaxMinuteAnswerBytes) + " bytes");
  Json answer;
  try {
    answer = TJsonUnit::Parse(text);
  } catch (const TJsonError& e) {
    return Failed(std::string("not a minute answer: ") + e.what());
  }
  if (const Json* code = Member(answer, "code");
      code != nullptr && code->is_number() && code->get<double>() != 0)
    return Failed("the service answered code " + code->dump());
  const Json* data = Member(answer, "data");
  const Json* entry = data != nullptr ? Member(*data, requestCode) : nullptr;
  const Json* day = entry != nullptr ? Member(*entry, "data") : nullptr;
  const Json* lines = day != nullptr ? Member(*day, "data") : nullptr;
  if (lines == nullptr || !lines->is_array()) return Failed("no minute lines for " + requestCode);

  TMinuteLine line;
  if (const Json* date = Member(*day, "date"); date != nullptr && date->is_string())
    line.Date = date->get<std::string>();
  const Json* qt = Member(*entry, "qt");
  const Json* record = qt != nullptr ? Member(*qt, requestCode) : nullptr;
  if (record != nullptr && record->is_array() && record->size() > kPrevCloseField &&
      (*record)[kPrevCloseField].is_string())
    line.PrevClose = PositiveNumber((*record)[kPrevCloseField].get<std::string>());
  for (const Json& row : *lines) {
    if (line.Points.size() == MaxMinutePoints)
      return Failed("more than " + std::to_string(MaxMinutePoints) + " minute lines");
    if (std::optional<TMinutePoint> p = MinutePoint(row)) line.Points.push_back(*p);
  }
  if (line.Points.empty()) return Failed("no well-formed minute line for " + requestCode);
  line.Ok = true;
  return line;
}

TMinuteLineSource::TMinuteLineSource(std::string BaseUrl, TLoaderFactory LoaderFactory)
    : FBaseUrl(RTBaseUrl(std::move(BaseUrl))), FLoaderFactory(std::move(LoaderFactory)) {
  if (!FLoaderFactory) {
    // The service needs no session: its own address stands as the loader's cookie page.
    const std::string home = FBaseUrl;
    FLoaderFactory = [home] { return std::make_unique<TCurlDocumentLoader>(home, BudgetMs); };
  }
}

TMinuteLineSource::~TMinuteLineSource() = default;

std::string TMinuteLineSource::RequestUrl(const std::string& stockNum) const {
  const std::string code = MinuteRequestCode(stockNum);
  return code.empty() ? "" : FBaseUrl + QueryPath + RTUrlPiece(code);
}

TMinuteLine TMinuteLineSource::Fetch(const std::string& stockNum) {
  const std::string url = RequestUrl(stockNum);
  if (url.empty()) return Failed("no minute line is asked for " + stockNum);
  try {
    if (!FLoader) FLoader = FLoaderFactory();
    if (!FLoader) return Failed("no document loader");
    // Shared with the handler: a completion that comes after the wait gave up finds it alive.
    struct TWait {
      std::mutex Lock;
      std::condition_variable Done;
      bool Completed = false;
    };
    auto wait = std::make_shared<TWait>();
    FLoader->SetOnComplete([wait] {
      std::lock_guard<std::mutex> guard(wait->Lock);
      wait->Completed = true;
      wait->Done.notify_all();
    });
    FLoader->Navigate(url);
    bool arrived = false;
    {
      std::unique_lock<std::mutex> guard(wait->Lock);
      arrived = wait->Done.wait_for(guard, std::chrono::milliseconds(BudgetMs + 500),
                                    [&] { return wait->Completed; });
    }
    if (!arrived) FLoader->Stop();
    if (!arrived) return Failed("no answer within " + std::to_string(BudgetMs) + " ms");
    return ParseMinuteAnswer(FLoader->BodyText(), MinuteRequestCode(stockNum));
  } catch (const std::exception& e) {
    return Failed(e.what());
  }
}
