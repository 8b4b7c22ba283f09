// The XueQiu source: the registry check and repair, the answer checks, number formatting, the
// non-spinning wait, the refusal of nested fetches, and the real loader against a fake
// service on 127.0.0.1 (session cookie, gzip, stall, empty body).
#include <gtest/gtest.h>
#include <time.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quotes/CurStockAPI.h"
#include "quotes/CurlDocumentLoader.h"
#include "quotes/StockAPI_TX.h"
#include "quotes/StockAPI_XQ.h"
#include "quotes/XueQiuData.h"
#include "rt/Clock.h"
#include "tests/quotes/QuotesTestUtil.h"
#include "tests/support/FakeXueQiu.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestClock.h"

namespace {

// A registry whose entries and repair the test controls.
class TFakeRegistry : public IContentTypeRegistry {
 public:
  bool Present = false;
  bool RepairStarts = true;
  bool CheckThrows = false;
  int RepairsStarted = 0;
  bool HasJsonContentTypes() override {
    if (CheckThrows) throw std::runtime_error("access denied");
    return Present;
  }
  bool StartRepair() override {
    ++RepairsStarted;
    return RepairStarts;
  }
  std::string RepairScriptPath() const override { return "/opt/quovix/RegJson.reg"; }
};

// A pump that runs a test's handler as an event served during the wait.
class THookPump : public IEventPump {
 public:
  std::function<void()> OnWait;
  int Waits = 0;
  void WaitForEvents(int timeoutMs) override {
    ++Waits;
    if (OnWait) OnWait();
    FPlain.WaitForEvents(timeoutMs);
  }
  void Wake() override { FPlain.Wake(); }

 private:
  TBlockingEventPump FPlain;
};

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// A XueQiu source on the fake service with the real loader.
std::unique_ptr<TStockAPI_XQ> MakeXQ(TFakeXueQiu& xq, IEventPump* pump = nullptr) {
  auto reg = std::make_unique<TFakeRegistry>();
  reg->Present = true;
  std::string home = xq.HomeUrl();
  return std::make_unique<TStockAPI_XQ>(
      xq.BaseUrl(), std::move(reg), [home] { return std::make_unique<TCurlDocumentLoader>(home); },
      pump);
}

void Fetch(TStockAPI_XQ& api, TShowStockList& list) {
  ASSERT_TRUE(api.CanConeectServer());
  api.ShowStockList(list, TimeShow);
}

}  // namespace

TEST(StockAPI_XQ, FormatNumberUsesUpTo15SignificantDigitsWithoutTrailingZeros) {
  for (auto [value, text] :
       std::vector<std::pair<double, std::string>>{{11.00, "11"},
                                                   {-0.50, "-0.5"},
                                                   {3016.48, "3016.48"},
                                                   {0.1 + 0.2, "0.3"},
                                                   {1234567.891, "1234567.891"},
                                                   {-0.0, "0"},
                                                   {0.86, "0.86"},
                                                   {123456789012.345, "123456789012.345"}}) {
    EXPECT_EQ(TStockAPI_XQ::FormatNumber(value), text) << value;
  }
}

TEST(StockAPI_XQ, TheDefaultWaitIsThirtySeconds) {
  EXPECT_EQ(TStockAPI_XQ::DefaultWaitMs, 30000);
  TStockAPI_XQ configured;
  EXPECT_EQ(configured.WaitTimeoutMs(), 30000);
  EXPECT_EQ(TCurlDocumentLoader::DefaultBudgetMs, 30000);
}

TEST(StockAPI_XQ, TheRequestAsksForTheFirstTenVisibleSymbolsInUpperCase) {
  TFakeXueQiu xq;
  auto api = MakeXQ(xq);
  auto list = MakeList({"sh000001", "sz399001", "-sh600000"});
  EXPECT_EQ(api->RequestUrl(*list),
            xq.BaseUrl() + "/v5/stock/realtime/quotec.json?symbol=SH000001,SZ399001");
  std::vector<std::string> eleven;
  std::string expected;
  for (int i = 0; i < 11; ++i) {
    eleven.push_back("sz30000" + std::to_string(i));
    if (i < 10) expected += (i ? ",SZ30000" : "SZ30000") + std::to_string(i);
  }
  auto many = MakeList(eleven);
  Fetch(*api, *many);
  ASSERT_GE(xq.Server().RequestCount(), 1u);
  EXPECT_EQ(xq.Server().Requests().front().Query(), "symbol=" + expected);
}

