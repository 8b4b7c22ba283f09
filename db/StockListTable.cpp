#include "db/StockListTable.h"

#include <memory>
#include <stdexcept>

#include "db/HoldingTable.h"
#include "db/PriceAlertTable.h"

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

}  // namespace

void LoadFromDB(TShowStockList& list, TSQLiteDB& db) {
  list.StockList.clear();
  std::unique_ptr<TMemTable> t = db.Open(
      "select StockNum,StockName,StockCustomName,bVisible,OrderPos from Sys_StockList "
      "order by OrderPos");
  const size_t fNum = t->FieldByName("StockNum").Index();
  const size_t fName = t->FieldByName("StockName").Index();
  const size_t fAlias = t->FieldByName("StockCustomName").Index();
  const size_t fVisible = t->FieldByName("bVisible").Index();
  const size_t fPos = t->FieldByName("OrderPos").Index();
  for (const TDBRow& row : t->Rows()) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = row[fNum].AsString();
    item->StockName = row[fName].AsString();
    item->StockCustomName = row[fAlias].AsString();
    item->bVisible = row[fVisible].AsInteger() == 1;
    item->OrderPos = static_cast<int32_t>(row[fPos].AsInteger());
    list.StockList.push_back(std::move(item));
  }
  if (list.StockList.empty()) SetDefaultWatchList(list);
}

void SetDefaultWatchList(TShowStockList& list) {
  list.StockList.clear();
  AddDefaultEntry(list, "sh000001", "上证指数");
  AddDefaultEntry(list, "sz399001", "深证成指");
}

void SaveToDB(const TShowStockList& list, TSQLiteDB& db) {
  int visible = 0;
  for (const auto& item : list.StockList)
    if (item->bVisible) ++visible;
  if (visible > MaxShowStockCount)
    throw std::runtime_error("需显示股票数量不能超过【" + std::to_string(MaxShowStockCount) +
                             "】个");
  // The delete and every insert form one transaction: a failure part-way leaves the stored
  // list as it was. The alerts of entries no longer listed go with them.
  TDBTransaction tx(*db.FDConnection());
  db.DoExecSQL("delete from Sys_StockList");
  for (const auto& item : list.StockList)
    db.DoExecSQL(
        "insert into Sys_StockList(StockNum,StockName,StockCustomName,bVisible,OrderPos) "
        "values(:1,:2,:3,:4,:5) ",
        {item->StockNum, item->StockName, AliasValue(*item), item->bVisible ? 1 : 0,
         static_cast<int64_t>(item->OrderPos)});
  DeleteOrphanPriceAlerts(db);
  DeleteOrphanHoldings(db);
  tx.Commit();
}
