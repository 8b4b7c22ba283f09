#include "platform/WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

TWindowDrag::TWindowDrag(QWidget* window, QWidget* handle) : QObject(handle), FWindow(window) {
  handle->installEventFilter(this);
}

bool TWindowDrag::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() != Qt::LeftButton) return false;
      QWindow* handle = FWindow->windowHandle();
      if (FUseSystemMove && handle != nullptr && handle->startSystemMove()) return true;
      FDragging = true;
      FOffset = me->globalPosition().toPoint() - FWindow->pos();
      return true;
    }
    case QEvent::MouseMove: {
      if (!FDragging) return false;
      auto* me = static_cast<QMouseEvent*>(event);
      FWindow->move(me->globalPosition().toPoint() - FOffset);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (!FDragging || me->button() != Qt::LeftButton) return false;
      FDragging = false;
      if (FOnDragEnd) FOnDragEnd();
      return true;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