// The service's symbols (peers' parsers of its quote answers: SH600519, 00700, AAPL, HKHSI,
// HKHSCEI, .INX) and the stored codes map both ways.
TEST(StockAPI_XQ, SymbolsAndStoredCodesMapBothWays) {
  for (const auto& [stockNum, symbol] : std::vector<std::pair<std::string, std::string>>{
           {"sh600519", "SH600519"},
           {"sz399001", "SZ399001"},
           {"bj430047", "BJ430047"},
           {"hk00700", "00700"},
           {"hkHSI", "HKHSI"},
           {"hkHSCEI", "HKHSCEI"},
           {"hkHSTECH", "HKHSTECH"},
           {"usAAPL", "AAPL"},
           {"usBRK.B", "BRK.B"},
           {"usDJI", ".DJI"},
           {"usIXIC", ".IXIC"},
           {"usINX", ".INX"},
           {"usHSI", "HSI"},  // a ticker named like a Hong Kong index stays a ticker
           {"usSHOP", "SHOP"},
       }) {
    EXPECT_EQ(TStockAPI_XQ::Symbol(stockNum), symbol);
    EXPECT_EQ(TStockAPI_XQ::StockNumOfSymbol(symbol), stockNum);
  }
  // Symbols of no stored form match no entry.
  for (const std::string foreign :
       {"", "SH60051", "XX600519", "0070", ".NDX", "HKHSXX", "1AAPL", "aapl", "hk00700", "usAAPL"})
    EXPECT_EQ(TStockAPI_XQ::StockNumOfSymbol(foreign), "") << foreign;
  EXPECT_EQ(TStockAPI_XQ::StockNumOfSymbol("sh000001"), "sh000001");
}

// Hong Kong and US entries through the fake service: the request names their symbols and the
// answer items (the realtime answer's symbol, current, percent) fill them.
TEST(StockAPI_XQ, HongKongAndUSEntriesAreAskedAndFilledBySymbol) {
  TFakeXueQiu xq;
  xq.SetQuote("SH600519", "\"current\":1342.25,\"percent\":-0.14,\"chg\":-1.84");
  xq.SetQuote("00700", "\"current\":478.8,\"percent\":-0.08,\"chg\":-0.4");
  xq.SetQuote("HKHSI", "\"current\":21999.62,\"percent\":0.36,\"chg\":80.0");
  xq.SetQuote("AAPL", "\"current\":134.18,\"percent\":3.98,\"chg\":5.14");
  xq.SetQuote(".INX", "\"current\":7744.06,\"percent\":0.33,\"chg\":25.12");
  auto api = MakeXQ(xq);
  auto list = MakeList({"sh600519", "hk00700", "hkHSI", "usAAPL", "usINX", "usBRK.B"});
  EXPECT_EQ(api->RequestUrl(*list), xq.BaseUrl() +
                                        "/v5/stock/realtime/quotec.json?symbol=SH600519,00700,"
                                        "HKHSI,AAPL,.INX,BRK.B");
  Fetch(*api, *list);
  ASSERT_EQ(list->LastErrorCode, E_None) << list->LastError();
  EXPECT_EQ(Filled(*list),
            (std::vector<std::string>{"sh600519", "hk00700", "hkHSI", "usAAPL", "usINX"}));
  EXPECT_EQ(list->StockList[1]->CurPrice, "478.8");
  EXPECT_EQ(list->StockList[1]->CurOver, "-0.08");
  EXPECT_EQ(list->StockList[3]->CurPrice, "134.18");
  EXPECT_EQ(list->StockList[4]->CurPrice, "7744.06");
  EXPECT_EQ(list->StockList[4]->CurOver, "0.33");
}

