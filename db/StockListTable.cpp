#include "db/StockListTable.h"

#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "db/HoldingTable.h"
#include "db/PriceAlertTable.h"
#include "rt/RTText.h"

namespace {

void AddDefaultEntry(TShowStockList& list, const char* num, const char* name) {
  auto item = std::make_unique<TStockInfo>();
  item->StockNum = num;
  item->StockName = name;
  item->bVisible = true;
  item->OrderPos = static_cast<int32_t>(list.StockList.size());
  list.StockList.push_back(std::move(item));
}

// No alias is stored as null, as the table has always held it.
TDBValue AliasValue(const TStockInfo& item) {
  return item.StockCustomName.empty() ? TDBValue() : TDBValue(item.StockCustomName);
}

bool HasGroupTable(TSQLiteDB& db) {
  return db.SqlResult(
               "select count(*) from sqlite_master where type='table' and "
               "name='Sys_Group'",
               0)
             .AsInteger() > 0;
}

// The group an entry is stored in: its own when listed, else the first.
int64_t StoredGroupOf(const TStockInfo& item, const TWatchGroupList& groups) {
  for (const auto& g : groups)
    if (g.Id == item.GroupId) return g.Id;
  return groups.front().Id;
}

void CheckVisibleCounts(const TShowStockList& list, const TWatchGroupList& groups) {
  std::map<int64_t, int> visible;
  for (const auto& item : list.StockList)
    if (item->bVisible && ++visible[StoredGroupOf(*item, groups)] > MaxShowStockCount)
      throw std::runtime_error("需显示股票数量不能超过【" + std::to_string(MaxShowStockCount) +
                               "】个");
}

// The stored groups and entries as the list reads them, with a digest of both.
struct TStoredRows {
  TWatchGroupList Groups;
  std::unique_ptr<TMemTable> Entries;
  uint64_t Digest = 0;
};

// FNV-1a over every value with its kind, so that NULL, 0 and "" differ.
void AddToDigest(uint64_t& digest, const TDBValue& v) {
  auto add = [&digest](std::string_view bytes) {
    for (const char c : bytes) {
      digest ^= static_cast<unsigned char>(c);
      digest *= 1099511628211ULL;
    }
  };
  add(v.IsNull() ? std::string_view("\x01N") : std::string_view("\x01V"));
  if (!v.IsNull()) add(v.AsString());
}

// Read in one snapshot of the file, so that the digest is that of the rows read.
TStoredRows ReadStoredRows(TSQLiteDB& db) {
  TDBTransaction snapshot(*db.FDConnection(), TDBTransaction::Read);
  TStoredRows rows;
  rows.Digest = 14695981039346656037ULL;
  const bool grouped = HasGroupTable(db);
  if (grouped) {
    std::unique_ptr<TMemTable> t =
        db.Open("select GroupID,GroupName,OrderPos from Sys_Group order by OrderPos,GroupID");
    for (const TDBRow& row : t->Rows()) {
      rows.Groups.push_back({row[0].AsInteger(), row[1].AsString()});
      for (const TDBValue& v : row) AddToDigest(rows.Digest, v);
    }
  }
  if (rows.Groups.empty()) rows.Groups.push_back({1, kFirstGroupName});
  rows.Entries = db.Open(
      grouped ? "select s.StockNum,s.StockName,s.StockCustomName,s.bVisible,s.OrderPos,s.GroupID "
                "from Sys_StockList s left join Sys_Group g on g.GroupID=s.GroupID "
                "order by g.OrderPos,g.GroupID,s.OrderPos"
              : "select StockNum,StockName,StockCustomName,bVisible,OrderPos,0 as GroupID "
                "from Sys_StockList order by OrderPos");
  AddToDigest(rows.Digest, TDBValue(std::string("\x02")));
  for (const TDBRow& row : rows.Entries->Rows())
    for (const TDBValue& v : row) AddToDigest(rows.Digest, v);
  snapshot.Commit();
  return rows;
}

// Raises when the stored rows are no longer those the list was read as.
void CheckUnchanged(const TShowStockList& list, const TStoredRows& stored) {
  if (list.StoredDigest && *list.StoredDigest != stored.Digest) throw EWatchListChanged();
}

// The stored groups become groups: a group no longer listed is deleted, a listed one is
// updated in its named columns or inserted. Columns the program does not know keep their
// values.
void WriteGroups(const TWatchGroupList& groups, const TWatchGroupList& stored, TSQLiteDB& db) {
  std::map<int64_t, std::string> before;
  for (const auto& g : stored) before.emplace(g.Id, g.Name);
  std::set<int64_t> kept;
  for (const auto& g : groups) kept.insert(g.Id);
  for (const auto& [id, name] : before)
    if (kept.count(id) == 0) db.DoExecSQL("delete from Sys_Group where GroupID=:1", {id});
  // Renamed groups first step aside under a name no group can have (group names hold no
  // control characters), so that names passed between groups never meet twice.
  for (const auto& g : groups)
    if (auto it = before.find(g.Id); it != before.end() && it->second != g.Name)
      db.DoExecSQL("update Sys_Group set GroupName=char(1)||GroupID where GroupID=:1", {g.Id});
  for (size_t i = 0; i < groups.size(); ++i) {
    const std::vector<TDBValue> values{groups[i].Name, static_cast<int64_t>(i), groups[i].Id};
    if (before.count(groups[i].Id) != 0)
      db.DoExecSQL("update Sys_Group set GroupName=:1,OrderPos=:2 where GroupID=:3", values);
    else
      db.DoExecSQL("insert into Sys_Group(GroupName,OrderPos,GroupID) values(:1,:2,:3)", values);
  }
}

// The stored entries become the list's: a row whose entry is gone is deleted, a changed one
// is updated in the columns the list holds, a new one inserted; rows that stay as they are
// are not written, and columns the program does not know keep their values.
void WriteEntries(const TShowStockList& list, const TWatchGroupList& groups,
                  const TMemTable& stored, TSQLiteDB& db) {
  std::map<std::string, const TDBRow*, std::less<>> before;
  for (const TDBRow& row : stored.Rows()) before.emplace(row[0].AsString(), &row);
  std::set<std::string, std::less<>> listed;
  for (const auto& item : list.StockList) listed.insert(item->StockNum);
  for (const auto& [num, row] : before)
    if (listed.count(num) == 0) db.DoExecSQL("delete from Sys_StockList where StockNum=:1", {num});
  std::set<std::string, std::less<>> written;
  for (const auto& item : list.StockList) {
    const std::vector<TDBValue> values{item->StockName,
                                       AliasValue(*item),
                                       int64_t{item->bVisible ? 1 : 0},
                                       static_cast<int64_t>(item->OrderPos),
                                       StoredGroupOf(*item, groups),
                                       item->StockNum};
    auto it = before.find(item->StockNum);
    // An entry listed twice is inserted again, so that the table's key refuses it with the
    // database's own message, as a save always did.
    if (it == before.end() || !written.insert(item->StockNum).second) {
      db.DoExecSQL(
          "insert into Sys_StockList(StockName,StockCustomName,bVisible,OrderPos,GroupID,"
          "StockNum) values(:1,:2,:3,:4,:5,:6) ",
          values);
      continue;
    }
    const TDBRow& row = *it->second;
    bool same = true;
    for (size_t k = 0; k < 5 && same; ++k)
      same = row[k + 1].IsNull() == values[k].IsNull() &&
             row[k + 1].AsString() == values[k].AsString();
    if (!same)
      db.DoExecSQL(
          "update Sys_StockList set StockName=:1,StockCustomName=:2,bVisible=:3,OrderPos=:4,"
          "GroupID=:5 where StockNum=:6",
          values);
  }
  DeleteOrphanPriceAlerts(db);
  DeleteOrphanHoldings(db);
}

// The list's entries from stored rows.
void FillList(TShowStockList& list, const TStoredRows& rows) {
  list.StockList.clear();
  const TMemTable& t = *rows.Entries;
  for (const TDBRow& row : t.Rows()) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = row[0].AsString();
    item->StockName = row[1].AsString();
    item->StockCustomName = row[2].AsString();
    item->bVisible = row[3].AsInteger() == 1;
    item->OrderPos = static_cast<int32_t>(row[4].AsInteger());
    item->GroupId = row[5].IsNull() ? 0 : row[5].AsInteger();
    item->GroupId = StoredGroupOf(*item, rows.Groups);
    list.StockList.push_back(std::move(item));
  }
  if (list.StockList.empty()) {
    SetDefaultWatchList(list);
    for (auto& item : list.StockList) item->GroupId = rows.Groups.front().Id;
  }
  list.StoredDigest = rows.Digest;
}

