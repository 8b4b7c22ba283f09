// Reads or writes one configuration value of the program's database, the way the program
// opens it (QUOVIX_DATA_DIR and the build's password). For the end-to-end tests.
//
//   e2e_config get KEY DEFAULT
//   e2e_config set KEY VALUE
//   e2e_config list CODE...                    stores the watch list (all entries shown)
//   e2e_config alert CODE UPPER LOWER CHANGE   stores an entry's price alert ("" for none)
//   e2e_config holding CODE QUANTITY COST      stores an entry's holding (COST "" for none)
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "model/Global.h"
#include "model/Holdings.h"
#include "model/PriceAlerts.h"
#include "quotes/StockInfo.h"

int main(int argc, char** argv) {
  const bool list = argc >= 3 && std::strcmp(argv[1], "list") == 0;
  const bool alert = argc == 6 && std::strcmp(argv[1], "alert") == 0;
  const bool holding = argc == 5 && std::strcmp(argv[1], "holding") == 0;
  if (!list && !alert && !holding &&
      (argc != 4 || (std::strcmp(argv[1], "get") != 0 && std::strcmp(argv[1], "set") != 0))) {
    std::fprintf(stderr,
                 "usage: e2e_config get KEY DEFAULT | set KEY VALUE | list CODE... |"
                 " alert CODE UPPER LOWER CHANGE | holding CODE QUANTITY COST\n");
    return 2;
  }
  try {
    TSQLiteDB& db = GetGlobal().SQLiteDB();
    if (list) {
      TShowStockList l;
      for (int i = 2; i < argc; ++i) {
        auto item = std::make_unique<TStockInfo>();
        item->StockNum = argv[i];
        item->bVisible = true;
        item->OrderPos = i - 2;
        l.StockList.push_back(std::move(item));
      }
      SaveToDB(l, db);
    } else if (alert) {
      TPriceAlert a;
      a.StockNum = argv[2];
      const std::string reason = ParsePriceAlertInput(argv[3], argv[4], argv[5], a);
      if (!reason.empty()) throw std::runtime_error(reason);
      GetGlobal().PriceAlerts().Set(db, a);
    } else if (holding) {
      std::optional<THolding> h;
      const std::string reason = ParseHoldingInput(argv[3], argv[4], h);
      if (!reason.empty()) throw std::runtime_error(reason);
      GetGlobal().Holdings().Set(db, argv[2], h);
    } else if (std::strcmp(argv[1], "get") == 0) {
      std::printf("%s\n", db.GetSysConfigValueByKey(argv[2], argv[3]).c_str());
    } else {
      db.UpdateSysValue(argv[2], argv[3]);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "e2e_config: %s\n", e.what());
    return 1;
  }
  return 0;
}
