// The Tencent quote source: one plain GET to the quote service for the visible entries, a
// GBK text answer of records such as
//   v_s_sh600519="1~贵州茅台~600519~1342.25~-1.84~-0.14~48082~646834~~16808.60~GP-A~";
// and name, price and change filled into the matching entries, cleaned for showing (QuoteText.h).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/BaseAPI.h"
#include "rt/RTCurl.h"

class TStockAPI_TX : public TBaseAPI {
 public:
  // Connection time-out, and the whole request's time-out (the answer is due within 200 ms
  // after the connection time-out).
  static constexpr long ConnectTimeoutMs = 50;
  static constexpr long RequestTimeoutMs = 250;
  // The largest answer read: ten records take about a kilobyte, so anything near this is not
  // a quote answer, and reading, decoding and splitting it would only cost memory and time
  // on the user-interface thread. A larger answer ends the attempt as a network error.
  static constexpr size_t MaxAnswerBytes = size_t{64} * 1024;

  // BaseUrl: scheme and host of the service, e.g. "http://qt.gtimg.cn"; "/q=..." is appended.
  explicit TStockAPI_TX(std::string BaseUrl);
  ~TStockAPI_TX() override;

  // The request address for List: "/q=" and "s_"+StockNum of the first ten visible entries.
  std::string RequestUrl(const TShowStockList& List) const;

  // Reads a decoded answer into List (trim, the "v_pv_none_match" and "v_" tests, the records).
  // Raises std::runtime_error when a record lacks a field it needs; entries filled before
  // stay filled.
  static void ParseAnswer(const std::string& Text, TShowStockList& List);

  // Splits text at sep; blanks and control characters (bytes <= 0x20) around each piece are
  // dropped, those inside a piece are kept. Two separators in a row give an empty piece, and a
  // separator at the very end one more.
  static std::vector<std::string> SplitPieces(std::string_view Text, char Sep);

 protected:
  void InnerShowStockList(TShowStockList& List, TQueryMode QueryMode) override;

 private:
  std::string FBaseUrl;
  TCurlEasyPtr FHttp;  // reused for every request, so the connection is kept alive
};
