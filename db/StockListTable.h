// The watch list in the tables Sys_StockList and Sys_Group of the configuration store: every
// entry belongs to one group (Sys_StockList.GroupID), the groups have a name and an order.
#pragma once
#include <cstdint>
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

// The stored groups in their order. A store without the table Sys_Group (a file of an older
// release read without writing) gives the one group kFirstGroupName with id 1.
TWatchGroupList LoadGroupsFromDB(TSQLiteDB& db);
// Replaces the list's entries with the stored ones of every group, group by group in the
// groups' order, each group's in its order, each with its GroupId; an empty table gives the
// default list (SetDefaultWatchList) in the first group.
void LoadFromDB(TShowStockList& list, TSQLiteDB& db);
// Replaces the list's entries with the default watch list of a first start: 上证指数, 深证成指.
void SetDefaultWatchList(TShowStockList& list);
// Writes the list's entries as the stored watch list, all or nothing; an entry whose GroupId
// is not a stored group goes into the first group. Raises when more than MaxShowStockCount
// entries of one group are visible.
void SaveToDB(const TShowStockList& list, TSQLiteDB& db);
// The same with the groups: the stored groups are replaced by these (at least one; names
// unique and not empty), and the entries of a group no longer listed go into the first one.
// One transaction for both; alerts of entries no longer listed go with them.
void SaveToDB(const TWatchGroupList& groups, const TShowStockList& list, TSQLiteDB& db);
