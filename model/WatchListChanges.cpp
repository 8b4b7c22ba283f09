#include "model/WatchListChanges.h"

#include <map>
#include <utility>
#include <vector>

#include "rt/RTLog.h"

std::string TWatchListChanges::Text() const {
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

struct TWatchListSubscription::TListeners {
  uint64_t Next = 1;
  std::map<uint64_t, TWatchListNotices::TListener> Entries;
};

TWatchListSubscription::TWatchListSubscription(TWatchListSubscription&& other) noexcept
    : FListeners(std::move(other.FListeners)), FId(other.FId) {
  other.FId = 0;
}

TWatchListSubscription& TWatchListSubscription::operator=(TWatchListSubscription&& other) noexcept {
  if (this != &other) {
    Reset();
    FListeners = std::move(other.FListeners);
    FId = other.FId;
    other.FId = 0;
  }
  return *this;
}

TWatchListSubscription::~TWatchListSubscription() {
  Reset();
}

void TWatchListSubscription::Reset() {
  if (auto listeners = FListeners.lock()) listeners->Entries.erase(FId);
  FListeners.reset();
  FId = 0;
}

TWatchListNotices::TWatchListNotices()
    : FListeners(std::make_shared<TWatchListSubscription::TListeners>()) {}

TWatchListNotices::~TWatchListNotices() = default;

TWatchListSubscription TWatchListNotices::Subscribe(TListener listener) {
  const uint64_t id = FListeners->Next++;
  FListeners->Entries.emplace(id, std::move(listener));
  return TWatchListSubscription(FListeners, id);
}

void TWatchListNotices::Notify(TWatchListChanges changes) {
  if (changes.Empty()) return;
  // By number, looked up again before each call: a subscriber may end its own subscription or
  // another's.
  std::vector<uint64_t> ids;
  for (const auto& entry : FListeners->Entries) ids.push_back(entry.first);
  for (const uint64_t id : ids) {
    auto it = FListeners->Entries.find(id);
    if (it == FListeners->Entries.end()) continue;
    const TListener listener = it->second;
    try {
      listener(changes);
    } catch (...) {
      RTLogCaughtError("following a change of the watch list (" + changes.Text() + ")");
    }
  }
}