TEST(StockAPI_XQ, RegistryCheckRepairAndHint) {
  TRecordingMessages messages;
  auto messagesOverride = std::make_unique<TMessageHandlerOverride>(&messages);
  auto reg = std::make_unique<TFakeRegistry>();
  TFakeRegistry* r = reg.get();
  int loadersMade = 0;
  TStockAPI_XQ api("http://127.0.0.1:1", std::move(reg), [&] {
    ++loadersMade;
    return std::make_unique<TCurlDocumentLoader>("http://127.0.0.1:1/hq");
  });

  // Missing entries: the repair starts and the source is unavailable for now.
  EXPECT_FALSE(api.CanConeectServer());
  EXPECT_EQ(r->RepairsStarted, 1);
  EXPECT_TRUE(messages.Shown.empty());
  EXPECT_EQ(api.WebBrowser(), nullptr);

  // The repair cannot start: the hint names the script.
  r->RepairStarts = false;
  EXPECT_FALSE(api.CanConeectServer());
  ASSERT_EQ(messages.Shown.size(), 1u);
  EXPECT_EQ(messages.Shown[0].first, "注册环境失败,请右键管理员执行脚本[/opt/quovix/RegJson.reg]");
  EXPECT_EQ(messages.Shown[0].second, MES_HINT);

  // A check that raises counts as missing.
  r->CheckThrows = true;
  EXPECT_FALSE(api.CanConeectServer());
  r->CheckThrows = false;

  // The script has run meanwhile: the entries are found and the loader is made, once.
  r->Present = true;
  int repairs = r->RepairsStarted;
  EXPECT_TRUE(api.CanConeectServer());
  EXPECT_TRUE(api.CanConeectServer());
  EXPECT_EQ(r->RepairsStarted, repairs);
  EXPECT_EQ(loadersMade, 1);
  EXPECT_NE(api.WebBrowser(), nullptr);
  messagesOverride.reset();

  TLinuxContentTypeRegistry linux;
  EXPECT_TRUE(linux.HasJsonContentTypes());
}

TEST(StockAPI_XQ, FillsBySymbolAfterTheCookieRoundTrip) {
  TFakeXueQiu xq;
  xq.SetQuote("SH000001", "\"current\":11.00,\"percent\":-0.50,\"chg\":-0.06");
  xq.SetQuote("SZ399001", "\"current\":9876.543,\"percent\":0.86,\"chg\":25.79");
  xq.SetQuote("SZ000002", "\"current\":6.8,\"percent\":1,\"chg\":0.1");
  auto api = MakeXQ(xq);
  auto list = MakeList({"sh000001", "sz399001", "-sz000002"});
  list->StockList[0]->StockName = "上证指数";
  Fetch(*api, *list);
  ASSERT_EQ(list->LastErrorCode, E_None) << list->LastError();
  EXPECT_EQ(Filled(*list), (std::vector<std::string>{"sh000001", "sz399001"}));
  EXPECT_EQ(list->StockList[0]->CurPrice, "11");
  EXPECT_EQ(list->StockList[0]->CurOver, "-0.5");
  EXPECT_EQ(list->StockList[0]->StockName, "上证指数");
  EXPECT_EQ(list->StockList[1]->CurPrice, "9876.543");
  EXPECT_EQ(list->StockList[1]->CurOver, "0.86");
  EXPECT_EQ(list->StockList[0]->CurChange, "-0.06");
  EXPECT_EQ(list->StockList[1]->CurChange, "25.79");

  // First the quote without a session, then the cookie page, then the quote again.
  auto reqs = xq.Server().Requests();
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[1].Path(), "/hq");
  EXPECT_EQ(reqs[0].Header("Cookie"), "");
  EXPECT_NE(reqs[2].Header("Cookie").find(TFakeXueQiu::kCookie), std::string::npos);
  for (const auto& r : reqs) {
    EXPECT_NE(r.Header("User-Agent").find("Mozilla/5.0"), std::string::npos);
    EXPECT_NE(r.Header("Accept").find("text/html"), std::string::npos);
    EXPECT_NE(r.Header("Accept-Encoding").find("gzip"), std::string::npos);
  }

  // The cookie is kept: the next fetch asks once.
  Fetch(*api, *list);
  EXPECT_EQ(list->LastErrorCode, E_None);
  EXPECT_EQ(xq.HomeRequests(), 1);
  EXPECT_EQ(xq.QuoteRequests(), 3);
}

