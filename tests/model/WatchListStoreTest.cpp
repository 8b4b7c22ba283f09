// The dialogs' store of the watch list: what follows an entry (its price alert and holding)
// leaves memory with it, whether the entry goes or its whole group, and an import is read back
// into the list the window shows; writers on one file at once (imports, the window's saves)
// lose none of each other's changes, and a store of a newer schema is only read.
#include "model/WatchListStore.h"

#include <gtest/gtest.h>

#include <barrier>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "model/Global.h"
#include "model/WatchGroups.h"
#include "tests/model/AppFixture.h"

namespace {

class WatchListStoreTest : public AppTest {
 protected:
  std::string StorePath() const { return TSQLiteDB::DefaultFilePath(FDataDir); }
  // Another program on the same file (its own connection), as a command-line run is.
  std::unique_ptr<TSQLiteDB> OtherWriter() const {
    auto db = std::make_unique<TSQLiteDB>(StorePath(), "Test4Pass9");
    db->Bootstrap();
    return db;
  }
  std::set<std::string> StoredCodes() const {
    TShowStockList list;
    LoadFromDB(list, *OtherWriter());
    std::set<std::string> codes;
    for (const auto& e : list.StockList) codes.insert(e->StockNum);
    return codes;
  }
};

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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

// Imports of different files started together, each on its own connection as separate
// command-line runs are: the store ends with every file's entries.
TEST_F(WatchListStoreTest, ImportsAtOnceKeepEveryFilesEntries) {
  NewGlobal().SQLiteDB();
  SetGlobal(nullptr);
  constexpr int kWriters = 4, kCodes = 200, kRounds = 3;
  std::set<std::string> expected;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::string> files(kWriters);
    for (int w = 0; w < kWriters; ++w)
      for (int i = 0; i < kCodes; ++i) {
        const std::string code = std::to_string(600000 + (round * kWriters + w) * kCodes + i);
        files[w] += code + "\n";
        expected.insert("sh" + code);
      }
    std::barrier start(kWriters);
    std::vector<std::string> errors(kWriters);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
      writers.emplace_back([&, w] {
        try {
          auto db = OtherWriter();
          const TWatchListFile file = ParseWatchListFile(files[w]);
          start.arrive_and_wait();
          EXPECT_EQ(ImportWatchList(*db, file, 1).Added, kCodes);
        } catch (const std::exception& e) {
          errors[w] = e.what();
        }
      });
    for (auto& t : writers) t.join();
    for (const auto& e : errors) EXPECT_EQ(e, "");
    const std::set<std::string> stored = StoredCodes();
    EXPECT_EQ(stored.size(), expected.size()) << "round " << round;
    EXPECT_TRUE(stored == expected) << "round " << round;
  }
}

