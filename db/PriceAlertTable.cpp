#include "db/PriceAlertTable.h"

#include "db/SQLiteDB.h"
#include "rt/RTDate.h"

namespace {

TDBValue OptionalValue(const std::optional<double>& v) {
  return v ? TDBValue(*v) : TDBValue(nullptr);
}

std::optional<double> ReadOptional(const TDBValue& v) {
  if (v.IsNull()) return std::nullopt;
  return v.AsFloat();
}

}  // namespace

std::optional<double>& TPriceAlert::Threshold(TAlertKind kind) {
  switch (kind) {
    case TAlertKind::Upper:
      return Upper;
    case TAlertKind::Lower:
      return Lower;
    case TAlertKind::Change:
      break;
  }
  return ChangePct;
}

const std::optional<double>& TPriceAlert::Threshold(TAlertKind kind) const {
  return const_cast<TPriceAlert*>(this)->Threshold(kind);
}

void DeleteOrphanPriceAlerts(TSQLiteDB& db) {
  db.DoExecSQL(
      "delete from Sys_PriceAlert where StockNum not in (select StockNum from Sys_StockList)");
}

std::vector<TPriceAlert> LoadPriceAlerts(TSQLiteDB& db) {
  // Read only: the file may be read-only, and saving the list deletes what is left behind.
  const bool listStored = db.SqlResult("select count(*) from Sys_StockList", 0).AsInteger() > 0;
  std::unique_ptr<TMemTable> t = db.Open(
      std::string("select StockNum,UpperPrice,LowerPrice,ChangePercent,UpperFiredOn,LowerFiredOn,"
                  "ChangeFiredOn from Sys_PriceAlert ") +
      (listStored ? "where StockNum in (select StockNum from Sys_StockList) " : "") +
      "order by StockNum");
  std::vector<TPriceAlert> alerts;
  for (const TDBRow& row : t->Rows()) {
    TPriceAlert a;
    a.StockNum = row[0].AsString();
    a.Upper = ReadOptional(row[1]);
    a.Lower = ReadOptional(row[2]);
    a.ChangePct = ReadOptional(row[3]);
    for (int k = 0; k < kAlertKindCount; ++k) a.FiredOn[k] = row[4 + k].AsString();
    if (!a.IsEmpty()) alerts.push_back(std::move(a));
  }
  return alerts;
}

void SavePriceAlert(TSQLiteDB& db, const TPriceAlert& alert) {
  if (alert.IsEmpty()) {
    db.DoExecSQL("delete from Sys_PriceAlert where StockNum=:1", {alert.StockNum});
    return;
  }
  const std::vector<TDBValue> values{OptionalValue(alert.Upper),
                                     OptionalValue(alert.Lower),
                                     OptionalValue(alert.ChangePct),
                                     alert.FiredOn[0],
                                     alert.FiredOn[1],
                                     alert.FiredOn[2],
                                     TRTDate::GetCurDateTime(),
                                     alert.StockNum};
  // An update of the columns named, not a delete and insert: columns of a later schema keep
  // their values.
  TDBTransaction tx(*db.FDConnection());
  if (db.DoExecSQL("update Sys_PriceAlert set UpperPrice=:1,LowerPrice=:2,ChangePercent=:3,"
                   "UpperFiredOn=:4,LowerFiredOn=:5,ChangeFiredOn=:6,Lastmodified=:7 where "
                   "StockNum=:8",
                   values) == 0)
    db.DoExecSQL(
        "insert into Sys_PriceAlert(UpperPrice,LowerPrice,ChangePercent,UpperFiredOn,"
        "LowerFiredOn,ChangeFiredOn,Lastmodified,StockNum) values(:1,:2,:3,:4,:5,:6,:7,:8)",
        values);
  tx.Commit();
}
