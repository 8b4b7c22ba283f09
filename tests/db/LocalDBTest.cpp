#include "db/LocalDB.h"

#include <gtest/gtest.h>

#include "DBTestUtil.h"

namespace {

// Opens the protected cache operations to the tests.
class TTestLayer : public TRT_LocalDB {
 public:
  using TRT_LocalDB::RemoveTableCacheByName;
  using TRT_LocalDB::TableCacheByName;
  void Register(const std::string& name, const std::string& sql) {
    auto info = std::make_unique<TCacheInfo>();
    info->TableName = name;
    info->TableSQL = sql;
    FCacheSQLList.emplace(name, std::move(info));
  }
  size_t CachedCount() const { return FTableCacheList.size(); }
};

class LocalDBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Layer = std::make_unique<TTestLayer>();
    Layer->FDConnection()->Params = {"Database=" + Dir.File("plain.db")};
    Layer->DoExecSQL("create table t (id INTEGER PRIMARY KEY, name VARCHAR(20), v INTEGER)");
  }
  int64_t Count(const std::string& where = "1=1") {
    return Layer->SqlResult("select count(*) from t where " + where, -1).AsInteger();
  }
  TTempDir Dir;
  std::unique_ptr<TTestLayer> Layer;
};

TEST_F(LocalDBTest, EmptyStatementRunsNothing) {
  // A layer whose connection could never open: nothing may touch it.
  TTestLayer broken;
  broken.FDConnection()->Params = {"Database=" + Dir.File("no/such/folder/x.db")};
  EXPECT_EQ(broken.DoExecSQL(""), 0);
  EXPECT_EQ(broken.DoExecSQL("", {1, "a"}), 0);
  broken.DoExecSQL(TStringList{"", "   ", "\t"});
  EXPECT_FALSE(broken.FDConnection()->Connected());
}

TEST_F(LocalDBTest, ParametersBindByPositionWhateverTheMarkersAreCalled) {
  EXPECT_EQ(Layer->DoExecSQL("insert into t(id,name,v) values(:1,:2,:3)", {1, "a", 10}), 1);
  EXPECT_EQ(Layer->DoExecSQL("insert into t(v,name,id) values(:CfgValue,:Name,:Id)", {20, "b", 2}),
            1);
  // The same name twice takes two values; markers inside literals and comments are text.
  EXPECT_EQ(
      Layer->DoExecSQL("insert into t(id,name,v) values(:x, ':y' || '--:z', :x) -- :w", {3, 30}),
      1);
  // Values are never read as SQL.
  Layer->DoExecSQL("insert into t(id,name,v) values(?,?,?)",
                   {4, "x'); drop table t; --", TDBValue()});
  auto t = Layer->Open("select id,name,v from t order by id");
  std::vector<std::string> seen;
  for (; !t->Eof(); t->Next())
    seen.push_back(t->FieldByName("name").AsString() + "/" + t->FieldByName("v").AsString());
  EXPECT_EQ(seen,
            (std::vector<std::string>{"a/10", "b/20", ":y--:z/30", "x'); drop table t; --/"}));
  EXPECT_EQ(Layer->DoExecSQL("update t set v=:v where id>:id", {7, 1}), 3);
}

TEST_F(LocalDBTest, FailuresOfTheParameterFormArriveAsPlainErrors) {
  Layer->DoExecSQL("insert into t(id) values(:1)", {1});
  try {
    Layer->DoExecSQL("insert into t(id) values(:1)", {1});
    FAIL() << "no error";
  } catch (const EDBError&) {
    FAIL() << "the kind of the failure must not be kept";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("UNIQUE constraint failed"), std::string::npos)
        << e.what();
  }
  EXPECT_THROW(Layer->DoExecSQL("insert into t(id,v) values(:1,:2)", {5}), std::runtime_error);
  EXPECT_THROW(Layer->DoExecSQL("insert into t(id) values(:1)", {5, 6}), std::runtime_error);
  // The plain form passes the database's own error on.
  EXPECT_THROW(Layer->DoExecSQL("insert into nowhere values(1)"), EDBError);
}

TEST_F(LocalDBTest, StatementListRunsAsOneBatchWithOneSemicolonEach) {
  TStringList list{"insert into t(id) values(1)", "   insert into t(id) values(2);  ", "",
                   "\tinsert into t(id) values(3) "};
  Layer->DoExecSQL(list);
  EXPECT_EQ(Count(), 3);
  // A failing statement stops the batch; earlier ones have run.
  TStringList failing{"insert into t(id) values(4)", "insert into t(id) values(1)",
                      "insert into t(id) values(5)"};
  EXPECT_THROW(Layer->DoExecSQL(failing), EDBError);
  EXPECT_EQ(Count(), 4);
}