TEST(StockAPI_XQ, AnswersMapToTheirErrorCodes) {
  struct Case {
    std::string Name;
    std::string Body;
    TAPIErrCode Code;
    std::vector<std::string> Filled;
  };
  const std::vector<Case> cases = {
      {"a real answer",
       "{\"data\":[{\"symbol\":\"SH000001\",\"current\":3016.48,\"percent\":0.86,\"chg\":25.79,"
       "\"timestamp\":1574407200000}],\"error_code\":0,\"error_description\":null}",
       E_None,
       {"sh000001"}},
      {"an item with no entry",
       "{\"data\":[{\"symbol\":\"SZ000002\",\"current\":1,\"percent\":1}]}",
       E_Other,
       {}},
      {"a null price is no quote",
       "{\"data\":[{\"symbol\":\"SH000001\",\"current\":null,\"percent\":null},"
       "{\"symbol\":\"SZ399001\",\"current\":9800,\"percent\":-1.5}]}",
       E_None,
       {"sz399001"}},
      {"{}", "{}", E_Data, {}},
      {"not in braces", "[{\"data\":1}]", E_Data, {}},
      {"an HTML page", "<html>\"data\"</html>", E_Data, {}},
      {"no data member", "{\"error_code\":0,\"error_description\":null}", E_Data, {}},
      {"an unknown symbol", "{\"data\":[],\"error_code\":0}", E_NONum, {}},
      {"a null data", "{\"data\":null,\"error_code\":0}", E_NONum, {}},
      // An answer that does not read as quotes is a data error, not a network one.
      {"invalid JSON", "{\"data\":[}", E_Data, {}},
      {"a price that is text",
       "{\"data\":[{\"symbol\":\"SH000001\",\"current\":\"x\"}]}",
       E_Data,
       {}},
      {"data that is not an array", "{\"data\":5}", E_Data, {}},
      // Refused before the JSON library reads it (its recursion used to exhaust the stack).
      {"50,000 nested arrays",
       "{\"data\":[" + std::string(50000, '[') + std::string(50000, ']') + "],\"error_code\":0}",
       E_Data,
       {}},
  };
  TFakeXueQiu xq;
  auto api = MakeXQ(xq);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    xq.SetMode(TFakeXueQiu::TMode::Fixed, c.Body);
    auto list = MakeList({"sh000001", "sz399001"});
    Fetch(*api, *list);
    EXPECT_EQ(list->LastErrorCode, c.Code) << list->LastError();
    EXPECT_EQ(Filled(*list), c.Filled);
  }
}

TEST(StockAPI_XQ, AnEmptyAnswerGetsOneCookieVisitAndOneRetry) {
  TFakeXueQiu xq;
  xq.SetMode(TFakeXueQiu::TMode::Empty);
  auto api = MakeXQ(xq);
  auto list = MakeList({"sh000001"});
  Fetch(*api, *list);
  EXPECT_EQ(list->LastErrorCode, E_Data);
  EXPECT_EQ(xq.QuoteRequests(), 2);
  EXPECT_EQ(xq.HomeRequests(), 1);
}

TEST(StockAPI_XQ, AFailedTransferIsE_NetWithItsMessage) {
  FakeRefusedPort refused;
  auto reg = std::make_unique<TFakeRegistry>();
  reg->Present = true;
  std::string home = refused.BaseUrl() + "/hq";
  TStockAPI_XQ api(refused.BaseUrl(), std::move(reg),
                   [home] { return std::make_unique<TCurlDocumentLoader>(home); });
  auto list = MakeList({"sh000001"});
  Fetch(api, *list);
  EXPECT_EQ(list->LastErrorCode, E_Net);
  EXPECT_EQ(list->LastError(), "网络错误");
}

