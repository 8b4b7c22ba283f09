// Moving a frameless window by dragging one of its widgets with the left mouse button.
// The window manager moves the window where it offers that (startSystemMove); elsewhere
// the window follows the mouse until the button is released.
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
  bool Dragging() const { return FDragging; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* FWindow;
  bool FUseSystemMove = true;
  bool FDragging = false;
  QPoint FOffset;
  std::function<void()> FOnDragEnd;
};