TEST_F(LocalDBTest, QueriesReadIntoTablesListsAndSingleValues) {
  Layer->DoExecSQL("insert into t(id,name,v) values(1,'a',null),(2,'b',5)");
  auto table = Layer->CreateMemTable("select * from t order by id");
  EXPECT_EQ(table->RecordCount(), 2u);
  EXPECT_EQ(table->FieldByName("NAME").AsString(), "a");  // on the first row
  EXPECT_EQ(table->FieldDefs()[2].DataType, TFieldType::Integer);

  TStringList l1{"old"}, l2{"old"};
  Layer->SetDBList("select name, v from t order by id", l1, &l2);
  EXPECT_EQ(l1, (TStringList{"a", "b"}));
  EXPECT_EQ(l2, (TStringList{"", "5"}));
  Layer->SetDBList("select id from t order by id", l1);
  EXPECT_EQ(l1, (TStringList{"1", "2"}));

  struct {
    const char* sql;
    TDBValue expected;
  } cases[] = {
      {"select v from t where id=2", 5},
      {"select v from t where id=1", "dflt"},  // null first value
      {"select v from t where id=9", "dflt"},  // no row
      {"select name, id from t order by id desc", "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(Layer->SqlResult(c.sql, "dflt"), c.expected) << c.sql;
  EXPECT_THROW(Layer->Open("select * from nowhere"), EDBError);
}

TEST_F(LocalDBTest, TableCacheKeysByLowerCaseNameAndUsesTheRegistry) {
  Layer->DoExecSQL("insert into t(id) values(1)");
  TMemTable* a = Layer->TableCacheByName("T");
  TMemTable* b = Layer->TableCacheByName("t");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->RecordCount(), 1u);
  // Served from memory until removed.
  Layer->DoExecSQL("insert into t(id) values(2)");
  a->Next();
  a->Filter = [](const TDataSet&, const TDBRow&) { return false; };
  a->SetFiltered(true);
  EXPECT_EQ(Layer->TableCacheByName("t")->RecordCount(), 1u);  // filter off again, first row
  Layer->RemoveTableCacheByName("absent");
  Layer->RemoveTableCacheByName("T");
  EXPECT_EQ(Layer->TableCacheByName("t")->RecordCount(), 2u);
  Layer->TableCacheByName("sqlite_master");
  EXPECT_EQ(Layer->CachedCount(), 2u);
  Layer->RemoveTableCacheByName("aLL");
  EXPECT_EQ(Layer->CachedCount(), 0u);

  Layer->Register("t", "select id from t where id=2");
  try {
    Layer->TableCacheByName("sqlite_master");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "系统未配制缓存SQL");
  }
  EXPECT_EQ(Layer->CachedCount(), 0u);
  EXPECT_EQ(Layer->TableCacheByName("T")->FieldByName("id").AsInteger(), 2);
}

TEST_F(LocalDBTest, BaseLevelHasNoTableNamesAndNoOperatorLog) {
  try {
    Layer->GetAllTableNames();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Error Message GetAllTableNames");
  }
  Layer->AddOperatorLog("x", "y");
}

TEST(NormalizeParamMarkersTest, RewritesMarkersOutsideLiteralsAndComments) {
  struct {
    const char* in;
    const char* out;
    size_t count;
  } cases[] = {
      {"values(:1,:2,:3,:4) ", "values(?,?,?,?) ", 4},
      {"set a=:CfgValue where b=@b and c=$c and d=?7 and e=?",
       "set a=? where b=? and c=? and "
       "d=? and e=?",
       5},
      {"'it''s :x' \"col:y\" [z:w] `q:r` /* :c */ -- :d\n:e",
       "'it''s :x' \"col:y\" [z:w] `q:r` "
       "/* :c */ -- :d\n?",
       1},
      {"select 1", "select 1", 0},
      {"select a$b, c from t where x=$x and y=:y2", "select a$b, c from t where x=? and y=?", 2},
      {"'open :x", "'open :x", 0},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(NormalizeParamMarkers(c.in, out), c.count) << c.in;
    EXPECT_EQ(out, c.out);
  }
}

}  // namespace
