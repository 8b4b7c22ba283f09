#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "DBTestUtil.h"
#include "db/HoldingTable.h"
#include "db/PriceAlertTable.h"
#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "quotes/StockInfo.h"

namespace {

struct Entry {
  std::string num, name;
  bool visible;
  int pos;
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) {
  *os << e.num << "/" << e.name << "/" << e.visible << "/" << e.pos;
}

class StockListTableTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(); }
  void Open() {
    Db = std::make_unique<TSQLiteDB>(TSQLiteDB::DefaultFilePath(Dir.Path()), "test-pw");
    Db->Bootstrap();
  }
  static void Fill(TShowStockList& list, const std::vector<Entry>& entries) {
    list.StockList.clear();
    for (const auto& e : entries) {
      auto item = std::make_unique<TStockInfo>();
      item->StockNum = e.num;
      item->StockName = e.name;
      item->bVisible = e.visible;
      item->OrderPos = e.pos;
      item->CurPrice = "3000.00";
      item->GetResult = true;
      list.StockList.push_back(std::move(item));
    }
  }
  static std::vector<Entry> Entries(const TShowStockList& list) {
    std::vector<Entry> out;
    for (const auto& i : list.StockList)
      out.push_back({i->StockNum, i->StockName, i->bVisible, i->OrderPos});
    return out;
  }
  std::vector<Entry> Stored() {
    TShowStockList l;
    LoadFromDB(l, *Db);
    return Entries(l);
  }
  void Save(const std::vector<Entry>& entries) {
    TShowStockList l;
    Fill(l, entries);
    SaveToDB(l, *Db);
  }
  static std::vector<Entry> Many(size_t n, size_t visible, const std::string& prefix) {
    std::vector<Entry> v;
    for (size_t i = 0; i < n; ++i)
      v.push_back({prefix + std::to_string(100000 + i), "名称" + std::to_string(i), i < visible,
                   static_cast<int>(i)});
    return v;
  }
  int64_t RowCount() { return Db->SqlResult("select count(*) from Sys_StockList", -1).AsInteger(); }

  TTempDir Dir;
  std::unique_ptr<TSQLiteDB> Db;
};

const std::vector<Entry> kDefaults = {{"sh000001", "上证指数", true, 0},
                                      {"sz399001", "深证成指", true, 1}};
const std::vector<Entry> kThree = {{"sh600000", "浦发银行", true, 0},
                                   {"sz000002", "万科A", false, 2},
                                   {"bj830799", "艾融软件", true, 5}};

TEST_F(StockListTableTest, EmptyTableLoadsTheDefaultsWithoutWritingThem) {
  TShowStockList list;
  Fill(list, {{"sz000001", "old", true, 9}});
  list.LastErrorCode = E_Net;
  list.LastGetTime = 77;
  LoadFromDB(list, *Db);
  EXPECT_EQ(Entries(list), kDefaults);
  EXPECT_EQ(list.StockList[0]->CurPrice, "");
  EXPECT_FALSE(list.StockList[0]->GetResult);
  EXPECT_EQ(list.LastErrorCode, E_Net);  // the outcome of fetches is not touched
  EXPECT_EQ(list.LastGetTime, 77u);
  EXPECT_EQ(RowCount(), 0);
}

TEST_F(StockListTableTest, SavedEntriesLoadBackInPositionOrder) {
  Save({kThree[2], kThree[0], kThree[1]});
  EXPECT_EQ(Db->SqlResult("select group_concat(bVisible) from Sys_StockList", "").AsString(),
            "1,1,0");
  EXPECT_EQ(Db->SqlResult("select count(*) from Sys_StockList where StockCustomName is null "
                          "and Stock_City is null",
                          0)
                .AsInteger(),
            3);
  EXPECT_EQ(Stored(), kThree);
  TShowStockList list;
  LoadFromDB(list, *Db);
  LoadFromDB(list, *Db);  // loading twice gives the same list
  EXPECT_EQ(Entries(list), kThree);
}

TEST_F(StockListTableTest, OnlyTheValueOneMeansVisible) {
  Db->DoExecSQL(
      "insert into Sys_StockList(StockNum,StockName,bVisible,OrderPos) values"
      "('a',null,2,null),('b','B',null,1),('c','C','1',2),('d','D',1,3),('e','E','x',4)");
  EXPECT_EQ(Stored(), (std::vector<Entry>{{"a", "", false, 0},
                                          {"b", "B", false, 1},
                                          {"c", "C", true, 2},
                                          {"d", "D", true, 3},
                                          {"e", "E", false, 4}}));
}

