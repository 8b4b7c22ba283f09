// The Tencent source against a fake quote service on 127.0.0.1 serving GBK text.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "quotes/CurStockAPI.h"
#include "quotes/QuoteText.h"
#include "quotes/StockAPI_TX.h"
#include "tests/quotes/QuotesTestUtil.h"
#include "tests/support/FakeHttpServer.h"

namespace {

// Runs the source's attempt through the base class, as the chain does.
void Fetch(TStockAPI_TX& api, TShowStockList& list) {
  api.ShowStockList(list, TimeShow);
}

// A fake quote service whose answer the test sets.
class TxServer {
 public:
  TxServer()
      : FServer([this](const FakeRequest&) {
          std::lock_guard<std::mutex> lock(FMutex);
          return FResponse;
        }) {}
  void Answer(FakeResponse r) {
    std::lock_guard<std::mutex> lock(FMutex);
    FResponse = std::move(r);
  }
  void AnswerText(const std::string& utf8) {
    Answer(FakeResponse::Text(Gbk(utf8), "text/html; charset=GBK"));
  }
  FakeHttpServer& Server() { return FServer; }

 private:
  std::mutex FMutex;
  FakeResponse FResponse = FakeResponse::Text("");
  FakeHttpServer FServer;
};

}  // namespace

TEST(StockAPI_TX, SplitPiecesEndsOnlyAtTheSeparatorAndTrimsEachPiece) {
  using V = std::vector<std::string>;
  struct Case {
    std::string Text;
    char Sep;
    V Pieces;
  };
  for (const Case& c : std::vector<Case>{
           {"a;b;", ';', {"a", "b", ""}},
           {" a ;\r\n b\n", ';', {"a", "b"}},
           {"1~五 粮 液~000858", '~', {"1", "五 粮 液", "000858"}},
           {"1~~3~ ~", '~', {"1", "", "3", "", ""}},
           {"", ';', {""}},
           {"\"q\"~x", '~', {"\"q\"", "x"}},
       }) {
    EXPECT_EQ(TStockAPI_TX::SplitPieces(c.Text, c.Sep), c.Pieces) << c.Text;
  }
}

TEST(StockAPI_TX, RequestAsksForTheFirstTenVisibleEntriesInListOrder) {
  TxServer tx;
  TStockAPI_TX api(tx.Server().BaseUrl() + "/");
  struct Case {
    std::unique_ptr<TShowStockList> List;
    std::string Target;
  };
  std::vector<Case> cases;
  cases.push_back({MakeList({"sh000001", "sz399001", "-sh600000"}), "/q=s_sh000001,s_sz399001"});
  cases.push_back({MakeList({"-sh600000", "sz399001"}), "/q=s_sz399001"});
  cases.push_back({MakeList({}), "/q="});
  auto eleven = MakeList({});
  std::string expected = "/q=";
  for (int i = 0; i < 11; ++i) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = "sh60000" + std::to_string(i % 10) + (i == 10 ? "x" : "");
    item->bVisible = true;
    if (i < 10) expected += (i ? ",s_" : "s_") + item->StockNum;
    eleven->StockList.push_back(std::move(item));
  }
  cases.push_back({std::move(eleven), expected});
  // All markets in one request: Hong Kong in its real-time form.
  cases.push_back({MakeList({"sh600519", "hk00700", "usAAPL", "usBRK.B", "hkHSI", "usINX"}),
                   "/q=s_sh600519,s_r_hk00700,s_usAAPL,s_usBRK.B,s_r_hkHSI,s_usINX"});
  // A code can never smuggle another code, a query or a fragment into the request.
  cases.push_back({MakeList({"sh0,s_x?y#"}), "/q=s_sh0%2Cs_x%3Fy%23"});

  for (auto& c : cases) {
    size_t before = tx.Server().RequestCount();
    Fetch(api, *c.List);
    ASSERT_EQ(tx.Server().RequestCount(), before + 1);
    EXPECT_EQ(tx.Server().Requests().back().Target, c.Target);
  }
}

