#include "quotes/StockAPI_TX.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

#include "quotes/QuoteText.h"
#include "rt/RTCappedBody.h"
#include "rt/RTCurlApi.h"
#include "rt/RTEncoding.h"
#include "rt/RTText.h"

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The layouts of the short records. Each market's answer carries the same fields at the same
// places:
//   A-shares:  v_s_sz000936="51~华西股份~000936~12.60~1.15~10.04~69137~8711~~111.64~GP-A" -
//              adata (1nchaos/adata, stock_market_qq.py) reads fields 1-7 of these records,
//              asked for together with s_r_hk codes, as name, code, price, change, change %,
//              volume, amount.
//   Hong Kong: v_s_hk00700="100~腾讯控股~00700~478.800~-0.400~-0.08~16319939.0~..." - peers'
//              published fixtures of the short HK record ([1] name [2] code [3] price
//              [4] change [5] change % [6] volume [7] amount); the real-time form
//              v_s_r_hkHSI="100~恒生指数~HSI~21999.62~80.00~0.36~..." as recorded in a peer's
//              notes of the service and read by peers' page scripts (stock[1] name, stock[3]
//              price, stock[5] change %).
//   US:        v_s_usAAPL="200~苹果~AAPL.OQ~134.18~5.14~3.98~152470142~..." and
//              v_s_usINX="200~标普500~.INX~7744.06~25.12~0.33~3428090891~..." - peers'
//              parsers of the short US record ([1] name [2] code with its exchange suffix,
//              [3] price, [4] change, [5] change %, [6] volume); a class share's code is
//              BRK.B.N (peers' samples of v_usBRK.B).
constexpr size_t kNameField = 1;
constexpr size_t kCodeField = 2;
constexpr size_t kPriceField = 3;
constexpr size_t kChangeField = 4;
constexpr size_t kChangePercentField = 5;
constexpr size_t kVolumeField = 6;

// The full records (a code without "s_") carry the time of the latest quote in field 30, in
// each market's own form and on its exchange's clock:
//   A-shares:  "20250102150003", yyyyMMddhhmmss - easyquotation (shidenggui/easyquotation,
//              easyquotation/tencent.py) reads stock[30] with '%Y%m%d%H%M%S';
//   Hong Kong: "2025/01/02 16:08:10" - peers' parsers of the r_hk records read fields[30] with
//              "%Y/%m/%d %H:%M:%S" on Hong Kong time;
//   US:        "2025-01-02 16:00:01" - a peer's index reader of this service (sh000001, hkHSI,
//              usDJI, ...) reads values[30] with "%Y%m%d%H%M%S", "%Y/%m/%d %H:%M:%S" and
//              "%Y-%m-%d %H:%M:%S" for the three, on Shanghai, Hong Kong and New York time.
constexpr size_t kQuoteTimeField = 30;

// The layouts of the full records (a code without "s_": sh600519, r_hk00700, usAAPL). Fields
// 1-3 are the short record's (name, code, price); above them each market has its own order:
//   A-shares:  v_sh600519="1~贵州茅台~600519~1191.53~1203.00~...~20260703112400~-11.47~-0.95~
//              ...~19108~229360~0.15~...~1.63~...~1323.30~1082.70~..." - easyquotation
//              (shidenggui/easyquotation, easyquotation/tencent.py) reads [6] volume in lots,
//              [31] 涨跌, [32] 涨跌(%), [36] 成交量(手), [37] 成交额(万), [38] turnover, [43] 振幅,
//              [47] 涨停价, [48] 跌停价; pdone/iNeedMyMoneyBack (src/Entity/StockInfo.cs) reads
//              47 and 48 as the limit-up and limit-down prices too.
//   Hong Kong: v_r_hk00700="100~腾讯控股~00700~474.000~477.800~...~2026/07/21 16:08:11~-3.800~
//              -0.80~...~21362780.0~10172603239.590~...~2.05~...~0.23~..." - easyquotation
//              (easyquotation/hkquote.py, the r_hk records) reads [6] volume, [31] Pchange
//              涨跌, [32] 涨跌(%), [36] volume, [37] amountYuan 成交额, [43] Amp 振幅, [59]
//              turnover 换手率(%). The record has no price limits (the exchange has none).
//   US:        v_usAAPL="200~苹果~AAPL.OQ~326.59~333.74~...~2026-07-20 16:00:01~-7.15~-2.14~
//              ...~USD~53468008~17479885376~..." - a peer's notes of the service (腾讯财经接口
//              API 文档: [6] 成交量, [31] 涨跌金额, [32] 涨跌比例, [37] 成交额) and a peer's Swift
//              parser (TencentProvider, its tests: [36] volume in shares, [37] the full USD
//              amount). No peer's parser of the US record names a turnover or an amplitude, so
//              none is read.
constexpr size_t kFullChangeField = 31;
constexpr size_t kFullChangePercentField = 32;
constexpr size_t kNoField = static_cast<size_t>(-1);
struct TFullLayout {
  size_t Volume, Amount, TurnoverRate, Amplitude, LimitUp, LimitDown;
};
constexpr TFullLayout kAShareFull{36, 37, 38, 43, 47, 48};
constexpr TFullLayout kHongKongFull{36, 37, 59, 43, kNoField, kNoField};
constexpr TFullLayout kUSFull{36, 37, kNoField, kNoField, kNoField, kNoField};

