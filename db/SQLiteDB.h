// The encrypted SQLite configuration store: the file, its connection settings, the schema
// with its version step, and the enciphered key/value table Sys_Config served from a cache.
//
// Use (the application context, once):
//   auto db = std::make_unique<TSQLiteDB>(TSQLiteDB::DefaultFilePath(settings.DataDir),
//                                         settings.DbPassword);   // keep it at once
//   db->Bootstrap();  // tables, version step; raises (naming the file) when it cannot be read
#pragma once
#include <functional>
#include <map>
#include <string>

#include "db/LocalDB.h"

// The SQLite flavour of the access layer.
class TRT_SQLiteDB : public TRT_LocalDB {
 public:
  // Opens the store on a file: creates missing folders (raising EDBError with the system's
  // reason when one cannot be made), makes the connection settings
  // (busy timeout 30000 ms, normal locking mode, UTF-8 text, the password as page key) and
  // opens a new file at once, creating it encrypted and readable by its owner only. An
  // existing file is opened on first use.
  TRT_SQLiteDB(const std::string& DBFileName, const std::string& Password);
  // Works on a connection made elsewhere (not owned).
  explicit TRT_SQLiteDB(TDBConnection* FDConnection);

  // The table names, comma-joined, in the order the database lists them.
  std::string GetAllTableNames() override;
  void AddOperatorLog(const std::string& sContext, const std::string& sOperator) override;

  const std::string& FileName() const { return FFileName; }

 private:
  std::string FFileName;
};

enum class TSQLiteDBCacheName { Table_ALL, Sys_Config };

// The text of a cache name, used as the table name.
const char* SQLiteDBCacheNameText(TSQLiteDBCacheName name);

// Configuration keys and the schema version.
inline constexpr const char* kDBVersionKey = "DBVersion";
inline constexpr int kDBVersionCurrent = 20261218;
// The one group of a file from before groups, and of a new file.
inline constexpr const char* kFirstGroupName = "自选";
inline constexpr int kDBVersionDefault = 20001111;

// What a store of a newer schema (fileVersion) says: "配置文件来自更新的版本 …", with the
// file's version and this build's, and that changes are not saved.
std::string NewerStoreMessage(int fileVersion);

class TSQLiteDB final : public TRT_SQLiteDB {
 public:
  using TRT_SQLiteDB::TRT_SQLiteDB;

  // <data folder>/{YS_0QY580K7-7235-95G2-W41Q-07T58305491T}/Local.dat; an empty folder
  // gives the relative path.
  static std::string DefaultFilePath(const std::string& DataDir);

  // Creates the tables Sys_Config and Sys_CacheSQL when missing (one batch).
  void initial();
  // The database bootstrap after construction: initial, then the version steps a file older
  // than kDBVersionCurrent lacks (20240318 creates Sys_StockList, 20261216 Sys_PriceAlert,
  // 20261217 Sys_Holding, 20261218 Sys_Group with one group kFirstGroupName holding every entry),
  // recording DBVersion kDBVersionCurrent. The steps run in one transaction, so a failure
  // leaves the file as it was. A newer file is left alone: its tables are a superset. A file that
  // cannot be read with the password, or is not a database, raises an error naming the file and is
  // left exactly as it was.
  void Bootstrap();
  // Empty while the store may be written; else why not, for the user (a file of a newer
  // schema: NewerStoreMessage). Every write then raises this text.
  const std::string& ReadOnlyReason() const { return FDConnection()->WriteRefusal(); }

  // The cached table (owned by the cache), filter off, on its first row.
  TMemTable* TableCache(TSQLiteDBCacheName SQLiteDBCacheName);
  void RemoveTableCache(TSQLiteDBCacheName SQLiteDBCacheName);

  // The deciphered value of the key (letter case ignored), or defualtValue when absent.
  std::string GetSysConfigValueByKey(const std::string& cfgkey, const std::string& defualtValue);
  // Stores the value enciphered with the time of the write, then drops the cached table.
  void UpdateSysValue(const std::string& cfgkey, const std::string& cfgvalue);
  void DeleteSysConfigByKey(const std::string& cfgkey);
  // Records a statement in Sys_CacheSQL; failures are swallowed.
  void AddCacheSQL(const std::string& sCacheSQL);

 private:
  // Deciphered values of the cached Sys_Config table by lower-case key, so that repeated
  // reads skip the cipher; emptied whenever that table is dropped or changed.
  std::map<std::string, std::string, std::less<>> FPlainValues;
  const TMemTable* FPlainValuesOf = nullptr;
};
