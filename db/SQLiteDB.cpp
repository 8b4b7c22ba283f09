#include "db/SQLiteDB.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>

#include "rt/RTCore.h"
#include "rt/RTDate.h"
#include "rt/RTEncrypt.h"
#include "rt/RTLog.h"
#include "rt/RTText.h"

namespace {

const char* const kSysConfigSQL =
    "CREATE TABLE if not exists Sys_Config (RecID INTEGER PRIMARY KEY AUTOINCREMENT, CfgKey "
    "VARCHAR( 200 )  UNIQUE, CfgValue VARCHAR( 2000 ), Lastmodified  VARCHAR(20) ); ";
const char* const kSysCacheSQLSQL =
    "CREATE TABLE if not exists Sys_CacheSQL (RecID INTEGER PRIMARY KEY AUTOINCREMENT, SQL Text, "
    "Lastmodified  VARCHAR(20) ); ";
constexpr const char* kSysStockListSQL =
    "CREATE TABLE if not exists Sys_StockList (StockNum  VARCHAR(20) PRIMARY KEY, StockName "
    "VARCHAR(100),StockCustomName VARCHAR(100), Stock_City   INTEGER,  bVisible INTEGER,OrderPos "
    "INTEGER);";
constexpr const char* kSysPriceAlertSQL =
    "CREATE TABLE if not exists Sys_PriceAlert (StockNum VARCHAR(20) PRIMARY KEY, UpperPrice "
    "REAL, LowerPrice REAL, ChangePercent REAL, UpperFiredOn VARCHAR(10), LowerFiredOn "
    "VARCHAR(10), ChangeFiredOn VARCHAR(10), Lastmodified VARCHAR(20));";
// Quantity and Cost are exact decimal text, never REAL: money is added up from them.
constexpr const char* kSysHoldingSQL =
    "CREATE TABLE if not exists Sys_Holding (StockNum VARCHAR(20) PRIMARY KEY, Quantity "
    "TEXT NOT NULL, Cost TEXT, Lastmodified VARCHAR(20));";

constexpr const char* kSysGroupSQL =
    "CREATE TABLE if not exists Sys_Group (GroupID INTEGER PRIMARY KEY, GroupName VARCHAR(100) "
    "NOT NULL UNIQUE, OrderPos INTEGER);";

// Watch-list groups: the table Sys_Group, the column Sys_StockList.GroupID referencing it, and
// one group "自选" holding every entry a file already has, in their order. Written so that a
// second run changes nothing (a file whose recorded version was set back).
void AddWatchGroups(TSQLiteDB& db) {
  db.DoExecSQL(kSysStockListSQL);  // the column below needs the list's table
  db.DoExecSQL(kSysGroupSQL);
  std::unique_ptr<TMemTable> columns = db.Open("PRAGMA table_info(Sys_StockList)");
  const size_t fName = columns->FieldByName("name").Index();
  bool hasGroup = false;
  for (const TDBRow& row : columns->Rows())
    hasGroup = hasGroup || LowerAscii(row[fName].AsString()) == "groupid";
  if (!hasGroup)
    db.DoExecSQL(
        "ALTER TABLE Sys_StockList ADD COLUMN GroupID INTEGER REFERENCES Sys_Group(GroupID)");
  if (db.SqlResult("select count(*) from Sys_Group", 0).AsInteger() == 0)
    db.DoExecSQL("insert into Sys_Group(GroupID,GroupName,OrderPos) values(1,:1,0)",
                 {std::string(kFirstGroupName)});
  db.DoExecSQL(
      "update Sys_StockList set GroupID=(select GroupID from Sys_Group order by OrderPos,GroupID "
      "limit 1) where GroupID is null or GroupID not in (select GroupID from Sys_Group)");
}

// The schema's steps in order: a file whose recorded version is older than a step's gets
// that step's statement, or has that step's function run on it.
struct TSchemaStep {
  int Version;
  const char* SQL;
  void (*Run)(TSQLiteDB&);
};
constexpr TSchemaStep kSchemaSteps[] = {
    {20240318, kSysStockListSQL, nullptr},
    {20261216, kSysPriceAlertSQL, nullptr},
    {20261217, kSysHoldingSQL, nullptr},
    {20261218, nullptr, AddWatchGroups},
};
static_assert(kSchemaSteps[std::size(kSchemaSteps) - 1].Version == kDBVersionCurrent);

const char* const kStoreFolder = "{YS_0QY580K7-7235-95G2-W41Q-07T58305491T}";

}  // namespace

// ---- TRT_SQLiteDB ----