// The answers of the service and what each leaves in the list.
TEST(StockAPI_TX, AnswersFillTheMatchingEntriesOrMapToTheirErrorCodes) {
  const std::string moutai = TxRecord("sh600519", "贵州茅台", "1342.25", "-0.14");
  const std::string wly = TxRecord("sz000858", "五 粮 液", "125.10", "0.52");
  const std::string vanke = TxRecord("sz000002", "万 科Ａ", "6.80", "-1.02");
  struct Case {
    std::string Name;
    std::vector<std::string> Codes;
    int Status;
    std::string Body;  // UTF-8; sent as GBK
    TAPIErrCode Code;
    std::vector<std::string> Filled;
  };
  std::vector<Case> cases = {
      {"one record as the service sends it", {"sh600519"}, 200, moutai, E_None, {"sh600519"}},
      {"two records, ';' and a line break",
       {"sh600519", "sz000858"},
       200,
       moutai + wly,
       E_None,
       {"sh600519", "sz000858"}},
      {"names with spaces fill and do not cut later records",
       {"sz000858", "sz000002", "sh600519"},
       200,
       wly + vanke + moutai,
       E_None,
       {"sz000858", "sz000002", "sh600519"}},
      {"no code known: one place holder per code",
       {"sh399001", "bj399001"},
       200,
       "v_pv_none_match=\"1\";\nv_pv_none_match=\"1\";\n",
       E_NONum,
       {}},
      {"an unknown code first does not hide the known ones after it",
       {"sh399001", "sz000858", "bj399001", "sh600519"},
       200,
       "v_pv_none_match=\"1\";\n" + wly + "v_pv_none_match=\"1\";\n" + moutai,
       E_None,
       {"sz000858", "sh600519"}},
      {"an HTML error page",
       {"sh600519"},
       500,
       "<html><body>502 Bad Gateway</body></html>",
       E_Data,
       {}},
      {"an empty body", {"sh600519"}, 200, "", E_Data, {}},
      {"a blank body", {"sh600519"}, 200, " \r\n", E_Data, {}},
      {"sz000001 fills sz000001 only",
       {"sh000001", "sz000001"},
       200,
       TxRecord("sz000001", "平安银行", "11.00", "0.27"),
       E_None,
       {"sz000001"}},
      {"a record cut short is a data error",
       {"sh600519"},
       200,
       "v_s_sh600519=\"1~贵州茅台\";",
       E_Data,
       {}},
      // Each record counts on its own: a bad one costs its own entry only.
      {"a ';' inside the quotes belongs to the name",
       {"usT", "sh600519"},
       200,
       UsRecord("usT", "AT&amp;T", "T.N", "25.10", "0.40") + moutai,
       E_None,
       {"usT", "sh600519"}},
      {"an empty record costs only its own entry",
       {"sh600519", "sz000001", "sz000858"},
       200,
       moutai + "v_s_sz000001=\"\";\n" + wly,
       E_None,
       {"sh600519", "sz000858"}},
      {"a cut record before good ones",
       {"sz000001", "sh600519", "sz000858"},
       200,
       "v_s_sz000001=\"1~平安银行\";\n" + moutai + wly,
       E_None,
       {"sh600519", "sz000858"}},
      {"a record without its closing quote",
       {"sz000001", "sh600519"},
       200,
       "v_s_sz000001=\"1~平安银行~000001~11.00;\n" + moutai,
       E_None,
       {"sh600519"}},
      {"text after a closing quote",
       {"sz000001", "sh600519"},
       200,
       "v_s_sz000001=\"1~平安银行~000001~11.00~0.1~0.9\"x;\n" + moutai,
       E_None,
       {"sh600519"}},
      {"every record malformed", {"sz000001"}, 200, "v_s_sz000001=\"\";v_s_x;", E_Data, {}},
      {"a cut record after a good one keeps the good one",
       {"sh600519", "sz000858"},
       200,
       moutai + "v_s_sz000858=\"1~五粮液~000858~125.10~-1.84\";",
       E_None,
       {"sh600519"}},
      {"no entry matches", {"sh600000"}, 200, moutai, E_Other, {}},
      {"hidden entries are still matched", {"-sh600519"}, 200, moutai, E_None, {"sh600519"}},
  };
  TxServer tx;
  TStockAPI_TX api(tx.Server().BaseUrl());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    tx.Answer(FakeResponse::WithStatus(c.Status, Gbk(c.Body)));
    auto list = MakeList(c.Codes);
    Fetch(api, *list);
    EXPECT_EQ(list->LastErrorCode, c.Code);
    EXPECT_EQ(Filled(*list), c.Filled);
  }
}

