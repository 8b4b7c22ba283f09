#include "ui/DialogPlacement.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// The rectangle moved (not resized) so that it lies inside area as far as its size allows.
QRect Inside(QRect r, const QRect& area) {
  r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width() + 1)));
  r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height() + 1)));
  return r;
}

bool OverlapsAny(const QRect& r, const std::vector<QRect>& avoid) {
  return std::any_of(avoid.begin(), avoid.end(), [&r](const QRect& a) { return r.intersects(a); });
}

}  // namespace

TDialogPlace PlaceDialog(const QRect& wanted, const QRect& area, const std::vector<QRect>& avoid) {
  QRect sized = wanted;
  sized.setWidth(std::min(wanted.width(), area.width()));
  sized.setHeight(std::min(wanted.height(), area.height()));
  const QRect home = Inside(sized, area);
  if (!OverlapsAny(home, avoid)) return {home, true};

  std::vector<QRect> candidates;
  for (const QRect& a : avoid) {
    QRect r = home;
    r.moveLeft(a.right() + 1 + kDialogGap);
    candidates.push_back(r);
    r.moveRight(a.left() - 1 - kDialogGap);
    candidates.push_back(r);
    r = home;
    r.moveTop(a.bottom() + 1 + kDialogGap);
    candidates.push_back(r);
    r.moveBottom(a.top() - 1 - kDialogGap);
    candidates.push_back(r);
  }
  int best = std::numeric_limits<int>::max();
  QRect place;
  for (const QRect& c : candidates) {
    const QRect r = Inside(c, area);
    if (OverlapsAny(r, avoid)) continue;
    const int distance = std::abs(r.left() - home.left()) + std::abs(r.top() - home.top());
    if (distance < best) {
      best = distance;
      place = r;
    }
  }
  if (best != std::numeric_limits<int>::max()) return {place, true};
  return {home, false};
}