// Checks, writes the groups when given, then the entries, and takes the stored digest; the
// caller's transaction holds the file's write lock throughout.
void WriteList(const TWatchGroupList* groups, TShowStockList& list, TSQLiteDB& db) {
  const TStoredRows stored = ReadStoredRows(db);
  CheckUnchanged(list, stored);
  // A store beyond the bound (made by an older build) may still lose groups, never gain one.
  if (groups != nullptr && groups->size() > static_cast<size_t>(kMaxWatchGroups) &&
      groups->size() > stored.Groups.size())
    throw std::runtime_error("分组最多 " + std::to_string(kMaxWatchGroups) + " 个");
  const TWatchGroupList& target = groups != nullptr ? *groups : stored.Groups;
  CheckVisibleCounts(list, target);
  if (groups != nullptr) WriteGroups(*groups, stored.Groups, db);
  WriteEntries(list, target, *stored.Entries, db);
  list.StoredDigest = ReadStoredRows(db).Digest;
}

}  // namespace

TWatchGroupList LoadGroupsFromDB(TSQLiteDB& db) {
  TWatchGroupList groups;
  if (HasGroupTable(db)) {
    std::unique_ptr<TMemTable> t =
        db.Open("select GroupID,GroupName from Sys_Group order by OrderPos,GroupID");
    for (const TDBRow& row : t->Rows()) groups.push_back({row[0].AsInteger(), row[1].AsString()});
  }
  if (groups.empty()) groups.push_back({1, kFirstGroupName});
  return groups;
}

