#include "db/SQLiteDB.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "DBTestUtil.h"
#include "db/DBKey.h"
#include "rt/RTEncrypt.h"
#include "rt/Settings.h"
#include "tests/support/TestClock.h"

namespace {

const std::string kPassword = TQuovixSettings::Current().DbPassword;
const std::string kFolder = "{YS_0QY580K7-7235-95G2-W41Q-07T58305491T}";

class SQLiteDBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock = std::make_shared<TManualClock>();
    Clock->Now = TLocalTime{2024, 3, 18, 9, 30, 5, 0, 1};
    TRTClock::SetInstance(Clock);
    Path = TSQLiteDB::DefaultFilePath(Dir.Path() + "/share");
  }
  void TearDown() override { TRTClock::SetInstance(nullptr); }

  std::unique_ptr<TSQLiteDB> OpenStore(const std::string& password = kPassword) {
    auto db = std::make_unique<TSQLiteDB>(Path, password);
    db->Bootstrap();
    return db;
  }
  static std::string Raw(TSQLiteDB& db, const std::string& column, const std::string& key) {
    return db
        .SqlResult("select " + column + " from Sys_Config where CfgKey='" + key + "'", "<none>")
        .AsString();
  }
  static bool HasTable(TSQLiteDB& db, const std::string& name) {
    return db.SqlResult("select count(*) from sqlite_master where name='" + name + "'", 0)
               .AsInteger() == 1;
  }

  TTempDir Dir;
  std::shared_ptr<TManualClock> Clock;
  std::string Path;
};

TEST(SQLiteDBPathTest, FileLivesInTheStoreFolderOfTheDataFolder) {
  struct {
    const char* dataDir;
    std::string path;
  } cases[] = {
#ifdef _WIN32
      {"/data", "/data\\" + kFolder + "/Local.dat"},
#else
      {"/data", "/data/" + kFolder + "/Local.dat"},
#endif
      {"/data/", "/data/" + kFolder + "/Local.dat"},
#ifdef _WIN32
      {"  /data \t", "/data\\" + kFolder + "/Local.dat"},
#else
      {"  /data \t", "/data/" + kFolder + "/Local.dat"},
#endif
      {"", kFolder + "/Local.dat"},  // no data folder: relative path
  };
  for (const auto& c : cases) EXPECT_EQ(TSQLiteDB::DefaultFilePath(c.dataDir), c.path);
}

