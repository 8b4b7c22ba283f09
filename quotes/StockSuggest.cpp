#include "quotes/StockSuggest.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "quotes/QuoteText.h"
#include "quotes/StockAPI_TX.h"
#include "quotes/StockCode.h"
#include "rt/RTCappedBody.h"
#include "rt/RTCurlApi.h"
#include "rt/RTEncoding.h"
#include "rt/RTText.h"

namespace {

// The layout of an answer, as peers' published parsers of the service read it:
//   v_hint="sh~600519~\u8d35\u5dde\u8305\u53f0~gzmt~GP-A^hk~00700~...~txkg~GP^us~aapl.oq~...~pg~GP";
// - the matches are the text between the quotes after v_hint=, split at "^"; v_hint="N" when
//   nothing matches - a Kotlin index search (substringAfter("v_hint=\""), split('^'), "N" is
//   empty) and a Rust parse_tencent_smartbox (between the quotes), a C# search of the same
//   service (body.Split('^')).
// - each match "market~code~name~pinyin~type" - the Kotlin parser ("market ~ code ~ name ~
//   pinyin ~ type"), a Python stock API ("Format: market~code~name~pinyin~type") and an Astro
//   route of the same service ("market代码前缀 / 6位代码 / 名称(unicode转义) / 拼音 / 类型").
constexpr size_t kMarketField = 0;
constexpr size_t kCodeField = 1;
constexpr size_t kNameField = 2;
constexpr size_t kTypeField = 4;
// - market: sh, sz, bj for the A-share exchanges, hk, us; others (jj funds, bk sectors) are
//   not code forms of the watch list - the JavaScript lookupSymbol ("sh/sz/hk/us/mk..."), the
//   C# search (sh/sz/bj kept as they are, hk, us) and peers' saved answers (jj~000001~...~KJ,
//   bk~...~BK).
// - code: six digits for sh/sz/bj, five digits for hk, and for us the lower-case ticker with
//   its exchange suffix (aapl.oq, brk.b.n, tme.n) - peers' saved answers and their parsers
//   ("后缀 .oq 去除": a Python parse_smartbox; us~brk.b.n read as BRK.B by a Rust parse_search).
// - name: in \u escapes as the service sends it ("smartbox actually returns names as \uXXXX",
//   a TypeScript test of the service; the Kotlin and C# parsers decode them), also taken as
//   plain text.
// - type: GP-A, GP (stocks), ZS (indices), ETF, QZ (Hong Kong warrants), KJ (funds) - the
//   C# search and the Kotlin parser filter on it; warrants are left out here, as a peer's
//   white list does (of ten matches for 纳指, seven were warrants "QZ").
constexpr std::string_view kWarrantType = "QZ";
constexpr std::string_view kHintStart = "v_hint=\"";

TSuggestAnswer Failed(std::string why, bool network = false) {
  TSuggestAnswer answer;
  answer.Error = std::move(why);
  answer.NetworkError = network;
  return answer;
}

// The stored code a match names, or "" when it is none of the watch list's code forms.
std::string StoredCode(const std::string& market, const std::string& code) {
  if (market == "sh" || market == "sz" || market == "bj") {
    const TStockCodeInput input = ParseStockCode(code);
    return input.Ok && input.Market == TMarket::AShare && input.Code == code ? market + code : "";
  }
  std::string form;
  if (market == "hk") form = "hk" + code;
  if (market == "us") {
    // The ticker without its exchange suffix: aapl.oq -> aapl, brk.b.n -> brk.b.
    const size_t dot = code.rfind('.');
    form = "us" + LowerAscii(dot == std::string::npos ? code : code.substr(0, dot));
  }
  if (form.empty() || form.size() > MaxStockCodeInputChars) return "";
  const TStockCodeInput input = ParseStockCode(form);
  return input.Ok && input.Market == MarketOfStockNum(form) ? input.Code : "";
}

}  // namespace

bool IsSuggestText(std::string_view text) {
  const std::string_view s = RTTrimView(text);
  if (std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return true;
  return s.size() >= 2 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
         });
}

std::string SuggestMarketText(const std::string& code) {
  const std::string_view prefix = std::string_view(code).substr(0, 2);
  if (prefix == "sh") return "沪市";
  if (prefix == "sz") return "深市";
  if (prefix == "bj") return "北交所";
  return MarketName(MarketOfStockNum(code));
}

