// The day's minute prices of one security from Tencent's minute-line service: one GET of
// "/appstock/app/minute/query?code=<code>" (A-shares "sh600519", Hong Kong "hk00700") or, for
// a US security, of "/appstock/app/UsMinute/query?code=us<code>" with the exchange-qualified
// code of the Tencent quote record ("usAAPL.OQ", "usBRK.B.N"); a JSON answer with one
// "HHMM price volume [amount]" line per minute of the last trading day (the day in progress,
// or the last one when the exchange is closed) and the security's quote record, whose field 4
// is the previous close. A US answer also carries the latest extended-hours quote (pandata).
// The fields read are named with their sources in MinuteLine.cpp.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quotes/CurlDocumentLoader.h"
#include "quotes/DocumentLoader.h"
#include "quotes/KLine.h"

// One minute of the line: the exchange's wall-clock time as hours * 100 + minutes, and the
// last price of that minute.
struct TMinutePoint {
  int Hm = 0;
  double Price = 0;
};

// The latest quote of a US security's extended hours, as the US answer carries it: the
// pre-market session (04:00-09:30 New York time) or the after-hours one (16:00-20:00).
enum class TExtendedSession { None = 0, PreMarket = 1, AfterHours = 2 };

struct TExtendedQuote {
  TExtendedSession Session = TExtendedSession::None;
  double Last = 0;        // the extended-hours price
  std::string Change;     // against the regular close, in the price's unit ("-1.00"; may be "--")
  std::string ChangePct;  // in percent, without "%" ("-0.29"; may be "--")
  std::string Time;       // "YYYY-MM-DD hh:mm:ss" New York time, as the service gives it
};

struct TMinuteLine {
  bool Ok = false;    // points were read
  std::string Error;  // why not, when !Ok
  std::string Date;   // "YYYYMMDD" as the service gives it (may be empty)
  std::optional<double> PrevClose;
  std::vector<TMinutePoint> Points;  // in the answer's order
  // The latest extended-hours quote of a US answer, when it had a well-formed one.
  std::optional<TExtendedQuote> Extended;
};

// The largest answer read: the limit of every answer the document loader reads. A Hong Kong
// day of 332 minutes takes about 12 KB.
inline constexpr size_t MaxMinuteAnswerBytes = TCurlDocumentLoader::MaxAnswerBytes;
// The most minutes a day can have; an answer with more lines is not a day's minute line.
inline constexpr size_t MaxMinutePoints = size_t{24} * 60;

// The code the minute service is asked for: the stored code of an A-share or a Hong Kong
// entry ("sh600519", "hk00700", "hkHSI"); for a US entry "us" and quoteCode, the code field 2
// of its Tencent quote record gave ("AAPL.OQ" -> "usAAPL.OQ"), when that is the entry's ticker
// followed by an exchange suffix. Empty when there is none: a US entry without a Tencent quote
// yet, or an index (".INX"), whose form of the service is not published; a fund (one net value
// a day, no minutes). A ticker is never
// given a suffix of its own (NYSE shares end in ".N", not ".OQ").
std::string MinuteRequestCode(const std::string& stockNum, const std::string& quoteCode = {});

// Whether requestCode is one the service is asked for: an A-share or Hong Kong code, or a US
// code with an exchange suffix of one to four capital letters ("usAAPL.OQ", "usBRK.B.N").
bool IsMinuteRequestCode(const std::string& requestCode);

// Reads an answer for requestCode. Text larger than MaxMinuteAnswerBytes, text that is not
// JSON (or nests deeper than TJsonUnit::MaxDepth), an answer without the code's minute lines,
// or one without a single well-formed line gives !Ok with the reason. Lines that are not
// "HHMM price ..." with a valid time and a positive finite price are skipped.
TMinuteLine ParseMinuteAnswer(const std::string& text, const std::string& requestCode);

// Fetches minute lines through a document loader (libcurl's, with its size limit, by
// default). Fetch blocks its caller until the answer came or the budget ran out: call it on
// a worker thread.
class TMinuteLineSource {
 public:
  static constexpr const char* QueryPath = "/appstock/app/minute/query?code=";
  static constexpr const char* UsQueryPath = "/appstock/app/UsMinute/query?code=";
  static constexpr int BudgetMs = 5000;
  using TLoaderFactory = std::function<std::unique_ptr<IDocumentLoader>()>;

  // BaseUrl: scheme and host of the service, e.g. "https://web.ifzq.gtimg.cn".
  explicit TMinuteLineSource(std::string BaseUrl, TLoaderFactory LoaderFactory = {});
  ~TMinuteLineSource();
  TMinuteLineSource(const TMinuteLineSource&) = delete;
  TMinuteLineSource& operator=(const TMinuteLineSource&) = delete;

  // The request address of a request code (MinuteRequestCode); empty when the code is not
  // asked for (IsMinuteRequestCode).
  std::string RequestUrl(const std::string& requestCode) const;
  // The day's line of requestCode; !Ok with the reason when it could not be had.
  TMinuteLine Fetch(const std::string& requestCode);
  // The daily K-line of requestCode (quotes/KLine.h), at the same address.
  std::string KLineUrl(const std::string& requestCode) const;
  TKLine FetchKLine(const std::string& requestCode);

 private:
  // GETs url within the budget into body; the reason when it could not, else "".
  std::string Load(const std::string& url, std::string& body);

  std::string FBaseUrl;
  TLoaderFactory FLoaderFactory;
  std::unique_ptr<IDocumentLoader> FLoader;  // made on the first fetch, kept (connection)
};