TEST(StockAPI_TX, FilledEntriesCarryNamePriceAndChangeAsDelivered) {
  TxServer tx;
  TStockAPI_TX api(tx.Server().BaseUrl());
  tx.AnswerText(TxRecord("sz000002", "万 科Ａ", "6.80", "-1.02") +
                "v_s_sh600519=\"1~贵州茅台~600519~1342.25~~-0.14~48082~\";\n");
  auto list = MakeList({"sh600519", "sz000002"});
  list->StockList[0]->StockName = "旧名";
  Fetch(api, *list);
  ASSERT_EQ(list->LastErrorCode, E_None);
  const TStockInfo& moutai = *list->StockList[0];
  EXPECT_EQ(moutai.StockName, "贵州茅台");
  EXPECT_EQ(moutai.CurPrice, "1342.25");
  EXPECT_EQ(moutai.CurOver, "-0.14");  // an empty field 4 shifts nothing
  EXPECT_EQ(moutai.CurChange, "");     // and gives no change amount
  const TStockInfo& vanke = *list->StockList[1];
  EXPECT_EQ(vanke.StockName, "万 科Ａ");
  EXPECT_EQ(vanke.CurPrice, "6.80");
  EXPECT_EQ(vanke.CurOver, "-1.02");
  EXPECT_EQ(list->LastError(), "");
  EXPECT_FALSE(moutai.NoTrade);
  EXPECT_FALSE(vanke.NoTrade);

  // A volume of 0 (a suspended security) is marked; the next fetch clears the mark.
  tx.AnswerText("v_s_sh600519=\"1~贵州茅台~600519~1342.25~0.00~0.00~0~0~~16808.60~GP-A~\";\n" +
                TxRecord("sz000002", "万 科Ａ", "6.80", "-1.02"));
  Fetch(api, *list);
  EXPECT_TRUE(moutai.NoTrade);
  EXPECT_EQ(moutai.CurChange, "0.00");
  EXPECT_FALSE(vanke.NoTrade);
  tx.AnswerText(TxRecord("sh600519", "贵州茅台", "1342.25", "0.10"));
  Fetch(api, *list);
  EXPECT_FALSE(moutai.NoTrade);

  // A record without a name (empty, or nothing left once cleaned) keeps the entry's name.
  for (const char* empty : {"", " ", "<br>"}) {
    tx.AnswerText(TxRecord("sh600519", empty, "1342.30", "0.11"));
    Fetch(api, *list);
    EXPECT_TRUE(moutai.GetResult) << empty;
    EXPECT_EQ(moutai.StockName, "贵州茅台") << empty;
    EXPECT_EQ(moutai.CurPrice, "1342.30") << empty;
  }
}

TEST(StockAPI_TX, TheConnectionIsKeptAliveAcrossRefreshes) {
  TxServer tx;
  tx.AnswerText(TxRecord("sh600519", "贵州茅台", "1342.25", "-0.14"));
  TStockAPI_TX api(tx.Server().BaseUrl());
  auto list = MakeList({"sh600519"});
  for (int i = 0; i < 5; ++i) {
    Fetch(api, *list);
    EXPECT_EQ(list->LastErrorCode, E_None);
  }
  EXPECT_EQ(tx.Server().RequestCount(), 5u);
  EXPECT_EQ(tx.Server().ConnectionCount(), 1);
}

