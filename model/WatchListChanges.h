// What a change of the watch list touched, as the watch-list store (app/WatchListStore.h) tells
// whoever follows the list: the quote window draws again from memory and fetches only when
// the codes it shows are others; the settings dialog lists the entries again. The store sends
// one notice per change that went through (a refused one sends none), after the change is in
// memory and stored.
//
//   auto sub = TWatchListStore(global).Subscribe([&](TWatchListChanges c) {
//     if (c.Has(TWatchListChange::ShownCodes)) Fetch(); else Redraw();
//   });
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "rt/Subscription.h"

enum class TWatchListChange : uint8_t {
  Entries = 1 << 0,     // entries added, deleted, ticked, reordered or moved into another group
  Aliases = 1 << 1,     // an entry's alias
  Alerts = 1 << 2,      // price alerts, or the alerts on the day's total gain
  Holdings = 1 << 3,    // holdings
  Groups = 1 << 4,      // groups added, renamed or deleted
  ShownGroup = 1 << 5,  // the window shows another group
  // The window shows other codes than before (entries came or went, the shown group or a
  // tick changed), or the entries were read anew from the store without their quotes: their
  // quotes are to be fetched. The last kind (TWatchListChanges::All counts on it).
  ShownCodes = 1 << 6,
};

// A set of TWatchListChange.
class TWatchListChanges {
 public:
  constexpr TWatchListChanges() = default;
  // One kind is a set of one.
  constexpr TWatchListChanges(TWatchListChange change) : FBits(static_cast<uint8_t>(change)) {}
  // Every kind: what reading the whole list again may have changed.
  static constexpr TWatchListChanges All() {
    TWatchListChanges all;
    all.FBits =
        static_cast<uint8_t>((static_cast<unsigned>(TWatchListChange::ShownCodes) << 1) - 1);
    return all;
  }
  constexpr bool Has(TWatchListChange change) const {
    return (FBits & static_cast<uint8_t>(change)) != 0;
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TWatchListChanges& operator|=(TWatchListChanges other) {
    FBits |= other.FBits;
    return *this;
  }
  friend constexpr TWatchListChanges operator|(TWatchListChanges a, TWatchListChanges b) {
    return a |= b;
  }
  friend constexpr bool operator==(TWatchListChanges, TWatchListChanges) = default;
  // The kinds by name in their order, joined by "|" ("Entries|ShownCodes"); "none" when empty.
  std::string Text() const;

 private:
  uint8_t FBits = 0;
};

constexpr TWatchListChanges operator|(TWatchListChange a, TWatchListChange b) {
  return TWatchListChanges(a) | b;
}

// A subscription to the notices: the callback runs until this object is destroyed or reset
// (also when the notices are gone first).
using TWatchListSubscription = TSubscription;

// The subscribers of one watch list (the context holds it beside the list).
class TWatchListNotices {
 public:
  using TListener = std::function<void(TWatchListChanges)>;
  TWatchListNotices();
  ~TWatchListNotices();
  TWatchListNotices(const TWatchListNotices&) = delete;
  TWatchListNotices& operator=(const TWatchListNotices&) = delete;

  [[nodiscard]] TWatchListSubscription Subscribe(TListener listener);
  // Tells every subscriber, in the order they subscribed; nothing for an empty set. A
  // subscriber's error is logged and the others are told all the same: the change itself
  // went through.
  void Notify(TWatchListChanges changes);

 private:
  TListenerTable<TListener> FListeners;
};