// A quote answer for ten codes takes about 2 KB. A body past the loader's cap, a body that
// never ends included, ends the fetch as a network error at once, not at the end of the wait
// and not with all memory taken.
TEST(StockAPI_XQ, AnswersPastTheSizeCapAreE_Net) {
  const size_t cap = TCurlDocumentLoader::MaxAnswerBytes;
  EXPECT_EQ(cap, 256u * 1024);
  const std::string answer =
      "{\"data\":[{\"symbol\":\"SH000001\",\"current\":3016.48,\"percent\":0.86}]}";
  struct TCase {
    const char* Name;
    size_t Size;  // 0: endless
    TAPIErrCode Code;
  };
  const TCase cases[] = {
      {"exactly the cap", cap, E_None},
      {"one byte over", cap + 1, E_Net},
      {"endless", 0, E_Net},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FakeHttpServer server([&](const FakeRequest&) {
      if (c.Size == 0) {
        FakeResponse r = FakeResponse::Json(std::string(64 * 1024, ' '));
        r.Misbehaviour = FakeMisbehaviour::Endless;
        return r;
      }
      FakeResponse r = FakeResponse::Json(answer + std::string(c.Size - answer.size(), ' '));
      r.Chunked = true;  // the size shows only while reading
      return r;
    });
    auto reg = std::make_unique<TFakeRegistry>();
    reg->Present = true;
    std::string home = server.Url("/hq");
    TStockAPI_XQ api(server.BaseUrl(), std::move(reg),
                     [home] { return std::make_unique<TCurlDocumentLoader>(home); });
    auto list = MakeList({"sh000001"});
    Fetch(api, *list);
    // Without the cap the endless body would run into the wait's end (E_Data), if memory
    // lasted that long.
    EXPECT_EQ(list->LastErrorCode, c.Code);
    if (c.Code == E_Net) {
      try {
        api.WebBrowser()->BodyText();
        ADD_FAILURE() << "the loader has a document";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("larger than 262144 bytes"), std::string::npos)
            << e.what();
      }
    }
  }
}

TEST(StockAPI_XQ, AStallPastTheWaitIsE_DataAndTheWaitCostsNoProcessor) {
  TFakeXueQiu xq;
  xq.SetMode(TFakeXueQiu::TMode::Stall);
  THookPump pump;
  auto api = MakeXQ(xq, &pump);
  api->SetWaitTimeoutMs(1500);
  auto list = MakeList({"sh000001"});
  ASSERT_TRUE(api->CanConeectServer());
  double cpuBefore = ThreadCpuMs();
  auto start = std::chrono::steady_clock::now();
  api->ShowStockList(*list, TimeShow);
  auto wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - start)
                    .count();
  double cpuMs = ThreadCpuMs() - cpuBefore;
  RecordProperty("wait_cpu_us", static_cast<int>(cpuMs * 1000));
  EXPECT_EQ(list->LastErrorCode, E_Data);
  EXPECT_GE(wallMs, 1400);  // it did wait
  // A spinning wait would burn about 1500 ms; a blocking one a few.
  EXPECT_LT(cpuMs, 150.0);
  EXPECT_LT(pump.Waits, 20);

  // The abandoned load never completes later; the next fetch works.
  xq.SetMode(TFakeXueQiu::TMode::Normal);
  xq.SetQuote("SH000001", "\"current\":3016.48,\"percent\":0.86");
  api->ShowStockList(*list, TimeShow);
  EXPECT_EQ(list->LastErrorCode, E_None) << list->LastError();
}

TEST(StockAPI_XQ, AFetchStartedDuringTheWaitIsRefused) {
  TFakeXueQiu xq;
  xq.SetQuote("SH000001", "\"current\":3016.48,\"percent\":0.86");
  FakeRefusedPort tencent;
  THookPump pump;
  auto xqApi = MakeXQ(xq, &pump);
  TStockAPI_XQ* xqRaw = xqApi.get();
  TCurStockAPI chain(std::make_unique<TStockAPI_TX>(tencent.BaseUrl()), std::move(xqApi));
  auto list = MakeList({"sh000001"});
  auto other = MakeList({"sh000001"});
  int ticks = 0;
  pump.OnWait = [&] {
    if (ticks++ > 0) return;
    // Timer ticks served during the wait: the same list is refused untouched, another list
    // does not reach the waiting source.
    EXPECT_TRUE(xqRaw->IsWaiting());
    EXPECT_FALSE(xqRaw->CanConeectServer());
    uint32_t txCount = chain.API(0).GetErrorCount();
    chain.ShowStockList(*list, TimeShow);
    EXPECT_EQ(chain.API(0).GetErrorCount(), txCount);
    chain.ShowStockList(*other, TimeShow);
    EXPECT_EQ(other->LastErrorCode, E_Net);  // Tencent failed and XueQiu was skipped
    EXPECT_LE(xq.QuoteRequests(), 1);
    // Even a direct call on the waiting source does not start a second load.
    auto third = MakeList({"sh000001"});
    xqRaw->ShowStockList(*third, TimeShow);
    EXPECT_EQ(third->LastErrorCode, E_Net);
    EXPECT_TRUE(xqRaw->IsWaiting());
  };
  chain.ShowStockList(*list, TimeShow);
  EXPECT_GE(ticks, 1);
  EXPECT_EQ(list->LastErrorCode, E_None) << list->LastError();
  EXPECT_EQ(list->StockList[0]->CurPrice, "3016.48");
  EXPECT_FALSE(xqRaw->IsWaiting());
}

