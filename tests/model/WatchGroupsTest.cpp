// The order in which the group key walks the watch groups.
#include "model/WatchGroups.h"

#include <gtest/gtest.h>

namespace {

TEST(WatchGroupsCycle, NextGroupWrapsAndAGoneGroupStartsAtTheFirst) {
  struct {
    const char* Name;
    std::vector<int64_t> Ids;  // in the groups' order
    int64_t Shown;
    // It is 0 just for the empty list, otherwise one of Ids: with {1, 5, 3} a shown 1 gives 5,
    // where a walk sorted by id would give 3.
    int64_t Next;
  } cases[] = {
      {"one group shows itself again", {4}, 4, 4},
      {"the next in order, not by id", {1, 5, 3}, 1, 5},
      {"the middle one", {1, 5, 3}, 5, 3},
      {"the last wraps to the first", {1, 5, 3}, 3, 1},
      {"the shown group was deleted", {1, 5, 3}, 7, 1},
      {"no group shown yet", {2, 9}, 0, 2},
      {"no groups", {}, 1, 0},
  };
  for (const auto& c : cases) {
    // Built anew for each row, so that no result can depend on groups assigned by an earlier row.
    TWatchGroups groups;
    TWatchGroupList list;
    for (int64_t id : c.Ids) list.push_back({id, "g" + std::to_string(id)});
    groups.Assign(list);
    EXPECT_EQ(groups.NextGroupId(c.Shown), c.Next) << c.Name;
  }
}

}  // namespace
