#include "quotes/MinuteLine.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

#include "quotes/KLine.h"
#include "quotes/MinuteServiceAnswer.h"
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
// The US form ("/appstock/app/UsMinute/query?code=usAAPL.OQ") has the same layout under the
// exchange-qualified code, with two differences:
//   {"code":0,"msg":"","data":{"usAAPL.OQ":{
//      "data":{"data":["0930 343.61 306218", ...,"1600 347.10 39984395"],"date":"20261027"},
//      "qt":{"usAAPL.OQ":["delay","苹果","AAPL.OQ","347.10","343.91", ...], ...},
//      "pandata":{"last":"346.10","volume":"51730","pct":"-0.29","netchange":"-1.00",
//                 "time":"2026-10-28 04:13:52","tag":"before","season":"EDT"}}}}
// - the lines are "HHMM price cumulative-volume" without an amount, 0930-1600 New York time
//   (391 one-minute lines), the last session kept over the weekend - go-stock
//   (ArvinLovegood/go-stock, backend/data/stock_data_api.go, GetStockMinutePriceData: the
//   UsMinute address for "us" codes, the amount read only when a line has a fourth column)
//   and the probes of July 2026 in orzzzl/tuantuan-stock
//   (tasks/v0.3/27-extended-hours-chart-data.md);
// - pandata: the latest extended-hours quote only, not a series - the same probes ("pandata
//   block is only the LATEST ext quote (last/pct/netchange/volume/time/tag/season)"); its
//   values as the published captures give them: "tag":"before" in a pre-market capture
//   (YcZzy/gold, tests/fixtures/markets/charts-raw-tencent-us-minute.json, time
//   "2026-10-28 04:13:52") and "tag":"after" in an after-hours one (orzzzl/tuantuan-stock,
//   test/fixtures/provider_v2/tencent_kline_day1_postmarket.json, time
//   "2026-07-08 16:15:28"); "last" the price, "netchange" the change against the regular
//   close and "pct" it in percent (346.10 - 347.10 = -1.00 = -0.29 %), "time" New York time.
// field 4 of the US quote record is the previous close as well (the capture above: 347.10
// price, 343.91 previous close, field 31 the change 3.19).
constexpr size_t kPrevCloseField = 4;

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

// The pandata block: a quote of a known session with a positive price, else nullopt.
std::optional<TExtendedQuote> ExtendedQuote(const Json* block) {
  if (block == nullptr || !block->is_object()) return std::nullopt;
  auto text = [&](const char* key) -> std::string {
    const Json* v = JsonMember(*block, key);
    return v != nullptr && v->is_string() ? v->get<std::string>() : "";
  };
  TExtendedQuote q;
  const std::string tag = text("tag");
  if (tag == "before")
    q.Session = TExtendedSession::PreMarket;
  else if (tag == "after")
    q.Session = TExtendedSession::AfterHours;
  else
    return std::nullopt;
  const std::optional<double> last = PositiveNumber(text("last"));
  if (!last) return std::nullopt;
  q.Last = *last;
  q.Change = QuoteNumberText(text("netchange"));
  q.ChangePct = QuoteNumberText(text("pct"));
  // "2026-10-28 04:13:52": digits, '-', ':' and one space, nothing else.
  const std::string time = text("time");
  const bool timeOk = time.size() == 19 && std::all_of(time.begin(), time.end(), [](char c) {
                        return (c >= '0' && c <= '9') || c == '-' || c == ':' || c == ' ';
                      });
  q.Time = timeOk ? time : "";
  return q;
}

bool IsSuffixLetters(std::string_view text) {
  return !text.empty() && text.size() <= 4 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

TMinuteLine Failed(std::string why) {
  TMinuteLine line;
  line.Error = std::move(why);
  return line;
}

}  // namespace