// A loader that cannot be made (the factory raises, or makes none) leaves the source
// unavailable with the reason kept; the chain sees no exception and moves on.
TEST(StockAPI_XQ, ASourceThatCannotMakeItsLoaderAnswersFalse) {
  const std::pair<const char*, std::function<std::unique_ptr<IDocumentLoader>()>> cases[] = {
      {"raises", []() -> std::unique_ptr<IDocumentLoader> { throw std::runtime_error("no curl"); }},
      {"makes none", [] { return std::unique_ptr<IDocumentLoader>(); }},
  };
  for (const auto& [what, factory] : cases) {
    auto reg = std::make_unique<TFakeRegistry>();
    reg->Present = true;
    auto xq = std::make_unique<TStockAPI_XQ>("http://127.0.0.1:1", std::move(reg), factory);
    TStockAPI_XQ* raw = xq.get();
    bool answer = true;
    EXPECT_NO_THROW(answer = raw->CanConeectServer()) << what;
    EXPECT_FALSE(answer) << what;
    EXPECT_FALSE(raw->LastConnectError().empty()) << what;

    FakeRefusedPort tencent;
    TCurStockAPI chain(std::make_unique<TStockAPI_TX>(tencent.BaseUrl()), std::move(xq));
    auto list = MakeList({"sh000001"});
    EXPECT_NO_THROW(chain.ShowStockList(*list, TimeShow)) << what;
    EXPECT_EQ(list->LastErrorCode, E_Net) << what;  // Tencent's failure; XueQiu was skipped
    EXPECT_EQ(chain.API(1).GetErrorCount(), 0u) << what;
  }
}

TEST(StockAPI_XQ, TheChainFallsOverFromAFailingTencentSource) {
  TFakeXueQiu xq;
  xq.SetQuote("SH000001", "\"current\":3016.48,\"percent\":0.86");
  FakeHttpServer tencent(
      [](const FakeRequest&) { return FakeResponse::WithStatus(503, "<html>busy</html>"); });
  auto clock = std::make_shared<TManualClock>();
  clock->Ticks = 123456;
  TClockOverride clockOverride(clock);
  TCurStockAPI chain(std::make_unique<TStockAPI_TX>(tencent.BaseUrl()), MakeXQ(xq));
  auto list = MakeList({"sh000001"});
  for (int call = 1; call <= 7; ++call) {
    chain.ShowStockList(*list, TimeShow);
    ASSERT_EQ(list->LastErrorCode, E_None) << call;
    EXPECT_EQ(tencent.RequestCount(), static_cast<size_t>(std::min(call, 6))) << call;
  }
  EXPECT_EQ(list->StockList[0]->CurPrice, "3016.48");
  EXPECT_EQ(list->LastGetTime, 123456u);
  EXPECT_EQ(chain.API(0).GetErrorCount(), 12u);
  EXPECT_EQ(chain.API(1).GetErrorCount(), 0u);
}

TEST(XueQiuData, LoadByJsonMapsTheAnswer) {
  auto d = TXueQiuData::LoadByJson(
      "{\"DATA\":[{\"Symbol\":\"SH000001\",\"current\":3016.48,\"percent\":0.86,\"chg\":25.79,"
      "\"timestamp\":1574407200000}],\"error_code\":0,\"error_description\":null}");
  ASSERT_EQ(d->data.size(), 1u);
  EXPECT_EQ(d->data[0].symbol, "SH000001");
  EXPECT_DOUBLE_EQ(*d->data[0].current, 3016.48);
  EXPECT_EQ(d->error_description, "");
  EXPECT_THROW(TXueQiuData::LoadByJson("[]"), TJsonError);
  EXPECT_THROW(TXueQiuData::LoadByJson("{"), TJsonError);
}

