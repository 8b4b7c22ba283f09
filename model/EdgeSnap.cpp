/*
 * Chooses one work area for the dragged window, then adjusts its left and top independently
 * against that area. The size never changes, and an axis with no edge in reach keeps its position.
 * AreaOf returns a pointer into the caller's vector, used only within the call.
 */
#include "model/EdgeSnap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

int64_t Overlap(const TSnapRect& a, const TSnapRect& b) {
  const int64_t w = std::min(a.Right(), b.Right()) - std::max(a.Left, b.Left);
  const int64_t h = std::min(a.Bottom(), b.Bottom()) - std::max(a.Top, b.Top);
  // Both sides must be positive: two gaps, each negative, would otherwise multiply into a positive
  // area.
  return w > 0 && h > 0 ? w * h : 0;
}

// The distance from the point to the rectangle (0 inside), squared.
int64_t DistanceSquared(const TSnapRect& r, int64_t x, int64_t y) {
  // Right() is exclusive, so with Right() at 100 the point x = 100 is already one pixel outside.
  const int64_t dx = x < r.Left ? r.Left - x : (x >= r.Right() ? x - r.Right() + 1 : 0);
  const int64_t dy = y < r.Top ? r.Top - y : (y >= r.Bottom() ? y - r.Bottom() + 1 : 0);
  return dx * dx + dy * dy;
}

const TSnapRect* AreaOf(const TSnapRect& window, const std::vector<TSnapRect>& areas) {
  const int64_t cx = window.Left + window.Width / 2;
  const int64_t cy = window.Top + window.Height / 2;
  for (const TSnapRect& a : areas)
    if (DistanceSquared(a, cx, cy) == 0) return &a;
  const TSnapRect* best = nullptr;
  // Starting at 0 with a strict comparison leaves best null when nothing overlaps, and the search
  // by distance follows.
  int64_t most = 0;
  for (const TSnapRect& a : areas)
    if (const int64_t o = Overlap(window, a); o > most) {
      most = o;
      best = &a;
    }
  if (best != nullptr) return best;
  int64_t nearest = std::numeric_limits<int64_t>::max();
  for (const TSnapRect& a : areas)
    if (const int64_t d = DistanceSquared(a, cx, cy); d < nearest) {
      nearest = d;
      best = &a;
    }
  return best;
}

// One axis: the window's start against the area's start, or its end against the area's end,
// whichever is nearer and within distance.
int SnapAxis(int start, int size, int areaStart, int areaSize, int distance) {
  const int toStart = std::abs(start - areaStart);
  const int toEnd = std::abs(start + size - (areaStart + areaSize));
  if (toStart <= distance && toStart <= toEnd) return areaStart;
  // In an area from 0 to 1000, a window of size 300 at 695 ends 5 short and moves to 700.
  if (toEnd <= distance) return areaStart + areaSize - size;
  return start;
}

}  // namespace

TSnapPoint SnapToWorkAreas(const TSnapRect& window, const std::vector<TSnapRect>& areas,
                           int distance) {
  const TSnapRect* area = AreaOf(window, areas);
  if (area == nullptr) return {window.Left, window.Top};
  return {SnapAxis(window.Left, window.Width, area->Left, area->Width, distance),
          SnapAxis(window.Top, window.Height, area->Top, area->Height, distance)};
}
