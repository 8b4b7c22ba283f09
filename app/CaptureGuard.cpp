#include "app/CaptureGuard.h"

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
  std::vector<QPointer<QWidget>> excluded;
  excluded.swap(FExcluded);
  for (const QPointer<QWidget>& w : excluded)
    if (w) Apply(w, false);
}

bool TCaptureGuard::eventFilter(QObject* watched, QEvent* event) {
  if (FOn && event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    if (Guarded(w) && std::find(FExcluded.begin(), FExcluded.end(), w) == FExcluded.end())
      Apply(w, true);
  }
  return QObject::eventFilter(watched, event);
}

void TCaptureGuard::Apply(QWidget* window, bool exclude) {
  FPrivacy.ExcludeFromCapture(static_cast<uintptr_t>(window->winId()), exclude);
  if (!exclude) return;
  // The pointer list also forgets windows that are gone.
  std::erase_if(FExcluded, [](const QPointer<QWidget>& w) { return w.isNull(); });
  FExcluded.emplace_back(window);
}
