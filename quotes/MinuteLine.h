// The day's minute prices of one security from Tencent's minute-line service: one GET of
// "/appstock/app/minute/query?code=<code>" (A-shares "sh600519", Hong Kong "hk00700"), a JSON
// answer with one "HHMM price volume amount" line per minute of the last trading day (the
// day in progress, or the last one when the exchange is closed) and the security's quote
// record, whose field 4 is the previous close. The fields read are named with their sources
// in MinuteLine.cpp. The US form of the service is not confirmed (see MinuteRequestCode): US
// codes are never asked for.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quotes/CurlDocumentLoader.h"
#include "quotes/DocumentLoader.h"

// One minute of the line: the exchange's wall-clock time as hours * 100 + minutes, and the
// last price of that minute.
struct TMinutePoint {
  int Hm = 0;
  double Price = 0;
};

struct TMinuteLine {
  bool Ok = false;    // points were read
  std::string Error;  // why not, when !Ok
  std::string Date;   // "YYYYMMDD" as the service gives it (may be empty)
  std::optional<double> PrevClose;
  std::vector<TMinutePoint> Points;  // in the answer's order
};

// The largest answer read: the limit of every answer the document loader reads. A Hong Kong
// day of 332 minutes takes about 12 KB.
inline constexpr size_t MaxMinuteAnswerBytes = TCurlDocumentLoader::MaxAnswerBytes;
// The most minutes a day can have; an answer with more lines is not a day's minute line.
inline constexpr size_t MaxMinutePoints = size_t{24} * 60;

// The code the minute service is asked for: the stored code of an A-share or a Hong Kong
// entry ("sh600519", "hk00700", "hkHSI"); empty for US entries, whose form of the service
// (path and code suffix) peers give differently ("UsMinute", "usMinute" or "minute", with or
// without the exchange suffix ".OQ"/".N" that the watch list does not keep), so it is not
// asked for at all.
std::string MinuteRequestCode(const std::string& stockNum);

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
  static constexpr int BudgetMs = 5000;
  using TLoaderFactory = std::function<std::unique_ptr<IDocumentLoader>()>;

  // BaseUrl: scheme and host of the service, e.g. "https://web.ifzq.gtimg.cn".
  explicit TMinuteLineSource(std::string BaseUrl, TLoaderFactory LoaderFactory = {});
  ~TMinuteLineSource();
  TMinuteLineSource(const TMinuteLineSource&) = delete;
  TMinuteLineSource& operator=(const TMinuteLineSource&) = delete;

  // The request address of a stored code; empty when the code is not asked for.
  std::string RequestUrl(const std::string& stockNum) const;
  // The day's line of stockNum; !Ok with the reason when it could not be had.
  TMinuteLine Fetch(const std::string& stockNum);

 private:
  std::string FBaseUrl;
  TLoaderFactory FLoaderFactory;
  std::unique_ptr<IDocumentLoader> FLoader;  // made on the first fetch, kept (connection)
};
