// Moving a frameless window by dragging one of its widgets with the left mouse button.
// The window manager moves the window where it offers that (startSystemMove); elsewhere
// the window follows the mouse until the button is released. A window that places itself
// while it follows the mouse (SetPlacement: it snaps to the screens' edges) follows the mouse
// itself wherever a window may move itself, and a handle that tells a click from a drag
// (SetOnClick) starts moving only once the mouse has moved past the drag distance.
#pragma once
#include <QObject>
#include <QPoint>
#include <functional>

class QWidget;

class TWindowDrag : public QObject {
  Q_OBJECT
 public:
  // Left-button presses on handle drag window. The object belongs to handle.
  TWindowDrag(QWidget* window, QWidget* handle);

  // false: always move by the mouse, so that the end of the drag is seen (OnDragEnd).
  void SetUseSystemMove(bool use) { FUseSystemMove = use; }
  // Runs when a drag moved by the mouse ends (the button is released).
  void SetOnDragEnd(std::function<void()> onEnd) { FOnDragEnd = std::move(onEnd); }
  // Runs when the button is released where it was pressed (within the drag distance): a
  // click, which moves nothing.
  void SetOnClick(std::function<void()> onClick) { FOnClick = std::move(onClick); }
  // Where the window goes for the place the mouse would put its top-left corner at.
  void SetPlacement(std::function<QPoint(const QPoint&)> place) { FPlace = std::move(place); }
  bool Dragging() const { return FDragging; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Hands the move to the window manager (where it offers that): true when it took it.
  bool SystemMove();

  QWidget* FWindow;
  bool FUseSystemMove = true;
  bool FDragging = false;  // the button is down on the handle, moving by the mouse
  bool FMoved = false;     // it moved past the drag distance since the press
  QPoint FPressAt;
  QPoint FOffset;
  std::function<void()> FOnDragEnd;
  std::function<void()> FOnClick;
  std::function<QPoint(const QPoint&)> FPlace;
};
