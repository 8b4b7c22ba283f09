// The Tencent quote source: one plain GET to the quote service for the visible entries of all
// markets, a GBK text answer of one short ("s_") record per code, and name, price and change
// filled into the matching entries, cleaned for showing (QuoteText.h). Request codes and
// records of the three markets:
//   s_sh600519   v_s_sh600519="1~贵州茅台~600519~1342.25~-1.84~-0.14~48082~646834~~16808.60~GP-A~";
//   s_r_hk00700  v_s_r_hk00700="100~腾讯控股~00700~478.800~-0.400~-0.08~16319939.0~...";
//   s_r_hkHSI    v_s_r_hkHSI="100~恒生指数~HSI~21999.62~80.00~0.36~3786222.9447~...";
//   s_usAAPL     v_s_usAAPL="200~苹果~AAPL.OQ~134.18~5.14~3.98~152470142~20266788153~...";
//   s_usBRK.B    field 2 "BRK.B.N";  s_usINX: field 2 ".INX"
// The full form (the code without "s_": sh600519, r_hk00700, usAAPL) answers a longer record
// with the day's trading figures, laid out per market above field 30; a fund (jj000001) has a
// record of its own, its official net value and that value's date. Each is named with its
// source in StockAPI_TX.cpp.
// The "r_" form of a Hong Kong code asks for the real-time quote (without it the service
// answers one delayed by 15 minutes or more). A code the service does not know is answered by
// v_pv_none_match="1"; in its place. The fields used are the same in all three layouts; each
// is named with its source in StockAPI_TX.cpp.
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

  // The request address for List: "/q=" and the request code (RequestCode) of the first ten
  // visible entries, in the full form while List.FullQuotes is set.
  std::string RequestUrl(const TShowStockList& List) const;

  // The code that asks the service for StockNum: the short record "s_sh600519",
  // "s_r_hk00700", "s_usAAPL", or with Full the full record "sh600519", "r_hk00700", "usAAPL"
  // (the day's volume, amount, turnover, amplitude and price limits); a fund's is its own
  // record in either form, "jj000001" (its official net value and its date).
  static std::string RequestCode(const std::string& StockNum, bool Full = false);

  // One record of an answer, v_<name>="<value>"; as framed: Name is "v_s_sh600519" or
  // "v_pv_none_match", Value the text between the quotes (a ";" in it, as in the name
  // "AT&amp;T", belongs to it). Framed is false for a piece that is no such record; its
  // Name and Value are empty.
  struct TRecord {
    std::string Name;
    std::string Value;
    bool Framed = false;
  };
  // Splits an answer into its records by their framing: blanks and ";" between records are
  // skipped; a record ends at the ";" (or the end of the text) after its closing quote. A
  // piece that is not framed so (no "v_", "=" or quotes, or text after the closing quote)
  // is one unframed record, and reading goes on at the next ";" that a "v_" follows.
  static std::vector<TRecord> SplitRecords(std::string_view Text);

  // Reads a decoded answer into List, each record on its own: a record fills the entry whose
  // request code it answers (its name) and whose code it carries (field 2) when it has every
  // field that needs; a record that is malformed or short fills nothing, and the others still
  // count. An answer that is not records is E_Data, one of "v_pv_none_match" records only
  // (no code known) E_NONum, and one whose every quote record was malformed E_Data. Never
  // raises. Returns how many records were malformed.
  static size_t ParseAnswer(const std::string& Text, TShowStockList& List);

  // The full-form request code of the market's main index, whose record stamps its latest
  // quote with date and time (field 30): "sh000001", "r_hkHSI", "usINX".
  static std::string DateProbeCode(TMarket Market);
  // The date of the latest quote, yyyymmdd, from a decoded answer to DateProbeCode(Market):
  // field 30 of its record, in the market's form (StockAPI_TX.cpp); 0 when the answer holds no
  // such record or the field is not a date of that form.
  static int ParseQuoteDate(const std::string& Text, TMarket Market);
  // One GET of DateProbeCode(Market) and its date (ParseQuoteDate); 0 and the reason in error
  // when the request failed or the answer held no date.
  int QuoteDate(TMarket Market, std::string& error) override;

  // Splits text at sep; blanks and control characters (bytes <= 0x20) around each piece are
  // dropped, those inside a piece are kept. Two separators in a row give an empty piece, and a
  // separator at the very end one more.
  static std::vector<std::string> SplitPieces(std::string_view Text, char Sep);

 protected:
  void InnerShowStockList(TShowStockList& List, TQueryMode QueryMode) override;

 private:
  // One GET of url on the kept connection, the answer decoded from GBK. Raises
  // std::runtime_error with the transfer's message when it fails or the answer is too large.
  std::string Get(const std::string& url);

  std::string FBaseUrl;
  // Made at the first fetch and reused for every request, so the connection is kept alive.
  TCurlEasyPtr FHttp;
  // A malformed record was said on standard error (once per run: the service repeats it).
  bool FMalformedSaid = false;
};
