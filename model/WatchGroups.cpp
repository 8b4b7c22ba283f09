/*
 * Keeps the watch list's groups in memory in step with the database. Load comes first; after it,
 * adding, renaming and removing check the request, change a copy of the groups, save it and only
 * then replace FGroups, so a failed save leaves the groups untouched. Remove and MoveEntry also
 * alter the entries before saving and have to restore them when the save throws.
 */
#include "model/WatchGroups.h"

#include <algorithm>
#include <stdexcept>

#include "db/SQLiteDB.h"
#include "model/QuoteView.h"
#include "quotes/StockInfo.h"
#include "rt/RTText.h"

namespace {

// The number of characters, or -1 for text that is not UTF-8 or holds a control character
// (C0, DEL, or C1: U+0080 to U+009F, the bytes C2 80 to C2 9F in UTF-8).
int PrintableUtf8Length(const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) return -1;
    // In UTF-8 the lead byte C2 covers U+0080 to U+00BF, so the second byte decides: C2 85 is a
    // control character and gives -1, while C2 A0 goes on to the length count.
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9F) return -1;
  }
  return RTUtf8Length(s);
}

}  // namespace

void TWatchGroups::Load(TSQLiteDB& db, TShowStockList& list) {
  // The groups wait in a local until the entries are read too, so an error on the way keeps the
  // old FGroups.
  TWatchGroupList groups = LoadGroupsFromDB(db);
  LoadFromDB(list, db);
  FGroups = std::move(groups);
  const int64_t shown = ParseInt64Or(db.GetSysConfigValueByKey(kShownGroupKey, ""), 0);
  // front() relies on LoadGroupsFromDB returning at least one group.
  list.ShownGroup = FindById(shown) != nullptr ? shown : FGroups.front().Id;
}

// The pointer leads into FGroups and dangles once Load, Add, Rename, Remove or Assign replaces the
// vector; the same holds for FindById and Existing.
const TWatchGroup* TWatchGroups::FindByName(const std::string& name) const {
  const std::string wanted = RTTrim(name);
  for (const auto& g : FGroups)
    if (g.Name == wanted) return &g;
  return nullptr;
}

const TWatchGroup* TWatchGroups::FindById(int64_t id) const {
  for (const auto& g : FGroups)
    if (g.Id == id) return &g;
  return nullptr;
}

const TWatchGroup& TWatchGroups::Existing(int64_t id) const {
  const TWatchGroup* g = FindById(id);
  if (g == nullptr) throw std::runtime_error("分组已不存在");
  return *g;
}

size_t TWatchGroups::EntryCount(const TShowStockList& list, int64_t id) const {
  return static_cast<size_t>(std::count_if(list.StockList.begin(), list.StockList.end(),
                                           [id](const auto& item) { return item->GroupId == id; }));
}

std::string TWatchGroups::CheckName(const std::string& name, int64_t exceptId) const {
  const std::string trimmed = RTTrim(name);
  if (trimmed.empty()) return "分组名不能为空";
  const int length = PrintableUtf8Length(trimmed);
  // The -1 has to be caught before the length limit, which it would pass.
  if (length < 0 || trimmed.find(kColumnBreak) != std::string::npos)
    return "分组名不能包含控制字符或" + std::string(kColumnBreak);
  if (length > kMaxGroupNameLength)
    return "分组名最多" + std::to_string(kMaxGroupNameLength) + "个字";
  const TWatchGroup* same = FindByName(trimmed);
  // Skipping exceptId lets a group keep its own name in a rename. New groups pass 0, an id Add
  // never gives out.
  if (same != nullptr && same->Id != exceptId) return "已有名为“" + trimmed + "”的分组";
  return "";
}

int64_t TWatchGroups::Add(TSQLiteDB& db, TShowStockList& list, const std::string& name) {
  if (std::string why = CheckName(name); !why.empty()) throw std::runtime_error(why);
  if (FGroups.size() >= static_cast<size_t>(kMaxWatchGroups))
    throw std::runtime_error("分组最多 " + std::to_string(kMaxWatchGroups) + " 个");
  TWatchGroupList groups = FGroups;
  int64_t id = 1;
  // One above the highest id, gaps left open: 1, 2 and 5 give 6, and the first group gets 1.
  for (const auto& g : groups) id = std::max(id, g.Id + 1);
  groups.push_back({id, RTTrim(name)});
  SaveToDB(groups, list, db);
  FGroups = std::move(groups);
  return id;
}

