// Configuration store and watch list table on real encrypted files in a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "quotes/StockInfo.h"
#include "rt/Settings.h"
#include "tests/support/TempDir.h"

namespace {

const char* const kShowModeJson =
    "{\"FontSize\":12,\"Opacity\":200,\"ShowCode\":1,\"ShowName\":1,\"ShowPrice\":1,"
    "\"ShowOver\":1,\"ShowHead\":0,\"RefreshTime\":10}";

std::unique_ptr<TSQLiteDB> NewStore(const TTempDir& dir) {
  auto db = std::make_unique<TSQLiteDB>(TSQLiteDB::DefaultFilePath(dir.Path()),
                                        TQuovixSettings::Current().DbPassword);
  db->Bootstrap();
  db->UpdateSysValue("ShowMode_Json", kShowModeJson);
  db->UpdateSysValue("MainForm_Left", "10");
  db->UpdateSysValue("MainForm_Top", "10");
  db->UpdateSysValue("PX2024SYSHotKey1", "113");
  db->UpdateSysValue("RemoteInfoDate", "2024-03-18");
  return db;
}

// A key read served from the cached Sys_Config table: locate plus decipher.
void BM_CachedConfigRead(benchmark::State& state, const char* key) {
  TTempDir dir("quovix-bench");
  auto db = NewStore(dir);
  db->GetSysConfigValueByKey(key, "");  // fills the cache
  for (auto _ : state) benchmark::DoNotOptimize(db->GetSysConfigValueByKey(key, ""));
}
BENCHMARK_CAPTURE(BM_CachedConfigRead, short_value, "MainForm_Left");
BENCHMARK_CAPTURE(BM_CachedConfigRead, json_value, "ShowMode_Json");
BENCHMARK_CAPTURE(BM_CachedConfigRead, absent_key, "NoSuchKey");

// One write (one statement, committed to the file) and the read that reloads the table.
void BM_WriteThenRead(benchmark::State& state) {
  TTempDir dir("quovix-bench");
  auto db = NewStore(dir);
  int i = 0;
  for (auto _ : state) {
    db->UpdateSysValue("MainForm_Left", std::to_string(++i % 2000));
    benchmark::DoNotOptimize(db->GetSysConfigValueByKey("MainForm_Left", ""));
  }
}
BENCHMARK(BM_WriteThenRead)->Unit(benchmark::kMicrosecond);

void BM_SaveToDB(benchmark::State& state) {
  TTempDir dir("quovix-bench");
  auto db = NewStore(dir);
  TShowStockList list;
  for (int64_t i = 0; i < state.range(0); ++i) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = "sh" + std::to_string(600000 + i);
    item->StockName = "名称" + std::to_string(i);
    item->bVisible = i < MaxShowStockCount;
    item->OrderPos = static_cast<int32_t>(i);
    list.StockList.push_back(std::move(item));
  }
  for (auto _ : state) SaveToDB(list, *db);
}
BENCHMARK(BM_SaveToDB)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_LoadFromDB(benchmark::State& state) {
  TTempDir dir("quovix-bench");
  auto db = NewStore(dir);
  TShowStockList list;
  LoadFromDB(list, *db);
  SaveToDB(list, *db);
  for (auto _ : state) LoadFromDB(list, *db);
}
BENCHMARK(BM_LoadFromDB)->Unit(benchmark::kMicrosecond);

// A new file from nothing: folders, file, key derivation, tables, version step.
void BM_ColdBootstrap(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = std::make_unique<TTempDir>("quovix-bench");
    state.ResumeTiming();
    TSQLiteDB db(TSQLiteDB::DefaultFilePath(dir->Path()), TQuovixSettings::Current().DbPassword);
    db.Bootstrap();
    benchmark::DoNotOptimize(db.GetSysConfigValueByKey("ShowMode_Json", ""));
    state.PauseTiming();
    dir.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ColdBootstrap)->Unit(benchmark::kMillisecond);

// Opening an existing file: key derivation and the first read.
void BM_WarmOpen(benchmark::State& state) {
  TTempDir dir("quovix-bench");
  NewStore(dir);
  for (auto _ : state) {
    TSQLiteDB db(TSQLiteDB::DefaultFilePath(dir.Path()), TQuovixSettings::Current().DbPassword);
    db.Bootstrap();
    benchmark::DoNotOptimize(db.GetSysConfigValueByKey("ShowMode_Json", ""));
  }
}
BENCHMARK(BM_WarmOpen)->Unit(benchmark::kMillisecond);

}  // namespace