TEST_F(SQLiteDBTest, FirstStartCreatesAnEncryptedOwnerOnlyFileWithTheSchema) {
  ASSERT_FALSE(std::filesystem::exists(Dir.Path() + "/share"));
  TSQLiteDB db(Path, kPassword);
  ASSERT_TRUE(std::filesystem::exists(Path));  // a new file is opened at once
#ifndef _WIN32  // Windows has no mode bits: the folders of the user's profile protect the store
  struct stat st {};
  ASSERT_EQ(stat(Path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif

  db.Bootstrap();
  EXPECT_EQ(db.GetAllTableNames(),
            "Sys_Config,Sys_CacheSQL,Sys_StockList,Sys_PriceAlert,Sys_Holding,Sys_Group");
  EXPECT_EQ(db.GetSysConfigValueByKey("DBVersion", "x"), "20261218");
  const std::string raw = Raw(db, "CfgValue", "DBVersion");
  EXPECT_EQ(raw.rfind("~12~", 0), 0u) << raw;
  EXPECT_EQ(TRT_Encrypt::DesDecrypt(raw, ""), "20261218");
  EXPECT_EQ(Raw(db, "Lastmodified", "DBVersion"), "2024-03-18 09:30:05");

  const std::string bytes = ReadFileBytes(Path);
  EXPECT_EQ(bytes.find("SQLite format 3"), std::string::npos);
  EXPECT_EQ(bytes.find("Sys_Config"), std::string::npos);
  EXPECT_EQ(bytes.find("DBVersion"), std::string::npos);
}

TEST_F(SQLiteDBTest, VersionStepsRunOnlyForOlderOrUnreadableVersions) {
  struct {
    const char* stored;
    // which steps run (the groups' step needs the list table)
    bool stockList, alerts, holdings, groups;
  } cases[] = {{"20261218", false, false, false, false},
               {"20261217", true, false, false, true},
               {"20261216", true, false, true, true},
               {"20261215", true, true, true, true},
               {"20240318", true, true, true, true},
               {"20240317", true, true, true, true},
               {"abc", true, true, true, true},
               {"-5", true, true, true, true},
               {"", true, true, true, true},
               // last: a newer file is then only read, so the next case could not be set up
               {"20991231", false, false, false, false}};
  for (const auto& c : cases) {
    {
      auto db = OpenStore();
      db->DoExecSQL(
          "drop table if exists Sys_StockList; drop table if exists Sys_PriceAlert; "
          "drop table if exists Sys_Holding; drop table if exists Sys_Group");
      db->UpdateSysValue("DBVersion", c.stored);
    }
    Clock->Now.Sec = 6;
    auto db = OpenStore();
    EXPECT_EQ(HasTable(*db, "Sys_StockList"), c.stockList) << c.stored;
    EXPECT_EQ(HasTable(*db, "Sys_PriceAlert"), c.alerts) << c.stored;
    EXPECT_EQ(HasTable(*db, "Sys_Holding"), c.holdings) << c.stored;
    EXPECT_EQ(HasTable(*db, "Sys_Group"), c.groups) << c.stored;
    EXPECT_EQ(db->GetSysConfigValueByKey("DBVersion", "?"), c.groups ? "20261218" : c.stored);
    Clock->Now.Sec = 5;
  }
}

TEST_F(SQLiteDBTest, FailedVersionStepKeepsTheOldVersion) {
  {
    auto db = OpenStore();
    db->DoExecSQL("drop table Sys_StockList");
    // An index of that name makes the step's CREATE TABLE fail.
    db->DoExecSQL("create index Sys_StockList on Sys_CacheSQL(SQL)");
    db->UpdateSysValue("DBVersion", "20200101");
  }
  TSQLiteDB db(Path, kPassword);
  EXPECT_THROW(db.Bootstrap(), std::runtime_error);
  EXPECT_EQ(db.GetSysConfigValueByKey("DBVersion", ""), "20200101");
  db.DoExecSQL("drop index Sys_StockList");
  db.Bootstrap();  // the step runs again and completes
  EXPECT_TRUE(HasTable(db, "Sys_StockList"));
  EXPECT_EQ(db.GetSysConfigValueByKey("DBVersion", ""), "20261218");
}

TEST_F(SQLiteDBTest, KeysAreReadWithoutRegardToLetterCase) {
  auto db = OpenStore();
  EXPECT_EQ(db->GetSysConfigValueByKey("dbversion", "x"), "20261218");
  EXPECT_EQ(db->GetSysConfigValueByKey("MainForm_Left", "10"), "10");

  // Writing with another letter case changes the stored row; no second row appears.
  db->UpdateSysValue("DBVERSION", "20250101");
  EXPECT_EQ(db->GetSysConfigValueByKey("DBVersion", "x"), "20250101");
  EXPECT_EQ(db->SqlResult("select count(*) from Sys_Config", 0).AsInteger(), 1);
}

TEST_F(SQLiteDBTest, WritesUpdateInPlaceOrInsertAndAreReadBackAtOnce) {
  auto db = OpenStore();
  const std::string recId = Raw(*db, "RecID", "DBVersion");
  Clock->Now.Min = 45;
  db->UpdateSysValue("DBVersion", "20300101");
  EXPECT_EQ(Raw(*db, "RecID", "DBVersion"), recId);
  EXPECT_EQ(Raw(*db, "Lastmodified", "DBVersion"), "2024-03-18 09:45:05");
  EXPECT_EQ(db->GetSysConfigValueByKey("DBVersion", ""), "20300101");

  db->UpdateSysValue("ShowMode_Json", "{\"FontSize\":12,\"名\":\"上证\"}");
  EXPECT_EQ(db->GetSysConfigValueByKey("showmode_json", ""), "{\"FontSize\":12,\"名\":\"上证\"}");
  db->UpdateSysValue("MainForm_Top", "");
  EXPECT_EQ(Raw(*db, "CfgValue", "MainForm_Top"), "");
  EXPECT_EQ(db->GetSysConfigValueByKey("MainForm_Top", "10"), "");
  EXPECT_EQ(db->SqlResult("select count(*) from Sys_Config", 0).AsInteger(), 3);
}

// Another program adds or deletes a key after this store read its table: the write still
// lands, neither failing on the key now taken nor updating a row that is gone.
TEST_F(SQLiteDBTest, AWriteFindsTheKeyAsAnotherProgramLeftIt) {
  auto db = OpenStore();
  auto other = OpenStore();
  const struct {
    const char* what;
    const char* otherSql;
  } cases[] = {
      {"added meanwhile",
       "insert into Sys_Config(CfgKey,CfgValue) values('WatchList_ShownGroup','2')"},
      {"deleted meanwhile", "delete from Sys_Config where CfgKey='WatchList_ShownGroup'"},
  };
  for (const auto& c : cases) {
    db->GetSysConfigValueByKey("WatchList_ShownGroup", "");  // the table as it is now
    other->DoExecSQL(c.otherSql);
    db->UpdateSysValue("WatchList_ShownGroup", "3");
    EXPECT_EQ(
        other->SqlResult("select count(*) from Sys_Config where CfgKey='WatchList_ShownGroup'", 0)
            .AsInteger(),
        1)
        << c.what;
    other->RemoveTableCache(TSQLiteDBCacheName::Sys_Config);
    EXPECT_EQ(other->GetSysConfigValueByKey("WatchList_ShownGroup", ""), "3") << c.what;
  }
}

TEST_F(SQLiteDBTest, ReadsAreServedFromTheCacheUntilAWrite) {
  auto db = OpenStore();
  EXPECT_EQ(db->GetSysConfigValueByKey("RemoteInfo", "{}"), "{}");
  // A plain value written behind the store's back: unseen until the cache is dropped, then
  // returned exactly as stored.
  db->DoExecSQL("insert into Sys_Config(CfgKey,CfgValue) values('RemoteInfo','plain ~12~')");
  EXPECT_EQ(db->GetSysConfigValueByKey("RemoteInfo", "{}"), "{}");
  db->UpdateSysValue("LastDBV", "1.0");
  EXPECT_EQ(db->GetSysConfigValueByKey("RemoteInfo", "{}"), "plain ~12~");
  EXPECT_EQ(db->TableCache(TSQLiteDBCacheName::Sys_Config),
            db->TableCache(TSQLiteDBCacheName::Sys_Config));
  try {
    db->TableCache(TSQLiteDBCacheName::Table_ALL);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "系统未配制缓存SQL");
  }
  db->RemoveTableCache(TSQLiteDBCacheName::Table_ALL);
}

TEST_F(SQLiteDBTest, FailedWriteKeepsTheCacheAndReportsThePlainMessage) {
  auto db = OpenStore();
  EXPECT_EQ(db->GetSysConfigValueByKey("DBVersion", ""), "20261218");
  db->DoExecSQL("drop table Sys_Config");
  try {
    db->UpdateSysValue("DBVersion", "1");
    FAIL();
  } catch (const EDBError&) {
    FAIL() << "expected a plain error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no such table"), std::string::npos) << e.what();
  }
  EXPECT_EQ(db->GetSysConfigValueByKey("DBVersion", ""), "20261218");
}

