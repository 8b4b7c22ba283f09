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

// Fills the entry a quote record answers; false when the record answers an entry but lacks a
// field it needs (nothing of it is then taken).
bool FillFromRecord(const TStockAPI_TX::TRecord& record, TShowStockList& List) {
  const std::vector<std::string> fields = TStockAPI_TX::SplitPieces(record.Value, '~');
  for (auto& item : List.StockList) {
    if (record.Name != "v_" + TStockAPI_TX::RequestCode(item->StockNum)) continue;
    if (fields.size() <= kChangePercentField) return false;
    if (!CodeFieldMatches(*item, fields[kCodeField])) continue;
    // Prices keep the decimals the service sends (HK three, US two to four).
    item->CurPrice = QuoteNumberText(fields[kPriceField]);
    // Kept for the US minute line, which is asked for by this qualified code.
    item->QuoteCode = fields[kCodeField];
    // A record without a name leaves the entry's own (stored) name.
    if (std::string name = QuoteNameText(fields[kNameField]); !name.empty())
      item->StockName = std::move(name);
    // The change against the previous close in the price's unit (the layouts above: [4]
    // change); a short record may leave it empty.
    item->CurChange = !fields[kChangeField].empty() ? QuoteNumberText(fields[kChangeField]) : "";
    item->CurOver = QuoteNumberText(fields[kChangePercentField]);
    // Older short records may lack the volume.
    item->NoTrade = fields.size() > kVolumeField && IsZeroVolume(fields[kVolumeField]);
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

std::string TStockAPI_TX::RequestCode(const std::string& StockNum) {
  return (MarketOfStockNum(StockNum) == TMarket::HongKong ? "s_r_" : "s_") + StockNum;
}

std::string TStockAPI_TX::RequestUrl(const TShowStockList& List) const {
  return FBaseUrl + "/q=" + JoinRequestedCodes(List, [](const std::string& code) {
           return RTUrlPiece(RequestCode(code));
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
