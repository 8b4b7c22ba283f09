// The source chain: the order of attempts from the error counts, failover, the tick stamp of
// a success, the code lookup and the refusal of a nested fetch on the same list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quotes/BaseAPI.h"
#include "quotes/CurStockAPI.h"
#include "quotes/StockCode.h"
#include "rt/Clock.h"
#include "tests/quotes/QuotesTestUtil.h"
#include "tests/support/TestClock.h"

namespace {

enum class TOutcome { Fill, Fail, NoNum, Throw };

// A source that records its calls and answers as told.
class TScriptedAPI : public TBaseAPI {
 public:
  TScriptedAPI(std::string name, std::vector<std::string>& log)
      : FName(std::move(name)), FLog(log) {}
  TOutcome Outcome = TOutcome::Fail;
  std::vector<std::string> Unknown;  // codes a filling source leaves unfilled
  std::vector<std::string> Asked;    // the visible codes of the last attempt
  bool Available = true;
  int CanConnectCalls = 0;
  std::function<void()> DuringFetch;
  int Date = 0;  // what QuoteDate answers (0: it fails)

  bool CanConeectServer() override {
    ++CanConnectCalls;
    return Available;
  }
  int QuoteDate(TMarket, std::string& error) override {
    FLog.push_back(FName + " date");
    if (Date == 0) error = FName + " has no date";
    return Date;
  }

 protected:
  void InnerShowStockList(TShowStockList& List, TQueryMode) override {
    FLog.push_back(FName);
    Asked.clear();
    for (const auto& item : List.StockList)
      if (item->bVisible) Asked.push_back(item->StockNum);
    if (DuringFetch) DuringFetch();
    switch (Outcome) {
      case TOutcome::Fill:
        for (auto& item : List.StockList)
          if (item->bVisible &&
              std::find(Unknown.begin(), Unknown.end(), item->StockNum) == Unknown.end()) {
            item->CurPrice = FName;
            item->GetResult = true;
          }
        break;
      case TOutcome::Fail:
        List.LastErrorCode = E_Net;
        List.SetLastError("Connection refused");
        break;
      case TOutcome::NoNum:
        List.LastErrorCode = E_NONum;
        break;
      case TOutcome::Throw:
        throw std::runtime_error("boom");
    }
  }

 private:
  std::string FName;
  std::vector<std::string>& FLog;
};

class CurStockAPITest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto tx = std::make_unique<TScriptedAPI>("tx", Log);
    auto xq = std::make_unique<TScriptedAPI>("xq", Log);
    Tx = tx.get();
    Xq = xq.get();
    Chain = std::make_unique<TCurStockAPI>(std::move(tx), std::move(xq));
    Clock = std::make_shared<TManualClock>();
    Clock->Ticks = 4242;
    TRTClock::SetInstance(Clock);
  }
  void TearDown() override { TRTClock::SetInstance(nullptr); }

  // Runs n failing TimeShow fetches through the first source alone.
  void FailTx(int n) {
    Xq->Available = false;
    Tx->Outcome = TOutcome::Fail;
    auto list = MakeList({"sh000001"});
    for (int i = 0; i < n; ++i) Chain->ShowStockList(*list, TimeShow);
    Xq->Available = true;
    Log.clear();
  }

  std::vector<std::string> Log;
  TScriptedAPI* Tx = nullptr;
  TScriptedAPI* Xq = nullptr;
  std::unique_ptr<TCurStockAPI> Chain;
  std::shared_ptr<TManualClock> Clock;
};

}  // namespace

TEST_F(CurStockAPITest, EveryAttemptCountsTwiceAndSuccessResetsTheCount) {
  auto list = MakeList({"sh000001"});
  Tx->Outcome = TOutcome::Fail;
  Xq->Outcome = TOutcome::Fill;
  Chain->ShowStockList(*list, TimeShow);
  EXPECT_EQ(Log, (std::vector<std::string>{"tx", "xq"}));
  EXPECT_EQ(Tx->GetErrorCount(), 2u);
  EXPECT_EQ(Xq->GetErrorCount(), 0u);
  EXPECT_EQ(list->LastErrorCode, E_None);
  EXPECT_EQ(list->LastError(), "");
  EXPECT_EQ(list->LastGetTime, 4242u);
}

