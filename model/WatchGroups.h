// The watch list's groups without the window: which groups there are, which one the quote
// window shows (remembered in the configuration store), and the rules of creating, renaming,
// deleting groups and moving an entry into another one. Every change is stored at once, all
// or nothing; a refused change raises with the reason for the user and leaves the list and
// the groups as they were.
//
//   TWatchGroups& groups = global.WatchGroups();
//   groups.Load(db, global.ShowStockList());     // every entry; list.ShownGroup set
//   groups.Show(db, list, groups.FindByName("港股")->Id);
#pragma once
#include <cstdint>
#include <string>

#include "db/StockListTable.h"

class TSQLiteDB;
class TShowStockList;

// Configuration key of the shown group (its GroupID as decimal text).
inline constexpr const char* kShownGroupKey = "WatchList_ShownGroup";
// The longest group name, in characters.
inline constexpr int kMaxGroupNameLength = 20;

class TWatchGroups {
 public:
  // Reads the groups, every entry into list (LoadFromDB) and the shown group into
  // list.ShownGroup; a remembered group that is gone gives the first. Writes nothing, so it
  // also reads a store opened read-only.
  void Load(TSQLiteDB& db, TShowStockList& list);
  const TWatchGroupList& Groups() const { return FGroups; }
  const TWatchGroup* FindByName(const std::string& name) const;
  const TWatchGroup* FindById(int64_t id) const;
  // The group after the given one in the groups' order, the first after the last; the first
  // group when id is none of them (a deleted group); 0 when there are no groups.
  int64_t NextGroupId(int64_t id) const;
  // The entries of the group in the list.
  size_t EntryCount(const TShowStockList& list, int64_t id) const;

  // "" when the name may be given to the group exceptId (0: a new group), else the reason:
  // empty, longer than kMaxGroupNameLength characters, not UTF-8, control characters or the
  // window's line-break mark, or the name of another group. Blanks around it do not count.
  std::string CheckName(const std::string& name, int64_t exceptId = 0) const;
  // A new group after the others; returns its id. Refused when there are kMaxWatchGroups.
  int64_t Add(TSQLiteDB& db, TShowStockList& list, const std::string& name);
  void Rename(TSQLiteDB& db, TShowStockList& list, int64_t id, const std::string& name);
  // Deletes the group with its entries (and their alerts); the last group is refused. The
  // shown group moves to the first remaining one when it was this one.
  void Remove(TSQLiteDB& db, TShowStockList& list, int64_t id);
  // Puts the entry at the end of the group; refused when the group would show more than
  // MaxShowStockCount entries.
  void MoveEntry(TSQLiteDB& db, TShowStockList& list, const std::string& stockNum, int64_t id);
  // Shows the group in the window and remembers it.
  void Show(TSQLiteDB& db, TShowStockList& list, int64_t id);
  // Sets the groups as stored by another writer (the import), without storing them.
  void Assign(TWatchGroupList groups) { FGroups = std::move(groups); }

 private:
  const TWatchGroup& Existing(int64_t id) const;
  TWatchGroupList FGroups;
};