const Json* JsonMember(const Json& object, const std::string& key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const Json* MinuteServiceEntry(const std::string& text, const std::string& requestCode,
                               const std::string& what, Json& answer, std::string& why) {
  if (text.size() > MaxMinuteAnswerBytes) {
    why = "answer larger than " + std::to_string(MaxMinuteAnswerBytes) + " bytes";
    return nullptr;
  }
  try {
    answer = TJsonUnit::Parse(text);
  } catch (const TJsonError& e) {
    why = "not a " + what + " answer: " + e.what();
    return nullptr;
  }
  if (const Json* code = JsonMember(answer, "code");
      code != nullptr && code->is_number() && code->get<double>() != 0) {
    why = "the service answered code " + code->dump();
    return nullptr;
  }
  const Json* data = JsonMember(answer, "data");
  return data != nullptr ? JsonMember(*data, requestCode) : nullptr;
}

std::string MinuteRequestCode(const std::string& stockNum, const std::string& quoteCode) {
  // A fund has one net value a day: no minutes.
  if (IsFundStockNum(stockNum)) return "";
  if (MarketOfStockNum(stockNum) != TMarket::US) return stockNum;
  const std::string ticker = stockNum.substr(2);
  if (ticker.empty() || quoteCode.size() <= ticker.size() + 1 ||
      quoteCode.compare(0, ticker.size(), ticker) != 0 || quoteCode[ticker.size()] != '.')
    return "";
  if (!IsSuffixLetters(std::string_view(quoteCode).substr(ticker.size() + 1))) return "";
  return "us" + quoteCode;
}

bool IsMinuteRequestCode(const std::string& requestCode) {
  if (requestCode.size() < 3) return false;
  if (MarketOfStockNum(requestCode) != TMarket::US) return true;
  const std::string_view code = std::string_view(requestCode).substr(2);
  const size_t dot = code.rfind('.');
  return dot != std::string_view::npos && dot > 0 && code[0] != '.' &&
         IsSuffixLetters(code.substr(dot + 1));
}

TMinuteLine ParseMinuteAnswer(const std::string& text, const std::string& requestCode) {
  Json answer;
  std::string why;
  const Json* entry = MinuteServiceEntry(text, requestCode, "minute", answer, why);
  if (!why.empty()) return Failed(std::move(why));
  const Json* day = entry != nullptr ? JsonMember(*entry, "data") : nullptr;
  const Json* lines = day != nullptr ? JsonMember(*day, "data") : nullptr;
  if (lines == nullptr || !lines->is_array()) return Failed("no minute lines for " + requestCode);

  TMinuteLine line;
  if (const Json* date = JsonMember(*day, "date"); date != nullptr && date->is_string())
    line.Date = date->get<std::string>();
  const Json* qt = JsonMember(*entry, "qt");
  const Json* record = qt != nullptr ? JsonMember(*qt, requestCode) : nullptr;
  if (record != nullptr && record->is_array() && record->size() > kPrevCloseField &&
      (*record)[kPrevCloseField].is_string())
    line.PrevClose = PositiveNumber((*record)[kPrevCloseField].get<std::string>());
  for (const Json& row : *lines) {
    if (line.Points.size() == MaxMinutePoints)
      return Failed("more than " + std::to_string(MaxMinutePoints) + " minute lines");
    if (std::optional<TMinutePoint> p = MinutePoint(row)) line.Points.push_back(*p);
  }
  if (line.Points.empty()) return Failed("no well-formed minute line for " + requestCode);
  if (MarketOfStockNum(requestCode) == TMarket::US)
    line.Extended = ExtendedQuote(JsonMember(*entry, "pandata"));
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

std::string TMinuteLineSource::RequestUrl(const std::string& requestCode) const {
  if (!IsMinuteRequestCode(requestCode)) return "";
  const bool us = MarketOfStockNum(requestCode) == TMarket::US;
  return FBaseUrl + (us ? UsQueryPath : QueryPath) + RTUrlPiece(requestCode);
}

TMinuteLine TMinuteLineSource::Fetch(const std::string& requestCode) {
  const std::string url = RequestUrl(requestCode);
  if (url.empty()) return Failed("no minute line is asked for " + requestCode);
  std::string body;
  if (std::string why = Load(url, body); !why.empty()) return Failed(std::move(why));
  return ParseMinuteAnswer(body, requestCode);
}

std::string TMinuteLineSource::KLineUrl(const std::string& requestCode) const {
  return IsMinuteRequestCode(requestCode) ? FBaseUrl + KLineQuery(requestCode) : "";
}

TKLine TMinuteLineSource::FetchKLine(const std::string& requestCode) {
  TKLine failed;
  const std::string url = KLineUrl(requestCode);
  if (url.empty()) {
    failed.Error = "no K-line is asked for " + requestCode;
    return failed;
  }
  std::string body;
  failed.Error = Load(url, body);
  return failed.Error.empty() ? ParseKLineAnswer(body, requestCode) : failed;
}

std::string TMinuteLineSource::Load(const std::string& url, std::string& body) {
  try {
    if (!FLoader) FLoader = FLoaderFactory();
    if (!FLoader) return "no document loader";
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
    if (!arrived) return "no answer within " + std::to_string(BudgetMs) + " ms";
    body = FLoader->BodyText();
    return "";
  } catch (const std::exception& e) {
    return e.what();
  }
}