void TWatchGroups::Rename(TSQLiteDB& db, TShowStockList& list, int64_t id,
                          const std::string& name) {
  // Called for its exception only, before anything is changed.
  Existing(id);
  if (std::string why = CheckName(name, id); !why.empty()) throw std::runtime_error(why);
  TWatchGroupList groups = FGroups;
  for (auto& g : groups)
    if (g.Id == id) g.Name = RTTrim(name);
  SaveToDB(groups, list, db);
  FGroups = std::move(groups);
}

void TWatchGroups::Remove(TSQLiteDB& db, TShowStockList& list, int64_t id) {
  Existing(id);
  if (FGroups.size() == 1) throw std::runtime_error("不能删除最后一个分组");
  TWatchGroupList groups;
  for (const auto& g : FGroups)
    if (g.Id != id) groups.push_back(g);
  // The kept entries are moved out and back, so a refused save leaves the list whole.
  TShowStockList kept;
  // The digest goes into the save with the kept entries, and its value after the save is copied
  // back to the list below.
  kept.StoredDigest = list.StoredDigest;
  std::vector<std::unique_ptr<TStockInfo>> removed;
  // From here the list holds null pointers until it is refilled, so nothing may read it in
  // between.
  for (auto& item : list.StockList)
    (item->GroupId == id ? removed : kept.StockList).push_back(std::move(item));
  try {
    SaveToDB(groups, kept, db);
  } catch (...) {
    // The old entries sit in kept and removed and are destroyed as the exception leaves, so the
    // list is filled anew from the store. Pointers to its former entries are no longer valid.
    list.StockList.clear();
    LoadFromDB(list, db);
    throw;
  }
  list.StockList = std::move(kept.StockList);
  list.StoredDigest = kept.StoredDigest;
  FGroups = std::move(groups);
  // Comes after FGroups is replaced, and needs a remaining group: the refusal of the last one
  // above guarantees it.
  if (list.ShownGroup == id) Show(db, list, FGroups.front().Id);
}

void TWatchGroups::MoveEntry(TSQLiteDB& db, TShowStockList& list, const std::string& stockNum,
                             int64_t id) {
  Existing(id);
  TStockInfo* entry = list.GetStockInfoItem(stockNum);
  // An unknown code or a move into the entry's own group is no error; nothing is stored.
  if (entry == nullptr || entry->GroupId == id) return;
  int32_t pos = 0;
  // One past the highest position: 0, 1 and 4 give 5, and an empty group gives 0.
  for (const auto& item : list.StockList)
    if (item->GroupId == id) pos = std::max(pos, item->OrderPos + 1);
  const int64_t fromGroup = entry->GroupId;
  const int32_t fromPos = entry->OrderPos;
  entry->GroupId = id;
  entry->OrderPos = pos;
  try {
    SaveToDB(list, db);
  } catch (...) {
    entry->GroupId = fromGroup;
    entry->OrderPos = fromPos;
    throw;
  }
  // The list keeps the stored order: group by group, each by position.
  auto rank = [this](int64_t gid) {
    for (size_t i = 0; i < FGroups.size(); ++i)
      if (FGroups[i].Id == gid) return i;
    return size_t{0};  // not placed yet: stored in the first group
  };
  std::stable_sort(list.StockList.begin(), list.StockList.end(),
                   [&rank](const auto& a, const auto& b) {
                     const size_t ra = rank(a->GroupId), rb = rank(b->GroupId);
                     return ra != rb ? ra < rb : a->OrderPos < b->OrderPos;
                   });
}

void TWatchGroups::Show(TSQLiteDB& db, TShowStockList& list, int64_t id) {
  Existing(id);
  // Stored before memory changes, so a failed write leaves the window on its old group.
  db.UpdateSysValue(kShownGroupKey, std::to_string(id));
  list.ShownGroup = id;
}

int64_t TWatchGroups::NextGroupId(int64_t id) const {
  if (FGroups.empty()) return 0;
  for (size_t i = 0; i < FGroups.size(); ++i)
    if (FGroups[i].Id == id) return FGroups[(i + 1) % FGroups.size()].Id;
  return FGroups.front().Id;
}
