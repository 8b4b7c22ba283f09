// Prepares a data folder for the fault tests and the performance report, opening the
// program's database the way the program does (QUOVIX_DATA_DIR and the build's password).
//
//   faults_config list CODE[,CODE...]   the watch list becomes these entries, all visible
//   faults_config set KEY VALUE         stores one configuration value
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <sstream>
#include <string>

#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "model/Global.h"
#include "quotes/StockInfo.h"

int main(int argc, char** argv) {
  const bool list = argc == 3 && std::strcmp(argv[1], "list") == 0;
  const bool set = argc == 4 && std::strcmp(argv[1], "set") == 0;
  if (!list && !set) {
    std::fprintf(stderr, "usage: faults_config list CODE[,CODE...] | set KEY VALUE\n");
    return 2;
  }
  try {
    TSQLiteDB& db = GetGlobal().SQLiteDB();
    if (set) {
      db.UpdateSysValue(argv[2], argv[3]);
      return 0;
    }
    TShowStockList stocks;
    std::istringstream codes(argv[2]);
    for (std::string code; std::getline(codes, code, ',');) {
      auto item = std::make_unique<TStockInfo>();
      item->StockNum = code;
      item->StockName = "测试" + item->RealStock6Num();
      item->bVisible = true;
      item->OrderPos = static_cast<int32_t>(stocks.StockList.size());
      stocks.StockList.push_back(std::move(item));
    }
    SaveToDB(stocks, db);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "faults_config: %s\n", e.what());
    return 1;
  }
  return 0;
}
