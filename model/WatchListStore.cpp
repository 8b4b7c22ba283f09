#include "model/WatchListStore.h"

#include <utility>

#include "db/StockListTable.h"
#include "model/Global.h"
#include "model/WatchGroups.h"
#include "quotes/StockInfo.h"
#include "rt/RTLog.h"

template <class F>
auto TWatchListStore::Guarded(F change) {
  try {
    return change();
  } catch (const EWatchListChanged&) {
    // The list in memory is behind the store: read what the other writer stored, so that
    // the user makes the change again on the list as it now is.
    try {
      Reload();
    } catch (...) {
      RTLogCaughtError("reading the watch list changed by another program");
    }
    throw;
  }
}

void TWatchListStore::ReadFollowers() {
  FGlobal.PriceAlerts().Load(FGlobal.SQLiteDB());
  FGlobal.Holdings().Load(FGlobal.SQLiteDB());
}

void TWatchListStore::Save() {
  Guarded([this] { SaveToDB(FGlobal.ShowStockList(), FGlobal.SQLiteDB()); });
  ReadFollowers();
}

void TWatchListStore::SaveAndReread() {
  Save();
  LoadFromDB(FGlobal.ShowStockList(), FGlobal.SQLiteDB());
}

void TWatchListStore::Reload() {
  FGlobal.WatchGroups().Load(FGlobal.SQLiteDB(), FGlobal.ShowStockList());
  ReadFollowers();
}

void TWatchListStore::LoadGroupsIfNone() {
  TGlobal& g = FGlobal;
  if (!g.WatchGroups().Groups().empty()) return;
  TShowStockList loaded;
  g.WatchGroups().Load(g.SQLiteDB(), loaded);
  g.ShowStockList().ShownGroup = loaded.ShownGroup;
  if (g.ShowStockList().StockList.empty()) {
    g.ShowStockList().StockList = std::move(loaded.StockList);
    g.ShowStockList().StoredDigest = loaded.StoredDigest;
  }
}

std::string TWatchListStore::DeletionLoss(const std::string& stockNum, bool moneyHidden) {
  std::string loss;
  auto add = [&loss](const std::string& part) { loss += (loss.empty() ? "" : "、") + part; };
  if (const THolding* h = FGlobal.Holdings().Find(stockNum)) {
    std::string text = "持仓 " + (moneyHidden ? kMaskedMoney : FormatQuantity(h->Quantity)) + " 股";
    if (h->Cost) text += "，成本 " + (moneyHidden ? kMaskedMoney : Dec4Text(*h->Cost));
    add(text);
  }
  if (FGlobal.PriceAlerts().Find(stockNum) != nullptr) add("价格提醒");
  const TStockInfo* entry = FGlobal.ShowStockList().GetStockInfoItem(stockNum);
  if (entry != nullptr && !entry->StockCustomName.empty())
    add("别名“" + entry->StockCustomName + "”");
  return loss;
}

int64_t TWatchListStore::AddGroup(const std::string& name) {
  return Guarded(
      [&] { return FGlobal.WatchGroups().Add(FGlobal.SQLiteDB(), FGlobal.ShowStockList(), name); });
}

void TWatchListStore::RenameGroup(int64_t id, const std::string& name) {
  Guarded(
      [&] { FGlobal.WatchGroups().Rename(FGlobal.SQLiteDB(), FGlobal.ShowStockList(), id, name); });
}

void TWatchListStore::RemoveGroup(int64_t id) {
  Guarded([&] { FGlobal.WatchGroups().Remove(FGlobal.SQLiteDB(), FGlobal.ShowStockList(), id); });
  ReadFollowers();
}

void TWatchListStore::MoveEntry(const std::string& stockNum, int64_t groupId) {
  Guarded([&] {
    FGlobal.WatchGroups().MoveEntry(FGlobal.SQLiteDB(), FGlobal.ShowStockList(), stockNum, groupId);
  });
}

void TWatchListStore::SetPriceAlert(const TPriceAlert& alert) {
  FGlobal.PriceAlerts().Set(FGlobal.SQLiteDB(), alert);
}

void TWatchListStore::SetHolding(const std::string& stockNum,
                                 const std::optional<THolding>& holding) {
  FGlobal.Holdings().Set(FGlobal.SQLiteDB(), stockNum, holding);
}

void TWatchListStore::SetDayGainRules(const TDayGainRules& rules) {
  FGlobal.DayGainAlerts().Set(FGlobal.SQLiteDB(), rules);
}

std::string TWatchListStore::Export() {
  return ExportWatchList(FGlobal.SQLiteDB());
}

TImportReport TWatchListStore::Import(const TWatchListFile& file, int64_t shownGroup) {
  TImportReport report = ImportWatchList(FGlobal.SQLiteDB(), file, shownGroup);
  Reload();
  return report;
}

std::vector<std::string> TWatchListStore::ImportReplacements(const TWatchListFile& file) {
  return ::ImportReplacements(FGlobal.SQLiteDB(), file);
}