// A source that succeeds for some entries only (a code it does not know, a malformed record)
// leaves the others to the next source in the same fetch; the list keeps its success.
TEST_F(CurStockAPITest, EntriesTheFirstSourceLeavesAreAskedOfTheNextInTheSameFetch) {
  struct Case {
    const char* Name;
    TQueryMode Mode;
    std::vector<std::string> TxUnknown;
    TOutcome XqOutcome;
    bool XqAvailable;
    std::vector<std::string> Log, XqAsked;
    std::vector<std::string> Prices;  // of sh600519, sz000001, sz000858
    uint32_t XqCount;
  };
  const Case cases[] = {
      {"one left",
       TimeShow,
       {"sz000001"},
       TOutcome::Fill,
       true,
       {"tx", "xq"},
       {"sz000001"},
       {"tx", "xq", "tx"},
       0},
      {"the next source fails too",
       TimeShow,
       {"sz000001", "sz000858"},
       TOutcome::Fail,
       true,
       {"tx", "xq"},
       {"sz000001", "sz000858"},
       {"tx", "", ""},
       2},
      {"nothing left", TimeShow, {}, TOutcome::Fill, true, {"tx"}, {}, {"tx", "tx", "tx"}, 0},
      {"the next source unavailable",
       TimeShow,
       {"sz000001"},
       TOutcome::Fill,
       false,
       {"tx"},
       {},
       {"tx", "", "tx"},
       0},
      {"a lookup asks Tencent alone",
       QueryCode,
       {"sz000001"},
       TOutcome::Fill,
       true,
       {"tx"},
       {},
       {"tx", "", "tx"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Log.clear();
    SetUp();
    Tx->Outcome = TOutcome::Fill;
    Tx->Unknown = c.TxUnknown;
    Xq->Outcome = c.XqOutcome;
    Xq->Available = c.XqAvailable;
    // The hidden entry is asked of neither.
    auto list = MakeList({"sh600519", "sz000001", "-sh000001", "sz000858"});
    Chain->ShowStockList(*list, c.Mode);
    EXPECT_EQ(Log, c.Log);
    if (c.Log.size() > 1) {
      EXPECT_EQ(Xq->Asked, c.XqAsked);
    }
    EXPECT_EQ(list->LastErrorCode, E_None);
    EXPECT_EQ(list->LastGetTime, 4242u);
    std::vector<std::string> prices;
    for (size_t i : {0, 1, 3}) {
      const TStockInfo& e = *list->StockList[i];
      EXPECT_EQ(e.GetResult, !e.CurPrice.empty()) << e.StockNum;
      prices.push_back(e.CurPrice);
    }
    EXPECT_EQ(prices, c.Prices);
    EXPECT_EQ(Tx->GetErrorCount(), 0u);
    EXPECT_EQ(Xq->GetErrorCount(), c.XqCount);
    TearDown();
  }
}

TEST_F(CurStockAPITest, TheOrderFollowsTheErrorCounts) {
  struct Case {
    int TxFailures;  // Tencent count = 2 * failures
    std::vector<std::string> Order;
  };
  for (const Case& c : std::vector<Case>{{0, {"tx", "xq"}}, {5, {"tx", "xq"}}, {6, {"xq", "tx"}}}) {
    SetUp();
    FailTx(c.TxFailures);
    ASSERT_EQ(Tx->GetErrorCount(), 2u * c.TxFailures);
    Tx->Outcome = TOutcome::Fail;
    Xq->Outcome = TOutcome::Fail;
    auto list = MakeList({"sh000001"});
    Chain->ShowStockList(*list, TimeShow);
    EXPECT_EQ(Log, c.Order) << c.TxFailures;
    TearDown();
  }
}

TEST_F(CurStockAPITest, TencentLosesPrecedenceOnTheSeventhFailureAndRegainsIt) {
  Tx->Outcome = TOutcome::Fail;
  Xq->Outcome = TOutcome::Fill;
  auto list = MakeList({"sh000001"});
  for (int call = 1; call <= 7; ++call) {
    Log.clear();
    Chain->ShowStockList(*list, TimeShow);
    EXPECT_EQ(list->LastErrorCode, E_None);
    EXPECT_EQ(Log.front(), call <= 6 ? "tx" : "xq") << call;
  }
  EXPECT_EQ(Tx->GetErrorCount(), 12u);  // the seventh call never reached Tencent
  // XueQiu now fails as well: Tencent is tried second, succeeds, and is first again.
  Xq->Outcome = TOutcome::Fail;
  Tx->Outcome = TOutcome::Fill;
  Log.clear();
  Chain->ShowStockList(*list, TimeShow);
  EXPECT_EQ(Log, (std::vector<std::string>{"xq", "tx"}));
  EXPECT_EQ(Tx->GetErrorCount(), 0u);
  Log.clear();
  Chain->ShowStockList(*list, TimeShow);
  EXPECT_EQ(Log, (std::vector<std::string>{"tx"}));
}

TEST_F(CurStockAPITest, CodeLookupUsesTencentOnlyWhateverTheCounts) {
  FailTx(50);
  ASSERT_EQ(Tx->GetErrorCount(), 100u);
  Xq->CanConnectCalls = 0;
  Tx->Outcome = TOutcome::Fill;
  auto found = Chain->QueryStock("000001");
  EXPECT_EQ(Log, (std::vector<std::string>{"tx"}));
  EXPECT_EQ(Xq->CanConnectCalls, 0);
  ASSERT_EQ(found->StockList.size(), 3u);
  const char* expected[] = {"sh000001", "sz000001", "bj000001"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(found->StockList[i]->StockNum, expected[i]);
    EXPECT_TRUE(found->StockList[i]->bVisible);
    EXPECT_EQ(found->StockList[i]->OrderPos, 0);
  }
  EXPECT_EQ(found->LastError(), "");

  // A Hong Kong or US code names one market: one candidate, the code as stored.
  for (const auto& [typed, stored] : std::vector<std::pair<std::string, std::string>>{
           {"00700", "hk00700"}, {"hkHSI", "hkHSI"}, {"aapl", "usAAPL"}, {"usINX", "usINX"}}) {
    Log.clear();
    auto one = Chain->QueryStock(typed);
    EXPECT_EQ(Log, (std::vector<std::string>{"tx"}));
    ASSERT_EQ(one->StockList.size(), 1u) << typed;
    EXPECT_EQ(one->StockList[0]->StockNum, stored);
    EXPECT_TRUE(one->StockList[0]->bVisible);
  }

  // A text of no code form is refused with its message; nothing is asked.
  Log.clear();
  for (const std::string bad : {"0001", "0000001", "", "000000", "AAPL1", "sh600519"}) {
    try {
      Chain->QueryStock(bad);
      ADD_FAILURE() << bad;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), kStockCodeFormsHint);
    }
  }
  EXPECT_TRUE(Log.empty());
}