TEST(StockAPI_TX, NetworkFailuresEndAsE_NetWithTheirMessage) {
  TxServer stalled;
  stalled.Answer(FakeResponse::Stall());
  TxServer reset;
  FakeResponse half = FakeResponse::Text(Gbk(TxRecord("sh600519", "贵州茅台", "1342.25", "-0.14")));
  half.Misbehaviour = FakeMisbehaviour::ResetMidBody;
  reset.Answer(half);
  TxServer slow;
  FakeResponse drip = FakeResponse::Text(Gbk(TxRecord("sh600519", "贵州茅台", "1342.25", "-0.14")));
  drip.Misbehaviour = FakeMisbehaviour::Drip;
  drip.DripEveryMs = 100;
  slow.Answer(drip);
  FakeRefusedPort refused;

  for (const std::string& base :
       {stalled.Server().BaseUrl(), reset.Server().BaseUrl(), slow.Server().BaseUrl(),
        refused.BaseUrl(), std::string("ftp://127.0.0.1:1"), std::string("file:///etc/passwd")}) {
    SCOPED_TRACE(base);
    TStockAPI_TX api(base);
    auto list = MakeList({"sh600519"});
    auto start = std::chrono::steady_clock::now();
    Fetch(api, *list);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    EXPECT_EQ(list->LastErrorCode, E_Net);
    EXPECT_EQ(list->LastError(), "网络错误");
    EXPECT_TRUE(Filled(*list).empty());
    // The time-outs end the attempt; the bound only proves that nothing hangs.
    EXPECT_LT(ms, 5000);
  }
}

TEST(StockAPI_TX, UndecodableBytesDoNotLoseTheRecord) {
  TxServer tx;
  tx.Answer(FakeResponse::Text(Gbk("v_s_sh600519=\"1~贵州") + "\xff" +
                               Gbk("~600519~1342.25~-1.84~-0.14~\";")));
  TStockAPI_TX api(tx.Server().BaseUrl());
  auto list = MakeList({"sh600519"});
  Fetch(api, *list);
  EXPECT_EQ(list->LastErrorCode, E_None);
  EXPECT_EQ(list->StockList[0]->CurPrice, "1342.25");
}

TEST(StockAPI_TX, TheChainFallsOverBetweenTwoLoopbackSources) {
  TxServer failing;
  failing.Answer(FakeResponse::WithStatus(502, "<html>Bad Gateway</html>"));
  TxServer good;
  good.AnswerText(TxRecord("sh600519", "贵州茅台", "1342.25", "-0.14"));
  TCurStockAPI chain(std::make_unique<TStockAPI_TX>(failing.Server().BaseUrl()),
                     std::make_unique<TStockAPI_TX>(good.Server().BaseUrl()));
  auto list = MakeList({"sh600519"});
  for (size_t call = 1; call <= 7; ++call) {
    chain.ShowStockList(*list, TimeShow);
    EXPECT_EQ(list->LastErrorCode, E_None);
    // Six failures in a row keep the first source first; the seventh call skips it.
    EXPECT_EQ(failing.Server().RequestCount(), std::min<size_t>(call, 6)) << call;
    EXPECT_EQ(good.Server().RequestCount(), call);
  }
  EXPECT_EQ(chain.API(0).GetErrorCount(), 12u);
  EXPECT_EQ(chain.API(1).GetErrorCount(), 0u);
}

