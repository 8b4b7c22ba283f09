#include "platform/WindowDrag.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

namespace {

// A native Wayland client cannot place its window: only the compositor moves it.
bool OnlySystemMoves() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

TWindowDrag::TWindowDrag(QWidget* window, QWidget* handle) : QObject(handle), FWindow(window) {
  handle->installEventFilter(this);
}

bool TWindowDrag::SystemMove() {
  QWindow* handle = FWindow->windowHandle();
  return FUseSystemMove && handle != nullptr && handle->startSystemMove();
}

bool TWindowDrag::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() != Qt::LeftButton) return false;
      // A plain drag goes to the window manager at once.
      const bool ownMoves = (FPlace && !OnlySystemMoves()) || FOnClick;
      if (!ownMoves && SystemMove()) return true;
      FDragging = true;
      FMoved = false;
      FPressAt = me->globalPosition().toPoint();
      FOffset = FPressAt - FWindow->pos();
      return true;
    }
    case QEvent::MouseMove: {
      if (!FDragging) return false;
      auto* me = static_cast<QMouseEvent*>(event);
      const QPoint at = me->globalPosition().toPoint();
      if (!FMoved) {
        if (FOnClick &&
            (at - FPressAt).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
          return true;
        FMoved = true;
        if ((!FPlace || OnlySystemMoves()) && SystemMove()) {
          FDragging = false;
          return true;
        }
      }
      const QPoint target = at - FOffset;
      FWindow->move(FPlace ? FPlace(target) : target);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (!FDragging || me->button() != Qt::LeftButton) return false;
      FDragging = false;
      if (!FMoved && FOnClick) FOnClick();
      if (FOnDragEnd) FOnDragEnd();
      return true;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
