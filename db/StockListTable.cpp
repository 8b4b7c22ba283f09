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

void WriteEntries(const TShowStockList& list, const TWatchGroupList& groups, TSQLiteDB& db) {
  CheckVisibleCounts(list, groups);
  db.DoExecSQL("delete from Sys_StockList");
  for (const auto& item : list.StockList)
    db.DoExecSQL(
        "insert into Sys_StockList(StockNum,StockName,StockCustomName,bVisible,OrderPos,GroupID) "
        "values(:1,:2,:3,:4,:5,:6) ",
        {item->StockNum, item->StockName, AliasValue(*item), item->bVisible ? 1 : 0,
         static_cast<int64_t>(item->OrderPos), StoredGroupOf(*item, groups)});
  DeleteOrphanPriceAlerts(db);
  DeleteOrphanHoldings(db);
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
  list.StockList.clear();
  const TWatchGroupList groups = LoadGroupsFromDB(db);
  const bool grouped = HasGroupTable(db);
  std::unique_ptr<TMemTable> t = db.Open(
      grouped ? "select s.StockNum,s.StockName,s.StockCustomName,s.bVisible,s.OrderPos,s.GroupID "
                "from Sys_StockList s left join Sys_Group g on g.GroupID=s.GroupID "
                "order by g.OrderPos,g.GroupID,s.OrderPos"
              : "select StockNum,StockName,StockCustomName,bVisible,OrderPos,0 as GroupID "
                "from Sys_StockList order by OrderPos");
  const size_t fNum = t->FieldByName("StockNum").Index();
  const size_t fName = t->FieldByName("StockName").Index();
  const size_t fAlias = t->FieldByName("StockCustomName").Index();
  const size_t fVisible = t->FieldByName("bVisible").Index();
  const size_t fPos = t->FieldByName("OrderPos").Index();
  const size_t fGroup = t->FieldByName("GroupID").Index();
  for (const TDBRow& row : t->Rows()) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = row[fNum].AsString();
    item->StockName = row[fName].AsString();
    item->StockCustomName = row[fAlias].AsString();
    item->bVisible = row[fVisible].AsInteger() == 1;
    item->OrderPos = static_cast<int32_t>(row[fPos].AsInteger());
    item->GroupId = row[fGroup].IsNull() ? 0 : row[fGroup].AsInteger();
    item->GroupId = StoredGroupOf(*item, groups);
    list.StockList.push_back(std::move(item));
  }
  if (list.StockList.empty()) {
    SetDefaultWatchList(list);
    for (auto& item : list.StockList) item->GroupId = groups.front().Id;
  }
}

void SetDefaultWatchList(TShowStockList& list) {
  list.StockList.clear();
  AddDefaultEntry(list, "sh000001", "上证指数");
  AddDefaultEntry(list, "sz399001", "深证成指");
}

void SaveToDB(const TShowStockList& list, TSQLiteDB& db) {
  const TWatchGroupList groups = LoadGroupsFromDB(db);
  // The delete and every insert form one transaction: a failure part-way leaves the stored
  // list as it was. The alerts of entries no longer listed go with them.
  TDBTransaction tx(*db.FDConnection());
  WriteEntries(list, groups, db);
  tx.Commit();
}

void SaveToDB(const TWatchGroupList& groups, const TShowStockList& list, TSQLiteDB& db) {
  if (groups.empty()) throw std::runtime_error("至少要有一个分组");
  std::set<std::string> names;
  for (const auto& g : groups)
    if (RTTrim(g.Name).empty() || !names.insert(g.Name).second)
      throw std::runtime_error("分组名不能为空或重复：“" + g.Name + "”");
  TDBTransaction tx(*db.FDConnection());
  // Entries first out of the way of the groups they reference.
  db.DoExecSQL("delete from Sys_StockList");
  db.DoExecSQL("delete from Sys_Group");
  for (size_t i = 0; i < groups.size(); ++i)
    db.DoExecSQL("insert into Sys_Group(GroupID,GroupName,OrderPos) values(:1,:2,:3)",
                 {groups[i].Id, groups[i].Name, static_cast<int64_t>(i)});
  WriteEntries(list, groups, db);
  tx.Commit();
}
