// Where a dragged window goes near the edges of the work areas: each edge and corner of one
// screen, two screens side by side (the edge between them belongs to the screen the window
// is on), a screen whose work area is offset by a panel, and a window far from every edge.
#include "model/EdgeSnap.h"

#include <gtest/gtest.h>

#include <vector>

TEST(EdgeSnap, WithinTwelvePixelsOfAnEdgeTheWindowLiesAgainstIt) {
  using R = TSnapRect;
  using P = TSnapPoint;
  // One screen with a panel at the bottom; two side by side (the right one's panel on top, so
  // its work area starts 30 pixels down); a screen left of the primary one.
  const std::vector<R> one{{0, 0, 1280, 760}};
  const std::vector<R> two{{0, 0, 1920, 1040}, {1920, 30, 1280, 994}};
  const std::vector<R> leftOfPrimary{{-1280, 0, 1280, 1024}, {0, 0, 1920, 1080}};
  struct TCase {
    const char* Name;
    const std::vector<R>& Areas;
    R Window;
    P Expected;
  };
  const TCase cases[] = {
      {"left", one, {12, 300, 200, 60}, {0, 300}},
      {"left, 13 px off", one, {13, 300, 200, 60}, {13, 300}},
      {"left, partly outside", one, {-9, 300, 200, 60}, {0, 300}},
      {"right", one, {1075, 300, 200, 60}, {1080, 300}},
      {"right, partly outside", one, {1090, 300, 200, 60}, {1080, 300}},
      {"top", one, {500, 7, 200, 60}, {500, 0}},
      {"bottom", one, {500, 690, 200, 60}, {500, 700}},
      {"bottom, 13 px off", one, {500, 687, 200, 60}, {500, 687}},
      {"top left corner", one, {5, -4, 200, 60}, {0, 0}},
      {"bottom right corner", one, {1085, 705, 200, 60}, {1080, 700}},
      {"far from the edges", one, {400, 300, 200, 60}, {400, 300}},
      // As wide as the area within the distance: the nearer side, the left on a tie.
      {"nearly as wide as the area", one, {4, 300, 1270, 60}, {0, 300}},
      {"left screen, the edge between", two, {1715, 500, 200, 60}, {1720, 500}},
      {"right screen, the edge between", two, {1925, 500, 200, 60}, {1920, 500}},
      {"right screen, top of its offset work area", two, {2500, 40, 200, 60}, {2500, 30}},
      {"right screen, over its panel", two, {2500, 20, 200, 60}, {2500, 30}},
      {"right screen, 25 px over its panel", two, {2500, 5, 200, 60}, {2500, 5}},
      {"right screen, bottom corner", two, {3005, 960, 200, 60}, {3000, 964}},
      {"left screen, top", two, {500, 10, 200, 60}, {500, 0}},
      // Centre on the right screen, left side over the edge between: against that edge.
      {"across the edge between", two, {1910, 500, 200, 60}, {1920, 500}},
      {"a screen at negative coordinates", leftOfPrimary, {-1275, 970, 200, 60}, {-1280, 964}},
      {"left of every screen", one, {-400, 300, 200, 60}, {-400, 300}},
  };
  for (const TCase& c : cases) EXPECT_EQ(SnapToWorkAreas(c.Window, c.Areas), c.Expected) << c.Name;
  EXPECT_EQ(SnapToWorkAreas({5, 5, 100, 20}, {}), (P{5, 5}));
}
