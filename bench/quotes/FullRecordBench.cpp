// What asking for the full quote records costs against the short ones, per refresh of the
// window's ten rows (nine A-shares and a fund, as a mixed watch list holds them): the bytes of
// the answer, the time to decode and parse it, and a whole refresh on a loopback quote server
// with the connection kept alive. The records are the published ones of
// tests/quotes/fixtures/full_and_fund_records.txt (the short record as
// quotes/StockAPI_TX.h shows it), repeated with each row's code. Arg 0: short, 1: full.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "quotes/StockAPI_TX.h"
#include "rt/RTEncoding.h"
#include "tests/support/FakeHttpServer.h"

namespace {

const char* kCodes[] = {"sh000001", "sz399001", "sh600519", "sz000858", "sz000002",
                        "sh601318", "sh600036", "sz300750", "sh688981", "jj000001"};

// The published records, their code in field 2 replaced per row.
const char* kShortRecord = "1~贵州茅台~600519~1342.25~-1.84~-0.14~48082~646834~~16808.60~GP-A~";
const char* kFullRecord =
    "1~贵州茅台~600519~1191.53~1203.00~1205.24~19108~8113~10970~1191.53~3~1191.51~3~1191.48~8~"
    "1191.43~1~1191.35~1~1192.80~1~1192.84~3~1192.85~2~1192.90~1~1193.18~1~~20260703112400~"
    "-11.47~-0.95~1210.14~1190.50~1191.53/19108/2293596002~19108~229360~0.15~18.01~~1210.14~"
    "1190.50~1.63~14895.10~14895.10~6.40~1323.30~1082.70~0.80~8~1200.32~13.67~18.09~~~0.34~"
    "229359.6002~0.0000~0~ ~GP-A~-11.68~1.96~4.37~30.53~26.78~1539.98~1151.01~0.38~-3.91~-16.79~"
    "1250081601~1250081601~33.33~-15.43~1250081601";
const char* kFundRecord = "000001~华夏成长混合~0.0000~0.0000~~0.9510~3.5240~0.7415~2026-11-17~";

std::unique_ptr<TShowStockList> TenRows(bool full) {
  auto list = std::make_unique<TShowStockList>();
  list->FullQuotes = full;
  for (const char* code : kCodes) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = code;
    item->bVisible = true;
    list->StockList.push_back(std::move(item));
  }
  return list;
}

// The answer to the ten rows' request in the form asked for, GBK as the service sends it.
std::string AnswerBody(bool full) {
  std::string text;
  for (const char* code : kCodes) {
    const std::string num(code);
    const std::string digits = num.substr(2);
    if (num.rfind("jj", 0) == 0) {
      text += "v_" + num + "=\"" + kFundRecord + "\";\n";
      continue;
    }
    std::string record = full ? kFullRecord : kShortRecord;
    record.replace(record.find("600519"), 6, digits);
    text += "v_" + TStockAPI_TX::RequestCode(num, full) + "=\"" + record + "\";\n";
  }
  return RTEncodeLenient(text, "GBK");
}

void BM_TX_DecodeAndParseTenRows(benchmark::State& state) {
  const bool full = state.range(0) == 1;
  const std::string body = AnswerBody(full);
  auto list = TenRows(full);
  for (auto _ : state) {
    TStockAPI_TX::ParseAnswer(RTDecodeLenient(body, "GBK"), *list);
    benchmark::DoNotOptimize(list->StockList[9]->CurPrice);
  }
  if (!list->StockList[2]->GetResult) state.SkipWithError("the answer filled nothing");
  state.counters["answer_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_TX_DecodeAndParseTenRows)->Arg(0)->Arg(1);

void BM_TX_RefreshTenRowsOnLoopback(benchmark::State& state) {
  const bool full = state.range(0) == 1;
  const std::string body = AnswerBody(full);
  FakeHttpServer server([&](const FakeRequest&) { return FakeResponse::Text(body); });
  TStockAPI_TX api(server.BaseUrl());
  auto list = TenRows(full);
  const std::string url = api.RequestUrl(*list);
  int64_t refreshes = 0;
  for (auto _ : state) {
    api.ShowStockList(*list, TimeShow);
    if (list->LastErrorCode != E_None) state.SkipWithError("refresh failed");
    ++refreshes;
  }
  state.counters["requests_per_refresh"] =
      static_cast<double>(server.RequestCount()) / static_cast<double>(refreshes);
  state.counters["answer_bytes"] = static_cast<double>(body.size());
  state.counters["request_url_bytes"] = static_cast<double>(url.size() - server.BaseUrl().size());
}
BENCHMARK(BM_TX_RefreshTenRowsOnLoopback)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
