// What the pages of the settings dialog share: the header bar and row captions of a page, the
// icons of the list, the red hint text, the text conversions and the guard that shows a
// handler's error in the error box.
#pragma once
#include <QIcon>
#include <QString>
#include <exception>
#include <string>

#include "rt/RTCore.h"

class QLabel;
class QWidget;

// The bar with the page's title across its top.
QLabel* NewHeaderBar(const QString& text, QWidget* parent);
// The caption of a row of settings.
QLabel* NewRowLabel(const QString& text, QWidget* parent);
// An icon of the shared images (ui/DM_Image.h), rendered here when they are not loaded.
QIcon ListIcon(const QString& name);
// The text in red, escaped, as the hint labels show it.
QString RedHint(const QString& text);

inline QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

inline std::string S(const QString& s) {
  return s.toStdString();
}

// Runs a handler; an error it raises is shown in the error box.
template <typename F>
void Guarded(F&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    TRTCore::ShowMsgError(e);
  }
}
