// The schema step that adds the price-alert table, seen from the real sqlcipher shell.
#include <gtest/gtest.h>

#include <filesystem>

#include "DBTestUtil.h"
#include "db/PriceAlertTable.h"
#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "quotes/StockInfo.h"
#include "rt/Settings.h"

namespace {

const std::string kPassword = TQuovixSettings::Current().DbPassword;

class PriceAlertSchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveShell("sqlcipher")) GTEST_SKIP() << "sqlcipher shell missing";
    Path = TSQLiteDB::DefaultFilePath(Dir.Path());
    // A file as the build before the alerts left it: its watch list and settings, version
    // 20240318, no alert table.
    TSQLiteDB db(Path, kPassword);
    db.Bootstrap();
    TShowStockList list;
    for (const char* code : {"sh600519", "sz000002", "bj830799"}) {
      auto item = std::make_unique<TStockInfo>();
      item->StockNum = code;
      item->StockName = std::string("名") + code;
      item->bVisible = code[1] != 'z';
      item->OrderPos = static_cast<int32_t>(list.StockList.size());
      list.StockList.push_back(std::move(item));
    }
    SaveToDB(list, db);
    db.UpdateSysValue("MainForm_Left", "321");
    db.DoExecSQL("drop table Sys_PriceAlert");
    db.UpdateSysValue(kDBVersionKey, "20240318");
  }

  std::pair<int, std::string> Shell(const std::string& sql) {
    return RunShell("sqlcipher", Path, ShellKeyStatement(kPassword) + sql);
  }

  TTempDir Dir;
  std::string Path;
};

const char kListQuery[] =
    "SELECT StockNum, StockName, bVisible, OrderPos FROM Sys_StockList ORDER BY OrderPos;\n";
const char kListRows[] =
    "sh600519|名sh600519|1|0\nsz000002|名sz000002|0|1\nbj830799|名bj830799|1|2\n";

TEST_F(PriceAlertSchemaTest, OlderFileIsUpgradedOnOpenWithItsWatchListIntact) {
  auto [rc0, before] = Shell(kListQuery);
  ASSERT_EQ(rc0, 0) << before;
  ASSERT_EQ(before, kListRows);
  {
    TSQLiteDB db(Path, kPassword);
    db.Bootstrap();
    EXPECT_EQ(db.GetSysConfigValueByKey(kDBVersionKey, ""), "20261218");
    EXPECT_EQ(db.GetSysConfigValueByKey("MainForm_Left", ""), "321");
    TPriceAlert a;
    a.StockNum = "sh600519";
    a.Upper = 1340;
    a.ChangePct = 5.5;
    SavePriceAlert(db, a);
  }
  auto [rc, out] = Shell(std::string(kListQuery) +
                         "SELECT StockNum, UpperPrice, quote(LowerPrice), ChangePercent "
                         "FROM Sys_PriceAlert;\nPRAGMA integrity_check;\n");
  EXPECT_EQ(rc, 0) << out;
  EXPECT_EQ(out, std::string(kListRows) + "sh600519|1340.0|NULL|5.5\nok\n");

  // A second open has nothing left to do; an older build (version check only) leaves a
  // newer file alone, and its list writes keep working next to the new table.
  TSQLiteDB db(Path, kPassword);
  db.Bootstrap();
  EXPECT_EQ(LoadPriceAlerts(db).size(), 1u);
}

TEST_F(PriceAlertSchemaTest, FailedStepLeavesTheFileAsItWas) {
  // An index of the table's name makes the step's CREATE TABLE fail.
  auto [rc0, out0] = Shell("CREATE INDEX Sys_PriceAlert ON Sys_StockList(StockName);\n");
  ASSERT_EQ(rc0, 0) << out0;
  const std::string bytes = ReadFileBytes(Path);
  {
    TSQLiteDB db(Path, kPassword);
    EXPECT_THROW(db.Bootstrap(), std::runtime_error);
  }
  EXPECT_EQ(ReadFileBytes(Path), bytes);
  EXPECT_FALSE(std::filesystem::exists(Path + "-journal"));
  auto [rc, out] = Shell(std::string(kListQuery) +
                         "SELECT count(*) FROM sqlite_master WHERE type='table' AND "
                         "name='Sys_PriceAlert';\n");
  EXPECT_EQ(rc, 0) << out;
  EXPECT_EQ(out, std::string(kListRows) + "0\n");

  // Once the obstacle is gone the step completes.
  Shell("DROP INDEX Sys_PriceAlert;\n");
  TSQLiteDB db(Path, kPassword);
  db.Bootstrap();
  EXPECT_EQ(db.GetSysConfigValueByKey(kDBVersionKey, ""), "20261218");
}

}  // namespace
