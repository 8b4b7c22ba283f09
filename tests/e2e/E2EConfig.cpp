// Reads or writes one configuration value of the program's database, the way the program
// opens it (QUOVIX_DATA_DIR and the build's password). For the end-to-end tests.
//
//   e2e_config get KEY DEFAULT
//   e2e_config set KEY VALUE
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "app/Global.h"
#include "db/SQLiteDB.h"

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "get") != 0 && std::strcmp(argv[1], "set") != 0)) {
    std::fprintf(stderr, "usage: e2e_config get KEY DEFAULT | set KEY VALUE\n");
    return 2;
  }
  try {
    TSQLiteDB& db = GetGlobal().SQLiteDB();
    if (std::strcmp(argv[1], "get") == 0) {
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
