#include "quotes/StockAPI_TX.h"

#include <curl/curl.h>

#include <stdexcept>
#include <utility>

#include "quotes/QuoteText.h"
#include "rt/RTCappedBody.h"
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

}  // namespace

TStockAPI_TX::TStockAPI_TX(std::string BaseUrl)
    : FBaseUrl(RTBaseUrl(std::move(BaseUrl))), FHttp(RTCurlNewEasy(3)) {}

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

std::string TStockAPI_TX::RequestUrl(const TShowStockList& List) const {
  return FBaseUrl + "/q=" + JoinRequestedCodes(List, [](const std::string& code) {
           return "s_" + RTUrlPiece(code);
         });
}

void TStockAPI_TX::ParseAnswer(const std::string& Text, TShowStockList& List) {
  std::string_view text = RTTrimView(Text);
  if (StartsWith(text, "v_pv_none_match")) {
    List.LastErrorCode = E_NONum;
    return;
  }
  if (!StartsWith(text, "v_")) {
    List.LastErrorCode = E_Data;
    return;
  }
  for (const std::string& record : SplitPieces(text, ';')) {
    if (!StartsWith(record, "v_")) continue;  // e.g. the empty piece after the last ";"
    std::vector<std::string> fields = SplitPieces(record, '~');
    for (auto& item : List.StockList) {
      if (Field(fields, 2) != item->RealStock6Num()) continue;
      if (!StartsWith(record, "v_s_" + item->StockNum)) continue;
      item->CurPrice = QuoteNumberText(Field(fields, 3));
      item->StockName = QuoteNameText(Field(fields, 1));
      // Field 4 is the change against the previous close in the price's unit (the record
      // in StockAPI_TX.h: 1342.25 at -1.84, -0.14%); older short records may leave it empty.
      item->CurChange = fields.size() > 4 && !fields[4].empty() ? QuoteNumberText(fields[4]) : "";
      item->CurOver = QuoteNumberText(Field(fields, 5));
      // Field 6 is the volume traded today; older short records may lack it.
      item->NoTrade = fields.size() > 6 && fields[6] == "0";
      item->GetResult = true;
      break;  // one entry per record
    }
  }
}

void TStockAPI_TX::InnerShowStockList(TShowStockList& List, TQueryMode /*QueryMode*/) {
  try {
    CURL* h = FHttp.get();
    TCappedBody answer(MaxAnswerBytes);
    char errbuf[CURL_ERROR_SIZE] = {0};
    std::string url = RequestUrl(List);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, RequestTimeoutMs);
    answer.AttachTo(h);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    CURLcode rc = curl_easy_perform(h);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    answer.Detach(h);
    if (answer.Exceeded(rc))
      throw std::runtime_error("Error Message TStockAPI_TX: " + answer.TooLargeMessage());
    if (rc != CURLE_OK)
      throw std::runtime_error(errbuf[0] != '\0' ? errbuf : curl_easy_strerror(rc));
    // Undecodable bytes become U+FFFD, as the Windows code-page conversion does.
    ParseAnswer(RTDecodeLenient(answer.Body(), "GBK"), List);
  } catch (...) {
    RecordCurrentError(List);
  }
}
