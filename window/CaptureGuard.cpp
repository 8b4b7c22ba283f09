#include "window/CaptureGuard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

TCaptureGuard::TCaptureGuard(IScreenPrivacy& privacy) : FPrivacy(privacy) {
  qApp->installEventFilter(this);
}

TCaptureGuard::~TCaptureGuard() {
  if (qApp != nullptr) qApp->removeEventFilter(this);
}

bool TCaptureGuard::Guarded(const QWidget* window) {
  if (window == nullptr || !window->isWindow()) return false;
  const Qt::WindowType type = window->windowType();
  return type == Qt::Tool || type == Qt::ToolTip;
}

void TCaptureGuard::SetOn(bool on) {
  if (on == FOn) return;
  FOn = on;
  if (on) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && Guarded(w)) Apply(w, true);
    return;
  }
  std::vector<TExcluded> excluded;
  excluded.swap(FExcluded);
  for (const TExcluded& e : excluded)
    if (e.Window) Apply(e.Window, false);
}

bool TCaptureGuard::eventFilter(QObject* watched, QEvent* event) {
  if (FOn && event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    // Only then the native window: asking a child widget for it would make it one of its own.
    if (Guarded(w)) {
      const auto native = static_cast<uintptr_t>(w->winId());
      if (std::none_of(FExcluded.begin(), FExcluded.end(),
                       [&](const TExcluded& e) { return e.Window == w && e.Native == native; }))
        Apply(w, true);
    }
  }
  return QObject::eventFilter(watched, event);
}

void TCaptureGuard::Apply(QWidget* window, bool exclude) {
  const auto native = static_cast<uintptr_t>(window->winId());
  FPrivacy.ExcludeFromCapture(native, exclude);
  if (!exclude) return;
  // The list forgets windows that are gone and the window's earlier native window.
  std::erase_if(FExcluded,
                [window](const TExcluded& e) { return e.Window.isNull() || e.Window == window; });
  FExcluded.push_back({window, native});
}