// The window's list was read before a command-line import stored new entries: its next save
// is refused with the reason, the list is read again (with the imported entries), and the
// change made again is stored beside them.
TEST_F(WatchListStoreTest, AWindowSaveAfterAnImportElsewhereKeepsTheImport) {
  TGlobal& g = NewGlobal();
  TWatchListStore store(g);
  store.Reload();
  store.Import(ParseWatchListFile("sh600000\n"), g.ShowStockList().ShownGroup);
  ImportWatchList(*OtherWriter(), ParseWatchListFile("sz000001\nhk00700\n"), 1);

  const auto untick = [&] { g.ShowStockList().GetStockInfoItem("sh600000")->bVisible = false; };
  const struct {
    const char* what;
    const char* imported;  // by another program just before
    std::function<void()> change;
  } changes[] = {
      {"a tick", "bj430047", [&] { untick(), store.Save(); }},
      {"a new group", "bj830799", [&] { store.AddGroup("港股"); }},
  };
  for (const auto& c : changes) {
    ImportWatchList(*OtherWriter(), ParseWatchListFile(c.imported), 1);
    std::string message;
    try {
      c.change();
    } catch (const EWatchListChanged& e) {
      message = e.what();
    }
    EXPECT_NE(message.find("已被另一个程序"), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(g.ShowStockList().GetStockInfoItem("hk00700"), nullptr) << c.what;  // read again
  }
  untick();
  store.Save();
  store.AddGroup("港股");
  EXPECT_EQ(StoredCodes(),
            (std::set<std::string>{"sh600000", "sz000001", "hk00700", "bj430047", "bj830799"}));
}

// What each change through the store announces: the kinds it touched, and the shown codes only
// when the window shows other codes (or entries read anew, without their quotes). Each row
// starts from the list the rows before it left; a refused change announces nothing, unless the
// list was read again.
TEST_F(WatchListStoreTest, EachChangeAnnouncesWhatItTouched) {
  using C = TWatchListChange;
  TGlobal& g = NewGlobal();
  TWatchListStore store(g);
  store.Reload();
  TShowStockList& list = g.ShowStockList();
  const int64_t first = list.ShownGroup;
  store.Save();  // the default list, stored
  store.Import(ParseWatchListFile("sh600000\nsz000001\nhk00700\n"), first);
  const int64_t hk = store.AddGroup("港股");
  store.SetPriceAlert(UpperAlert("sz000001"));
  store.SetHolding("sz000001", THolding{1000000, std::nullopt});
  for (const auto& e : list.StockList) {
    e->CurPrice = "10.00";
    e->GetResult = true;
  }
  auto entry = [&list](const char* code) { return list.GetStockInfoItem(code); };

  std::vector<TWatchListChanges> told;
  const TWatchListSubscription sub =
      store.Subscribe([&told](TWatchListChanges c) { told.push_back(c); });
  const struct {
    const char* what;
    std::function<void()> change;
    std::vector<TWatchListChanges> expected;
  } rows[] = {
      {"a save with nothing changed", [&] { store.Save(); }, {}},
      {"an alias",
       [&] { entry("sh600000")->StockCustomName = "浦发", store.Save(); },
       {C::Aliases}},
      {"a shown entry unticked",
       [&] { entry("sh600000")->bVisible = false, store.Save(); },
       {C::Entries | C::ShownCodes}},
      {"a new order",
       [&] {
         std::swap(entry("sh000001")->OrderPos, entry("sz399001")->OrderPos);
         store.SaveAndReread();
       },
       {C::Entries}},
      {"an entry deleted with its alert and holding",
       [&] {
         std::erase_if(list.StockList, [](const auto& e) { return e->StockNum == "sz000001"; });
         store.Save();
       },
       {C::Entries | C::ShownCodes | C::Alerts | C::Holdings}},
      {"a price alert", [&] { store.SetPriceAlert(UpperAlert("sh000001")); }, {C::Alerts}},
      {"a holding",
       [&] {
         store.SetHolding("sh000001", THolding{100, std::nullopt});
       },
       {C::Holdings}},
      {"the day's-gain alerts", [&] { store.SetDayGainRules(TDayGainRules{}); }, {C::Alerts}},
      {"a new group", [&] { store.AddGroup("美股"); }, {C::Groups}},
      {"a group renamed", [&] { store.RenameGroup(hk, "港股通"); }, {C::Groups}},
      {"a shown entry moved into another group",
       [&] { store.MoveEntry("hk00700", hk); },
       {C::Entries | C::ShownCodes}},
      {"a tick in a group not shown",
       [&] { entry("hk00700")->bVisible = false, store.Save(); },
       {C::Entries}},
      {"the shown group shown again", [&] { store.ShowGroup(first); }, {}},
      {"another group shown", [&] { store.ShowGroup(hk); }, {C::ShownGroup | C::ShownCodes}},
      {"the shown group deleted with its entry",
       [&] { store.RemoveGroup(hk); },
       {C::Groups | C::Entries | C::ShownGroup | C::ShownCodes}},
      {"the list read again", [&] { store.Reload(); }, {TWatchListChanges::All()}},
  };
  for (const auto& r : rows) {
    told.clear();
    r.change();
    std::string got, want;
    for (const TWatchListChanges c : told) got += c.Text() + ";";
    for (const TWatchListChanges c : r.expected) want += c.Text() + ";";
    EXPECT_EQ(got, want) << r.what;
    if (std::string(r.what) == "a new order") {
      // The entries take the stored order and keep their quotes.
      EXPECT_EQ(list.StockList.front()->StockNum, "sz399001");
      EXPECT_EQ(list.StockList.front()->CurPrice, "10.00");
    }
  }

  // Refused: too many shown entries (nothing announced, the change stays in memory), a list
  // another program changed meanwhile (read again: everything announced).
  const struct {
    const char* what;
    std::function<void()> change;
    std::vector<TWatchListChanges> expected;
  } refused[] = {
      {"eleven shown",
       [&] {
         for (int i = 0; i < MaxShowStockCount; ++i) {
           auto e = std::make_unique<TStockInfo>();
           e->StockNum = "sh60100" + std::to_string(i);
           e->bVisible = true;
           list.StockList.push_back(std::move(e));
         }
         store.Save();
       },
       {}},
      {"changed by another program",
       [&] {
         std::erase_if(list.StockList,
                       [](const auto& e) { return e->StockNum.starts_with("sh601"); });
         ImportWatchList(*OtherWriter(), ParseWatchListFile("bj430047\n"), 1);
         store.Save();
       },
       {TWatchListChanges::All()}},
  };
  for (const auto& r : refused) {
    told.clear();
    EXPECT_ANY_THROW(r.change()) << r.what;
    EXPECT_EQ(told, r.expected) << r.what;
  }

  // A subscription ended hears nothing more.
  told.clear();
  TWatchListSubscription ended =
      store.Subscribe([&told](TWatchListChanges c) { told.push_back(c); });
  ended.Reset();
  store.SetPriceAlert(UpperAlert("sz399001"));
  EXPECT_EQ(told.size(), 1u);  // the first subscription only
}

// A store written by a newer build (DBVersion 20991231, a column this build does not know):
// the list is read, and an import or a save is refused with the reason, changes no byte and
// announces nothing.
TEST_F(WatchListStoreTest, AStoreOfANewerSchemaIsReadAndNeverWritten) {
  {
    TGlobal& g = NewGlobal();
    TWatchListStore(g).Import(ParseWatchListFile("sh600000\nsz000001\n"), 1);
    g.SQLiteDB().DoExecSQL("alter table Sys_StockList add column Note TEXT");
    g.SQLiteDB().DoExecSQL("update Sys_StockList set Note='from a newer build'");
    g.SQLiteDB().UpdateSysValue("DBVersion", "20991231");
  }
  SetGlobal(nullptr);
  const std::string before = FileBytes(StorePath());
  TGlobal& g = NewGlobal();
  TWatchListStore store(g);
  store.Reload();
  EXPECT_EQ(g.ShowStockList().StockList.size(), 2u);
  const std::string why = g.SQLiteDB().ReadOnlyReason();
  EXPECT_EQ(why.rfind("配置文件来自更新的版本", 0), 0u) << why;
  const struct {
    const char* what;
    std::function<void()> write;
  } writes[] = {
      {"an import adding nothing", [&] { store.Import(ParseWatchListFile("sh600000\n"), 1); }},
      {"an import", [&] { store.Import(ParseWatchListFile("hk00700\n"), 1); }},
      {"a save", [&] { store.Save(); }},
      {"a group", [&] { store.AddGroup("港股"); }},
      {"the shown group", [&] { store.ShowGroup(1); }},
  };
  std::vector<TWatchListChanges> told;
  const TWatchListSubscription sub =
      store.Subscribe([&told](TWatchListChanges c) { told.push_back(c); });
  for (const auto& w : writes) {
    std::string message;
    try {
      w.write();
    } catch (const std::exception& e) {
      message = e.what();
    }
    EXPECT_EQ(message, why) << w.what;
  }
  EXPECT_TRUE(told.empty());  // nothing changed, nothing announced
  SetGlobal(nullptr);
  EXPECT_TRUE(FileBytes(StorePath()) == before);
}

}  // namespace