// Three entries, one of them answered by a malformed record: the other two are shown, and the
// third is asked of the next source in the same refresh (and only it).
TEST(StockAPI_TX, AnEntryWhoseRecordIsBadIsAskedOfTheNextSource) {
  TxServer first;
  first.AnswerText(TxRecord("sh600519", "贵州茅台", "1342.25", "-0.14") + "v_s_sz000001=\"\";\n" +
                   TxRecord("sz000858", "五粮液", "125.10", "0.52"));
  TxServer second;
  second.AnswerText(TxRecord("sz000001", "平安银行", "11.00", "0.27"));
  TCurStockAPI chain(std::make_unique<TStockAPI_TX>(first.Server().BaseUrl()),
                     std::make_unique<TStockAPI_TX>(second.Server().BaseUrl()));
  auto list = MakeList({"sh600519", "sz000001", "sz000858"});
  testing::internal::CaptureStderr();
  chain.ShowStockList(*list, TimeShow);
  EXPECT_EQ(list->LastErrorCode, E_None);
  EXPECT_EQ(Filled(*list), (std::vector<std::string>{"sh600519", "sz000001", "sz000858"}));
  EXPECT_EQ(list->StockList[1]->CurPrice, "11.00");
  ASSERT_EQ(second.Server().RequestCount(), 1u);
  EXPECT_EQ(second.Server().Requests().back().Target, "/q=s_sz000001");
  // The service sends it again at every refresh: said once.
  chain.ShowStockList(*list, TimeShow);
  EXPECT_EQ(second.Server().RequestCount(), 2u);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "quovix: the Tencent answer holds a malformed record; its entry is asked of the "
            "other source (said once)\n");
}