void LoadFromDB(TShowStockList& list, TSQLiteDB& db) {
  list.StockList.clear();  // a failed read leaves the list empty
  list.StoredDigest.reset();
  FillList(list, ReadStoredRows(db));
}

void SetDefaultWatchList(TShowStockList& list) {
  list.StockList.clear();
  AddDefaultEntry(list, "sh000001", "上证指数");
  AddDefaultEntry(list, "sz399001", "深证成指");
}

void SaveToDB(TShowStockList& list, TSQLiteDB& db) {
  // One transaction from the read of the stored rows to the last write: a failure part-way
  // leaves the stored list as it was, and no other writer's change lands in between. The
  // alerts and holdings of entries no longer listed go with them.
  TDBTransaction tx(*db.FDConnection());
  WriteList(nullptr, list, db);
  tx.Commit();
}

void SaveToDB(const TWatchGroupList& groups, TShowStockList& list, TSQLiteDB& db) {
  if (groups.empty()) throw std::runtime_error("至少要有一个分组");
  std::set<std::string> names;
  for (const auto& g : groups)
    if (RTTrim(g.Name).empty() || !names.insert(g.Name).second)
      throw std::runtime_error("分组名不能为空或重复：“" + g.Name + "”");
  TDBTransaction tx(*db.FDConnection());
  WriteList(&groups, list, db);
  tx.Commit();
}
