// The settings dialog's code lookup off the user-interface thread, against a slow fake Tencent
// service on 127.0.0.1: the answer reaches the owner's thread, and an answer for a text the
// user has typed on from, or cleared, is dropped.
#include "model/CodeLookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "quotes/CurStockAPI.h"
#include "quotes/StockAPI_TX.h"
#include "quotes/StockCode.h"
#include "tests/model/PostQueue.h"
#include "tests/quotes/QuotesTestUtil.h"
#include "tests/support/FakeHttpServer.h"

namespace {

// Tencent as the lookup meets it: every request waits until the test opens the gate, then
// gets the records of the codes it knows, and the place holder for the others.
class TSlowTencent {
 public:
  TSlowTencent()
      : FServer([this](const FakeRequest& r) {
          std::unique_lock<std::mutex> g(FLock);
          FTargets.push_back(r.Target);
          FCond.notify_all();
          FCond.wait(g, [this] { return FOpen; });
          // "/q=s_sh600519,s_sz600519,s_bj600519": a record or the place holder for each.
          std::string body;
          const std::string asked = r.Target.substr(r.Target.find("/q=") + 3);
          for (size_t start = 0; start <= asked.size();) {
            const size_t end = std::min(asked.find(',', start), asked.size());
            const std::string code = asked.substr(start + 2, end - start - 2);  // after "s_"
            if (code == "sh600519")
              body += TxRecord(code, "贵州茅台", "1342.25", "-0.14");
            else if (code == "sz000858")
              body += TxRecord(code, "五 粮 液", "125.10", "0.52");
            else
              body += "v_pv_none_match=\"1\";\n";
            start = end + 1;
          }
          return FakeResponse::Text(Gbk(body), "text/html; charset=GBK");
        }) {}
  ~TSlowTencent() { Open(); }
  void Open() {
    std::lock_guard<std::mutex> g(FLock);
    FOpen = true;
    FCond.notify_all();
  }
  // Waits until n requests have arrived.
  void WaitForRequests(size_t n) {
    std::unique_lock<std::mutex> g(FLock);
    ASSERT_TRUE(FCond.wait_for(g, std::chrono::seconds(10), [&] { return FTargets.size() >= n; }));
  }
  std::vector<std::string> Targets() {
    std::lock_guard<std::mutex> g(FLock);
    return FTargets;
  }
  std::string BaseUrl() const { return FServer.BaseUrl(); }

 private:
  std::mutex FLock;
  std::condition_variable FCond;
  bool FOpen = false;
  std::vector<std::string> FTargets;
  FakeHttpServer FServer;
};

class CodeLookupTest : public ::testing::Test {
 protected:
  CodeLookupTest()
      : Chain(std::make_unique<TStockAPI_TX>(Tencent.BaseUrl()),
              std::make_unique<TStockAPI_TX>(Tencent.BaseUrl())) {}
  TCodeLookup::TPost Poster() {
    return [this](std::function<void()> t) { Queue.Post(std::move(t)); };
  }
  // What the dialog does with an answer: notes the codes found, or the error.
  TCodeLookup::TFound Note() {
    return [this](const TShowStockList& found) {
      std::string got = found.LastError();
      for (const auto& e : found.StockList)
        if (e->GetResult) got += e->StockNum + " " + e->StockName + ";";
      Answers.push_back(got);
    };
  }

