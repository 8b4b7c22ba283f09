// A small general database access layer over one connection: statements (plain, with
// positional parameters, or a list run as one batch), query results read into in-memory
// tables, a per-layer cache of whole tables by name, query data set helpers and an optional
// background statement queue.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "db/DBConnection.h"
#include "db/MemTable.h"
#include "rt/Clock.h"

using TStringList = std::vector<std::string>;

// Which statement fills the cached table of a given name.
class TCacheInfo {
 public:
  std::string TableName;   // lower case, equal to its registry key
  std::string TableSQL;    // the SELECT whose whole result is cached under that name
  std::string UpdateGUID;  // empty; reserved
};

class TRT_LocalDB;

// The background statement executor: statements queued within one cycle of about 100 ms
// run as one batch on the layer's connection. Failures are swallowed.
class TDBSQLThread {
 public:
  TDBSQLThread(bool CreateSuspended, TRT_LocalDB* RT_LocalDB);
  ~TDBSQLThread();  // asks the thread to stop and waits for its last flush
  TDBSQLThread(const TDBSQLThread&) = delete;
  TDBSQLThread& operator=(const TDBSQLThread&) = delete;

  void Start();
  void Terminate();
  void WaitFor();
  bool Terminated() const { return FTerminated.load(); }
  TRT_LocalDB* Layer() const { return FRT_LocalDB; }

  void AddSQL(const std::string& ASQL);
  // Moves the whole queue into a batch of its own and runs it; never raises.
  void FlushSQL(TStringList& batch);
  void FlushSQL() { FlushSQL(tempList); }

 private:
  void Execute();

  TStringList tempList;
  TRT_LocalDB* FRT_LocalDB;  // not owned
  std::mutex FLogList_CS;
  TStringList FDBlogList;
  std::atomic<bool> FTerminated{false};
  std::mutex FWakeMutex;  // with FWake: ends the wait between flushes early
  std::condition_variable FWake;
  std::thread FThread;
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
  TLocalTime DBNow() { return GetDBNow(); }

  virtual TLocalTime GetDBNow();  // the local clock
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
  // Validates and runs a multi-statement text; raises "执行失败" when either step fails.
  void Script_ExecuteAll(const std::string& ASQL);

  // Binds the query to this connection and reopens it quietly; OpenDataFlag 2 moves to the
  // last row of a non-empty result.
  void OpenDataSet(TQueryDataSet& FDQuery, int OpenDataFlag);
  // Reopens an open query quietly and returns to the row with the same key field value.
  void RefreshDataSet(TQueryDataSet& FDQuery, const std::string& KeyFiledsName);
  // Replaces the rows of the table by the result, copying the fields of the same name.
  void LoadMemTable(const std::string& ASQL, TMemTable& FDMemTable);

  // Queues the statement for the process's background executor, started on first use.
  void AddDBSQLThread(const std::string& ASQL);
  // Runs one flush of the executor's queue on the calling thread; failures are swallowed.
  void FlushTheadLog();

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