const TFullLayout& FullLayout(TMarket market) {
  switch (market) {
    case TMarket::HongKong:
      return kHongKongFull;
    case TMarket::US:
      return kUSFull;
    case TMarket::AShare:
      break;
  }
  return kAShareFull;
}

// The fund record (q=jj000001), GBK, "~"-separated, as peers read it for the official net
// value: v_jj000001="000001~华夏成长混合~0.0000~0.0000~~0.9510~3.5240~0.7415~2026-11-17~" -
//   [0] the fund's code, [1] its name, [5] the unit net value (单位净值), [6] the accumulated
//   net value, [7] the day's change in percent (日涨跌幅%), [8] the net value's date - a
//   peer's Kotlin parser (TencentQuoteParser.parseFundQuote: "0 代码 / 1 名称 / 5 单位净值 /
//   6 累计净值 / 7 日涨跌% / 8 净值日期"), a peer's Kotlin FundParsers.parseTencent (name,
//   nav, changePct, navDate) and a peer's server (fetchTencentFundData: dwjz parts[5], zzl
//   parts[7], jzrq parts[8].slice(0, 10)). A net value of 0.0000 is the service's "no value"
//   (peers take it as no data), and the change may be empty or "--".
constexpr size_t kFundCodeField = 0;
constexpr size_t kFundNameField = 1;
constexpr size_t kFundNavField = 5;
constexpr size_t kFundChangePercentField = 7;
constexpr size_t kFundDateField = 8;

// The net value's date at the start of field 8, yyyy-MM-dd; empty when it is not one.
std::string FundNavDate(std::string_view field) {
  if (field.size() < 10) return "";
  const std::string_view date = field.substr(0, 10);
  for (size_t i = 0; i < date.size(); ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? date[i] != '-' : (date[i] < '0' || date[i] > '9')) return "";
  }
  const int month = (date[5] - '0') * 10 + (date[6] - '0');
  const int day = (date[8] - '0') * 10 + (date[9] - '0');
  if (date < "1990-01-01" || month < 1 || month > 12 || day < 1 || day > 31) return "";
  return std::string(date);
}

// A net value that is a positive number (0.0000 is the service's "none").
bool PositiveNumber(const std::string& number) {
  return number != kNoQuoteNumber && number.find_first_of("123456789") != std::string::npos &&
         number.front() != '-';
}