TEST_F(SQLiteDBTest, DeleteAndCacheStatementLog) {
  auto db = OpenStore();
  db->UpdateSysValue("MainForm_Left", "200");
  db->GetSysConfigValueByKey("MainForm_Left", "");
  db->DeleteSysConfigByKey("mainform_left");
  EXPECT_EQ(db->GetSysConfigValueByKey("MainForm_Left", "10"), "10");  // cached row gone too
  db->RemoveTableCache(TSQLiteDBCacheName::Sys_Config);
  EXPECT_EQ(db->GetSysConfigValueByKey("MainForm_Left", "10"), "10");
  db->DeleteSysConfigByKey("absent");

  db->AddCacheSQL("select 1");
  EXPECT_EQ(db->SqlResult("select SQL||'|'||Lastmodified from Sys_CacheSQL", "").AsString(),
            "select 1|2024-03-18 09:30:05");
  db->DoExecSQL("drop table Sys_CacheSQL");
  EXPECT_NO_THROW(db->AddCacheSQL("select 2"));
}

TEST_F(SQLiteDBTest, UnreadableFilesAreNeverTouched) {
  // A plain, unencrypted database and one under another password.
  const std::string plainDb = Dir.File("plain.db"), otherDb = Dir.File("other.db");
  {
    TDBConnection c;
    c.Params = {"Database=" + plainDb};
    c.ExecSQL("create table Sys_Config(x); insert into Sys_Config values('secret')");
  }
  {
    TSQLiteDB other(otherDb, "another password");
    other.Bootstrap();
  }
  std::string noise(8192, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 131 + 7) % 251);
  const std::pair<const char*, std::string> cases[] = {
      {"plain database", ReadFileBytes(plainDb)},
      {"other password", ReadFileBytes(otherDb)},
      {"noise", noise},
      {"text", "hello, this is not a database\n"},
  };
  std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
  for (const auto& [what, bytes] : cases) {
    WriteFileBytes(Path, bytes);
    TSQLiteDB db(Path, kPassword);
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        db.Bootstrap();
        ADD_FAILURE() << what << ": opened";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(Path), std::string::npos) << what << ": " << e.what();
      }
    }
    EXPECT_THROW(db.UpdateSysValue("DBVersion", "1"), std::runtime_error) << what;
    EXPECT_THROW(db.GetSysConfigValueByKey("DBVersion", ""), std::runtime_error) << what;
    EXPECT_EQ(ReadFileBytes(Path), bytes) << what;
    EXPECT_FALSE(std::filesystem::exists(Path + "-journal")) << what;
  }
}

