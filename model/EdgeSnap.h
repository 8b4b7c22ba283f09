// Where a dragged window goes near the edges of the screens' work areas: within a few pixels of
// an edge it lies against it. Plain C++ (the window hands in its screens' work areas), so tests
// give it any arrangement of screens.
#pragma once
#include <vector>

// A rectangle of screen pixels: Left and Top inclusive, Width and Height pixels wide and high.
struct TSnapRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int Right() const { return Left + Width; }  // the first column past it
  int Bottom() const { return Top + Height; }
  bool operator==(const TSnapRect&) const = default;
};

struct TSnapPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TSnapPoint&) const = default;
};

// How near an edge a dragged window snaps to it.
inline constexpr int kSnapDistance = 12;

// The top-left corner for a window dragged to `window`: its left or right side against the
// left or right edge of the work area it lies on when that edge is at most `distance` pixels
// away (the nearer one; the left edge on a tie), its top or bottom side likewise; otherwise
// where it was dragged. The work area is the one that holds the window's centre, else the one
// it overlaps most, else the nearest; with no area it stays where it was dragged.
TSnapPoint SnapToWorkAreas(const TSnapRect& window, const std::vector<TSnapRect>& areas,
                           int distance = kSnapDistance);
