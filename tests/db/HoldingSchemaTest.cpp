// The schema step that adds the holdings table: a file of the release before it is upgraded
// with every row kept, holdings are stored as exact text, and they leave with their entry.
#include <gtest/gtest.h>

#include "DBTestUtil.h"
#include "db/HoldingTable.h"
#include "db/PriceAlertTable.h"
#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "quotes/StockInfo.h"
#include "rt/Settings.h"

namespace {

const std::string kPassword = TQuovixSettings::Current().DbPassword;

TShowStockList MakeList(std::initializer_list<const char*> codes) {
  TShowStockList list;
  for (const char* code : codes) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = code;
    item->StockName = std::string("名") + code;
    item->bVisible = true;
    item->OrderPos = static_cast<int32_t>(list.StockList.size());
    list.StockList.push_back(std::move(item));
  }
  return list;
}

class HoldingSchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Path = TSQLiteDB::DefaultFilePath(Dir.Path());
    // A file as the release with price alerts left it: version 20261216, a watch list, an
    // alert and a setting, no holdings table.
    TSQLiteDB db(Path, kPassword);
    db.Bootstrap();
    SaveToDB(MakeList({"sh600519", "hk00700", "usAAPL"}), db);
    TPriceAlert a;
    a.StockNum = "hk00700";
    a.Upper = 420.5;
    SavePriceAlert(db, a);
    db.UpdateSysValue("MainForm_Left", "321");
    db.DoExecSQL("drop table Sys_Holding");
    db.UpdateSysValue(kDBVersionKey, "20261216");
  }

  TTempDir Dir;
  std::string Path;
};

TEST_F(HoldingSchemaTest, ReleaseFileIsUpgradedKeepingEveryRow) {
  {
    TSQLiteDB db(Path, kPassword);
    db.Bootstrap();
    EXPECT_EQ(db.GetSysConfigValueByKey(kDBVersionKey, ""), "20261218");
    EXPECT_EQ(db.GetSysConfigValueByKey("MainForm_Left", ""), "321");
    TShowStockList list;
    LoadFromDB(list, db);
    ASSERT_EQ(list.StockList.size(), 3u);
    EXPECT_EQ(list.StockList[2]->StockNum, "usAAPL");
    ASSERT_EQ(LoadPriceAlerts(db).size(), 1u);
    EXPECT_TRUE(LoadHoldingRows(db).empty());
    SaveHoldingRow(db, {"usAAPL", "0.3752", "189.1234"});
    SaveHoldingRow(db, {"sh600519", "100", ""});
  }
  if (!HaveShell("sqlcipher")) GTEST_SKIP() << "sqlcipher shell missing";
  auto [rc, out] =
      RunShell("sqlcipher", Path,
               ShellKeyStatement(kPassword) +
                   "SELECT StockNum, OrderPos FROM Sys_StockList ORDER BY OrderPos;\n"
                   "SELECT StockNum, UpperPrice FROM Sys_PriceAlert;\n"
                   "SELECT StockNum, Quantity, typeof(Quantity), quote(Cost) FROM Sys_Holding "
                   "ORDER BY StockNum;\nPRAGMA integrity_check;\n");
  EXPECT_EQ(rc, 0) << out;
  EXPECT_EQ(out,
            "sh600519|0\nhk00700|1\nusAAPL|2\nhk00700|420.5\n"
            "sh600519|100|text|NULL\nusAAPL|0.3752|text|'189.1234'\nok\n");
}

TEST_F(HoldingSchemaTest, HoldingsLeaveWithTheirEntry) {
  TSQLiteDB db(Path, kPassword);
  db.Bootstrap();
  SaveHoldingRow(db, {"hk00700", "200", "388.6"});
  SaveHoldingRow(db, {"usAAPL", "1.5", "180"});
  SaveHoldingRow(db, {"usAAPL", "2", "181.25"});  // replaces
  auto rows = LoadHoldingRows(db);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].Quantity, "2");
  EXPECT_EQ(rows[1].Cost, "181.25");

  // Saving the list without usAAPL deletes its holding (an orphan).
  SaveToDB(MakeList({"sh600519", "hk00700"}), db);
  rows = LoadHoldingRows(db);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].StockNum, "hk00700");
  EXPECT_EQ(rows[0].Cost, "388.6");

  DeleteHoldingRow(db, "hk00700");
  EXPECT_TRUE(LoadHoldingRows(db).empty());
  EXPECT_EQ(LoadPriceAlerts(db).size(), 1u);  // the alert stays
}

}  // namespace