TRT_SQLiteDB::TRT_SQLiteDB(const std::string& DBFileName, const std::string& Password)
    : TRT_LocalDB(), FFileName(DBFileName) {
  // Missing folders on the way. A folder that cannot be made is reported with its own cause
  // (a read-only file system, a full disk, no permission): opening the file in it would only
  // say that there is no such file or directory.
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(DBFileName).parent_path();
  if (!folder.empty() && !std::filesystem::create_directories(folder, ec) && ec)
    throw EDBError("无法创建数据文件夹“" + folder.string() + "”：" + ec.message(), 0);

  TDBConnection* conn = FDConnection();
  conn->Params.clear();
  conn->Params.push_back("DriverID=SQLite");
  conn->Params.push_back("Database=" + DBFileName);
  conn->Params.push_back("StringFormat=Unicode");
  conn->Params.push_back("BusyTimeout=30000");
  conn->Params.push_back("LockingMode=Normal");
  conn->Params.push_back("Password=" + Password);

  FLockDBObj = std::make_unique<std::recursive_mutex>();

  if (!std::filesystem::exists(DBFileName, ec)) conn->Open();
}

TRT_SQLiteDB::TRT_SQLiteDB(TDBConnection* FDConnection) : TRT_LocalDB(FDConnection) {
  FLockDBObj = std::make_unique<std::recursive_mutex>();
  if (FDConnection != nullptr) FFileName = FDConnection->ParamValue("Database");
}

std::string TRT_SQLiteDB::GetAllTableNames() {
  TStringList names;
  SetDBList(
      "SELECT name FROM sqlite_master where type ='table' and name not in  ('sqlite_sequence')",
      names);
  std::string joined;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) joined += ',';
    joined += names[i];
  }
  return joined;
}

void TRT_SQLiteDB::AddOperatorLog(const std::string& sContext, const std::string& sOperator) {
  TRT_LocalDB::AddOperatorLog(sContext, sOperator);
}

// ---- TSQLiteDB ----

const char* SQLiteDBCacheNameText(TSQLiteDBCacheName name) {
  return name == TSQLiteDBCacheName::Sys_Config ? "Sys_Config" : "Table_ALL";
}

std::string TSQLiteDB::DefaultFilePath(const std::string& DataDir) {
  return TRTCore::FormatFilePath(DataDir) + kStoreFolder + "/Local.dat";
}

void TSQLiteDB::initial() {
  const std::string names = LowerAscii(GetAllTableNames());
  TStringList list;
  if (names.find(LowerAscii("Sys_Config")) == std::string::npos) list.push_back(kSysConfigSQL);
  if (names.find(LowerAscii("Sys_CacheSQL")) == std::string::npos) list.push_back(kSysCacheSQLSQL);
  if (!list.empty()) DoExecSQL(list);
}

std::string NewerStoreMessage(int fileVersion) {
  return "配置文件来自更新的版本（文件版本 " + std::to_string(fileVersion) + "，本程序版本 " +
         std::to_string(kDBVersionCurrent) + "），只能查看，改动不会保存；请使用更新版本的 Quovix";
}

void TSQLiteDB::Bootstrap() {
  // A file of a newer schema is read, never written: its rows and columns may carry what
  // this build does not know, and a write in the old shape would lose it.
  if (LowerAscii(GetAllTableNames()).find(LowerAscii("Sys_Config")) != std::string::npos) {
    const int stored =
        ParseIntOr(GetSysConfigValueByKey(kDBVersionKey, std::to_string(kDBVersionDefault)),
                   kDBVersionDefault);
    if (stored > kDBVersionCurrent) {
      TDBConnection* conn = FDConnection();
      conn->RefuseWrites(NewerStoreMessage(stored));
      conn->Close();
      conn->Params.insert(conn->Params.end() - 1, "ReadOnly=True");
      std::fprintf(stderr, "quovix: %s：%s\n", FileName().c_str(),
                   NewerStoreMessage(stored).c_str());
      return;
    }
  }
  initial();
  const int version = ParseIntOr(
      GetSysConfigValueByKey(kDBVersionKey, std::to_string(kDBVersionDefault)), kDBVersionDefault);
  if (version >= kDBVersionCurrent) return;
  // The version is recorded before the steps' statements run; one transaction keeps the
  // record from outliving a step that failed, and the file as it was.
  TDBTransaction tx(*FDConnection());
  UpdateSysValue(kDBVersionKey, std::to_string(kDBVersionCurrent));
  for (const TSchemaStep& step : kSchemaSteps) {
    if (version >= step.Version) continue;
    if (step.SQL != nullptr) DoExecSQL(step.SQL);
    if (step.Run != nullptr) step.Run(*this);
  }
  tx.Commit();
}

