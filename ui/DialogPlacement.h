// Where a dialog goes on the screen: inside the screen's work area (sized down to it when it
// is larger) and clear of the windows that stay above the others (the quote window), nearest
// to where it would go by itself (centred on its parent or on the screen).
//
//   TDialogPlace p = PlaceDialog(wanted, screen->availableGeometry(), {quoteWindow});
//   dialog->resize(p.Geometry.size()); dialog->move(p.Geometry.topLeft());
//   if (!p.Clear) ...  // no room beside them: the dialog stays above them while it is open
#pragma once
#include <QRect>
#include <vector>

struct TDialogPlace {
  QRect Geometry;
  bool Clear = true;  // overlaps none of the windows to avoid
};

// The gap left between a dialog and a window it keeps clear of.
inline constexpr int kDialogGap = 8;

// wanted: the dialog's size where it would go by itself. A dialog that overlaps none of avoid
// stays there (moved into area); otherwise it goes beside one of them (right, left, below or
// above, wherever it fits the area), the place nearest to wanted winning. Clear is false when
// no such place exists: the dialog then stays where it wanted to be, inside area.
TDialogPlace PlaceDialog(const QRect& wanted, const QRect& area, const std::vector<QRect>& avoid);
