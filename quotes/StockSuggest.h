// Finding a security by its name or its pinyin initials through Tencent's suggest service: one
// GET of "/s3/?v=2&q=<text>&t=all" (the text in UTF-8, percent-encoded) answered by one line
//   v_hint="sh~600519~\u8d35\u5dde\u8305\u53f0~gzmt~GP-A^hk~00700~\u817e\u8baf\u63a7\u80a1~txkg~GP";
// of "^"-separated matches, each "market~code~name~pinyin~type" with the name in \u escapes,
// and v_hint="N" when nothing matches. The fields read are named with their sources in
// StockSuggest.cpp. Only matches that are one of the watch list's code forms
// (quotes/StockCode.h) are kept, as the stored code they name.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/StockInfo.h"
#include "rt/Market.h"
#include "rt/RTCurl.h"

struct TSuggestMatch {
  std::string Name;  // cleaned for showing (QuoteNameText)
  std::string Code;  // the stored code: sh600519, hk00700, usAAPL, usBRK.B
  TMarket Market = TMarket::AShare;
};

struct TSuggestAnswer {
  bool Ok = false;                     // the text was an answer (it may hold no match)
  std::string Error;                   // why not, when !Ok
  bool NetworkError = false;           // !Ok because the service could not be asked
  std::vector<TSuggestMatch> Matches;  // in the answer's order, each code once
};

// The largest answer read; ten matches take about a kilobyte.
inline constexpr size_t MaxSuggestAnswerBytes = size_t{64} * 1024;
// The most matches kept (the list under the code field shows them all).
inline constexpr size_t MaxSuggestMatches = 10;
// The most pieces of an answer looked at; the rest of a longer answer is not read.
inline constexpr size_t MaxSuggestPieces = 100;

// Whether the code field's text is asked of the suggest service: after trimming, it holds a
// character outside ASCII (a name: 茅台, 腾讯), or it is two or more ASCII letters only (pinyin
// initials: gzmt; these are asked as well as being US ticker forms). Digits and the other code
// forms are not.
bool IsSuggestText(std::string_view text);

// The market as the list of matches shows it: 沪市, 深市, 北交所, 港股, 美股.
std::string SuggestMarketText(const std::string& code);

// Reads an answer, decoded to UTF-8 (the \u escapes of the names are decoded here). Text
// larger than MaxSuggestAnswerBytes or without a v_hint="..." gives !Ok with the reason.
TSuggestAnswer ParseSuggestAnswer(const std::string& text);

// Asks the suggest service. Fetch blocks until the answer came or the time-out ran out: call it
// on a worker thread, one call at a time.
class TStockSuggest {
 public:
  // Connection time-out and the whole request's time-out. The list waits for no more; closing
  // the settings dialog waits for a question under way, so the whole stays short.
  static constexpr long ConnectTimeoutMs = 1000;
  static constexpr long RequestTimeoutMs = 1500;

  // BaseUrl: scheme and host of the service, e.g. "https://smartbox.gtimg.cn".
  explicit TStockSuggest(std::string BaseUrl);
  ~TStockSuggest();
  TStockSuggest(const TStockSuggest&) = delete;
  TStockSuggest& operator=(const TStockSuggest&) = delete;

  std::string RequestUrl(const std::string& text) const;
  // The matches of text; !Ok with the reason when the service could not be asked or did not
  // answer with matches.
  TSuggestAnswer Fetch(const std::string& text);
  // The same as a candidate list, for the code field's lookup (model/CodeLookup.h): one filled
  // entry per match (StockNum, StockName), E_NONum when nothing matches, E_Net (the reason in
  // LastErrorDetail) when the service failed, E_Data when it did not answer with matches.
  std::unique_ptr<TShowStockList> Query(const std::string& text);

 private:
  std::string FBaseUrl;
  TCurlEasyPtr FHttp;  // made at the first fetch, kept (connection)
};