// A data folder that cannot be made names its own cause, not the missing file. Here a file
// stands where a folder is needed (read-only and full disks give their reasons the same way).
TEST_F(SQLiteDBTest, AFolderThatCannotBeMadeNamesItsCause) {
  std::FILE* f = std::fopen((Dir.Path() + "/share").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  try {
    TSQLiteDB db(Path, kPassword);
    FAIL() << "opened";
  } catch (const EDBError& e) {
    const std::string what = e.what();
#ifdef _WIN32  // the folder path ends in the Windows separator
    EXPECT_NE(what.find("无法创建数据文件夹“"), std::string::npos) << what;
    EXPECT_NE(what.find(kFolder + std::string("”：")), std::string::npos) << what;
#else
    EXPECT_NE(what.find("无法创建数据文件夹“" + Dir.Path() + "/share/" + kFolder + "”："),
              std::string::npos)
        << what;
#endif
    EXPECT_EQ(what.find("No such file or directory"), std::string::npos) << what;
  }
}

TEST_F(SQLiteDBTest, FlavourWorksOnAConnectionMadeElsewhere) {
  OpenStore();
  TDBConnection conn;
  conn.Params = {"Database=" + Path, "Password=" + kPassword};
  {
    TRT_SQLiteDB layer(&conn);
    EXPECT_EQ(layer.GetAllTableNames(),
              "Sys_Config,Sys_CacheSQL,Sys_StockList,Sys_PriceAlert,Sys_Holding,Sys_Group");
    EXPECT_EQ(layer.FileName(), Path);
    layer.AddOperatorLog("a", "b");
  }
  EXPECT_TRUE(conn.Connected());  // the layer does not close what it does not own
}

TEST_F(SQLiteDBTest, PasswordWithQuotesIsUsedVerbatim) {
  const std::string odd = "a'b\"c;--x";
  {
    auto db = OpenStore(odd);
    db->UpdateSysValue("LastDBV", "2.0");
  }
  auto db = OpenStore(odd);
  EXPECT_EQ(db->GetSysConfigValueByKey("LastDBV", ""), "2.0");
  TSQLiteDB wrong(Path, "a");
  EXPECT_THROW(wrong.Bootstrap(), std::runtime_error);
}

TEST_F(SQLiteDBTest, StatementsWaitForAnotherConnectionsLock) {
  auto db = OpenStore();
  std::atomic<bool> held{false};
  std::thread holder([&] {
    TSQLiteDB other(Path, kPassword);
    TDBTransaction tx(*other.FDConnection());
    other.DoExecSQL("insert into Sys_CacheSQL(SQL) values('held')");
    held = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tx.Commit();
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_NO_THROW(db->UpdateSysValue("MainForm_Left", "5"));  // waits, then succeeds
  holder.join();
  EXPECT_EQ(db->GetSysConfigValueByKey("MainForm_Left", ""), "5");
  EXPECT_EQ(db->SqlResult("select SQL from Sys_CacheSQL", "").AsString(), "held");
}

TEST_F(SQLiteDBTest, RealClientsNeedTheRawKey) {
  if (!HaveShell("sqlcipher") || !HaveShell("sqlite3"))
    GTEST_SKIP() << "sqlcipher or sqlite3 shell missing";
  OpenStore()->UpdateSysValue("MainForm_Left", "42");

  auto [rc, out] = RunShell(
      "sqlcipher", Path,
      ShellKeyStatement(kPassword) + "SELECT CfgKey, CfgValue FROM Sys_Config ORDER BY RecID;\n");
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("DBVersion|~12~"), std::string::npos) << out;
  const auto line = out.substr(out.find("MainForm_Left|") + 14);
  EXPECT_EQ(TRT_Encrypt::DesDecrypt(line.substr(0, line.find('\n')), ""), "42");

  for (const char* shell : {"sqlcipher", "sqlite3"}) {
    auto [rc2, out2] = RunShell(shell, Path, "SELECT CfgKey FROM Sys_Config;\n");
    EXPECT_NE(out2.find("not a database"), std::string::npos) << shell << out2;
    EXPECT_EQ(out2.find("DBVersion"), std::string::npos) << shell << out2;
  }
}

}  // namespace

TEST_F(SQLiteDBTest, AReadOnlyConnectionReadsTheStoreAndCanNeitherWriteNorCreateIt) {
  {
    auto db = OpenStore();
    db->UpdateSysValue("Colour", "blue");
  }
  const std::string before = ReadFileBytes(Path);
  auto readOnly = [](const std::string& path) {
    auto conn = std::make_unique<TDBConnection>();
    conn->Params = {"Database=" + path, "Password=" + std::string(kPassword), "ReadOnly=True"};
    return conn;
  };
  auto conn = readOnly(Path);
  TSQLiteDB db(conn.get());
  EXPECT_EQ(db.GetSysConfigValueByKey("colour", "none"), "blue");
  EXPECT_THROW(db.UpdateSysValue("Colour", "red"), std::exception);
  EXPECT_EQ(ReadFileBytes(Path), before);
  // A missing file is an error, not a new file.
  const std::string missing = Dir.File("missing.dat");
  EXPECT_THROW(readOnly(missing)->Open(), EDBError);
  EXPECT_FALSE(std::filesystem::exists(missing));
}
