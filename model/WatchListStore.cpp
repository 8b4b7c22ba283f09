/*
 * Puts each change to the watch list through the same steps: note the state before, let the model
 * store the change, compare with the state after, and notify the subscribers of the difference.
 * The list, groups, alerts, holdings and notices are all held by the shared TGlobal, so a store
 * object keeps nothing itself. Finish does the comparing and notifying, and has to compare before
 * the alerts and holdings are read again. Guarded wraps the saves and group changes that can be
 * refused with EWatchListChanged. Alerts, holdings and gain rules skip the comparison and announce
 * a fixed kind.
 */
#include "model/WatchListStore.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "db/StockListTable.h"
#include "model/Global.h"
#include "model/WatchGroups.h"
#include "quotes/StockInfo.h"
#include "rt/RTLog.h"

// What the window and the dialog show of the list and what follows it, to tell what a change
// touched.
struct TWatchListState {
  struct TEntry {
    std::string StockNum;
    std::string Alias;
    bool Visible = false;
    int32_t OrderPos = 0;
    int64_t GroupId = 0;  // an entry not yet placed: the first group, where it is stored
  };
  std::vector<TEntry> Entries;   // in list order
  std::set<std::string> Shown;   // the codes the window shows
  std::set<std::string> Quoted;  // the codes whose entries hold a quote
  int64_t ShownGroup = 0;
  TWatchGroupList Groups;
};

namespace {

TWatchListState StateOf(const TShowStockList& list, const TWatchGroupList& groups) {
  TWatchListState state;
  state.ShownGroup = list.ShownGroup;
  state.Groups = groups;
  for (const auto& item : list.StockList) {
    int64_t group = item->GroupId;
    // With groups {1, 2}, an entry in group 0 or in an unknown group 7 counts as being in group 1.
    // Otherwise a new entry, 0 in memory and 1 once stored, would look moved. With no groups
    // loaded the id stays as it is, since there is no front() to take.
    if (!groups.empty() &&
        (group == 0 || std::none_of(groups.begin(), groups.end(),
                                    [group](const auto& g) { return g.Id == group; })))
      group = groups.front().Id;
    state.Entries.push_back(
        {item->StockNum, item->StockCustomName, item->bVisible, item->OrderPos, group});
    if (list.Shows(*item)) state.Shown.insert(item->StockNum);
    if (item->GetResult) state.Quoted.insert(item->StockNum);
  }
  return state;
}

// The list takes the stored order and positions, its entries kept with their quotes. Called
// after a save, when the stored rows are the list's own.
void TakeStoredOrder(TShowStockList& list, TSQLiteDB& db) {
  TShowStockList read;
  // Loaded before anything is moved out of the list: if this throws, the list still holds its
  // entries, and SaveAndReread can compare and announce them.
  LoadFromDB(read, db);
  std::map<std::string, std::unique_ptr<TStockInfo>> held;
  for (auto& item : list.StockList) held.emplace(item->StockNum, std::move(item));
  for (auto& item : read.StockList) {
    auto it = held.find(item->StockNum);
    // A row with no entry in memory stays as read. A held entry with no row is dropped with the
    // map.
    if (it == held.end()) continue;
    it->second->OrderPos = item->OrderPos;
    it->second->GroupId = item->GroupId;
    item = std::move(it->second);
  }
  list.StockList = std::move(read.StockList);
  // The digest belongs to the rows just read, so it is taken together with them.
  list.StoredDigest = read.StoredDigest;
}

}  // namespace

// Returns whatever the change returns, so AddGroup gets its id and the void changes share the same
// path. Other exceptions pass through without a reload.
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
      // A failed reload is only logged, so that the caller still receives the EWatchListChanged
      // rethrown below.
      RTLogCaughtError("reading the watch list changed by another program");
    }
    throw;
  }
}

TWatchListSubscription TWatchListStore::Subscribe(TWatchListNotices::TListener listener) {
  return FGlobal.WatchListNotices().Subscribe(std::move(listener));
}

TWatchListState TWatchListStore::StateNow() {
  return StateOf(FGlobal.ShowStockList(), FGlobal.WatchGroups().Groups());
}

TWatchListState TWatchListStore::StoredState() {
  TShowStockList stored;
  LoadFromDB(stored, FGlobal.SQLiteDB());
  // Set before StateOf copies it; otherwise the comparison would report a change of the shown
  // group.
  stored.ShownGroup = FGlobal.ShowStockList().ShownGroup;
  TWatchListState state = StateOf(stored, FGlobal.WatchGroups().Groups());
  // ChangesSince looks for lost quotes only among the codes quoted before, so an empty set here
  // would hide a quote lost during the save.
  state.Quoted = StateNow().Quoted;  // the quotes are in memory only
  return state;
}

