// The watch list's import: reading files up to the 1 MiB bound (the cost grows with the
// file's size, not with its square) and storing one into a store.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "db/SQLiteDB.h"
#include "model/WatchListTransfer.h"
#include "rt/Settings.h"
#include "tests/support/TempDir.h"

namespace {

// A file just under the import's bound of kMaxImportBytes (1 MiB).
constexpr int64_t kNearBound = 1020 << 10;

constexpr const char* kHead = "{\"format\": \"quovix-watchlist\", \"version\": 1, \"groups\": [\n";

// kMaxImportEntries entries in 10 groups, each with a name, alias, alert and holding, and a
// member the reader skips that brings the file to about `bytes`.
std::string EntriesFile(size_t bytes) {
  const size_t pad = bytes / kMaxImportEntries > 200 ? bytes / kMaxImportEntries - 200 : 0;
  std::string text = kHead;
  for (size_t g = 0; g < 10; ++g) {
    text +=
        std::string(g ? "," : "") + "{\"name\": \"组" + std::to_string(g) + "\", \"entries\": [\n";
    for (size_t i = 0; i < kMaxImportEntries / 10; ++i) {
      const size_t n = g * (kMaxImportEntries / 10) + i;
      text += std::string(i ? "," : "") + "{\"code\": \"sh" + std::to_string(600000 + n) +
              "\", \"name\": \"名称" + std::to_string(n) +
              "\", \"alias\": \"别名\", \"alert\": {\"upper\": \"12.5\"}, \"holding\": "
              "{\"quantity\": \"100\", \"cost\": \"9.87\"}, \"note\": \"" +
              std::string(pad, 'x') + "\"}\n";
    }
    text += "]}\n";
  }
  return text + "]}";
}

// Empty groups filling about `bytes`: refused at the first group beyond the bound.
std::string GroupsFile(size_t bytes) {
  std::string text = kHead;
  for (int g = 0; text.size() < bytes; ++g)
    text +=
        std::string(g ? "," : "") + "{\"name\": \"g" + std::to_string(g) + "\", \"entries\": []}\n";
  return text + "]}";
}

// kMaxImportEntries codes, with blank lines bringing the file to about `bytes`.
std::string PlainFile(size_t bytes) {
  std::string text;
  const size_t blanks = bytes / kMaxImportEntries - 7;
  for (size_t i = 0; i < kMaxImportEntries; ++i)
    text += std::to_string(600000 + i) + std::string(blanks, '\n');
  return text;
}

void BM_ParseImportFile(benchmark::State& state, std::string (*make)(size_t)) {
  const std::string bytes = make(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(ParseWatchListFile(bytes));
    } catch (const TImportError& e) {
      benchmark::DoNotOptimize(e.what());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK_CAPTURE(BM_ParseImportFile, entries, EntriesFile)
    ->Arg(256 << 10)
    ->Arg(kNearBound)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseImportFile, empty_groups, GroupsFile)
    ->Arg(256 << 10)
    ->Arg(kNearBound)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseImportFile, plain, PlainFile)
    ->Arg(256 << 10)
    ->Arg(kNearBound)
    ->Unit(benchmark::kMillisecond);

// The file just under 1 MiB of kMaxImportEntries entries read and stored into a new store (one
// transaction), and the same file once more into that store (every entry present).
void BM_ImportIntoStore(benchmark::State& state) {
  const std::string bytes = EntriesFile(kNearBound);
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = std::make_unique<TTempDir>("quovix-bench");
    TSQLiteDB db(TSQLiteDB::DefaultFilePath(dir->Path()), TQuovixSettings::Current().DbPassword);
    db.Bootstrap();
    state.ResumeTiming();
    benchmark::DoNotOptimize(ImportWatchList(db, ParseWatchListFile(bytes), 1));
    benchmark::DoNotOptimize(ImportWatchList(db, ParseWatchListFile(bytes), 1));
    state.PauseTiming();
    dir.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportIntoStore)->Unit(benchmark::kMillisecond);

}  // namespace
