// A table of listeners and the subscriptions into it: an entry stays in its table until its
// subscription is destroyed or reset (also when the table is gone first). The settings service
// and the watch list's notices keep their subscribers this way.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace rt_detail {
// What a subscription needs of its table: to take its entry out.
struct TSubscriberTable {
  virtual ~TSubscriberTable() = default;
  virtual void Erase(uint64_t id) = 0;
};
}  // namespace rt_detail

class TSubscription {
 public:
  TSubscription() = default;
  TSubscription(TSubscription&& other) noexcept
      : FTable(std::move(other.FTable)), FId(std::exchange(other.FId, 0)) {}
  TSubscription& operator=(TSubscription&& other) noexcept {
    if (this != &other) {
      Reset();
      FTable = std::move(other.FTable);
      FId = std::exchange(other.FId, 0);
    }
    return *this;
  }
  TSubscription(const TSubscription&) = delete;
  TSubscription& operator=(const TSubscription&) = delete;
  ~TSubscription() { Reset(); }
  void Reset() {
    if (auto table = FTable.lock()) table->Erase(FId);
    FTable.reset();
    FId = 0;
  }

 private:
  template <class T>
  friend class TListenerTable;
  TSubscription(std::weak_ptr<rt_detail::TSubscriberTable> table, uint64_t id)
      : FTable(std::move(table)), FId(id) {}
  std::weak_ptr<rt_detail::TSubscriberTable> FTable;
  uint64_t FId = 0;
};

// The entries (a callback, or a callback with what it listens to) in the order they came.
template <class T>
class TListenerTable {
 public:
  [[nodiscard]] TSubscription Add(T entry) {
    const uint64_t id = FEntries->Next++;
    FEntries->Map.emplace(id, std::move(entry));
    return TSubscription(FEntries, id);
  }
  // Calls visit with a copy of each entry that was there when the call began and is still
  // there when its turn comes: a callback may end its own subscription or another's.
  template <class F>
  void ForEach(F&& visit) const {
    std::vector<uint64_t> ids;
    ids.reserve(FEntries->Map.size());
    for (const auto& entry : FEntries->Map) ids.push_back(entry.first);
    for (const uint64_t id : ids) {
      auto it = FEntries->Map.find(id);
      if (it == FEntries->Map.end()) continue;
      const T entry = it->second;
      visit(entry);
    }
  }

 private:
  struct TEntries : rt_detail::TSubscriberTable {
    uint64_t Next = 1;
    std::map<uint64_t, T> Map;
    void Erase(uint64_t id) override { Map.erase(id); }
  };
  std::shared_ptr<TEntries> FEntries = std::make_shared<TEntries>();
};
