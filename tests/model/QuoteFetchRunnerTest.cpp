// The window's fetch runner: fetches on a worker with a copy of the list, results applied
// on the owner's thread in order, one fetch at a time, and a runner destroyed mid-fetch.
#include "model/QuoteFetchRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "quotes/BaseAPI.h"
#include "quotes/CurStockAPI.h"
#include "tests/model/PostQueue.h"

namespace {

// A source that waits at a gate, then prices every visible entry with its fetch number.
class TGatedSource : public TBaseAPI {
 public:
  std::atomic<int> Fetches{0};
  std::atomic<bool> Open{true};

 protected:
  void InnerShowStockList(TShowStockList& List, TQueryMode) override {
    const int n = ++Fetches;
    while (!Open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (auto& s : List.StockList) {
      if (!s->bVisible) continue;
      s->CurPrice = std::to_string(n);
      s->CurOver = "0." + std::to_string(n);
      s->GetResult = true;
    }
  }
};

std::unique_ptr<TStockInfo> Entry(const std::string& code, bool visible = true) {
  auto e = std::make_unique<TStockInfo>();
  e->StockNum = code;
  e->StockName = "name " + code;
  e->bVisible = visible;
  return e;
}

class QuoteFetchRunnerTest : public ::testing::Test {
 protected:
  QuoteFetchRunnerTest() {
    auto first = std::make_unique<TGatedSource>();
    Source = first.get();
    Chain = std::make_unique<TCurStockAPI>(std::move(first), std::make_unique<TGatedSource>());
    List.StockList.push_back(Entry("sh000001"));
    List.StockList.push_back(Entry("sz399001"));
  }
  TQuoteFetchRunner::TPost Poster() {
    return [this](std::function<void()> t) { Queue.Post(std::move(t)); };
  }