TEST(StockAPI_TX, AnswersBeyondTheSizeCapEndAsE_NetWithoutBeingKept) {
  const std::string record = Gbk(TxRecord("sh600519", "贵州茅台", "1342.25", "-0.14"));
  const size_t cap = TStockAPI_TX::MaxAnswerBytes;
  struct TCase {
    const char* Name;
    size_t Size;
    bool Chunked;  // no Content-Length: the size shows only while reading
    bool Accepted;
  };
  const TCase cases[] = {
      {"exactly the cap", cap, false, true},
      {"exactly the cap, chunked", cap, true, true},
      {"one byte over", cap + 1, false, false},
      {"one byte over, chunked", cap + 1, true, false},
      {"ten megabytes", 10u << 20, false, false},
      {"ten megabytes, chunked", 10u << 20, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TxServer tx;
    // The record, then blanks, which the parse trims away.
    FakeResponse r = FakeResponse::Text(record + std::string(c.Size - record.size(), ' '),
                                        "text/html; charset=GBK");
    if (c.Chunked) {
      r.Chunked = true;
      r.Misbehaviour = FakeMisbehaviour::Drip;
      r.DripBytes = 16 * 1024;
      r.DripEveryMs = 0;
    }
    tx.Answer(r);
    TStockAPI_TX api(tx.Server().BaseUrl());
    auto list = MakeList({"sh600519"});
    Fetch(api, *list);
    EXPECT_EQ(list->LastErrorCode, c.Accepted ? E_None : E_Net);
    EXPECT_EQ(Filled(*list).size(), c.Accepted ? 1u : 0u);
    // The next attempt works again on a fresh connection.
    tx.AnswerText(TxRecord("sh600519", "贵州茅台", "1342.25", "-0.14"));
    Fetch(api, *list);
    EXPECT_EQ(list->LastErrorCode, E_None);
  }
}

// Hong Kong and US records (fixtures in the layouts of QuotesTestUtil.h): each fills the entry
// whose request it answers and whose code its field 2 names, with the service's decimals.
TEST(StockAPI_TX, HongKongAndUSRecordsFillTheirEntries) {
  const std::string tencent = HkRecord("hk00700", "腾讯控股", "00700", "478.800", "-0.08");
  const std::string hsi = HkRecord("hkHSI", "恒生指数", "HSI", "21999.62", "0.36");
  const std::string apple = UsRecord("usAAPL", "苹果", "AAPL.OQ", "134.18", "3.98");
  const std::string brk = UsRecord("usBRK.B", "伯克希尔B", "BRK.B.N", "497.9500", "-0.88");
  const std::string spx = UsRecord("usINX", "标普500", ".INX", "7744.06", "0.33");
  struct Case {
    std::string Name;
    std::vector<std::string> Codes;
    std::string Body;
    std::vector<std::string> Filled;
  };
  const std::vector<Case> cases = {
      {"all markets in one answer",
       {"sh600519", "hk00700", "hkHSI", "usAAPL", "usBRK.B", "usINX"},
       TxRecord("sh600519", "贵州茅台", "1342.25", "-0.14") + tencent + hsi + apple + brk + spx,
       {"sh600519", "hk00700", "hkHSI", "usAAPL", "usBRK.B", "usINX"}},
      // The delayed form was not asked for: its record belongs to no entry.
      {"a delayed HK record", {"hk00700"}, "v_s_hk00700=\"100~腾讯控股~00700~478.800~\";", {}},
      {"field 2 of another code",
       {"hk00700", "usAAPL"},
       HkRecord("hk00700", "x", "00701", "1.000", "0") +
           UsRecord("usAAPL", "x", "AAPX.OQ", "1", "0"),
       {}},
      // usBRK must not take the class B share's record, nor usBRK.B a record of BRK.
      {"a class share and its stem",
       {"usBRK", "usBRK.B"},
       UsRecord("usBRK", "x", "BRK.B.N", "1", "0") + UsRecord("usBRK.B", "x", "BRK.N", "1", "0"),
       {}},
      {"a ticker without exchange suffix",
       {"usAAPL"},
       UsRecord("usAAPL", "苹果", "AAPL", "134.18", "3.98"),
       {"usAAPL"}},
      {"a record name that only starts like the entry's",
       {"usBRK"},
       UsRecord("usBRK.B", "x", "BRK.B.N", "1", "0"),
       {}},
      {"an index code with a suffix", {"usINX"}, UsRecord("usINX", "x", ".INX.N", "1", "0"), {}},
      {"an unknown US code beside a known HK code",
       {"usZZZZ", "hk00700"},
       "v_pv_none_match=\"1\";\n" + tencent,
       {"hk00700"}},
  };
  TxServer tx;
  TStockAPI_TX api(tx.Server().BaseUrl());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    tx.AnswerText(c.Body);
    auto list = MakeList(c.Codes);
    Fetch(api, *list);
    EXPECT_EQ(Filled(*list), c.Filled);
  }

  tx.AnswerText(tencent + hsi + apple + brk + spx);
  auto list = MakeList({"hk00700", "hkHSI", "usAAPL", "usBRK.B", "usINX"});
  Fetch(api, *list);
  ASSERT_EQ(list->LastErrorCode, E_None);
  // Field 2 stays on the entry as the service qualifies it (the US minute line's code).
  const std::vector<std::vector<std::string>> expected = {
      {"腾讯控股", "478.800", "-0.08", "00700"},  // HK prices keep their three decimals
      {"恒生指数", "21999.62", "0.36", "HSI"},       {"苹果", "134.18", "3.98", "AAPL.OQ"},
      {"伯克希尔B", "497.9500", "-0.88", "BRK.B.N"},  // and US ones their two to four
      {"标普500", "7744.06", "0.33", ".INX"},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    const TStockInfo& e = *list->StockList[i];
    EXPECT_EQ((std::vector<std::string>{e.StockName, e.CurPrice, e.CurOver, e.QuoteCode}),
              expected[i])
        << e.StockNum;
    EXPECT_FALSE(e.NoTrade) << e.StockNum;
  }

  // A volume of zero, however the market writes it, marks no trade today.
  tx.AnswerText(HkRecord("hk00700", "腾讯控股", "00700", "478.800", "0.00", "0.0") +
                UsRecord("usAAPL", "苹果", "AAPL.OQ", "134.18", "0.00", "0"));
  auto halted = MakeList({"hk00700", "usAAPL"});
  Fetch(api, *halted);
  EXPECT_TRUE(halted->StockList[0]->NoTrade);
  EXPECT_TRUE(halted->StockList[1]->NoTrade);
}