TMemTable* TSQLiteDB::TableCache(TSQLiteDBCacheName SQLiteDBCacheName) {
  {
    std::lock_guard<std::recursive_mutex> g(FCacheSQLLock);
    if (FCacheSQLList.empty() && SQLiteDBCacheName == TSQLiteDBCacheName::Sys_Config) {
      auto info = std::make_unique<TCacheInfo>();
      info->TableName = LowerAscii("Sys_Config");
      info->TableSQL = "select CfgKey,CfgValue from Sys_Config ";
      const std::string key = info->TableName;
      FCacheSQLList.emplace(key, std::move(info));
    }
  }
  return TableCacheByName(SQLiteDBCacheNameText(SQLiteDBCacheName));
}

void TSQLiteDB::RemoveTableCache(TSQLiteDBCacheName SQLiteDBCacheName) {
  std::lock_guard<std::recursive_mutex> g(FTableCacheLock);
  FPlainValues.clear();
  FPlainValuesOf = nullptr;
  if (SQLiteDBCacheName == TSQLiteDBCacheName::Table_ALL)
    RemoveTableCacheByName("all");
  else
    RemoveTableCacheByName(SQLiteDBCacheNameText(SQLiteDBCacheName));
}

std::string TSQLiteDB::GetSysConfigValueByKey(const std::string& cfgkey,
                                              const std::string& defualtValue) {
  std::lock_guard<std::recursive_mutex> g(FTableCacheLock);
  TMemTable* t = TableCache(TSQLiteDBCacheName::Sys_Config);
  if (t != FPlainValuesOf) {
    FPlainValues.clear();
    FPlainValuesOf = t;
  }
  std::string key = LowerAscii(cfgkey);
  if (auto it = FPlainValues.find(key); it != FPlainValues.end()) return it->second;
  if (!t->Locate("cfgkey", cfgkey, true)) return defualtValue;
  std::string value = TRT_Encrypt::DesDecrypt(t->FieldByName("CfgValue").AsString(), "");
  FPlainValues.emplace(std::move(key), value);
  return value;
}

void TSQLiteDB::UpdateSysValue(const std::string& cfgkey, const std::string& cfgvalue) {
  // The cached table may be older than the file: another program may have added or removed
  // the key since. One transaction holds the file's write lock while the row is looked up
  // again when the cached one is not there to update.
  TDBTransaction tx(*FDConnection());
  const std::string value = TRT_Encrypt::DesEncrypt(cfgvalue, "");
  const std::string now = TRTDate::GetCurDateTime();
  auto update = [&](TMemTable* t) {
    // The row is found whatever the letter case of the key; the update must address it by
    // the key as stored, or it would change nothing.
    if (!t->Locate("cfgkey", cfgkey, true)) return false;
    return DoExecSQL(
               "update Sys_Config set CfgValue=:CfgValue,Lastmodified=:Lastmodified where "
               "CfgKey=:CfgKey",
               {value, now, t->FieldByName("CfgKey").AsString()}) > 0;
  };
  if (!update(TableCache(TSQLiteDBCacheName::Sys_Config))) {
    RemoveTableCache(TSQLiteDBCacheName::Sys_Config);
    if (!update(TableCache(TSQLiteDBCacheName::Sys_Config)))
      DoExecSQL("insert into Sys_Config(CfgValue,Lastmodified,CfgKey) values (:1,:2,:3);",
                {value, now, cfgkey});
  }
  tx.Commit();
  RemoveTableCache(TSQLiteDBCacheName::Sys_Config);
}

void TSQLiteDB::DeleteSysConfigByKey(const std::string& cfgkey) {
  TMemTable* t = TableCache(TSQLiteDBCacheName::Sys_Config);
  if (!t->Locate("cfgkey", cfgkey, true)) return;
  DoExecSQL("delete from Sys_Config where CfgKey = :1", {t->FieldByName("CfgKey").AsString()});
  std::lock_guard<std::recursive_mutex> g(FTableCacheLock);
  t->Delete();
  FPlainValues.clear();
}

void TSQLiteDB::AddCacheSQL(const std::string& sCacheSQL) {
  try {
    DoExecSQL("insert into Sys_CacheSQL(SQL,Lastmodified) values(:1,:2)",
              {sCacheSQL, TRTDate::GetCurDateTime()});
  } catch (...) {
    RTLogCaughtError("storing a statement in Sys_CacheSQL");
  }
}
