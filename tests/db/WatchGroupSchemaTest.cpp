// The schema step that adds watch-list groups, on a file made with the schema of the release
// before it (tables as that release created them, version 20261216), seen from the real
// sqlcipher shell.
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

class WatchGroupSchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveShell("sqlcipher")) GTEST_SKIP() << "sqlcipher shell missing";
    Path = TSQLiteDB::DefaultFilePath(Dir.Path());
    TSQLiteDB db(Path, kPassword);
    db.initial();
    // The statements of the release before groups, word for word.
    db.DoExecSQL(
        "CREATE TABLE if not exists Sys_StockList (StockNum  VARCHAR(20) PRIMARY KEY, StockName "
        "VARCHAR(100),StockCustomName VARCHAR(100), Stock_City   INTEGER,  bVisible "
        "INTEGER,OrderPos INTEGER);");
    db.DoExecSQL(
        "CREATE TABLE if not exists Sys_PriceAlert (StockNum VARCHAR(20) PRIMARY KEY, UpperPrice "
        "REAL, LowerPrice REAL, ChangePercent REAL, UpperFiredOn VARCHAR(10), LowerFiredOn "
        "VARCHAR(10), ChangeFiredOn VARCHAR(10), Lastmodified VARCHAR(20));");
    db.UpdateSysValue(kDBVersionKey, "20261216");
    int pos = 0;
    for (const char* code : {"sz000002", "sh600519", "hk00700", "usBRK.B", "bj830799"}) {
      const bool alias = code[0] == 'h';
      db.DoExecSQL(
          "insert into Sys_StockList(StockNum,StockName,StockCustomName,bVisible,OrderPos) "
          "values(:1,:2,:3,:4,:5)",
          {code, std::string("名") + code, alias ? TDBValue("腾讯") : TDBValue(),
           code[1] != 'j' ? 1 : 0, pos});
      pos += 3;  // gaps left by deletes
    }
    db.DoExecSQL("insert into Sys_PriceAlert(StockNum,UpperPrice) values('hk00700',420.5)");
    db.UpdateSysValue("MainForm_Left", "321");
  }

  std::pair<int, std::string> Shell(const std::string& sql) {
    return RunShell("sqlcipher", Path, ShellKeyStatement(kPassword) + sql);
  }

  TTempDir Dir;
  std::string Path;
};

const char kListQuery[] =
    "SELECT StockNum, StockName, quote(StockCustomName), bVisible, OrderPos FROM Sys_StockList "
    "ORDER BY OrderPos;\n";

TEST_F(WatchGroupSchemaTest, EveryRowOfAFileOfTheReleaseBeforeLandsInOneGroupInOrder) {
  auto [rc0, before] = Shell(kListQuery);
  ASSERT_EQ(rc0, 0) << before;
  ASSERT_EQ(std::count(before.begin(), before.end(), '\n'), 5) << before;
  {
    TSQLiteDB db(Path, kPassword);
    db.Bootstrap();
    EXPECT_EQ(db.GetSysConfigValueByKey(kDBVersionKey, ""), std::to_string(kDBVersionCurrent));
    EXPECT_EQ(db.GetSysConfigValueByKey("MainForm_Left", ""), "321");
    EXPECT_EQ(LoadGroupsFromDB(db), (TWatchGroupList{{1, kFirstGroupName}}));
    TShowStockList list;
    LoadFromDB(list, db);
    std::string codes;
    for (const auto& item : list.StockList) {
      codes += item->StockNum + ",";
      EXPECT_EQ(item->GroupId, 1) << item->StockNum;
    }
    EXPECT_EQ(codes, "sz000002,sh600519,hk00700,usBRK.B,bj830799,");
    ASSERT_EQ(LoadPriceAlerts(db).size(), 1u);
  }
  // The rows are the same rows, now each with the group; the alert stays with its entry.
  auto [rc, after] = Shell(std::string(kListQuery) +
                           "SELECT DISTINCT GroupID FROM Sys_StockList;\n"
                           "SELECT GroupID, GroupName, OrderPos FROM Sys_Group;\n"
                           "SELECT StockNum, UpperPrice FROM Sys_PriceAlert;\n"
                           "PRAGMA integrity_check;\n");
  EXPECT_EQ(rc, 0) << after;
  EXPECT_EQ(after, before + "1\n1|自选|0\nhk00700|420.5\nok\n");

  // A second open has nothing left to do; a file whose version was set back runs the step
  // again without a second column or group.
  {
    TSQLiteDB db(Path, kPassword);
    db.UpdateSysValue(kDBVersionKey, "20261216");
    db.Bootstrap();
  }
  auto [rc2, again] = Shell(std::string(kListQuery) +
                            "SELECT DISTINCT GroupID FROM Sys_StockList;\n"
                            "SELECT GroupID, GroupName, OrderPos FROM Sys_Group;\n");
  EXPECT_EQ(rc2, 0) << again;
  EXPECT_EQ(again, before + "1\n1|自选|0\n");
}

TEST_F(WatchGroupSchemaTest, FailedStepLeavesTheFileAsItWas) {
  // An index of the table's name makes the step's CREATE TABLE fail.
  auto [rc0, out0] = Shell("CREATE INDEX Sys_Group ON Sys_StockList(StockName);\n");
  ASSERT_EQ(rc0, 0) << out0;
  const std::string bytes = ReadFileBytes(Path);
  {
    TSQLiteDB db(Path, kPassword);
    EXPECT_THROW(db.Bootstrap(), std::runtime_error);
  }
  EXPECT_EQ(ReadFileBytes(Path), bytes);
  Shell("DROP INDEX Sys_Group;\n");
  TSQLiteDB db(Path, kPassword);
  db.Bootstrap();
  EXPECT_EQ(db.GetSysConfigValueByKey(kDBVersionKey, ""), std::to_string(kDBVersionCurrent));
  TShowStockList list;
  LoadFromDB(list, db);
  EXPECT_EQ(list.StockList.size(), 5u);
}

// An older build writes its list without the group column next to the new table; the entries
// it wrote read back in the first group.
TEST_F(WatchGroupSchemaTest, RowsWrittenWithoutAGroupReadBackInTheFirstGroup) {
  TSQLiteDB db(Path, kPassword);
  db.Bootstrap();
  SaveToDB({{7, "港美"}, {1, kFirstGroupName}}, TShowStockList{}, db);
  db.DoExecSQL(
      "insert into Sys_StockList(StockNum,StockName,bVisible,OrderPos) values('sh600000','浦发',"
      "1,0)");
  TShowStockList list;
  LoadFromDB(list, db);
  ASSERT_EQ(list.StockList.size(), 1u);
  EXPECT_EQ(list.StockList[0]->GroupId, 7);
}

}  // namespace
