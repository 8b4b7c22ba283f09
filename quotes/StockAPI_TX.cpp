#include "quotes/StockAPI_TX.h"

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

const std::string& Field(const std::vector<std::string>& fields, size_t index) {
  if (index >= fields.size())
    throw std::runtime_error("Error Message TStockAPI_TX: record without field " +
                             std::to_string(index));
  return fields[index];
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

// The name a record is assigned to, up to "=": "v_s_sh600519", "v_pv_none_match".
std::string_view RecordName(std::string_view record) {
  return record.substr(0, record.find('='));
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

void TStockAPI_TX::ParseAnswer(const std::string& Text, TShowStockList& List) {
  std::string_view text = RTTrimView(Text);
  if (!StartsWith(text, "v_")) {
    List.LastErrorCode = E_Data;
    return;
  }
  bool unknownCode = false;
  bool anyRecord = false;
  for (const std::string& record : SplitPieces(text, ';')) {
    if (!StartsWith(record, "v_")) continue;  // e.g. the empty piece after the last ";"
    // An unknown code's place holder; the other codes' records still count.
    if (RecordName(record) == "v_pv_none_match") {
      unknownCode = true;
      continue;
    }
    anyRecord = true;
    std::vector<std::string> fields = SplitPieces(record, '~');
    for (auto& item : List.StockList) {
      if (RecordName(record) != "v_" + RequestCode(item->StockNum)) continue;
      if (!CodeFieldMatches(*item, Field(fields, kCodeField))) continue;
      // Prices keep the decimals the service sends (HK three, US two to four).
      item->CurPrice = QuoteNumberText(Field(fields, kPriceField));
      // Kept for the US minute line, which is asked for by this qualified code.
      item->QuoteCode = Field(fields, kCodeField);
      item->StockName = QuoteNameText(Field(fields, kNameField));
      // The change against the previous close in the price's unit (the layouts above: [4]
      // change); a short record may leave it empty.
      item->CurChange = fields.size() > kChangeField && !fields[kChangeField].empty()
                            ? QuoteNumberText(fields[kChangeField])
                            : "";
      item->CurOver = QuoteNumberText(Field(fields, kChangePercentField));
      // Older short records may lack the volume.
      item->NoTrade = fields.size() > kVolumeField && IsZeroVolume(fields[kVolumeField]);
      item->GetResult = true;
      break;  // one entry per record
    }
  }
  // Only place holders: none of the codes asked for is known.
  if (unknownCode && !anyRecord) List.LastErrorCode = E_NONum;
}

void TStockAPI_TX::InnerShowStockList(TShowStockList& List, TQueryMode /*QueryMode*/) {
  try {
    // Made at the first fetch, on the fetch's thread: libcurl's global set-up (and the TLS
    // library's with it) stays out of the window's start.
    if (!FHttp) FHttp = RTCurlNewEasy(3);
    CURL* h = FHttp.get();
    TCappedBody answer(MaxAnswerBytes);
    char errbuf[CURL_ERROR_SIZE] = {0};
    std::string url = RequestUrl(List);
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
    ParseAnswer(RTDecodeLenient(answer.Body(), "GBK"), List);
  } catch (...) {
    RecordCurrentError(List);
  }
}
