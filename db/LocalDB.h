// A small general database access layer over one connection: statements (plain, with
// positional parameters, or a list run as one batch), query results read into in-memory
// tables and a per-layer cache of whole tables by name.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/DBConnection.h"
#include "db/MemTable.h"

using TStringList = std::vector<std::string>;

// Which statement fills the cached table of a given name.
class TCacheInfo {
 public:
  std::string TableName;   // lower case, equal to its registry key
  std::string TableSQL;    // the SELECT whose whole result is cached under that name
  std::string UpdateGUID;  // empty; reserved
};

class TRT_LocalDB {
 public:
  // Creates and owns a new connection (closed; it opens on first use).
  TRT_LocalDB();
  // Works on a connection made elsewhere, which it does not own.
  explicit TRT_LocalDB(TDBConnection* FDConnection);
  virtual ~TRT_LocalDB();
  TRT_LocalDB(const TRT_LocalDB&) = delete;
  TRT_LocalDB& operator=(const TRT_LocalDB&) = delete;

  TDBConnection* FDConnection() const { return FMainFDConnection; }
  // The table names as one text; the SQLite flavour supplies it, here it raises.
  virtual std::string GetAllTableNames();
  virtual void AddOperatorLog(const std::string& sContext, const std::string& sOperator);

  // Empty text returns 0. Errors propagate as raised by the database (EDBError).
  int64_t DoExecSQL(const std::string& ASQL);
  // Values bind to the markers in order of appearance, whatever the markers are called.
  // Empty text returns 0. A failure arrives as a plain std::runtime_error with the message.
  int64_t DoExecSQL(const std::string& ASQL, const std::vector<TDBValue>& AParams);
  // Trims each line, skips empty ones, ends each with one ";" and runs all as one batch.
  void DoExecSQL(const TStringList& ASQL);

  // Reads the whole result into a new table owned by the caller, on its first row.
  std::unique_ptr<TMemTable> CreateMemTable(const std::string& ASQL);
  std::unique_ptr<TMemTable> Open(const std::string& ASQL) { return CreateMemTable(ASQL); }
  // Fills List1 from column 0 and, when given, List2 from column 1 (both cleared first).
  void SetDBList(const std::string& ASQL, TStringList& List1, TStringList* List2 = nullptr);
  // Column 0 of the first row, or defaultvalue when there is no row or the value is null.
  TDBValue SqlResult(const std::string& ASQL, const TDBValue& defaultvalue);

 protected:
  // The cached table of that name (letter case ignored), filled on first request; owned
  // by the cache. Raises "系统未配制缓存SQL" when the registry is not empty and lacks the name.
  TMemTable* TableCacheByName(const std::string& TableName);
  // Drops one cached table, or every one for "all" in any letter case.
  void RemoveTableCacheByName(const std::string& TableName);

  bool bCreateMainFDConnection = false;
  std::map<std::string, std::unique_ptr<TMemTable>> FTableCacheList;
  std::recursive_mutex FTableCacheLock;
  std::unique_ptr<std::recursive_mutex> FLockDBObj;  // made by the SQLite flavour
  TDBConnection* FMainFDConnection = nullptr;
  std::map<std::string, std::unique_ptr<TCacheInfo>> FCacheSQLList;
  std::recursive_mutex FCacheSQLLock;

 private:
  std::unique_ptr<TDBConnection> FOwnedConnection;
};