TEST_F(StockListTableTest, AtMostTenVisibleEntriesAreSaved) {
  Save(kThree);
  Save(Many(10, 10, "sh"));
  EXPECT_EQ(RowCount(), 10);
  Save(Many(30, 10, "sz"));
  EXPECT_EQ(Stored(), Many(30, 10, "sz"));
  try {
    Save(Many(11, 11, "bj"));
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "需显示股票数量不能超过【10】个");
  }
  EXPECT_EQ(Stored(), Many(30, 10, "sz"));
}

TEST_F(StockListTableTest, FailingInsertLeavesTheStoredListAsItWas) {
  Save(kThree);
  auto dup = Many(5, 3, "sh");
  dup.push_back(dup[1]);
  dup.push_back({"sh999999", "after", false, 9});
  // The same with an entry that is stored already, listed twice.
  auto dupStored = kThree;
  dupStored.push_back(kThree[0]);
  for (const auto& entries : {dup, dupStored}) {
    try {
      Save(entries);
      ADD_FAILURE() << "saved " << entries.size() << " entries";
    } catch (const EDBError&) {
      ADD_FAILURE() << "expected a plain error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("UNIQUE"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Stored(), kThree);
  }
  // The connection is usable afterwards and nothing of the failed save comes back later.
  Db->UpdateSysValue("MainForm_Left", "3");
  Db.reset();
  Open();
  EXPECT_EQ(Stored(), kThree);
  EXPECT_EQ(Db->GetSysConfigValueByKey("MainForm_Left", ""), "3");
}

TEST_F(StockListTableTest, ProcessKilledDuringASaveLeavesTheStoredListAsItWas) {
#ifdef _WIN32
  GTEST_SKIP() << "needs fork(); the rollback of a failed save is tested above";
#else
  Save(kThree);
  const std::string path = TSQLiteDB::DefaultFilePath(Dir.Path());
  const std::string journal = path + "-journal";
  Db.reset();  // the child uses its own connection

  const auto big = Many(20000, 10, "sz");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    try {
      TSQLiteDB db(path, "test-pw");
      TShowStockList list;
      Fill(list, big);
      SaveToDB(list, db);
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  // The journal exists from the first changed page to the end of the commit. Some time
  // after it first appears, with the journal present, the save is well under way: kill then.
  bool seen = false;
  std::chrono::steady_clock::time_point first{};
  for (int i = 0; i < 200000; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ADD_FAILURE() << "the save ended before it could be interrupted";
      pid = -1;
      break;
    }
    if (std::filesystem::exists(journal)) {
      const auto now = std::chrono::steady_clock::now();
      if (first == std::chrono::steady_clock::time_point{}) {
        first = now;
      } else if (now - first >= std::chrono::milliseconds(30)) {
        kill(pid, SIGKILL);
        seen = true;
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  if (pid > 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  }
  ASSERT_TRUE(seen);
  Open();
  EXPECT_EQ(Stored(), kThree);
  // And a full save still works afterwards.
  Save(big);
  EXPECT_EQ(RowCount(), 20000);
#endif
}

TEST_F(StockListTableTest, QueryFailureLeavesTheListEmpty) {
  Db->DoExecSQL("drop table Sys_StockList");
  TShowStockList list;
  Fill(list, kThree);
  EXPECT_THROW(LoadFromDB(list, *Db), std::runtime_error);
  EXPECT_TRUE(list.StockList.empty());
}

}  // namespace

// Aliases are stored with their entries, read back after a reopen, and an entry without
// one keeps a null column.
TEST_F(StockListTableTest, AliasesSurviveSaveAndReopen) {
  TShowStockList list;
  Fill(list, kThree);
  list.StockList[0]->StockCustomName = "浦发";
  list.StockList[2]->StockCustomName = "艾融 ' 软件";  // a quote in the text stays text
  SaveToDB(list, *Db);
  Db.reset();
  Open();
  TShowStockList back;
  LoadFromDB(back, *Db);
  ASSERT_EQ(back.StockList.size(), 3u);
  EXPECT_EQ(back.StockList[0]->StockCustomName, "浦发");
  EXPECT_EQ(back.StockList[1]->StockCustomName, "");
  EXPECT_EQ(back.StockList[2]->StockCustomName, "艾融 ' 软件");
  EXPECT_EQ(back.StockList[0]->DisplayName(), "浦发");
  EXPECT_EQ(back.StockList[1]->DisplayName(), "万科A");
  EXPECT_EQ(Db->SqlResult("select count(*) from Sys_StockList where StockCustomName is null", 0)
                .AsInteger(),
            1);
}

namespace {

TEST_F(StockListTableTest, GroupsKeepTheirEntriesOrderAndVisibleLimitEach) {
  TShowStockList l;
  Fill(l, Many(10, 10, "sh6"));
  for (auto& item : l.StockList) item->GroupId = 1;
  std::vector<Entry> second = Many(10, 10, "sz0");
  for (const auto& e : second) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = e.num;
    item->bVisible = true;
    item->OrderPos = e.pos;
    item->GroupId = 2;
    l.StockList.push_back(std::move(item));
  }
  // Ten shown in each of two groups is within the limit; groups read back in their order.
  SaveToDB({{2, "港股"}, {1, "自选"}}, l, *Db);
  EXPECT_EQ(LoadGroupsFromDB(*Db), (TWatchGroupList{{2, "港股"}, {1, "自选"}}));
  TShowStockList back;
  LoadFromDB(back, *Db);
  ASSERT_EQ(back.StockList.size(), 20u);
  EXPECT_EQ(back.StockList[0]->StockNum, "sz0100000");
  EXPECT_EQ(back.StockList[10]->GroupId, 1);

  // An eleventh shown entry in one group is refused, and nothing changes.
  back.StockList[0]->GroupId = 1;
  EXPECT_THROW(SaveToDB(back, *Db), std::runtime_error);
  EXPECT_EQ(RowCount(), 20);
  // A group no longer listed gives its entries to the first; duplicate or empty names are
  // refused.
  EXPECT_THROW(SaveToDB({{1, "自选"}, {3, "自选"}}, l, *Db), std::runtime_error);
  EXPECT_THROW(SaveToDB({{1, " "}}, l, *Db), std::runtime_error);
  EXPECT_THROW(SaveToDB(TWatchGroupList{}, l, *Db), std::runtime_error);
  back.StockList.resize(12);
  back.StockList[0]->GroupId = 2;
  for (int i = 0; i < 3; ++i) back.StockList[i]->bVisible = false;
  SaveToDB({{1, "自选"}}, back, *Db);
  TShowStockList merged;
  LoadFromDB(merged, *Db);
  ASSERT_EQ(merged.StockList.size(), 12u);
  for (const auto& item : merged.StockList) EXPECT_EQ(item->GroupId, 1) << item->StockNum;
}

// A column this build does not know (written by a newer one) keeps its values through saves
// that change, delete and add entries: rows are updated by the columns the list holds; so do
// holdings and alerts written again.
TEST_F(StockListTableTest, ColumnsTheListDoesNotKnowKeepTheirValues) {
  Save(kThree);
  Db->DoExecSQL("alter table Sys_StockList add column Note TEXT");
  Db->DoExecSQL("update Sys_StockList set Note='note of '||StockNum");
  TShowStockList list;
  LoadFromDB(list, *Db);
  list.StockList[0]->StockName = "浦发";             // changed
  list.StockList.erase(list.StockList.begin() + 1);  // sz000002 deleted
  auto added = std::make_unique<TStockInfo>();
  added->StockNum = "sh601318";
  added->StockName = "中国平安";
  added->OrderPos = 9;
  list.StockList.push_back(std::move(added));
  SaveToDB(list, *Db);
  TStringList notes;
  Db->SetDBList(
      "select StockNum||'/'||StockName||'/'||ifnull(Note,'-') from Sys_StockList order by OrderPos",
      notes);
  EXPECT_EQ(notes, (TStringList{"sh600000/浦发/note of sh600000",
                                "bj830799/艾融软件/note of bj830799", "sh601318/中国平安/-"}));

  // The same for a holding and an alert written again.
  SaveHoldingRow(*Db, {"sh600000", "100", ""});
  TPriceAlert alert;
  alert.StockNum = "sh600000";
  alert.Upper = 10;
  SavePriceAlert(*Db, alert);
  for (const char* table : {"Sys_Holding", "Sys_PriceAlert"})
    Db->DoExecSQL(std::string("alter table ") + table + " add column Note TEXT; update " + table +
                  " set Note='kept'");
  SaveHoldingRow(*Db, {"sh600000", "200", "9.5"});
  alert.Upper = 11;
  SavePriceAlert(*Db, alert);
  EXPECT_EQ(Db->SqlResult("select Quantity||'/'||Note from Sys_Holding", "").AsString(),
            "200/kept");
  EXPECT_EQ(Db->SqlResult("select UpperPrice||'/'||Note from Sys_PriceAlert", "").AsString(),
            "11.0/kept");
}

// Two writers on one file: a list read before the other's save is not written over it.
TEST_F(StockListTableTest, ASaveOverRowsChangedSinceTheListWasReadIsRefused) {
  Save(kThree);
  TSQLiteDB other(TSQLiteDB::DefaultFilePath(Dir.Path()), "test-pw");
  other.Bootstrap();
  const struct {
    const char* what;
    std::function<void()> change;  // by the other writer
  } cases[] = {
      {"an entry added",
       [&] {
         TShowStockList l;
         LoadFromDB(l, other);
         auto item = std::make_unique<TStockInfo>();
         item->StockNum = "sh601318";
         item->StockName = "中国平安";
         l.StockList.push_back(std::move(item));
         SaveToDB(l, other);
       }},
      {"a name changed", [&] { other.DoExecSQL("update Sys_StockList set StockName='x'"); }},
      {"a group renamed", [&] { other.DoExecSQL("update Sys_Group set GroupName='港股'"); }},
  };
  for (const auto& c : cases) {
    TShowStockList mine;
    LoadFromDB(mine, *Db);
    c.change();
    const std::vector<Entry> stored = Stored();
    mine.StockList[0]->bVisible = !mine.StockList[0]->bVisible;
    EXPECT_THROW(SaveToDB(mine, *Db), EWatchListChanged) << c.what;
    EXPECT_THROW(SaveToDB(LoadGroupsFromDB(*Db), mine, *Db), EWatchListChanged) << c.what;
    EXPECT_EQ(Stored(), stored) << c.what;
    // Read again, the same change is stored.
    LoadFromDB(mine, *Db);
    mine.StockList[0]->bVisible = !mine.StockList[0]->bVisible;
    SaveToDB(mine, *Db);
    EXPECT_EQ(Entries(mine), Stored()) << c.what;
  }
}

// A file of a newer schema is read as it is and never written: every write is refused with
// the store's reason, and the file keeps every byte (also a column this build does not know).
TEST_F(StockListTableTest, AStoreOfANewerSchemaIsOnlyRead) {
  Save(kThree);
  SaveHoldingRow(*Db, {"sh600000", "100", "9.5"});
  SaveHoldingRow(*Db, {"sz000001", "5", ""});  // an entry no longer listed
  Db->DoExecSQL("alter table Sys_StockList add column Note TEXT");
  Db->DoExecSQL("update Sys_StockList set Note='kept'");
  Db->UpdateSysValue("DBVersion", "20991231");
  Db.reset();
  const std::string path = TSQLiteDB::DefaultFilePath(Dir.Path());
  const std::string before = ReadFileBytes(path);

  Open();
  const std::string why = Db->ReadOnlyReason();
  EXPECT_EQ(why.rfind("配置文件来自更新的版本（文件版本 20991231，本程序版本 " +
                          std::to_string(kDBVersionCurrent) + "）",
                      0),
            0u)
      << why;
  EXPECT_NE(why.find("改动不会保存"), std::string::npos) << why;
  TShowStockList list;
  LoadFromDB(list, *Db);
  EXPECT_EQ(Entries(list), (std::vector<Entry>{kThree[0], kThree[1], kThree[2]}));
  EXPECT_EQ(LoadHoldingRows(*Db).size(), 1u);
  const struct {
    const char* what;
    std::function<void()> write;
  } writes[] = {
      {"the list", [&] { SaveToDB(list, *Db); }},
      {"the groups",
       [&] {
         SaveToDB({{1, "自选"}, {2, "新"}}, list, *Db);
       }},
      {"a setting", [&] { Db->UpdateSysValue("MainForm_Left", "5"); }},
      {"an alert",
       [&] {
         TPriceAlert a;
         a.StockNum = "sh600000";
         a.Upper = 10;
         SavePriceAlert(*Db, a);
       }},
      {"a holding",
       [&] {
         SaveHoldingRow(*Db, {"sh600000", "1", ""});
       }},
      {"a holding deleted", [&] { DeleteHoldingRow(*Db, "sh600000"); }},
      {"a statement", [&] { Db->DoExecSQL("update Sys_StockList set Note=null"); }},
  };
  for (const auto& w : writes) {
    std::string message;
    try {
      w.write();
    } catch (const std::exception& e) {
      message = e.what();
    }
    EXPECT_EQ(message, why) << w.what;
  }
  Db.reset();
  EXPECT_TRUE(ReadFileBytes(path) == before);
}

// Loading the holdings writes nothing, so a read-only connection reads them; a holding left
// behind by a deleted entry is left out until the list is saved.
TEST_F(StockListTableTest, HoldingsLoadFromAReadOnlyConnection) {
  Save(kThree);
  SaveHoldingRow(*Db, {"sh600000", "100", "9.5"});
  SaveHoldingRow(*Db, {"sz000001", "5", ""});  // not in the list
  Db.reset();
  TDBConnection conn;
  conn.Params = {"Database=" + TSQLiteDB::DefaultFilePath(Dir.Path()), "ReadOnly=True",
                 "Password=test-pw"};
  TSQLiteDB readOnly(&conn);
  const std::vector<THoldingRow> rows = LoadHoldingRows(readOnly);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].StockNum, "sh600000");
  EXPECT_EQ(ReadHoldingRows(readOnly).size(), 2u);
}

}  // namespace