// The date, yyyymmdd, at the start of field 30 in the market's form; 0 when it is not one.
int QuoteTimeDate(std::string_view field, TMarket market) {
  const bool compact = market == TMarket::AShare;
  const char separator = market == TMarket::HongKong ? '/' : '-';
  const size_t length = compact ? 8 : 10;
  if (field.size() < length) return 0;
  int value = 0;
  for (size_t i = 0; i < length; ++i) {
    const char c = field[i];
    if (!compact && (i == 4 || i == 7)) {
      if (c != separator) return 0;
      continue;
    }
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  const int month = value / 100 % 100, day = value % 100;
  if (value < 19000101 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
  return value;
}

// Whether field 2 of a record names the entry's code. A-shares: the six digits; Hong Kong:
// the code after "hk" (00700, HSI); US: the ticker, alone, after "." (the indices: .INX) or
// followed by "." and an exchange suffix without a further "." (AAPL.OQ, BRK.B.N).
bool CodeFieldMatches(const TStockInfo& item, std::string_view field) {
  if (item.Market() == TMarket::AShare || item.Market() == TMarket::HongKong)
    return field == item.RealStock6Num();
  const std::string ticker = item.RealStock6Num();
  if (field == ticker) return true;
  if (field.size() == ticker.size() + 1 && field[0] == '.' && field.substr(1) == ticker)
    return true;
  if (!StartsWith(field, ticker) || field.size() <= ticker.size() + 1) return false;
  const std::string_view suffix = field.substr(ticker.size());
  return suffix[0] == '.' && suffix.find('.', 1) == std::string_view::npos;
}

// A volume of zero however written ("0", "0.0", "0.00"): no shares traded today.
bool IsZeroVolume(std::string_view text) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  size_t dots = 0;
  for (char c : text) {
    if (c == '.')
      ++dots;
    else if (c != '0')
      return false;
  }
  return dots <= 1;
}

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

// Where reading goes on after a piece that is not a record: the next ";" that blanks and
// "v_" follow, or the end.
size_t NextRecordStart(std::string_view text, size_t from) {
  for (size_t semi = text.find(';', from); semi != std::string_view::npos;
       semi = text.find(';', semi + 1)) {
    size_t next = semi + 1;
    while (next < text.size() && IsBlank(text[next])) ++next;
    if (StartsWith(text.substr(next), "v_")) return next;
  }
  return text.size();
}

// A field of the record, cleaned as a number; empty when the record has no such field.
std::string OptionalNumber(const std::vector<std::string>& fields, size_t index) {
  if (index == kNoField || index >= fields.size() || fields[index].empty()) return "";
  return QuoteNumberText(fields[index]);
}

// Fills a fund entry from its record; false when the record lacks the net value or its date.
bool FillFund(const std::vector<std::string>& fields, TStockInfo& item) {
  if (fields.size() <= kFundDateField) return false;
  const std::string nav = QuoteNumberText(fields[kFundNavField]);
  std::string date = FundNavDate(fields[kFundDateField]);
  if (!PositiveNumber(nav) || date.empty()) return false;
  item.CurPrice = nav;
  item.NavDate = std::move(date);
  if (std::string name = QuoteNameText(fields[kFundNameField]); !name.empty())
    item.StockName = std::move(name);
  const std::string& change = fields[kFundChangePercentField];
  item.CurOver = change.empty() ? kNoQuoteNumber : QuoteNumberText(change);
  item.CurChange.clear();
  item.QuoteCode.clear();
  item.NoTrade = false;
  item.GetResult = true;
  return true;
}

// The day's figures of a full record, by the market's layout.
void TakeFullFigures(const std::vector<std::string>& fields, TStockInfo& item) {
  const TFullLayout& layout = FullLayout(item.Market());
  item.Volume = OptionalNumber(fields, layout.Volume);
  item.Amount = OptionalNumber(fields, layout.Amount);
  item.TurnoverRate = OptionalNumber(fields, layout.TurnoverRate);
  item.Amplitude = OptionalNumber(fields, layout.Amplitude);
  item.LimitUp = OptionalNumber(fields, layout.LimitUp);
  item.LimitDown = OptionalNumber(fields, layout.LimitDown);
}

void ClearFullFigures(TStockInfo& item) {
  item.Volume.clear();
  item.Amount.clear();
  item.TurnoverRate.clear();
  item.Amplitude.clear();
  item.LimitUp.clear();
  item.LimitDown.clear();
}

// Fills the entry a quote record answers; false when the record answers an entry but lacks a
// field it needs (nothing of it is then taken).
bool FillFromRecord(const TStockAPI_TX::TRecord& record, TShowStockList& List) {
  const std::vector<std::string> fields = TStockAPI_TX::SplitPieces(record.Value, '~');
  for (auto& item : List.StockList) {
    if (record.Name != "v_" + TStockAPI_TX::RequestCode(item->StockNum, List.FullQuotes)) continue;
    if (item->IsFund()) {
      if (fields.empty() || fields[kFundCodeField] != item->RealStock6Num()) continue;
      return FillFund(fields, *item);
    }
    const bool full = List.FullQuotes;
    const size_t changeField = full ? kFullChangeField : kChangeField;
    const size_t percentField = full ? kFullChangePercentField : kChangePercentField;
    if (fields.size() <= percentField) return false;
    if (!CodeFieldMatches(*item, fields[kCodeField])) continue;
    // Prices keep the decimals the service sends (HK three, US two to four).
    item->CurPrice = QuoteNumberText(fields[kPriceField]);
    // Kept for the US minute line, which is asked for by this qualified code.
    item->QuoteCode = fields[kCodeField];
    // A record without a name leaves the entry's own (stored) name.
    if (std::string name = QuoteNameText(fields[kNameField]); !name.empty())
      item->StockName = std::move(name);
    // The change against the previous close in the price's unit (the layouts above); a short
    // record may leave it empty.
    item->CurChange = !fields[changeField].empty() ? QuoteNumberText(fields[changeField]) : "";
    item->CurOver = QuoteNumberText(fields[percentField]);
    // Older short records may lack the volume; field 6 is the volume in both forms.
    item->NoTrade = fields.size() > kVolumeField && IsZeroVolume(fields[kVolumeField]);
    if (full)
      TakeFullFigures(fields, *item);
    else
      ClearFullFigures(*item);
    item->GetResult = true;
    return true;  // one entry per record
  }
  return true;
}

}  // namespace