// The hostile answers of the A-share records hold for HK and US records: a record cut short
// is a data error, names lose markup, controls and length, numbers that are none show "--".
TEST(StockAPI_TX, HostileHongKongAndUSRecordsAreCleanedOrRefused) {
  TxServer tx;
  TStockAPI_TX api(tx.Server().BaseUrl());

  tx.AnswerText("v_s_r_hk00700=\"100~腾讯控股\";");
  auto cut = MakeList({"hk00700"});
  Fetch(api, *cut);
  EXPECT_EQ(cut->LastErrorCode, E_Data);
  EXPECT_TRUE(Filled(*cut).empty());

  tx.AnswerText(HkRecord("hk00700", "腾讯<br>控股\x1b[31m\r\n", "00700", "478.800<b>", "-0.08") +
                UsRecord("usAAPL", std::string(400, 'W'), "AAPL.OQ", "1e999",
                         "3.9\x07"
                         "8"));
  auto list = MakeList({"hk00700", "usAAPL"});
  Fetch(api, *list);
  ASSERT_EQ(Filled(*list), (std::vector<std::string>{"hk00700", "usAAPL"}));
  EXPECT_EQ(list->StockList[0]->StockName, "腾讯控股[31m");
  EXPECT_EQ(list->StockList[0]->CurPrice, kNoQuoteNumber);
  EXPECT_EQ(list->StockList[1]->StockName, std::string(MaxQuoteNameChars - 1, 'W') + "…");
  EXPECT_EQ(list->StockList[1]->CurPrice, kNoQuoteNumber);
  EXPECT_EQ(list->StockList[1]->CurOver, kNoQuoteNumber);
}

// The full records of the markets' main indices stamp their latest quote in field 30, each
// market in its own form; the probe reads the date from it and asks for nothing else.
TEST(StockAPI_TX, QuoteDateIsReadFromFieldThirtyOfTheIndexRecord) {
  // A full record with field 30 set and 50 fields in all.
  auto full = [](const std::string& code, const std::string& stamp) {
    std::string r = "v_" + code + "=\"1~指数~000001~3050.12~3062.00~3055.00";
    for (int i = 6; i < 50; ++i) r += "~" + (i == 30 ? stamp : std::to_string(i));
    return r + "\";\n";
  };
  struct Case {
    TMarket Market;
    std::string Answer;
    int Ymd;
  } cases[] = {
      {TMarket::AShare, full("sh000001", "20270308150003"), 20270308},
      {TMarket::HongKong, full("r_hkHSI", "2027/03/08 16:08:10"), 20270308},
      {TMarket::US, full("usINX", "2027-03-08 16:00:01"), 20270308},
      // Another market's form, another record, a short record, a date that is none: no date.
      {TMarket::AShare, full("sh000001", "2027-03-08 15:00:03"), 0},
      {TMarket::HongKong, full("r_hkHSI", "20270308160810"), 0},
      {TMarket::AShare, full("sz399001", "20270308150003"), 0},
      {TMarket::AShare, "v_sh000001=\"1~上证指数~000001~3050.12~-12~-0.39~1~1~~1~ZS\";", 0},
      {TMarket::US, full("usINX", "2027-13-08 16:00:01"), 0},
      {TMarket::AShare, full("sh000001", ""), 0},
      {TMarket::AShare, "v_pv_none_match=\"1\";", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Answer.substr(0, 40));
    EXPECT_EQ(TStockAPI_TX::ParseQuoteDate(c.Answer, c.Market), c.Ymd);
  }

  TxServer tx;
  tx.AnswerText(full("r_hkHSI", "2027/03/08 16:08:10"));
  TStockAPI_TX api(tx.Server().BaseUrl());
  std::string error;
  EXPECT_EQ(api.QuoteDate(TMarket::HongKong, error), 20270308);
  ASSERT_EQ(tx.Server().RequestCount(), 1u);
  EXPECT_EQ(tx.Server().Requests()[0].Target, "/q=r_hkHSI");
  tx.AnswerText("v_pv_none_match=\"1\";");
  EXPECT_EQ(api.QuoteDate(TMarket::HongKong, error), 0);
  EXPECT_FALSE(error.empty());
  FakeRefusedPort refused;
  TStockAPI_TX down(refused.BaseUrl());
  error.clear();
  EXPECT_EQ(down.QuoteDate(TMarket::AShare, error), 0);
  EXPECT_FALSE(error.empty());
}
