// A thousand refresh cycles of the real source chain: the Tencent source and the XueQiu source
// (with its libcurl document loader) against two fake services on 127.0.0.1 that answer
// well, answer badly, stall, reset, close, drip or hand out a new session, cycle by cycle.
// Every cycle checks each attempt against what its service sent, the order of attempts
// against the error counts, the list's outcome and tick stamp, and the column texts the
// quote window would show. Run under AddressSanitizer and LeakSanitizer it also shows that
// the chain neither corrupts memory nor leaks over a long run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "model/QuoteRow.h"
#include "model/QuoteView.h"
#include "quotes/ContentTypeRegistry.h"
#include "quotes/CurStockAPI.h"
#include "quotes/CurlDocumentLoader.h"
#include "quotes/StockAPI_TX.h"
#include "quotes/StockAPI_XQ.h"
#include "rt/Clock.h"
#include "rt/RTCore.h"
#include "tests/soak/SoakServices.h"
#include "tests/support/TestClock.h"

namespace {

constexpr int kCycles = 1000;
constexpr int kXqWaitMs = 1000;  // the XueQiu wait, short so that stalls keep the run quick

// One attempt of one source, as the source left the list.
struct TAttempt {
  TSoakSource Source;
  TAPIErrCode Code;
  std::string Error;
  std::vector<int> Requested;  // indexes in SoakWatchList, in request order
  std::vector<int> Filled;     // indexes in SoakWatchList
};

// The SoakWatchList indexes of the list's entries that are filled (or, with all, of every
// visible one): the same for the watch list and for the entries a source is asked for alone.
std::vector<int> FilledIndexes(const TShowStockList& list, bool all = false) {
  std::vector<int> out;
  for (const auto& item : list.StockList)
    if (all ? item->bVisible : item->GetResult) out.push_back(SoakIndexOf(item->StockNum));
  return out;
}

// The message a source stored with its error code (LastError() shows it only for E_Other).
std::string StoredError(TShowStockList& list) {
  const TAPIErrCode code = list.LastErrorCode;
  list.LastErrorCode = E_Other;
  std::string text = list.LastError();
  list.LastErrorCode = code;
  return text;
}

// A real source that notes each of its attempts.
template <class TSource>
class TNoted : public TSource {
 public:
  template <class... A>
  TNoted(TSoakSource which, std::vector<TAttempt>& log, A&&... args)
      : TSource(std::forward<A>(args)...), FWhich(which), FLog(log) {}

 protected:
  void InnerShowStockList(TShowStockList& List, TQueryMode QueryMode) override {
    TSource::InnerShowStockList(List, QueryMode);
    FLog.push_back({FWhich, List.LastErrorCode, StoredError(List), FilledIndexes(List, true),
                    FilledIndexes(List)});
  }

 private:
  TSoakSource FWhich;
  std::vector<TAttempt>& FLog;
};

bool IsTimeOut(const TAttempt& a) {
  if (a.Source == TSoakSource::XueQiu) return a.Code == E_Data;  // the wait ran out
  return a.Code == E_Net && (a.Error.find("imeout") != std::string::npos ||
                             a.Error.find("timed out") != std::string::npos);
}

// The lines of a column text without the header line, each trimmed.
std::vector<std::string> ColumnLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find(kColumnBreak, start);
    lines.push_back(RTTrim(text.substr(start, end == std::string::npos ? end : end - start)));
    if (end == std::string::npos) break;
    start = end + std::string(kColumnBreak).size();
  }
  lines.erase(lines.begin());
  return lines;
}

struct TTally {
  int Cycles = 0, Successes = 0, XqFirst = 0, LateGoodAnswers = 0, GoodAnswers = 0;
  int Attempts[2] = {0, 0};
};

}  // namespace