TStockAPI_TX::TStockAPI_TX(std::string BaseUrl) : FBaseUrl(RTBaseUrl(std::move(BaseUrl))) {}

TStockAPI_TX::~TStockAPI_TX() = default;

std::vector<std::string> TStockAPI_TX::SplitPieces(std::string_view Text, char Sep) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t end = Text.find(Sep, start);
    std::string_view piece =
        Text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    pieces.emplace_back(RTTrimView(piece));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return pieces;
}

std::string TStockAPI_TX::RequestCode(const std::string& StockNum, bool Full) {
  if (IsFundStockNum(StockNum)) return StockNum;  // jj000001: the fund record
  const bool hongKong = MarketOfStockNum(StockNum) == TMarket::HongKong;
  if (Full) return (hongKong ? "r_" : "") + StockNum;
  return (hongKong ? "s_r_" : "s_") + StockNum;
}

std::string TStockAPI_TX::RequestUrl(const TShowStockList& List) const {
  const bool full = List.FullQuotes;
  return FBaseUrl + "/q=" + JoinRequestedCodes(List, [full](const std::string& code) {
           return RTUrlPiece(RequestCode(code, full));
         });
}

// The framing of an answer, as peers read it: each record is v_<code>="<fields>"; and its
// fields are the text between `="` and the closing quote (dandanhu777/Siphon,
// test_tencent.py: content.split('="')[1].strip('";')), so a ";" inside the quotes is part of
// a field, not the end of the record.
std::vector<TStockAPI_TX::TRecord> TStockAPI_TX::SplitRecords(std::string_view Text) {
  std::vector<TRecord> records;
  size_t pos = 0;
  while (true) {
    while (pos < Text.size() && (IsBlank(Text[pos]) || Text[pos] == ';')) ++pos;
    if (pos >= Text.size()) break;
    const size_t start = pos;
    const size_t eq = Text.find('=', start);
    const std::string_view name =
        eq == std::string_view::npos ? std::string_view() : Text.substr(start, eq - start);
    const bool nameOk =
        StartsWith(name, "v_") && name.find_first_of("\";~ \t\r\n") == std::string_view::npos;
    const size_t close = nameOk && eq + 1 < Text.size() && Text[eq + 1] == '"'
                             ? Text.find('"', eq + 2)
                             : std::string_view::npos;
    size_t end = close == std::string_view::npos ? Text.size() : close + 1;
    while (end < Text.size() && IsBlank(Text[end])) ++end;
    if (close == std::string_view::npos || (end < Text.size() && Text[end] != ';')) {
      records.push_back(TRecord{});
      pos = NextRecordStart(Text, start);
      continue;
    }
    records.push_back(
        TRecord{std::string(name), std::string(Text.substr(eq + 2, close - eq - 2)), true});
    pos = end;
  }
  return records;
}