TEST_F(CurStockAPITest, NoSuchCodeResetsTheCountAndTheOtherSourceIsStillTried) {
  FailTx(3);
  Tx->Outcome = TOutcome::NoNum;
  Xq->Outcome = TOutcome::Fail;
  auto list = MakeList({"sh000001"});
  list->LastGetTime = 77;
  Chain->ShowStockList(*list, TimeShow);
  EXPECT_EQ(Log, (std::vector<std::string>{"tx", "xq"}));
  EXPECT_EQ(Tx->GetErrorCount(), 0u);
  // Both failed: the last attempt's outcome stays and the time of the last success too.
  EXPECT_EQ(list->LastErrorCode, E_Net);
  EXPECT_EQ(list->LastGetTime, 77u);
}

TEST_F(CurStockAPITest, AnUnavailableSourceIsSkippedAndLeavesTheListAlone) {
  Xq->Available = false;
  Tx->Outcome = TOutcome::Throw;  // an escaped error still ends as E_Net
  auto list = MakeList({"sh000001"});
  Chain->ShowStockList(*list, TimeShow);
  EXPECT_EQ(Log, (std::vector<std::string>{"tx"}));
  EXPECT_EQ(list->LastErrorCode, E_Net);
  EXPECT_EQ(Xq->GetErrorCount(), 0u);
  EXPECT_EQ(list->LastGetTime, 0u);
}

