// The dialogs' store of the watch list: what follows an entry (its price alert and holding)
// leaves memory with it, whether the entry goes or its whole group, and an import is read back
// into the list the window shows.
#include "app/WatchListStore.h"

#include <gtest/gtest.h>

#include "app/Global.h"
#include "app/WatchGroups.h"
#include "db/StockListTable.h"
#include "tests/app/AppFixture.h"

namespace {

class WatchListStoreTest : public AppTest {};

TPriceAlert UpperAlert(const std::string& code) {
  TPriceAlert a;
  a.StockNum = code;
  a.Upper = 12;
  return a;
}

TEST_F(WatchListStoreTest, WhatFollowsAnEntryLeavesWithItAndAnImportIsReadBack) {
  TGlobal& g = NewGlobal();
  TWatchListStore store(g);
  store.Reload();
  const int64_t shown = g.ShowStockList().ShownGroup;
  const TImportReport r = store.Import(ParseWatchListFile("sh600000\nsz000001\nhk00700\n"), shown);
  EXPECT_EQ(r.Added, 3);
  for (const char* code : {"sh600000", "sz000001", "hk00700"}) {
    ASSERT_NE(g.ShowStockList().GetStockInfoItem(code), nullptr) << code;
    store.SetPriceAlert(UpperAlert(code));
    store.SetHolding(code, THolding{1000000, std::nullopt});
  }

  // An entry deleted from the list: its alert and holding are gone from memory too.
  std::erase_if(g.ShowStockList().StockList,
                [](const auto& e) { return e->StockNum == "sh600000"; });
  store.Save();
  EXPECT_EQ(g.PriceAlerts().Find("sh600000"), nullptr);
  EXPECT_EQ(g.Holdings().Find("sh600000"), nullptr);
  EXPECT_NE(g.PriceAlerts().Find("sz000001"), nullptr);

  // A group deleted with its entry: the same.
  const int64_t hk = store.AddGroup("港股");
  store.MoveEntry("hk00700", hk);
  store.RemoveGroup(hk);
  EXPECT_EQ(g.ShowStockList().GetStockInfoItem("hk00700"), nullptr);
  EXPECT_EQ(g.PriceAlerts().Find("hk00700"), nullptr);
  EXPECT_EQ(g.Holdings().Find("hk00700"), nullptr);

  // What stayed is what a new start reads.
  TGlobal& again = NewGlobal();
  TWatchListStore(again).Reload();
  EXPECT_NE(again.ShowStockList().GetStockInfoItem("sz000001"), nullptr);
  EXPECT_EQ(again.ShowStockList().GetStockInfoItem("sh600000"), nullptr);
  EXPECT_NE(again.Holdings().Find("sz000001"), nullptr);
  EXPECT_EQ(again.PriceAlerts().Count(), 1u);
}

}  // namespace
