// The application context: members created on first use and kept, the store's bootstrap
// order and what a store that cannot be opened leaves behind.
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>

#include "db/SQLiteDB.h"
#include "model/ShowMode.h"
#include "model/WarningInfo.h"
#include "quotes/CurStockAPI.h"
#include "quotes/StockInfo.h"
#include "rt/Settings.h"
#include "tests/model/AppFixture.h"

namespace {

using AppGlobalTest = AppTest;

TEST_F(AppGlobalTest, MembersAreCreatedOnFirstUseAndKept) {
  TGlobal& g = NewGlobal();
  EXPECT_EQ(&GetGlobal(), &g);
  EXPECT_EQ(g.ShowMode(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(g.DatabasePath())) << "nothing opened before first use";

  TSQLiteDB& db = g.SQLiteDB();
  EXPECT_TRUE(std::filesystem::exists(g.DatabasePath()));
  EXPECT_EQ(g.DatabasePath().rfind(FDataDir, 0), 0u) << g.DatabasePath();
  TShowMode* mode = g.ShowMode();
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(&g.SQLiteDB(), &db);
  EXPECT_EQ(g.ShowMode(), mode);

  TShowStockList& list = g.ShowStockList();
  EXPECT_TRUE(list.StockList.empty());
  EXPECT_EQ(&g.ShowStockList(), &list);
  TCurStockAPI& api = g.CurStockAPI();
  EXPECT_EQ(&g.CurStockAPI(), &api);
  TWarningInfo& warning = g.WarningInfo();
  EXPECT_EQ(&g.WarningInfo(), &warning);
}

TEST_F(AppGlobalTest, BootstrapWritesTheSchemaVersionButNotTheDisplaySettings) {
  TSQLiteDB& db = NewGlobal().SQLiteDB();
  EXPECT_EQ(db.GetSysConfigValueByKey("DBVersion", ""), "20261218");
  EXPECT_EQ(db.GetSysConfigValueByKey(kShowModeKey, "<absent>"), "<absent>");
}

TEST_F(AppGlobalTest, SettingsChangedInPlaceSurviveARestart) {
  TGlobal& g = NewGlobal();
  g.SQLiteDB();
  g.ShowMode()->FontSize = 22;
  g.ShowMode()->ShowHead = 0;
  g.SQLiteDB().UpdateSysValue(kShowModeKey, g.ShowMode()->toJson());

  TGlobal& again = NewGlobal();
  again.SQLiteDB();
  EXPECT_EQ(again.ShowMode()->FontSize, 22);
  EXPECT_EQ(again.ShowMode()->ShowHead, 0);
  EXPECT_EQ(again.ShowMode()->ShowCode, 1);
}

TEST_F(AppGlobalTest, StoreThatCannotBeReadLeavesDefaultSettingsAndIsKept) {
  NewGlobal().SQLiteDB().UpdateSysValue(kShowModeKey, "{\"FontSize\":25}");
  SetGlobal(nullptr);

  TGlobalOptions o;
  o.DataDir = FDataDir;
  o.DbPassword = "WrongPass1";
  SetGlobal(std::make_unique<TGlobal>(o));
  TGlobal& g = GetGlobal();
  EXPECT_ANY_THROW(g.SQLiteDB());
  ASSERT_NE(g.ShowMode(), nullptr);
  EXPECT_EQ(g.ShowMode()->toJson(), TShowMode::kDefaultJson);
  // The store is kept; the bootstrap does not run again.
  EXPECT_NO_THROW(g.SQLiteDB());
}

// The store of an earlier build's folder moves once to the data folder: copied, opened there,
// then removed; a file that does not open there stays where it was and is used from there; a
// file of another user is neither moved nor used.
TEST_F(AppGlobalTest, StoreOfTheOldFolderMovesOnceWhenItOpens) {
  namespace fs = std::filesystem;
  const std::string legacy = FDataDir + "/machine", own = FDataDir + "/user";
  auto open = [&] {
    SetGlobal(nullptr);
    TGlobalOptions o;
    o.DataDir = own;
    o.LegacyDataDir = legacy;
    o.DbPassword = "Test4Pass9";
    SetGlobal(std::make_unique<TGlobal>(o));
    return &GetGlobal();
  };
  {
    TGlobalOptions o;
    o.DataDir = legacy;
    o.DbPassword = "Test4Pass9";
    SetGlobal(std::make_unique<TGlobal>(o));
    GetGlobal().SQLiteDB().UpdateSysValue(kShowModeKey, "{\"FontSize\":25}");
    SetGlobal(nullptr);
  }
  const std::string oldFile = TSQLiteDB::DefaultFilePath(legacy);
  const std::string newFile = TSQLiteDB::DefaultFilePath(own);
  open()->SQLiteDB();
  EXPECT_EQ(GetGlobal().ShowMode()->FontSize, 25);
  EXPECT_FALSE(fs::exists(oldFile));
  EXPECT_TRUE(fs::exists(newFile));
  EXPECT_FALSE(fs::exists(newFile + ".moving"));

  // A file in the old place that does not open with the key stays there, untouched.
  SetGlobal(nullptr);  // the store is closed before its file goes
  fs::remove(newFile);
  fs::create_directories(fs::path(oldFile).parent_path());
  std::ofstream(oldFile) << "not a store";
  EXPECT_ANY_THROW(open()->SQLiteDB());
  EXPECT_TRUE(fs::exists(oldFile));
  EXPECT_FALSE(fs::exists(newFile));
  EXPECT_FALSE(fs::exists(newFile + ".moving"));

#ifndef _WIN32
  // Another user's file: neither moved nor removed; the data folder gets a store of its own.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(oldFile.c_str(), 65534, 65534), 0);
    EXPECT_NO_THROW(open()->SQLiteDB());
    EXPECT_TRUE(fs::exists(oldFile));
    EXPECT_TRUE(fs::exists(newFile));
  }
#endif
}

// Without a home folder the data folder is empty; the store refuses to open rather than
// making its file below the working folder.
TEST_F(AppGlobalTest, NoDataFolderIsAClearError) {
  TGlobalOptions o;
  o.DbPassword = "GlobalTest";
  TGlobal g(o);
  try {
    g.SQLiteDB();
    FAIL() << "opened";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), kNoDataDirMessage);
  }
  EXPECT_NE(g.ShowMode(), nullptr);  // the window can still show its defaults
}

TEST_F(AppGlobalTest, SourceChainComesFromTheOptions) {
  int made = 0;
  TGlobalOptions o;
  o.DataDir = FDataDir;
  o.MakeCurStockAPI = [&made] {
    ++made;
    return std::make_unique<TCurStockAPI>();
  };
  SetGlobal(std::make_unique<TGlobal>(o));
  GetGlobal().CurStockAPI();
  GetGlobal().CurStockAPI();
  EXPECT_EQ(made, 1);
}

}  // namespace