  TGatedSource* Source = nullptr;
  std::unique_ptr<TCurStockAPI> Chain;
  TShowStockList List;
  TPostQueue Queue;
};

TEST_F(QuoteFetchRunnerTest, ResultsAreAppliedOnTheOwnersThreadOneFetchAtATime) {
  TQuoteFetchRunner runner(*Chain, Poster());
  std::vector<std::string> applied;
  auto note = [&] { applied.push_back(List.StockList[0]->CurPrice); };
  Source->Open = false;
  ASSERT_TRUE(runner.Start(List, TimeShow, note));
  EXPECT_TRUE(runner.Busy());
  EXPECT_FALSE(runner.Start(List, TimeShow, note));  // a tick during the fetch: skipped
  Source->Open = true;
  while (Queue.Pending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Done on the worker, but nothing reaches the list before the owner runs the task.
  EXPECT_EQ(List.StockList[0]->CurPrice, "");
  EXPECT_TRUE(runner.Busy());
  Queue.RunNext();
  EXPECT_FALSE(runner.Busy());
  EXPECT_EQ(List.LastErrorCode, E_None);

  ASSERT_TRUE(runner.Start(List, TimeShow, note));
  Queue.RunNext();
  EXPECT_EQ(applied, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Source->Fetches, 2);
}

TEST_F(QuoteFetchRunnerTest, EditsOfTheListDuringAFetchAreKept) {
  TQuoteFetchRunner runner(*Chain, Poster());
  Source->Open = false;
  ASSERT_TRUE(runner.Start(List, TimeShow, nullptr));
  // The settings dialog meanwhile: one entry deleted, one added with its looked-up quote.
  List.StockList.erase(List.StockList.begin());
  List.StockList.push_back(Entry("sh600519"));
  List.StockList.back()->CurPrice = "1700";
  List.StockList.back()->GetResult = true;
  List.StockList[0]->bVisible = false;
  Source->Open = true;
  Queue.RunNext();
  ASSERT_EQ(List.StockList.size(), 2u);
  EXPECT_EQ(List.StockList[0]->StockNum, "sz399001");
  EXPECT_EQ(List.StockList[0]->CurPrice, "1");
  EXPECT_FALSE(List.StockList[0]->bVisible);  // the user's switch stays
  EXPECT_EQ(List.StockList[1]->CurPrice, "1700");
  EXPECT_TRUE(List.StockList[1]->GetResult);
}

// The window closed mid-fetch: destroying the runner waits for the worker; its result,
// posted or not, never touches the list (which may be gone) and leaks nothing.
TEST_F(QuoteFetchRunnerTest, RunnerDestroyedWhileAFetchRunsEndsCleanly) {
  for (bool runLateTask : {true, false}) {
    auto list = std::make_unique<TShowStockList>();
    list->StockList.push_back(Entry("sh000001"));
    auto runner = std::make_unique<TQuoteFetchRunner>(*Chain, Poster());
    Source->Open = false;
    ASSERT_TRUE(runner->Start(*list, TimeShow, [] { ADD_FAILURE() << "applied after the end"; }));
    while (Source->Fetches == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread opener([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      Source->Open = true;
    });
    runner.reset();
    opener.join();
    list.reset();
    ASSERT_EQ(Queue.Pending(), 1u);
    if (runLateTask)
      Queue.RunNext();
    else
      Queue.Drop();
    Source->Fetches = 0;
  }
}

TEST(QuoteFetchCopyTest, CopyIsDeepAndCarriesTheOutcome) {
  TShowStockList list;
  list.StockList.push_back(Entry("sh000001", false));
  list.StockList[0]->OrderPos = 3;
  list.LastErrorCode = E_Data;
  list.LastGetTime = 77;
  auto copy = CopyStockList(list);
  ASSERT_EQ(copy->StockList.size(), 1u);
  EXPECT_NE(copy->StockList[0].get(), list.StockList[0].get());
  EXPECT_EQ(copy->StockList[0]->StockName, "name sh000001");
  EXPECT_EQ(copy->StockList[0]->OrderPos, 3);
  EXPECT_FALSE(copy->StockList[0]->bVisible);
  EXPECT_EQ(copy->LastError(), "服务端异常");
  EXPECT_EQ(copy->LastGetTime, 77u);
}

// A refresh that fails, or leaves an entry out, keeps the entry's last good quote and marks
// it; the next one that fills it clears the mark. An entry that never had a quote stays
// without (it used to lose its quote, and the window its row, at every failure).
TEST(QuoteFetchResult, AnEntryNotFilledKeepsItsLastQuoteMarked) {
  TShowStockList list;
  for (const char* code : {"sh600519", "sz000002", "sh600000"}) {
    auto e = std::make_unique<TStockInfo>();
    e->StockNum = code;
    e->bVisible = true;
    list.StockList.push_back(std::move(e));
  }
  auto fill = [](TShowStockList& fetched, const char* code, const char* price) {
    TStockInfo& e = *fetched.GetStockInfoItem(code);
    e.CurPrice = price;
    e.CurOver = "0.52";
    e.GetResult = true;
  };
  struct Step {
    const char* What;
    std::vector<std::pair<const char*, const char*>> Filled;  // code, price
    TAPIErrCode Outcome;
    std::vector<std::string> Prices;  // of the three entries after the step ("" none)
    std::vector<bool> Stale;
  } steps[] = {
      {"first refresh: two of three",
       {{"sh600519", "1342.25"}, {"sz000002", "7.10"}},
       E_None,
       {"1342.25", "7.10", ""},
       {false, false, false}},
      {"the service fails", {}, E_Net, {"1342.25", "7.10", ""}, {true, true, false}},
      {"it fails again", {}, E_Data, {"1342.25", "7.10", ""}, {true, true, false}},
      {"back, one left out",
       {{"sh600519", "1343.00"}, {"sh600000", "9.80"}},
       E_None,
       {"1343.00", "7.10", "9.80"},
       {false, true, false}},
      {"all back",
       {{"sh600519", "1343.50"}, {"sz000002", "7.20"}, {"sh600000", "9.90"}},
       E_None,
       {"1343.50", "7.20", "9.90"},
       {false, false, false}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    auto fetched = CopyStockList(list);
    for (auto& e : fetched->StockList) e->GetResult = false;  // as every source attempt starts
    for (const auto& [code, price] : s.Filled) fill(*fetched, code, price);
    fetched->LastErrorCode = s.Outcome;
    ApplyFetchResult(list, *fetched);
    for (size_t i = 0; i < list.StockList.size(); ++i) {
      const TStockInfo& e = *list.StockList[i];
      EXPECT_EQ(e.GetResult ? e.CurPrice : "", s.Prices[i]) << e.StockNum;
      EXPECT_EQ(e.Stale, s.Stale[i]) << e.StockNum;
    }
  }
  // A network error's own message reaches the list with it (the window's tooltip names it);
  // only the code's text used to arrive.
  auto fetched = CopyStockList(list);
  fetched->LastErrorCode = E_Net;
  fetched->SetLastError("Empty reply from server");
  ApplyFetchResult(list, *fetched);
  EXPECT_EQ(list.LastErrorDetail(), "Empty reply from server");
  EXPECT_EQ(CopyStockList(list)->LastErrorDetail(), "Empty reply from server");
}

}  // namespace

namespace {

// What a fetch sets on an entry reaches the window's list; what the user set (the alias)
// and entries the fetch did not return stay as they were.
TEST(QuoteFetchResult, AppliesEveryFetchedFieldAndKeepsTheUsersOwn) {
  TShowStockList list;
  for (const char* code : {"sh600519", "sz000002"}) {
    auto e = std::make_unique<TStockInfo>();
    e->StockNum = code;
    e->StockName = "old";
    e->StockCustomName = "mine";
    e->bVisible = true;
    list.StockList.push_back(std::move(e));
  }
  auto fetched = CopyStockList(list);
  fetched->StockList.pop_back();  // the second entry did not come back
  TStockInfo& got = *fetched->StockList[0];
  got.CurPrice = "1342.25";
  got.CurOver = "0.52";
  got.CurChange = "6.94";
  got.StockName = "贵州茅台";
  got.GetResult = true;
  got.NoTrade = true;
  got.QuoteCode = "600519";
  got.StockCustomName = "changed by nobody";
  fetched->LastErrorCode = E_None;

  ApplyFetchResult(list, *fetched);
  const TStockInfo& a = *list.StockList[0];
  EXPECT_EQ(a.CurPrice, "1342.25");
  EXPECT_EQ(a.CurOver, "0.52");
  EXPECT_EQ(a.CurChange, "6.94");  // the gains of today are reckoned from it
  EXPECT_EQ(a.StockName, "贵州茅台");
  EXPECT_TRUE(a.GetResult);
  EXPECT_TRUE(a.NoTrade);            // alerts must not fire on a price without trades
  EXPECT_EQ(a.QuoteCode, "600519");  // the US minute line's code comes from it
  EXPECT_EQ(a.StockCustomName, "mine");
  EXPECT_EQ(list.StockList[1]->StockName, "old");
  EXPECT_FALSE(list.StockList[1]->GetResult);
}

}  // namespace
