/*
 * Puts a set of watch-list changes into words and passes such sets on to the subscribers; the
 * words serve to say in the log which change a failing subscriber was following.
 */
#include "model/WatchListChanges.h"

#include <map>
#include <utility>
#include <vector>

#include "rt/RTLog.h"

std::string TWatchListChanges::Text() const {
  // The rows set the order of the names. A kind without a row is left out, and a set of that kind
  // alone would read "none".
  static constexpr std::pair<TWatchListChange, const char*> kNames[] = {
      {TWatchListChange::Entries, "Entries"},       {TWatchListChange::Aliases, "Aliases"},
      {TWatchListChange::Alerts, "Alerts"},         {TWatchListChange::Holdings, "Holdings"},
      {TWatchListChange::Groups, "Groups"},         {TWatchListChange::ShownGroup, "ShownGroup"},
      {TWatchListChange::ShownCodes, "ShownCodes"},
  };
  std::string text;
  for (const auto& [change, name] : kNames)
    if (Has(change)) text += (text.empty() ? "" : "|") + std::string(name);
  return text.empty() ? "none" : text;
}

TWatchListNotices::TWatchListNotices() = default;

TWatchListNotices::~TWatchListNotices() = default;

TWatchListSubscription TWatchListNotices::Subscribe(TListener listener) {
  return FListeners.Add(std::move(listener));
}

void TWatchListNotices::Notify(TWatchListChanges changes) {
  if (changes.Empty()) return;
  FListeners.ForEach([&changes](const TListener& listener) {
    // Caught inside the callback, so the exception does not break off ForEach.
    try {
      listener(changes);
    } catch (...) {
      RTLogCaughtError("following a change of the watch list (" + changes.Text() + ")");
    }
  });
}
