// The watch list in the tables Sys_StockList and Sys_Group of the configuration store: every
// entry belongs to one group (Sys_StockList.GroupID), the groups have a name and an order.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/SQLiteDB.h"
#include "quotes/StockInfo.h"

struct TWatchGroup {
  int64_t Id = 0;  // Sys_Group.GroupID
  std::string Name;
  bool operator==(const TWatchGroup&) const = default;
};
// The groups in their order.
using TWatchGroupList = std::vector<TWatchGroup>;
// The most groups a watch list has: the window's menu lists every one of them.
inline constexpr int kMaxWatchGroups = 50;

// A save refused because the stored watch list changed since the list was read (another
// program, such as an import from the command line, wrote it): nothing was written, and the
// list must be read again before the change is made once more.
class EWatchListChanged : public std::runtime_error {
 public:
  EWatchListChanged()
      : std::runtime_error(
            "自选列表已被另一个程序（例如命令行导入）改动，这次修改没有保存；列表已重新读取，"
            "请再做一次这次修改") {}
};

// The stored groups in their order. A store without the table Sys_Group (a file of an older
// release read without writing) gives the one group kFirstGroupName with id 1.
TWatchGroupList LoadGroupsFromDB(TSQLiteDB& db);
// Replaces the list's entries with the stored ones of every group, group by group in the
// groups' order, each group's in its order, each with its GroupId; an empty table gives the
// default list (SetDefaultWatchList) in the first group. Writes nothing; takes the digest of
// the rows read (StoredDigest).
void LoadFromDB(TShowStockList& list, TSQLiteDB& db);
// Replaces the list's entries with the default watch list of a first start: 上证指数, 深证成指.
void SetDefaultWatchList(TShowStockList& list);
// Writes the list's entries as the stored watch list, all or nothing, in one transaction that
// holds the file's write lock from the read of the stored rows to the last write; an entry
// whose GroupId is not a stored group goes into the first group. Only rows that differ are
// written, by the columns the list holds: other columns keep their values. Raises when more
// than MaxShowStockCount entries of one group are visible, and EWatchListChanged when the
// list was read from rows another writer has changed since (its StoredDigest). Takes the
// digest of the rows written.
void SaveToDB(TShowStockList& list, TSQLiteDB& db);
// The same with the groups: the stored groups become these (at least one, at most
// kMaxWatchGroups unless fewer than stored; names unique and not empty), and the entries of a group
// no longer listed go into the first one. One transaction for both; alerts of entries no longer
// listed go with them.
void SaveToDB(const TWatchGroupList& groups, TShowStockList& list, TSQLiteDB& db);
// The same for a list that is not kept.
inline void SaveToDB(TShowStockList&& list, TSQLiteDB& db) {
  SaveToDB(list, db);
}
inline void SaveToDB(const TWatchGroupList& groups, TShowStockList&& list, TSQLiteDB& db) {
  SaveToDB(groups, list, db);
}