TEST(CurlDocumentLoader, RecognisesTheNoSessionAnswer) {
  struct Case {
    std::string Body;
    bool NoSession;
  };
  for (const Case& c : std::vector<Case>{
           {"", true},
           {" \n", true},
           {"{\"error_description\":\"遇到错误\",\"error_code\":\"400016\"}", true},
           {"{\"error_code\":400016}", true},
           {"{\"data\":[],\"error_code\":0}", false},
           {"{\"data\":null,\"error_code\":0,\"error_description\":null}", false},
           {"{\"data\":[{\"symbol\":\"SH000001\"}],\"error_code\":\"400016\"}", false},
           {"<html></html>", false},
       }) {
    EXPECT_EQ(TCurlDocumentLoader::IsNoSessionAnswer(c.Body), c.NoSession) << c.Body;
  }
}

TEST(CurlDocumentLoader, TheBudgetEndsAStalledLoadAndANewNavigationReplacesTheOld) {
  TFakeXueQiu xq;
  xq.SetMode(TFakeXueQiu::TMode::Stall);
  TCurlDocumentLoader loader(xq.HomeUrl(), 300);
  TBlockingEventPump pump;
  int completions = 0;
  loader.SetOnComplete([&] {
    ++completions;
    pump.Wake();
  });
  auto waitComplete = [&] {
    for (int i = 0; i < 100 && !loader.Completed(); ++i) pump.WaitForEvents(100);
    return loader.Completed();
  };

  EXPECT_EQ(loader.ReadyState(), IDocumentLoader::ReadyUninitialized);
  EXPECT_THROW(loader.BodyText(), std::runtime_error);
  loader.Navigate(xq.BaseUrl() + "/v5/stock/realtime/quotec.json?symbol=SH000001");
  EXPECT_EQ(loader.ReadyState(), IDocumentLoader::ReadyLoading);
  ASSERT_TRUE(waitComplete());
  EXPECT_EQ(loader.ReadyState(), IDocumentLoader::ReadyComplete);
  EXPECT_THROW(loader.BodyText(), std::runtime_error);  // timed out: no document
  EXPECT_EQ(completions, 1);

  // A load that is abandoned for a new one never reports.
  TCurlDocumentLoader patient(xq.HomeUrl());
  patient.SetOnComplete([&] {
    ++completions;
    pump.Wake();
  });
  patient.Navigate(xq.BaseUrl() + "/v5/stock/realtime/quotec.json?symbol=SH000001");
  ASSERT_TRUE(xq.Server().WaitForRequests(2));
  xq.SetMode(TFakeXueQiu::TMode::Fixed, "{\"data\":[]}");
  patient.Navigate(xq.BaseUrl() + "/v5/stock/realtime/quotec.json?symbol=SZ000001");
  for (int i = 0; i < 100 && !patient.Completed(); ++i) pump.WaitForEvents(100);
  ASSERT_TRUE(patient.Completed());
  EXPECT_EQ(patient.BodyText(), "{\"data\":[]}");
  EXPECT_EQ(completions, 2);
}

// The quote date of a market's main index from its item's stamp, on the market's own clock.
TEST(StockAPI_XQ, QuoteDateIsTheIndexStampOnTheMarketsClock) {
  struct Case {
    TMarket Market;
    std::string Answer;
    int Ymd;
  } cases[] = {
      // 2026-03-10 01:57:48 UTC: 09:57 in Shanghai and Hong Kong, 21:57 of the 9th in New York.
      {TMarket::AShare,
       R"({"data":[{"symbol":"SH000001","current":3050.1,"timestamp":1773107868000}]})", 20260310},
      {TMarket::HongKong,
       R"({"data":[{"symbol":"HKHSI","current":21999.6,"timestamp":1773107868000}]})", 20260310},
      {TMarket::US, R"({"data":[{"symbol":".INX","current":7744.1,"timestamp":1773107868000}]})",
       20260309},
      // Another symbol, no stamp, a stamp that is no time, no data: no date.
      {TMarket::AShare, R"({"data":[{"symbol":"SZ399001","timestamp":1773107868000}]})", 0},
      {TMarket::AShare, R"({"data":[{"symbol":"SH000001","current":3050.1}]})", 0},
      {TMarket::AShare, R"({"data":[{"symbol":"SH000001","timestamp":1e300}]})", 0},
      {TMarket::AShare, R"({"data":[],"error_code":0})", 0},
      {TMarket::AShare, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Answer);
    EXPECT_EQ(TStockAPI_XQ::ParseQuoteDate(c.Answer, c.Market), c.Ymd);
  }
}