  TSlowTencent Tencent;
  TCurStockAPI Chain;
  TPostQueue Queue;
  std::vector<std::string> Answers;
};

TEST_F(CodeLookupTest, TypingOnDuringASlowLookupDropsItsLateAnswer) {
  TCodeLookup lookup(Chain, Poster());
  lookup.Start("600519", Note());
  Tencent.WaitForRequests(1);  // the service holds the first lookup
  // The user types on: the owner's thread is free, and the new text waits for the worker.
  lookup.Start("000858", Note());
  EXPECT_TRUE(lookup.Busy());
  EXPECT_EQ(Tencent.Targets().size(), 1u);
  Tencent.Open();
  Queue.RunNext();  // the late answer for "600519": dropped
  EXPECT_TRUE(Answers.empty());
  EXPECT_TRUE(lookup.Busy());
  Queue.RunNext();
  EXPECT_EQ(Answers, (std::vector<std::string>{"sz000858 五 粮 液;"}));
  EXPECT_FALSE(lookup.Busy());
  EXPECT_EQ(Tencent.Targets(), (std::vector<std::string>{"/q=s_sh600519,s_sz600519,s_bj600519",
                                                         "/q=s_sh000858,s_sz000858,s_bj000858"}));
}

TEST_F(CodeLookupTest, OnlyTheLastTextAskedWhileALookupRunsIsLookedUp) {
  TCodeLookup lookup(Chain, Poster());
  lookup.Start("600519", Note());
  Tencent.WaitForRequests(1);
  for (const char* typed : {"60051", "6005", "000858"}) lookup.Start(typed, Note());
  Tencent.Open();
  Queue.RunNext();
  Queue.RunNext();
  EXPECT_EQ(Answers, (std::vector<std::string>{"sz000858 五 粮 液;"}));
  EXPECT_EQ(Tencent.Targets().size(), 2u);
  EXPECT_EQ(Queue.Pending(), 0u);
}

TEST_F(CodeLookupTest, AClearedFieldDropsTheAnswer) {
  TCodeLookup lookup(Chain, Poster());
  lookup.Start("600519", Note());
  Tencent.WaitForRequests(1);
  lookup.Cancel();
  EXPECT_FALSE(lookup.Busy());
  Tencent.Open();
  Queue.RunNext();
  EXPECT_TRUE(Answers.empty());
  // A later text is answered as usual.
  lookup.Start("600519", Note());
  Queue.RunNext();
  EXPECT_EQ(Answers, (std::vector<std::string>{"sh600519 贵州茅台;"}));
}

TEST_F(CodeLookupTest, TheAnswerCarriesTheServicesErrorOrTheRefusal) {
  Tencent.Open();
  TCodeLookup lookup(Chain, Poster());
  struct Case {
    const char* Typed;
    std::string Answer;
  };
  for (const Case& c : {Case{"920001", "未找到匹配项"},        // known nowhere
                        Case{"0001", kStockCodeFormsHint}}) {  // no code form: refused unasked
    Answers.clear();
    lookup.Start(c.Typed, Note());
    Queue.RunNext();
    ASSERT_EQ(Answers.size(), 1u) << c.Typed;
    EXPECT_EQ(Answers[0].rfind(c.Answer, 0), 0u) << c.Typed << ": " << Answers[0];
  }
  EXPECT_EQ(Tencent.Targets().size(), 1u);
}

// A query of its own (the matches of a name) goes the same way: its list, or its error.
TEST_F(CodeLookupTest, AQueryOfItsOwnIsAnsweredTheSameWay) {
  std::vector<std::string> asked;  // on the worker, read after each answer
  TCodeLookup lookup(
      [&asked](const std::string& text) -> std::unique_ptr<TShowStockList> {
        asked.push_back(text);
        if (text == "raises") throw std::runtime_error("名称查找失败");
        if (text == "nothing") return nullptr;
        auto list = std::make_unique<TShowStockList>();
        list->StockList.push_back(std::make_unique<TStockInfo>());
        list->StockList.back()->StockNum = "sh600519";
        list->StockList.back()->StockName = text;
        list->StockList.back()->GetResult = true;
        return list;
      },
      Poster());
  for (const char* text : {"茅台", "raises", "nothing"}) {
    lookup.Start(text, Note());
    Queue.RunNext();
  }
  EXPECT_EQ(Answers, (std::vector<std::string>{"sh600519 茅台;", "名称查找失败", ""}));
  EXPECT_EQ(asked, (std::vector<std::string>{"茅台", "raises", "nothing"}));
  EXPECT_TRUE(Tencent.Targets().empty());
}

TEST_F(CodeLookupTest, ALookupGoneDuringTheWaitDropsItsAnswer) {
  {
    TCodeLookup lookup(Chain, Poster());
    lookup.Start("600519", Note());
    Tencent.WaitForRequests(1);
    std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      Tencent.Open();
    }).detach();
  }                 // waits for the worker
  Queue.RunNext();  // the answer posted before the end runs on a lookup that is gone
  EXPECT_TRUE(Answers.empty());
}

}  // namespace
