#include "tests/soak/SoakServices.h"

#include <cstdint>
#include <utility>

#include "quotes/StockAPI_TX.h"
#include "quotes/StockAPI_XQ.h"
#include "rt/RTCore.h"
#include "rt/RTEncoding.h"
#include "tests/support/XueQiuAnswers.h"

namespace {

template <class T>
struct TWeighted {
  T Mode;
  int Weight;  // out of 100
};

template <class T>
T Pick(const std::vector<TWeighted<T>>& table, uint32_t draw) {
  int r = static_cast<int>(draw % 100);
  for (const auto& w : table) {
    if (r < w.Weight) return w.Mode;
    r -= w.Weight;
  }
  return table.front().Mode;
}

const std::vector<TWeighted<TTxMode>> kTencentMix = {
    {TTxMode::Good, 43},     {TTxMode::Chunked, 5},    {TTxMode::LongAnswer, 3},
    {TTxMode::Oversized, 2}, {TTxMode::NotGbk, 5},     {TTxMode::Partial, 7},
    {TTxMode::NoMatch, 3},   {TTxMode::OtherCodes, 3}, {TTxMode::ErrorPage, 5},
    {TTxMode::Garbage, 5},   {TTxMode::Empty, 4},      {TTxMode::Stall, 2},
    {TTxMode::Reset, 6},     {TTxMode::Close, 6},      {TTxMode::Drip, 1},
};
const std::vector<TWeighted<TTxMode>> kTencentDown = {
    {TTxMode::ErrorPage, 20}, {TTxMode::Garbage, 15}, {TTxMode::Empty, 10},
    {TTxMode::Reset, 20},     {TTxMode::Close, 20},   {TTxMode::NoMatch, 5},
    {TTxMode::OtherCodes, 8}, {TTxMode::Stall, 2},
};
const std::vector<TWeighted<TXqMode>> kXueQiuMix = {
    {TXqMode::Good, 40},  {TXqMode::NewSession, 8}, {TXqMode::NullPrices, 8},
    {TXqMode::Empty, 4},  {TXqMode::EmptyData, 6},  {TXqMode::Braces, 4},
    {TXqMode::NoData, 4}, {TXqMode::BadJson, 5},    {TXqMode::WrongType, 4},
    {TXqMode::Html, 5},   {TXqMode::Stall, 2},      {TXqMode::Reset, 10},
};

// The position of the record a Partial answer cuts short, in the request.
size_t PartialCut(int cycle) {
  return static_cast<size_t>(cycle % 9 + 1);
}

// The codes of a request target "/q=s_sh600519,s_sz000858" or a query "symbol=SH600519,...".
std::vector<std::string> CodesOf(const std::string& list, const std::string& prefix) {
  std::vector<std::string> codes;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    std::string code = list.substr(start, end == std::string::npos ? end : end - start);
    if (code.rfind(prefix, 0) == 0) code = code.substr(prefix.size());
    for (char& c : code)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    codes.push_back(code);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return codes;
}

std::string TxRecord(const std::string& stockNum, const std::string& gbkName,
                     const std::string& price, const std::string& change) {
  return "v_s_" + stockNum + "=\"1~" + gbkName + "~" + stockNum.substr(2) + "~" + price +
         "~-1.84~" + change + "~48082~646834~~16808.60~GP-A~\";\n";
}

std::string FillerRecords(int from, int count) {
  std::string out;
  for (int i = from; i < from + count; ++i) {
    std::string code = std::to_string(100000 + i).substr(1);
    out += TxRecord("sh688" + code.substr(2), "Filler", "1.00", "0.00");
  }
  return out;
}

}  // namespace

const char* SoakSourceName(TSoakSource source) {
  return source == TSoakSource::Tencent ? "Tencent" : "XueQiu";
}

const std::vector<TSoakEntry>& SoakWatchList() {
  static const std::vector<TSoakEntry> list = {
      {"sh000001", "上证指数"}, {"sz399001", "深证成指"}, {"sh600519", "贵州茅台"},
      {"sz000858", "五粮液"},   {"sh601318", "中国平安"}, {"sz000001", "平安银行"},
      {"sh600036", "招商银行"}, {"sz300750", "宁德时代"}, {"bj430047", "诺思兰德"},
      {"sh000300", "沪深300"},
  };
  return list;
}

TSoakQuote SoakQuote(int cycle, int index) {
  const double price = 10 + index * 7 + ((cycle * 7 + index) % 100) / 100.0;
  const double change = ((cycle + index) % 21 - 10) / 10.0;
  return {TStockAPI_XQ::FormatNumber(price), TStockAPI_XQ::FormatNumber(change)};
}

int SoakIndexOf(const std::string& stockNum) {
  const auto& list = SoakWatchList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].StockNum == stockNum) return static_cast<int>(i);
  return -1;
}

