#include "db/LocalDB.h"

#include <stdexcept>

#include "rt/RTText.h"

// ---- TRT_LocalDB ----

TRT_LocalDB::TRT_LocalDB()
    : bCreateMainFDConnection(true), FOwnedConnection(std::make_unique<TDBConnection>()) {
  FMainFDConnection = FOwnedConnection.get();
}

TRT_LocalDB::TRT_LocalDB(TDBConnection* FDConnection) : FMainFDConnection(FDConnection) {}

TRT_LocalDB::~TRT_LocalDB() {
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
