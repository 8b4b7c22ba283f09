#include "db/HoldingTable.h"

#include "db/SQLiteDB.h"
#include "rt/RTDate.h"

void DeleteOrphanHoldings(TSQLiteDB& db) {
  db.DoExecSQL(
      "delete from Sys_Holding where StockNum not in (select StockNum from Sys_StockList)");
}

namespace {

bool HasHoldingTable(TSQLiteDB& db) {
  return db.SqlResult(
               "select count(*) from sqlite_master where type='table' and name='Sys_Holding'", 0)
             .AsInteger() > 0;
}

std::vector<THoldingRow> HoldingRows(TSQLiteDB& db, bool listedOnly) {
  if (!HasHoldingTable(db)) return {};
  std::unique_ptr<TMemTable> t =
      db.Open(std::string("select StockNum,Quantity,Cost from Sys_Holding ") +
              (listedOnly ? "where StockNum in (select StockNum from Sys_StockList) " : "") +
              "order by StockNum");
  std::vector<THoldingRow> rows;
  for (const TDBRow& row : t->Rows())
    rows.push_back({row[0].AsString(), row[1].AsString(), row[2].AsString()});
  return rows;
}

}  // namespace

std::vector<THoldingRow> LoadHoldingRows(TSQLiteDB& db) {
  // Read only: the file may be read-only, and saving the list deletes what is left behind.
  return HoldingRows(db, db.SqlResult("select count(*) from Sys_StockList", 0).AsInteger() > 0);
}

std::vector<THoldingRow> ReadHoldingRows(TSQLiteDB& db) {
  return HoldingRows(db, false);
}

void SaveHoldingRow(TSQLiteDB& db, const THoldingRow& row) {
  const std::vector<TDBValue> values{row.Quantity,
                                     row.Cost.empty() ? TDBValue(nullptr) : TDBValue(row.Cost),
                                     TRTDate::GetCurDateTime(), row.StockNum};
  // An update of the columns named, not a delete and insert: columns of a later schema keep
  // their values.
  TDBTransaction tx(*db.FDConnection());
  if (db.DoExecSQL("update Sys_Holding set Quantity=:1,Cost=:2,Lastmodified=:3 where StockNum=:4",
                   values) == 0)
    db.DoExecSQL("insert into Sys_Holding(Quantity,Cost,Lastmodified,StockNum) values(:1,:2,:3,:4)",
                 values);
  tx.Commit();
}

void DeleteHoldingRow(TSQLiteDB& db, const std::string& stockNum) {
  db.DoExecSQL("delete from Sys_Holding where StockNum=:1", {stockNum});
}