TWatchListChanges TWatchListStore::ChangesSince(const TWatchListState& before) {
  using C = TWatchListChange;
  const TWatchListState now = StateNow();
  TWatchListChanges changes;
  if (now.Groups != before.Groups) changes |= C::Groups;
  if (now.ShownGroup != before.ShownGroup) changes |= C::ShownGroup;
  // A shown entry that lost its quote was read anew: its quote is fetched again.
  bool quoteLost = false;
  for (const std::string& code : before.Quoted)
    quoteLost = quoteLost || (now.Shown.count(code) != 0 && now.Quoted.count(code) == 0);
  // These are sets, so reordering the entries does not count here; it is reported as Entries
  // below.
  if (now.Shown != before.Shown || quoteLost) changes |= C::ShownCodes;

  std::map<std::string, std::string> aliases;
  for (const auto& e : before.Entries) aliases.emplace(e.StockNum, e.Alias);
  // Starts with every code from before and loses those still present, which leaves the deleted
  // ones.
  std::set<std::string> gone;
  for (const auto& e : before.Entries) gone.insert(e.StockNum);
  for (const auto& e : now.Entries) {
    gone.erase(e.StockNum);
    auto it = aliases.find(e.StockNum);
    if (it != aliases.end() && it->second != e.Alias) changes |= C::Aliases;
  }
  // Leaves the alias out, so a changed alias alone sets Aliases and not Entries. The vectors
  // compare in list order, so two entries that swap places count as a change.
  auto placed = [](const std::vector<TWatchListState::TEntry>& entries) {
    std::vector<std::tuple<std::string, bool, int32_t, int64_t>> out;
    out.reserve(entries.size());
    for (const auto& e : entries) out.emplace_back(e.StockNum, e.Visible, e.OrderPos, e.GroupId);
    return out;
  };
  if (placed(now.Entries) != placed(before.Entries)) changes |= C::Entries;

  // The followers of the entries gone, as still held: the store has dropped them.
  for (const std::string& code : gone) {
    try {
      if (FGlobal.PriceAlerts().Find(code) != nullptr) changes |= C::Alerts;
      if (FGlobal.Holdings().Find(code) != nullptr) changes |= C::Holdings;
    } catch (...) {
      RTLogCaughtError("reading what followed a deleted entry");
      // When the lookup fails, both kinds are announced: a needless refresh rather than a missed
      // one.
      changes |= C::Alerts | C::Holdings;
    }
  }
  return changes;
}

void TWatchListStore::Finish(const TWatchListState& before, bool readFollowers) {
  // Must come before ReadFollowers: the alert or holding of a deleted entry can be found only
  // while the old data is in memory.
  const TWatchListChanges changes = ChangesSince(before);
  if (readFollowers) {
    try {
      ReadFollowers();
    } catch (...) {
      FGlobal.WatchListNotices().Notify(changes);  // the list itself is stored
      throw;
    }
  }
  FGlobal.WatchListNotices().Notify(changes);
}

void TWatchListStore::ReadFollowers() {
  FGlobal.PriceAlerts().Load(FGlobal.SQLiteDB());
  FGlobal.Holdings().Load(FGlobal.SQLiteDB());
}

void TWatchListStore::Save() {
  // Taken from the database, because the caller has already edited the list in memory and StateNow
  // would include those edits. It must precede SaveToDB, which replaces the stored rows.
  const TWatchListState before = StoredState();
  Guarded([this] { SaveToDB(FGlobal.ShowStockList(), FGlobal.SQLiteDB()); });
  Finish(before, true);
}

void TWatchListStore::SaveAndReread() {
  const TWatchListState before = StoredState();
  Guarded([this] { SaveToDB(FGlobal.ShowStockList(), FGlobal.SQLiteDB()); });
  try {
    TakeStoredOrder(FGlobal.ShowStockList(), FGlobal.SQLiteDB());
  } catch (...) {
    Finish(before, true);  // stored in the list's order all the same
    throw;
  }
  Finish(before, true);
}

void TWatchListStore::Reload() {
  FGlobal.WatchGroups().Load(FGlobal.SQLiteDB(), FGlobal.ShowStockList());
  ReadFollowers();
  // Announces everything without comparing, so a caller that gets EWatchListChanged from Guarded
  // needs no Finish.
  FGlobal.WatchListNotices().Notify(TWatchListChanges::All());
}

