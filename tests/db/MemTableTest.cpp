#include "db/MemTable.h"

#include <gtest/gtest.h>

namespace {

struct ValueCase {
  TDBValue value;
  std::string text;
  int64_t integer;
};

TEST(DBValueTest, ConvertsBetweenKinds) {
  const ValueCase cases[] = {
      {TDBValue(), "", 0},
      {TDBValue(int64_t{-42}), "-42", -42},
      {TDBValue(2.5), "2.5", 2},
      {TDBValue("17"), "17", 17},
      {TDBValue("+3"), "+3", 3},
      {TDBValue("2.5"), "2.5", 0},  // not a whole number
      {TDBValue("12abc"), "12abc", 0},
      {TDBValue(""), "", 0},
      {TDBValue("上证指数"), "上证指数", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.AsString(), c.text);
    EXPECT_EQ(c.value.AsInteger(), c.integer) << c.text;
  }
  EXPECT_TRUE(TDBValue(nullptr).IsNull());
  EXPECT_DOUBLE_EQ(TDBValue("2.5").AsFloat(), 2.5);
  EXPECT_EQ(TDBValue(true).AsInteger(), 1);
}

class MemTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    T.AddFieldDef("CfgKey", TFieldType::Text);
    T.AddFieldDef("CfgValue", TFieldType::Text);
    T.AddFieldDef("N", TFieldType::Integer);
    T.Open();
    Add("DBVersion", "20240318", 1);
    Add("ShowMode_Json", "{}", 2);
    Add("MainForm_Left", nullptr, 3);
    T.First();
  }
  void Add(const TDBValue& k, const TDBValue& v, int n) {
    T.Append();
    T.FieldByName("cfgkey").SetValue(k);
    T.FieldByName("CFGVALUE").SetValue(v);
    T.Fields(2).SetValue(n);
    T.Post();
  }
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (T.First(); !T.Eof(); T.Next()) keys.push_back(T.FieldByName("CfgKey").AsString());
    return keys;
  }
  TMemTable T;
};

TEST_F(MemTableTest, CursorWalksRowsAndStopsAtTheEnds) {
  EXPECT_EQ(Keys(), (std::vector<std::string>{"DBVersion", "ShowMode_Json", "MainForm_Left"}));
  EXPECT_TRUE(T.Eof());
  EXPECT_EQ(T.FieldByName("N").AsInteger(), 3);  // stays on the last row
  T.Last();
  EXPECT_EQ(T.FieldByName("N").AsInteger(), 3);
  T.Prior();
  EXPECT_EQ(T.FieldByName("N").AsInteger(), 2);
  T.Prior();
  T.Prior();
  EXPECT_TRUE(T.Bof());
  EXPECT_EQ(T.FieldByName("N").AsInteger(), 1);
  EXPECT_EQ(T.RecordCount(), 3u);
  EXPECT_TRUE(T.FieldByName("CfgValue").IsNull() == false);
  EXPECT_THROW(T.FieldByName("Missing"), std::runtime_error);
  EXPECT_THROW(T.Fields(3), std::runtime_error);
}

TEST_F(MemTableTest, LocateHonoursLetterCaseOption) {
  EXPECT_FALSE(T.Locate("CfgKey", "dbversion", false));
  EXPECT_TRUE(T.Locate("CfgKey", "dbversion", true));
  EXPECT_EQ(T.FieldByName("CfgValue").AsString(), "20240318");
  EXPECT_TRUE(T.Locate("n", 2, false));  // integer column located by value
  EXPECT_EQ(T.FieldByName("CfgKey").AsString(), "ShowMode_Json");
  EXPECT_FALSE(T.Locate("CfgKey", "absent", true));
  EXPECT_EQ(T.FieldByName("CfgKey").AsString(), "ShowMode_Json");  // cursor did not move
  EXPECT_TRUE(T.Locate("CfgValue", TDBValue(), false));            // null matches null only
  EXPECT_EQ(T.FieldByName("N").AsInteger(), 3);
}

TEST_F(MemTableTest, FilterHidesRowsOnlyWhileSwitchedOn) {
  T.Filter = [](const TDataSet& ds, const TDBRow& row) {
    return row[*ds.FindField("N")].AsInteger() != 2;
  };
  EXPECT_EQ(T.RecordCount(), 3u);
  T.SetFiltered(true);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"DBVersion", "MainForm_Left"}));
  EXPECT_FALSE(T.Locate("CfgKey", "ShowMode_Json", false));
  T.SetFiltered(false);
  EXPECT_TRUE(T.Locate("CfgKey", "ShowMode_Json", false));
}

TEST_F(MemTableTest, DeleteMovesToTheFollowingRowThenThePreviousOne) {
  T.Locate("N", 2, false);
  T.Delete();
  EXPECT_EQ(T.FieldByName("N").AsInteger(), 3);
  T.Delete();  // last row: cursor goes to the one before
  EXPECT_EQ(T.FieldByName("N").AsInteger(), 1);
  T.Delete();
  EXPECT_TRUE(T.IsEmpty());
  EXPECT_TRUE(T.Eof() && T.Bof());
  EXPECT_TRUE(T.FieldByName("CfgKey").IsNull());
  EXPECT_THROW(T.Delete(), std::runtime_error);
}

TEST_F(MemTableTest, EditPostAndCancel) {
  T.Locate("N", 1, false);
  T.Edit();
  T.FieldByName("CfgValue").SetValue("x");
  T.Cancel();
  EXPECT_EQ(T.FieldByName("CfgValue").AsString(), "20240318");
  T.Edit();
  T.FieldByName("CfgValue").SetValue("y");
  T.Post();
  EXPECT_EQ(T.FieldByName("CfgValue").AsString(), "y");
  EXPECT_THROW(T.FieldByName("CfgValue").SetValue("z"), std::runtime_error);  // browsing
  T.Append();
  T.Cancel();
  EXPECT_EQ(T.RecordCount(), 3u);
}

TEST_F(MemTableTest, NotificationsAreSuspendedWhileControlsAreDisabled) {
  int scrolls = 0, changes = 0;
  T.AfterScroll = [&](TDataSet&) { ++scrolls; };
  T.OnDataChange = [&](TDataSet&) { ++changes; };
  T.Next();
  EXPECT_EQ(scrolls, 1);
  EXPECT_EQ(changes, 1);
  T.DisableControls();
  T.DisableControls();
  T.Next();
  T.EnableControls();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(T.ControlsDisabled());
  T.EnableControls();  // one notification when the last disable is undone
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(scrolls, 2);
}

TEST_F(MemTableTest, CopyAndTakeOverBringFieldsAndRows) {
  TMemTable copy;
  copy.CopyDataSet(T);
  EXPECT_EQ(copy.RecordCount(), 3u);
  EXPECT_EQ(copy.FieldByName("CfgKey").AsString(), "DBVersion");
  TMemTable moved;
  moved.TakeOver(T);
  EXPECT_EQ(moved.RecordCount(), 3u);
  EXPECT_EQ(moved.FieldCount(), 3u);
  EXPECT_FALSE(T.Active());
  moved.EmptyDataSet();
  EXPECT_TRUE(moved.IsEmpty());
  EXPECT_EQ(moved.FieldCount(), 3u);
}

}  // namespace