TEST(RefreshSoak, AThousandRefreshCyclesOverMisbehavingServices) {
  TSoakTencent tx;
  TSoakXueQiu xq;
  auto clock = std::make_shared<TManualClock>();
  TClockOverride clockOverride(clock);

  std::vector<TAttempt> attempts;
  auto txSource =
      std::make_unique<TNoted<TStockAPI_TX>>(TSoakSource::Tencent, attempts, tx.Server().BaseUrl());
  auto xqSource = std::make_unique<TNoted<TStockAPI_XQ>>(
      TSoakSource::XueQiu, attempts, xq.Server().BaseUrl(),
      std::make_unique<TLinuxContentTypeRegistry>(),
      [&xq] { return std::make_unique<TCurlDocumentLoader>(xq.HomeUrl(), kXqWaitMs); });
  xqSource->SetWaitTimeoutMs(kXqWaitMs);
  TCurStockAPI chain(std::move(txSource), std::move(xqSource));

  TShowStockList list;
  for (const TSoakEntry& e : SoakWatchList()) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = e.StockNum;
    item->StockName = e.Name;
    item->bVisible = true;
    list.StockList.push_back(std::move(item));
  }

  TSoakSchedule schedule;
  TTally tally;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    const TSoakModes modes = schedule.Next(cycle);
    tx.Set(cycle, modes.Tencent);
    xq.Set(cycle, modes.XueQiu);
    clock->Ticks = 1000u + static_cast<uint32_t>(cycle);
    const uint32_t lastGetTime = list.LastGetTime;
    const bool xqFirst = chain.API(0).GetErrorCount() > chain.API(1).GetErrorCount() + 10u;

    attempts.clear();
    chain.ShowStockList(list, TimeShow);
    ++tally.Cycles;
    tally.XqFirst += xqFirst;

    // The attempts: in the order the counts give, the second after a failed first one, or
    // after a success for the entries it left unfilled alone; each as its service's answer
    // says.
    ASSERT_FALSE(attempts.empty());
    ASSERT_LE(attempts.size(), 2u);
    EXPECT_EQ(attempts[0].Source, xqFirst ? TSoakSource::XueQiu : TSoakSource::Tencent);
    EXPECT_EQ(attempts[0].Requested.size(), SoakWatchList().size());
    const TAttempt* winner = nullptr;
    const TAttempt* rest = nullptr;
    for (const TAttempt& a : attempts) {
      if (winner != nullptr) {
        std::vector<int> left;
        for (int i = 0; i < static_cast<int>(SoakWatchList().size()); ++i)
          if (std::find(winner->Filled.begin(), winner->Filled.end(), i) == winner->Filled.end())
            left.push_back(i);
        ASSERT_NE(a.Source, winner->Source);
        ASSERT_EQ(a.Requested, left) << "the next source is asked for what is left, alone";
        rest = &a;
      }
      ++tally.Attempts[static_cast<int>(a.Source)];
      const TSoakExpect expect = a.Source == TSoakSource::Tencent
                                     ? TencentExpectation(modes.Tencent, cycle, a.Requested)
                                     : XueQiuExpectation(modes.XueQiu, a.Requested);
      if (expect.Good) ++tally.GoodAnswers;
      if (a.Filled.empty() && IsTimeOut(a)) {
        // A loaded machine: an answer, good or bad, came after the time-out. Not what this
        // test is about; the good ones are counted and bounded below.
        if (expect.Good) ++tally.LateGoodAnswers;
      } else {
        EXPECT_EQ(a.Filled, expect.Filled)
            << SoakSourceName(a.Source) << " " << a.Error << " (code " << a.Code << ")";
        if (!expect.Codes.empty()) {
          EXPECT_NE(std::find(expect.Codes.begin(), expect.Codes.end(), a.Code), expect.Codes.end())
              << SoakSourceName(a.Source) << " gave code " << a.Code << ": " << a.Error;
        }
      }
      if (!a.Filled.empty() && winner == nullptr) winner = &a;
    }
    if (winner == nullptr) {
      ASSERT_EQ(attempts.size(), 2u) << "no fallback after a failure";
    }

    // The list's outcome and the tick stamp of a success.
    if (winner != nullptr) {
      ++tally.Successes;
      EXPECT_EQ(list.LastErrorCode, E_None);
      EXPECT_EQ(list.LastGetTime, clock->Ticks);
      std::vector<int> filled = winner->Filled;
      if (rest != nullptr) filled.insert(filled.end(), rest->Filled.begin(), rest->Filled.end());
      std::sort(filled.begin(), filled.end());
      EXPECT_EQ(FilledIndexes(list), filled);
    } else {
      EXPECT_NE(list.LastErrorCode, E_None);
      EXPECT_EQ(list.LastGetTime, lastGetTime);
      EXPECT_TRUE(FilledIndexes(list).empty());
    }

    // Every filled entry carries this cycle's quote, whichever source delivered it, and the
    // column texts show exactly the filled entries, in list order, under the header line.
    TRowOptions head;
    head.ShowHead = true;
    const TColumnTexts texts = ColumnTextsOf(BuildQuoteRows(list, head).Rows);
    const std::vector<int> filled = FilledIndexes(list);
    std::vector<std::string> codes, prices, changes;
    for (int i : filled) {
      const TStockInfo& item = *list.StockList[i];
      const TSoakQuote quote = SoakQuote(cycle, i);
      EXPECT_EQ(item.CurPrice, quote.Price) << item.StockNum;
      EXPECT_EQ(item.CurOver, quote.Change) << item.StockNum;
      codes.push_back(SoakWatchList()[i].StockNum.substr(2));
      prices.push_back(quote.Price);
      changes.push_back(quote.Change + "%");
    }
    for (int col = 0; col < 4; ++col)
      EXPECT_EQ(RTTrim(texts[col].substr(0, texts[col].find(kColumnBreak))), ColumnHeaders()[col])
          << "column " << col;
    EXPECT_EQ(ColumnLines(texts[Col_Code]), codes);
    EXPECT_EQ(ColumnLines(texts[Col_Name]).size(), filled.size());
    EXPECT_EQ(ColumnLines(texts[Col_Price]), prices);
    EXPECT_EQ(ColumnLines(texts[Col_ZF]), changes);

    if (HasFailure()) break;  // one broken cycle tells enough
  }

  std::printf(
      "soak: %d cycles, %d successes, %d with XueQiu first; attempts Tencent %d, XueQiu %d; "
      "%d requests to Tencent, %d to XueQiu (%d session pages); %d of %d good answers late\n",
      tally.Cycles, tally.Successes, tally.XqFirst, tally.Attempts[0], tally.Attempts[1],
      static_cast<int>(tx.Server().RequestCount()), xq.QuoteRequests(), xq.HomeRequests(),
      tally.LateGoodAnswers, tally.GoodAnswers);
  if (HasFailure()) return;
  // Both sources were exercised, the fallback order included, and nearly every good answer
  // was read (a late one only shows a machine too busy to serve loopback in time).
  EXPECT_EQ(tally.Cycles, kCycles);
  EXPECT_GT(tally.XqFirst, 0);
  EXPECT_GT(tally.Attempts[1], 0);
  EXPECT_LT(tally.LateGoodAnswers * 10, tally.GoodAnswers);
}