void TWatchListStore::LoadGroupsIfNone() {
  TGlobal& g = FGlobal;
  if (!g.WatchGroups().Groups().empty()) return;
  // Loaded into a separate list so that entries already in memory are not overwritten. They keep
  // their own digest too; only the shown group is taken over.
  TShowStockList loaded;
  g.WatchGroups().Load(g.SQLiteDB(), loaded);
  g.ShowStockList().ShownGroup = loaded.ShownGroup;
  if (g.ShowStockList().StockList.empty()) {
    g.ShowStockList().StockList = std::move(loaded.StockList);
    g.ShowStockList().StoredDigest = loaded.StoredDigest;
  }
}

// Builds the text from the data in memory. A holding of 500 at 520.2 with an alert and the alias
// 茅台 gives "持仓 500 股，成本 520.2、价格提醒、别名“茅台”".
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
  // Memory serves as the starting point here, since the change is made inside this call and not by
  // the caller beforehand.
  const TWatchListState before = StateNow();
  const int64_t id = Guarded(
      [&] { return FGlobal.WatchGroups().Add(FGlobal.SQLiteDB(), FGlobal.ShowStockList(), name); });
  Finish(before, false);
  return id;
}

void TWatchListStore::RenameGroup(int64_t id, const std::string& name) {
  const TWatchListState before = StateNow();
  Guarded(
      [&] { FGlobal.WatchGroups().Rename(FGlobal.SQLiteDB(), FGlobal.ShowStockList(), id, name); });
  Finish(before, false);
}

void TWatchListStore::RemoveGroup(int64_t id) {
  const TWatchListState before = StateNow();
  try {
    Guarded([&] { FGlobal.WatchGroups().Remove(FGlobal.SQLiteDB(), FGlobal.ShowStockList(), id); });
  } catch (const EWatchListChanged&) {
    throw;  // read again and announced
  } catch (...) {
    // A refused save leaves the list as read again from the store: what that changed (the
    // quotes are gone) is announced.
    FGlobal.WatchListNotices().Notify(ChangesSince(before));
    throw;
  }
  // The followers are read again because the group's entries took their alerts and holdings with
  // them.
  Finish(before, true);
}

void TWatchListStore::MoveEntry(const std::string& stockNum, int64_t groupId) {
  const TWatchListState before = StateNow();
  Guarded([&] {
    FGlobal.WatchGroups().MoveEntry(FGlobal.SQLiteDB(), FGlobal.ShowStockList(), stockNum, groupId);
  });
  // No entry is deleted by a move, so the alerts and holdings need no reading.
  Finish(before, false);
}

void TWatchListStore::ShowGroup(int64_t groupId) {
  const TWatchListState before = StateNow();
  FGlobal.WatchGroups().Show(FGlobal.SQLiteDB(), FGlobal.ShowStockList(), groupId);
  Finish(before, false);
}

void TWatchListStore::SetPriceAlert(const TPriceAlert& alert) {
  FGlobal.PriceAlerts().Set(FGlobal.SQLiteDB(), alert);
  // TWatchListState holds no alerts, so the kind is named directly, even if the new alert equals
  // the old one. If Set throws, nothing is announced.
  FGlobal.WatchListNotices().Notify(TWatchListChange::Alerts);
}

void TWatchListStore::SetHolding(const std::string& stockNum,
                                 const std::optional<THolding>& holding) {
  FGlobal.Holdings().Set(FGlobal.SQLiteDB(), stockNum, holding);
  FGlobal.WatchListNotices().Notify(TWatchListChange::Holdings);
}

void TWatchListStore::SetDayGainRules(const TDayGainRules& rules) {
  FGlobal.DayGainAlerts().Set(FGlobal.SQLiteDB(), rules);
  // The gain rules are announced under the same kind as the price alerts.
  FGlobal.WatchListNotices().Notify(TWatchListChange::Alerts);
}

std::string TWatchListStore::Export() {
  // Reads the database and not the list in memory, so edits not yet saved are left out.
  return ExportWatchList(FGlobal.SQLiteDB());
}

TImportReport TWatchListStore::Import(const TWatchListFile& file, int64_t shownGroup) {
  TImportReport report = ImportWatchList(FGlobal.SQLiteDB(), file, shownGroup);
  // The import writes to the database past the list in memory, which must then catch up. The rows
  // are already committed at this point; a refused import throws earlier and leaves memory alone.
  Reload();
  return report;
}

std::vector<std::string> TWatchListStore::ImportReplacements(const TWatchListFile& file) {
  // The leading :: is needed: without it the name would find this member, which hides the free
  // function.
  return ::ImportReplacements(FGlobal.SQLiteDB(), file);
}