TEST_F(CurStockAPITest, AttemptsResetTheOutcomeAndTheFilledMarksFirst) {
  auto list = MakeList({"sh000001", "-sz000001"});
  list->StockList[1]->GetResult = true;
  list->StockList[1]->CurPrice = "9.9";
  Tx->Outcome = TOutcome::Fail;
  Xq->Available = false;
  Chain->ShowStockList(*list, TimeShow);
  EXPECT_FALSE(list->StockList[1]->GetResult);
  EXPECT_EQ(list->StockList[1]->CurPrice, "9.9");  // texts stay until overwritten
  Tx->Outcome = TOutcome::Fill;
  Tx->DuringFetch = [&] {
    EXPECT_EQ(list->LastErrorCode, E_Other);
    EXPECT_EQ(list->LastError(), "未知错误");
  };
  Chain->ShowStockList(*list, TimeShow);
  EXPECT_EQ(list->LastErrorCode, E_None);
}

TEST_F(CurStockAPITest, ANestedFetchOnTheSameListIsRefused) {
  auto list = MakeList({"sh000001"});
  auto other = MakeList({"sz000001"});
  Tx->Outcome = TOutcome::Fail;
  Xq->Outcome = TOutcome::Fill;
  bool nested = false;
  Xq->DuringFetch = [&] {
    if (nested) return;
    nested = true;
    EXPECT_TRUE(Chain->IsFetching(*list));
    // A timer tick served during the wait: refused, nothing changes.
    Chain->ShowStockList(*list, TimeShow);
    EXPECT_EQ(Log, (std::vector<std::string>{"tx", "xq"}));
    EXPECT_EQ(Tx->GetErrorCount(), 2u);
    // A lookup on its own list still runs.
    Tx->Outcome = TOutcome::Fill;
    auto found = Chain->QueryStock("000001");
    EXPECT_EQ(found->LastErrorCode, E_None);
    Tx->Outcome = TOutcome::Fail;
    (void)other;
  };
  Chain->ShowStockList(*list, TimeShow);
  EXPECT_EQ(list->LastErrorCode, E_None);
  EXPECT_FALSE(Chain->IsFetching(*list));
}

// The quote date comes from Tencent, else from XueQiu when it is available; when neither
// tells, both reasons are given.
TEST_F(CurStockAPITest, QuoteDateFallsOverToXueQiu) {
  struct Case {
    int TxDate, XqDate;
    bool XqAvailable;
    int Date;
    std::vector<std::string> Asked;
    std::string Error;
  } cases[] = {
      {20260310, 20260309, true, 20260310, {"tx date"}, ""},
      {0, 20260309, true, 20260309, {"tx date", "xq date"}, ""},
      {0, 20260309, false, 0, {"tx date"}, "tx has no date"},
      {0, 0, true, 0, {"tx date", "xq date"}, "tx has no date；xq has no date"},
  };
  for (const Case& c : cases) {
    Log.clear();
    Tx->Date = c.TxDate;
    Xq->Date = c.XqDate;
    Xq->Available = c.XqAvailable;
    std::string error;
    EXPECT_EQ(Chain->QuoteDate(TMarket::AShare, error), c.Date);
    EXPECT_EQ(Log, c.Asked);
    EXPECT_EQ(error, c.Error);
  }
}
