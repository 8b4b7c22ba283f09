#include "db/LocalDB.h"

#include <chrono>
#include <stdexcept>

#include "rt/RTCore.h"
#include "rt/RTLog.h"
#include "rt/RTText.h"

namespace {

// The one background executor of the process. It is stopped (after a last flush) when the
// layer it works for is destroyed, or when the process ends.
std::atomic<TDBSQLThread*> GDBSQLThread{nullptr};

struct TExecutorHolder {
  ~TExecutorHolder() { delete GDBSQLThread.exchange(nullptr); }
} GExecutorHolder;

// Rebuilds a data set without firing its after-scroll handler or notifying its controls on
// the way; afterwards, also after a failure, the handler is attached again and called once.
template <class F>
void ScrollQuiet(TDataSet& ds, bool handlerBeforeResume, F&& rebuild) {
  TDataSet::TDataSetNotify handler = std::move(ds.AfterScroll);
  ds.AfterScroll = nullptr;
  ds.DisableControls();
  auto finish = [&] {
    ds.AfterScroll = handler;
    if (handlerBeforeResume) {
      if (handler) handler(ds);
      ds.EnableControls();
    } else {
      ds.EnableControls();
      if (handler) handler(ds);
    }
  };
  try {
    rebuild();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

}  // namespace

// ---- TDBSQLThread ----

TDBSQLThread::TDBSQLThread(bool CreateSuspended, TRT_LocalDB* RT_LocalDB)
    : FRT_LocalDB(RT_LocalDB) {
  if (!CreateSuspended) Start();
}

TDBSQLThread::~TDBSQLThread() {
  Terminate();
  WaitFor();
}

void TDBSQLThread::Start() {
  if (!FThread.joinable()) FThread = std::thread([this] { Execute(); });
}

void TDBSQLThread::Terminate() {
  {
    std::lock_guard<std::mutex> g(FWakeMutex);
    FTerminated = true;
  }
  FWake.notify_all();
}

void TDBSQLThread::WaitFor() {
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

void TDBSQLThread::AddSQL(const std::string& ASQL) {
  std::lock_guard<std::mutex> g(FLogList_CS);
  FDBlogList.push_back(ASQL);
}

void TDBSQLThread::FlushSQL(TStringList& batch) {
  batch.clear();
  {
    std::lock_guard<std::mutex> g(FLogList_CS);
    batch.swap(FDBlogList);
  }
  if (batch.empty() || FRT_LocalDB == nullptr) return;
  try {
    FRT_LocalDB->DoExecSQL(batch);
  } catch (...) {
    // The statements of a failed batch are dropped.
    RTLogCaughtError("running a batch of queued statements (dropped)");
  }
  batch.clear();
}

void TDBSQLThread::Execute() {
  for (;;) {
    bool last = false;
    {
      // About 100 ms, ended early by a request to stop.
      std::unique_lock<std::mutex> l(FWakeMutex);
      FWake.wait_for(l, std::chrono::milliseconds(100), [this] { return FTerminated.load(); });
      last = FTerminated;
    }
    // A stop requested while a flush runs is seen here only after it: the flush of the round
    // that saw it is the last, so statements queued before the stop are always written.
    try {
      FlushSQL(tempList);
    } catch (...) {
      RTLogCaughtError("the statement executor's flush");
    }
    if (last) break;
  }
}

// ---- TRT_LocalDB ----

TRT_LocalDB::TRT_LocalDB()
    : bCreateMainFDConnection(true), FOwnedConnection(std::make_unique<TDBConnection>()) {
  FMainFDConnection = FOwnedConnection.get();
}

TRT_LocalDB::TRT_LocalDB(TDBConnection* FDConnection) : FMainFDConnection(FDConnection) {}

TRT_LocalDB::~TRT_LocalDB() {
  // The executor works on this layer's connection: stop it (it runs its last batch) before
  // the connection goes away.
  TDBSQLThread* exec = GDBSQLThread.load();
  if (exec != nullptr && exec->Layer() == this &&
      GDBSQLThread.compare_exchange_strong(exec, nullptr))
    delete exec;
  {
    std::lock_guard<std::recursive_mutex> g(FTableCacheLock);
    FTableCacheList.clear();
  }
  {
    std::lock_guard<std::recursive_mutex> g(FCacheSQLLock);
    FCacheSQLList.clear();
  }
  if (bCreateMainFDConnection && FOwnedConnection) FOwnedConnection->Close();
}

TLocalTime TRT_LocalDB::GetDBNow() {
  return TRTClock::Instance().LocalNow();
}

std::string TRT_LocalDB::GetAllTableNames() {
  throw std::runtime_error("Error Message GetAllTableNames");
}

void TRT_LocalDB::AddOperatorLog(const std::string& /*sContext*/,
                                 const std::string& /*sOperator*/) {}

int64_t TRT_LocalDB::DoExecSQL(const std::string& ASQL) {
  if (ASQL.empty()) return 0;
  return FMainFDConnection->ExecSQL(ASQL);
}

int64_t TRT_LocalDB::DoExecSQL(const std::string& ASQL, const std::vector<TDBValue>& AParams) {
  if (ASQL.empty()) return 0;
  try {
    return FMainFDConnection->ExecSQL(ASQL, AParams);
  } catch (const std::exception& e) {
    throw std::runtime_error(e.what());
  }
}

void TRT_LocalDB::DoExecSQL(const TStringList& ASQL) {
  std::string text;
  for (const auto& line : ASQL) {
    std::string s = RTTrim(line);
    if (s.empty()) continue;
    if (s.back() != ';') s += ';';
    text += s;
  }
  if (!text.empty()) DoExecSQL(text);
}

std::unique_ptr<TMemTable> TRT_LocalDB::CreateMemTable(const std::string& ASQL) {
  TQueryDataSet query;
  query.Connection = FMainFDConnection;
  query.SQL = ASQL;
  query.Open();
  auto table = std::make_unique<TMemTable>();
  table->TakeOver(query);
  return table;
}

void TRT_LocalDB::SetDBList(const std::string& ASQL, TStringList& List1, TStringList* List2) {
  List1.clear();
  if (List2 != nullptr) List2->clear();
  TQueryResult r = FMainFDConnection->Query(ASQL);
  for (const auto& row : r.Rows) {
    List1.push_back(row.empty() ? std::string() : row[0].AsString());
    if (List2 != nullptr) List2->push_back(row.size() > 1 ? row[1].AsString() : std::string());
  }
}

TDBValue TRT_LocalDB::SqlResult(const std::string& ASQL, const TDBValue& defaultvalue) {
  TQueryResult r = FMainFDConnection->Query(ASQL);
  if (!r.Rows.empty() && !r.Rows[0].empty() && !r.Rows[0][0].IsNull()) return r.Rows[0][0];
  return defaultvalue;
}

void TRT_LocalDB::Script_ExecuteAll(const std::string& ASQL) {
  TDBScript script(*FMainFDConnection);
  script.SetScript(ASQL);
  if (!script.ValidateAll() || !script.ExecuteAll()) throw std::runtime_error("执行失败");
}

void TRT_LocalDB::OpenDataSet(TQueryDataSet& FDQuery, int OpenDataFlag) {
  FDQuery.Connection = FMainFDConnection;
  ScrollQuiet(FDQuery, false, [&] {
    FDQuery.Close();
    FDQuery.Open();
    if (OpenDataFlag == 2 && !FDQuery.IsEmpty()) FDQuery.Last();
  });
}

void TRT_LocalDB::RefreshDataSet(TQueryDataSet& FDQuery, const std::string& KeyFiledsName) {
  if (!FDQuery.Active())
    throw std::runtime_error("Error Message RefreshDataSet not  FDQuery.Active");
  const std::string key =
      FDQuery.IsEmpty() ? std::string() : FDQuery.FieldByName(KeyFiledsName).AsString();
  ScrollQuiet(FDQuery, false, [&] {
    FDQuery.Close();
    FDQuery.Open();
    if (!FDQuery.IsEmpty() && !key.empty()) FDQuery.Locate(KeyFiledsName, key, true);
  });
}

void TRT_LocalDB::LoadMemTable(const std::string& ASQL, TMemTable& FDMemTable) {
  std::unique_ptr<TMemTable> source = CreateMemTable(ASQL);
  if (!FDMemTable.Active()) FDMemTable.Open();
  // Target field -> source field of the same name.
  std::vector<std::pair<size_t, size_t>> map;
  for (size_t i = 0; i < FDMemTable.FieldCount(); ++i)
    if (auto s = source->FindField(FDMemTable.FieldDefs()[i].Name)) map.emplace_back(i, *s);
  ScrollQuiet(FDMemTable, true, [&] {
    FDMemTable.EmptyDataSet();
    for (const auto& row : source->Rows()) {
      FDMemTable.Append();
      for (const auto& [t, s] : map) FDMemTable.Fields(t).SetValue(row[s]);
      FDMemTable.Post();
    }
    FDMemTable.First();
  });
}

void TRT_LocalDB::AddDBSQLThread(const std::string& ASQL) {
  if (GDBSQLThread.load() == nullptr) {
    TRTCore::lock(this);
    try {
      if (GDBSQLThread.load() == nullptr) {
        auto* exec = new TDBSQLThread(true, this);
        GDBSQLThread.store(exec);
        exec->Start();
      }
    } catch (...) {
      TRTCore::unlock(this);
      throw;
    }
    TRTCore::unlock(this);
  }
  GDBSQLThread.load()->AddSQL(ASQL);
}

void TRT_LocalDB::FlushTheadLog() {
  try {
    if (TDBSQLThread* exec = GDBSQLThread.load()) {
      TStringList batch;
      exec->FlushSQL(batch);
    }
  } catch (...) {
    RTLogCaughtError("flushing the queued statements");
  }
}

TMemTable* TRT_LocalDB::TableCacheByName(const std::string& TableName) {
  TMemTable* result = nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(FTableCacheLock);
    const std::string key = LowerAscii(TableName);
    auto it = FTableCacheList.find(key);
    if (it != FTableCacheList.end()) {
      result = it->second.get();
    } else {
      std::string sql;
      {
        std::lock_guard<std::recursive_mutex> r(FCacheSQLLock);
        if (FCacheSQLList.empty()) {
          sql = "select * from " + TableName;
        } else {
          auto info = FCacheSQLList.find(key);
          if (info == FCacheSQLList.end()) throw std::runtime_error("系统未配制缓存SQL");
          sql = info->second->TableSQL;
        }
      }
      auto table = CreateMemTable(sql);
      result = table.get();
      FTableCacheList.emplace(key, std::move(table));
    }
  }
  result->SetFiltered(false);
  result->First();
  return result;
}

void TRT_LocalDB::RemoveTableCacheByName(const std::string& TableName) {
  std::lock_guard<std::recursive_mutex> g(FTableCacheLock);
  const std::string key = LowerAscii(TableName);
  if (key == "all")
    FTableCacheList.clear();
  else
    FTableCacheList.erase(key);
}