TSoakExpect TencentExpectation(TTxMode mode, int cycle, const std::vector<int>& requested) {
  switch (mode) {
    case TTxMode::Good:
    case TTxMode::Chunked:
    case TTxMode::LongAnswer:
    case TTxMode::NotGbk:
      return {true, requested, {E_Other}};
    case TTxMode::Partial: {
      // The record cut short costs its own entry only.
      std::vector<int> filled = requested;
      if (PartialCut(cycle) < filled.size())
        filled.erase(filled.begin() + static_cast<std::ptrdiff_t>(PartialCut(cycle)));
      return {false, filled, {E_Other}};
    }
    case TTxMode::NoMatch:
      return {false, {}, {E_NONum}};
    case TTxMode::OtherCodes:
      return {false, {}, {E_Other}};
    case TTxMode::ErrorPage:
    case TTxMode::Garbage:
    case TTxMode::Empty:
      return {false, {}, {E_Data}};
    case TTxMode::Oversized:
    case TTxMode::Stall:
    case TTxMode::Reset:
    case TTxMode::Close:
    case TTxMode::Drip:
      return {false, {}, {E_Net}};
  }
  return {};
}

TSoakExpect XueQiuExpectation(TXqMode mode, const std::vector<int>& requested) {
  switch (mode) {
    case TXqMode::Good:
    case TXqMode::NewSession:
      return {true, requested, {E_Other}};
    case TXqMode::NullPrices: {
      // Every second entry of the watch list is suspended.
      std::vector<int> filled;
      for (int i : requested)
        if (i % 2 == 0) filled.push_back(i);
      return {false, filled, {E_Other}};
    }
    case TXqMode::Empty:
    case TXqMode::Braces:
    case TXqMode::NoData:
    case TXqMode::Html:
      return {false, {}, {E_Data}};
    case TXqMode::EmptyData:
      return {false, {}, {E_NONum}};
    case TXqMode::BadJson:
    case TXqMode::WrongType:
      return {false, {}, {E_Data}};
    case TXqMode::Reset:
      return {false, {}, {E_Net}};
    case TXqMode::Stall:
      return {false, {}, {E_Data, E_Net}};
  }
  return {};
}

TSoakModes TSoakSchedule::Next(int cycle) {
  const bool tencentDown = (cycle / 50) % 4 == 3;
  const TTxMode tx = Pick(tencentDown ? kTencentDown : kTencentMix, FRandom());
  return {tx, Pick(kXueQiuMix, FRandom())};
}

TSoakTencent::TSoakTencent() : FServer([this](const FakeRequest& r) { return Answer(r); }) {}

void TSoakTencent::Set(int cycle, TTxMode mode) {
  std::lock_guard<std::mutex> lock(FMutex);
  FCycle = cycle;
  FMode = mode;
}

FakeResponse TSoakTencent::Answer(const FakeRequest& r) {
  std::lock_guard<std::mutex> lock(FMutex);
  if (r.Target.rfind("/q=", 0) != 0) return FakeResponse::WithStatus(404);
  const std::vector<std::string> codes = CodesOf(r.Target.substr(3), "s_");
  auto recordsOf = [&](size_t from, size_t count, bool notGbk) {
    std::string body;
    for (size_t k = from; k < codes.size() && k < count; ++k) {
      const int i = SoakIndexOf(codes[k]);
      if (i < 0) continue;
      const TSoakQuote q = SoakQuote(FCycle, i);
      const std::string name =
          (notGbk ? "\xFF" : "") + RTEncodeLenient(SoakWatchList()[i].Name, "GBK");
      body += TxRecord(codes[k], name, q.Price, q.Change);
    }
    return body;
  };
  auto records = [&](size_t count, bool notGbk) { return recordsOf(0, count, notGbk); };
  const std::string gbk = "text/html; charset=GBK";
  switch (FMode) {
    case TTxMode::Good:
      return FakeResponse::Text(records(codes.size(), false), gbk);
    case TTxMode::Chunked: {
      FakeResponse resp = FakeResponse::Text(records(codes.size(), false), gbk);
      resp.Chunked = true;
      return resp;
    }
    case TTxMode::LongAnswer:
    case TTxMode::Oversized: {
      // A filler record is some 75 bytes: 2 x cap/200 of them stay below the cap, 2 x cap/50
      // go well beyond it.
      const int fill = static_cast<int>(TStockAPI_TX::MaxAnswerBytes) /
                       (FMode == TTxMode::LongAnswer ? 200 : 50);
      return FakeResponse::Text(
          FillerRecords(0, fill) + records(codes.size(), false) + FillerRecords(fill, fill), gbk);
    }
    case TTxMode::NotGbk:
      return FakeResponse::Text(records(codes.size(), true), gbk);
    case TTxMode::Partial: {
      const size_t good = PartialCut(FCycle);
      if (good >= codes.size()) return FakeResponse::Text(records(codes.size(), false), gbk);
      std::string body = records(good, false);
      const std::string& cut = codes[good];
      body += "v_s_" + cut + "=\"1~" + cut + "~" + cut.substr(2) + "~" +
              SoakQuote(FCycle, SoakIndexOf(cut)).Price + "\";\n";
      return FakeResponse::Text(body + recordsOf(good + 1, codes.size(), false), gbk);
    }
    case TTxMode::NoMatch:
      return FakeResponse::Text("v_pv_none_match=\"1\";\n", gbk);
    case TTxMode::OtherCodes:
      return FakeResponse::Text(FillerRecords(0, 20), gbk);
    case TTxMode::ErrorPage:
      return FakeResponse::WithStatus(502, "<html><body>502 Bad Gateway</body></html>");
    case TTxMode::Garbage: {
      std::minstd_rand bytes(static_cast<uint32_t>(FCycle) + 1);
      std::string body = "x";
      const size_t n = bytes() % 4000;
      for (size_t k = 0; k < n; ++k) body += static_cast<char>(bytes() & 0xFF);
      return FakeResponse::Text(body, gbk);
    }
    case TTxMode::Empty:
      return FakeResponse::Text("", gbk);
    case TTxMode::Stall:
      return FakeResponse::Stall();
    case TTxMode::Reset: {
      FakeResponse resp = FakeResponse::Text(records(codes.size(), false), gbk);
      resp.Misbehaviour = FakeMisbehaviour::ResetMidBody;
      return resp;
    }
    case TTxMode::Close:
      return FakeResponse::CloseWithoutAnswer();
    case TTxMode::Drip: {
      FakeResponse resp = FakeResponse::Text(records(codes.size(), false), gbk);
      resp.Misbehaviour = FakeMisbehaviour::Drip;
      resp.DripBytes = 1;
      resp.DripEveryMs = 20;
      return resp;
    }
  }
  return FakeResponse::WithStatus(500);
}

