// When the quote window hides by itself: the hide hours (also across midnight) and the
// user's show and hide against the reasons.
#include "model/AutoHide.h"

#include <gtest/gtest.h>

namespace {

TLocalTime At(int hour, int min) {
  return TLocalTime{2024, 3, 18, hour, min, 0, 0, 1};
}

}  // namespace

TEST(AutoHide, HideHoursIncludeTheirStartAndEndBeforeTheirEnd) {
  struct TCase {
    THideHours Hours;
    int Hour, Min;
    bool In;
  };
  const TCase cases[] = {
      {{720, 780}, 11, 59, false}, {{720, 780}, 12, 0, true},  {{720, 780}, 12, 59, true},
      {{720, 780}, 13, 0, false},  {{900, 570}, 23, 59, true}, {{900, 570}, 0, 0, true},
      {{900, 570}, 9, 29, true},   {{900, 570}, 9, 30, false}, {{900, 570}, 14, 59, false},
      {{900, 570}, 15, 0, true},   {{600, 600}, 10, 0, false}, {{0, 1439}, 23, 59, false},
      {{0, 1439}, 0, 0, true},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(InHideHours(c.Hours, At(c.Hour, c.Min)), c.In)
        << c.Hours.From << "-" << c.Hours.To << " at " << c.Hour << ":" << c.Min;
}

TEST(AutoHide, AShowAskedDuringAReasonLastsUntilTheLastReasonEnds) {
  TAutoHide h;
  EXPECT_FALSE(h.Hidden());
  h.SetReason(TAutoHide::FullScreen, true);
  EXPECT_TRUE(h.Hidden());
  h.UserShow();
  EXPECT_FALSE(h.Hidden());
  h.SetReason(TAutoHide::Schedule, true);
  h.SetReason(TAutoHide::FullScreen, false);
  EXPECT_FALSE(h.Hidden());  // the schedule still holds: the show stands
  h.SetReason(TAutoHide::Schedule, false);
  h.SetReason(TAutoHide::FullScreen, true);
  EXPECT_TRUE(h.Hidden());
  h.SetReason(TAutoHide::FullScreen, false);
  EXPECT_FALSE(h.Hidden());

  h.UserHide();
  h.SetReason(TAutoHide::FullScreen, true);
  h.SetReason(TAutoHide::FullScreen, false);
  EXPECT_TRUE(h.Hidden());
  EXPECT_TRUE(h.UserHidden());
}