TSuggestAnswer ParseSuggestAnswer(const std::string& text) {
  if (text.size() > MaxSuggestAnswerBytes)
    return Failed("answer larger than " + std::to_string(MaxSuggestAnswerBytes) + " bytes");
  const size_t start = text.find(kHintStart);
  if (start == std::string::npos) return Failed("not a suggest answer");
  const size_t from = start + kHintStart.size();
  const size_t end = text.rfind('"');
  if (end == std::string::npos || end < from)
    return Failed("a suggest answer without its closing quote");
  const std::string_view hint = RTTrimView(std::string_view(text).substr(from, end - from));

  TSuggestAnswer answer;
  answer.Ok = true;
  if (hint == "N") return answer;
  size_t pieces = 0;
  for (const std::string& piece : TStockAPI_TX::SplitPieces(hint, '^')) {
    if (++pieces > MaxSuggestPieces || answer.Matches.size() == MaxSuggestMatches) break;
    const std::vector<std::string> fields = TStockAPI_TX::SplitPieces(piece, '~');
    if (fields.size() <= kNameField) continue;
    if (fields.size() > kTypeField && fields[kTypeField] == kWarrantType) continue;
    TSuggestMatch match;
    match.Code = StoredCode(LowerAscii(fields[kMarketField]), fields[kCodeField]);
    match.Name = QuoteNameText(DecodeUnicodeEscapes(fields[kNameField]));
    if (match.Code.empty() || match.Name.empty()) continue;
    match.Market = MarketOfStockNum(match.Code);
    if (std::any_of(answer.Matches.begin(), answer.Matches.end(),
                    [&match](const TSuggestMatch& m) { return m.Code == match.Code; }))
      continue;
    answer.Matches.push_back(std::move(match));
  }
  return answer;
}

TStockSuggest::TStockSuggest(std::string BaseUrl) : FBaseUrl(RTBaseUrl(std::move(BaseUrl))) {}

TStockSuggest::~TStockSuggest() = default;

std::string TStockSuggest::RequestUrl(const std::string& text) const {
  return FBaseUrl + "/s3/?v=2&q=" + RTUrlPiece(RTTrim(text)) + "&t=all";
}

TSuggestAnswer TStockSuggest::Fetch(const std::string& text) {
  try {
    if (!FHttp) FHttp = RTCurlNewEasy(3);
    CURL* h = FHttp.get();
    TCappedBody answer(MaxSuggestAnswerBytes);
    char errbuf[CURL_ERROR_SIZE] = {0};
    const std::string url = RequestUrl(text);
    RTCurl().easy_setopt(h, CURLOPT_URL, url.c_str());
    RTCurl().easy_setopt(h, CURLOPT_HTTPGET, 1L);
    RTCurl().easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
    RTCurl().easy_setopt(h, CURLOPT_TIMEOUT_MS, RequestTimeoutMs);
    answer.AttachTo(h);
    RTCurl().easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    const CURLcode rc = RTCurl().easy_perform(h);
    RTCurl().easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    answer.Detach(h);
    if (answer.Exceeded(rc)) return Failed(answer.TooLargeMessage(), true);
    if (rc != CURLE_OK)
      return Failed(errbuf[0] != '\0' ? errbuf : RTCurl().easy_strerror(rc), true);
    long status = 0;
    RTCurl().easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) return Failed("the service answered HTTP " + std::to_string(status), true);
    // The charset the answer names; without one GBK, as peers decode the service's bytes (the
    // names themselves come in \u escapes, plain ASCII either way).
    char* contentType = nullptr;
    RTCurl().easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType);
    std::string charset = RTCurlCharsetOf(contentType);
    if (charset.empty() || !RTEncodingKnown(charset)) charset = "GBK";
    return ParseSuggestAnswer(RTDecodeLenient(answer.Body(), charset));
  } catch (const std::exception& e) {
    return Failed(e.what(), true);
  }
}

std::unique_ptr<TShowStockList> TStockSuggest::Query(const std::string& text) {
  const TSuggestAnswer answer = Fetch(text);
  auto list = std::make_unique<TShowStockList>();
  for (const TSuggestMatch& match : answer.Matches) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = match.Code;
    item->StockName = match.Name;
    item->bVisible = true;
    item->GetResult = true;
    list->StockList.push_back(std::move(item));
  }
  if (!answer.Ok) {
    list->LastErrorCode = answer.NetworkError ? E_Net : E_Data;
    list->SetLastError(answer.Error);
  } else if (list->StockList.empty()) {
    list->LastErrorCode = E_NONum;
  }
  return list;
}