TSoakXueQiu::TSoakXueQiu() : FServer([this](const FakeRequest& r) { return Answer(r); }) {}

void TSoakXueQiu::Set(int cycle, TXqMode mode) {
  std::lock_guard<std::mutex> lock(FMutex);
  FCycle = cycle;
  FMode = mode;
  if (mode == TXqMode::NewSession) ++FSession;
}

int TSoakXueQiu::QuoteRequests() const {
  int n = 0;
  for (const auto& r : FServer.Requests()) n += r.Path() != "/hq";
  return n;
}

int TSoakXueQiu::HomeRequests() const {
  int n = 0;
  for (const auto& r : FServer.Requests()) n += r.Path() == "/hq";
  return n;
}

FakeResponse TSoakXueQiu::Answer(const FakeRequest& r) {
  std::lock_guard<std::mutex> lock(FMutex);
  const std::string cookie = "xq_a_token=s" + std::to_string(FSession);
  if (r.Path() == "/hq") {
    FakeResponse page = FakeResponse::Text("<html><body>行情</body></html>", "text/html");
    page.Headers.emplace_back("Set-Cookie", cookie + "; path=/; HttpOnly");
    return page;
  }
  if (r.Path() != "/v5/stock/realtime/quotec.json") return FakeResponse::WithStatus(404);
  if (r.Header("Cookie").find(cookie) == std::string::npos) {
    return XueQiuNoSessionAnswer();
  }
  const std::string query = r.Query();
  const std::vector<std::string> codes = CodesOf(query.substr(query.find('=') + 1), "");
  std::string items;
  for (const std::string& code : codes) {
    const int i = SoakIndexOf(code);
    if (i < 0) continue;
    const TSoakQuote q = SoakQuote(FCycle, i);
    std::string symbol = code;
    for (char& c : symbol)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const bool suspended = FMode == TXqMode::NullPrices && i % 2 == 1;
    const std::string price = FMode == TXqMode::WrongType ? "\"" + q.Price + "\""
                              : suspended                 ? "null"
                                                          : q.Price;
    items += std::string(items.empty() ? "" : ",") + "{\"symbol\":\"" + symbol +
             "\",\"current\":" + price + ",\"percent\":" + (suspended ? "null" : q.Change) +
             ",\"chg\":1.5,\"timestamp\":1574407200000}";
  }
  FakeResponse ok =
      FakeResponse::Json("{\"data\":[" + items + "],\"error_code\":0,\"error_description\":null}");
  ok.Gzip = true;
  switch (FMode) {
    case TXqMode::Good:
    case TXqMode::NewSession:
    case TXqMode::NullPrices:
    case TXqMode::WrongType:
      return ok;
    case TXqMode::Empty:
      return FakeResponse::Json("");
    case TXqMode::EmptyData:
      return FakeResponse::Json("{\"data\":[],\"error_code\":0,\"error_description\":null}");
    case TXqMode::Braces:
      return FakeResponse::Json("{}");
    case TXqMode::NoData:
      return FakeResponse::Json("{\"error_code\":0,\"error_description\":null}");
    case TXqMode::BadJson:
      return FakeResponse::Json("{\"data\":[{\"symbol\":\"SH000001\",\"current\":}");
    case TXqMode::Html:
      return FakeResponse::Text("<html><body>维护中</body></html>", "text/html; charset=utf-8");
    case TXqMode::Stall:
      return FakeResponse::Stall();
    case TXqMode::Reset:
      ok.Misbehaviour = FakeMisbehaviour::ResetMidBody;
      return ok;
  }
  return FakeResponse::WithStatus(500);
}
