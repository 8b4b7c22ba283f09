// Keeps the quote window, its chart and its tips out of screen captures (where the desktop
// can, IScreenPrivacy::ExcludeFromCapture): every top-level window of the program of the kinds
// that float over the desktop (tool windows such as the quote window and the chart, tooltips)
// is excluded as it shows, while the guard is on. Dialogs the user opens stay capturable.
//
//   TCaptureGuard guard(privacy);  // watches the application's windows from now on
//   guard.SetOn(false);            // lets captures take them again
#pragma once
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <vector>

#include "platform/ScreenPrivacy.h"

class QWidget;

class TCaptureGuard : public QObject {
  Q_OBJECT
 public:
  explicit TCaptureGuard(IScreenPrivacy& privacy);
  ~TCaptureGuard() override;
  void SetOn(bool on);
  bool On() const { return FOn; }
  // Whether a window is of the kinds the guard keeps out of captures.
  static bool Guarded(const QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply(QWidget* window, bool exclude);

  IScreenPrivacy& FPrivacy;
  bool FOn = false;
  // The windows excluded, with the native window each had then: Qt makes a new one when a
  // window's flags change, and that one is excluded again when it shows.
  struct TExcluded {
    QPointer<QWidget> Window;
    uintptr_t Native = 0;
  };
  std::vector<TExcluded> FExcluded;
};
