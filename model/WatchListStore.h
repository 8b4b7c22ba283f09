// The changes the dialogs make to the watch list and to what follows its entries (groups,
// price alerts, holdings, the day's-gain alerts), each stored at once through the model that
// owns it. The dialogs change the watch list only through here, as they change the settings
// only through TAppSettings: neither reaches the database itself. Errors of the store
// propagate; what a change leaves in memory on an error is what its model says. A change
// refused because another program changed the stored list since it was read
// (EWatchListChanged) reads the list again before the error goes on.
//
// Every change that went through is announced to the subscribers with what it touched
// (app/WatchListChanges.h): the quote window and the settings dialog follow the list through
// these notices, nobody asks them to redraw. A refused change announces nothing, unless the
// list was read again meanwhile.
//
//   TWatchListStore store(global);
//   auto sub = store.Subscribe([&](TWatchListChanges c) { Show(c); });
//   store.Save();                    // an entry was deleted: its alert and holding go too
//   int64_t id = store.AddGroup("港股");
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/DayGainAlerts.h"
#include "model/Holdings.h"
#include "model/PriceAlerts.h"
#include "model/WatchListChanges.h"
#include "model/WatchListTransfer.h"

class TGlobal;
// What the window and the dialog show of the list (WatchListStore.cpp).
struct TWatchListState;

class TWatchListStore {
 public:
  explicit TWatchListStore(TGlobal& global) : FGlobal(global) {}

  // The notices of every change made through a store of this context, until the subscription
  // ends.
  [[nodiscard]] TWatchListSubscription Subscribe(TWatchListNotices::TListener listener);

  // Stores every entry as it stands in the list (names, aliases, ticks, order); the store
  // drops the price alerts and holdings of entries no longer in it, which are read again.
  // What differs from the stored list is announced (names a fetch brought are not a change).
  void Save();
  // The same, then the list takes the stored order (the entries' positions as stored); the
  // entries keep their quotes.
  void SaveAndReread();
  // Reads the list with its groups, the price alerts and the holdings from the store again;
  // announces every kind, the entries without their quotes.
  void Reload();
  // Loads the groups when none are loaded yet (a dialog opened without the window), and the
  // entries too when the list holds none.
  void LoadGroupsIfNone();

  // What deleting the entry would take with it, for the question asked first: its holding
  // ("持仓 500 股，成本 520.2", the figures masked while money is hidden), its price alert and
  // its alias, joined by "、"; empty when it has none of them.
  std::string DeletionLoss(const std::string& stockNum, bool moneyHidden);

  int64_t AddGroup(const std::string& name);
  void RenameGroup(int64_t id, const std::string& name);
  // Deletes the group with its entries, and their price alerts and holdings.
  void RemoveGroup(int64_t id);
  void MoveEntry(const std::string& stockNum, int64_t groupId);
  // The window shows the group (remembered for the next start).
  void ShowGroup(int64_t groupId);

  void SetPriceAlert(const TPriceAlert& alert);
  void SetHolding(const std::string& stockNum, const std::optional<THolding>& holding);
  void SetDayGainRules(const TDayGainRules& rules);

  // The watch list file of every group, and its import (all or nothing; plain codes go into
  // shownGroup), after which the list is read again.
  std::string Export();
  TImportReport Import(const TWatchListFile& file, int64_t shownGroup);
  // What that import would replace (ImportReplacements), asked about first.
  std::vector<std::string> ImportReplacements(const TWatchListFile& file);

 private:
  // The list as it stands in memory, and as stored (with the shown group of memory).
  TWatchListState StateNow();
  TWatchListState StoredState();
  // What changed from before to now, and of the entries gone whether they had an alert or a
  // holding.
  TWatchListChanges ChangesSince(const TWatchListState& before);
  // Announces what changed since before, after reading the alerts and holdings again when
  // readFollowers (also when that fails).
  void Finish(const TWatchListState& before, bool readFollowers);
  // Reads the price alerts and the holdings again (the store drops those of a deleted entry).
  void ReadFollowers();
  // Runs a change of the list; on EWatchListChanged reads the list again, then raises it.
  template <class F>
  auto Guarded(F change);

  TGlobal& FGlobal;
};