size_t TStockAPI_TX::ParseAnswer(const std::string& Text, TShowStockList& List) {
  std::string_view text = RTTrimView(Text);
  if (!StartsWith(text, "v_")) {
    List.LastErrorCode = E_Data;
    return 0;
  }
  bool unknownCode = false;
  bool anyRecord = false;
  bool anyGood = false;
  size_t malformed = 0;
  for (const TRecord& record : SplitRecords(text)) {
    if (!record.Framed) {
      anyRecord = true;
      ++malformed;
      continue;
    }
    // An unknown code's place holder; the other codes' records still count.
    if (record.Name == "v_pv_none_match") {
      unknownCode = true;
      continue;
    }
    anyRecord = true;
    const bool good = FillFromRecord(record, List);
    anyGood = anyGood || good;
    malformed += good ? 0 : 1;
  }
  // Only place holders: none of the codes asked for is known.
  if (unknownCode && !anyRecord) List.LastErrorCode = E_NONum;
  // Every quote record malformed: the answer is broken, not the network.
  if (anyRecord && !anyGood) List.LastErrorCode = E_Data;
  return malformed;
}

std::string TStockAPI_TX::Get(const std::string& url) {
  // Made at the first fetch, on the fetch's thread: libcurl's global set-up (and the TLS
  // library's with it) stays out of the window's start.
  if (!FHttp) FHttp = RTCurlNewEasy(3);
  CURL* h = FHttp.get();
  TCappedBody answer(MaxAnswerBytes);
  char errbuf[CURL_ERROR_SIZE] = {0};
  RTCurl().easy_setopt(h, CURLOPT_URL, url.c_str());
  RTCurl().easy_setopt(h, CURLOPT_HTTPGET, 1L);
  RTCurl().easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
  RTCurl().easy_setopt(h, CURLOPT_TIMEOUT_MS, RequestTimeoutMs);
  answer.AttachTo(h);
  RTCurl().easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  CURLcode rc = RTCurl().easy_perform(h);
  RTCurl().easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
  answer.Detach(h);
  if (answer.Exceeded(rc))
    throw std::runtime_error("Error Message TStockAPI_TX: " + answer.TooLargeMessage());
  if (rc != CURLE_OK)
    throw std::runtime_error(errbuf[0] != '\0' ? errbuf : RTCurl().easy_strerror(rc));
  // Undecodable bytes become U+FFFD, as the Windows code-page conversion does.
  return RTDecodeLenient(answer.Body(), "GBK");
}

void TStockAPI_TX::InnerShowStockList(TShowStockList& List, TQueryMode /*QueryMode*/) {
  try {
    if (ParseAnswer(Get(RequestUrl(List)), List) > 0 && !FMalformedSaid) {
      FMalformedSaid = true;
      std::fprintf(stderr,
                   "quovix: the Tencent answer holds a malformed record; its entry is asked of "
                   "the other source (said once)\n");
    }
  } catch (...) {
    RecordCurrentError(List);
  }
}

std::string TStockAPI_TX::DateProbeCode(TMarket Market) {
  switch (Market) {
    case TMarket::HongKong:
      return "r_hkHSI";
    case TMarket::US:
      return "usINX";
    case TMarket::AShare:
      break;
  }
  return "sh000001";
}

int TStockAPI_TX::ParseQuoteDate(const std::string& Text, TMarket Market) {
  const std::string name = "v_" + DateProbeCode(Market);
  for (const TRecord& record : SplitRecords(Text)) {
    if (!record.Framed || record.Name != name) continue;
    const std::vector<std::string> fields = SplitPieces(record.Value, '~');
    if (fields.size() <= kQuoteTimeField) return 0;
    return QuoteTimeDate(fields[kQuoteTimeField], Market);
  }
  return 0;
}

int TStockAPI_TX::QuoteDate(TMarket Market, std::string& error) {
  return ProbeQuoteDate(
      "TStockAPI_TX",
      [&] {
        return ParseQuoteDate(Get(FBaseUrl + "/q=" + RTUrlPiece(DateProbeCode(Market))), Market);
      },
      error);
}
