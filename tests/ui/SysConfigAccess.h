// The settings dialog's pages and its own controls as the tests reach them: through the widget
// tree (the pages are the dialog's children, its side bar, page stack and version line carry
// object names), not through functions of the dialog kept for the tests.
#pragma once
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QString>
#include <stdexcept>

#include "ui/FrmSysConfig.h"
#include "ui/SysConfigBasicPage.h"
#include "ui/SysConfigInfoPages.h"
#include "ui/SysConfigWatchListPage.h"

// The dialog's one child of type T (named name when given); a dialog without it is a fault of
// the test's set-up.
template <typename T>
T& SysConfigChild(const TFrm_SysConfig& dialog, const QString& name = QString()) {
  T* child = dialog.findChild<T*>(name);
  if (child == nullptr)
    throw std::logic_error("the settings dialog has no " + name.toStdString() + " of that type");
  return *child;
}

inline TSysConfigBasicPage& BasicPage(const TFrm_SysConfig& dialog) {
  return SysConfigChild<TSysConfigBasicPage>(dialog);
}
inline TSysConfigWatchListPage& WatchListPage(const TFrm_SysConfig& dialog) {
  return SysConfigChild<TSysConfigWatchListPage>(dialog);
}
inline TSysConfigAboutPage& AboutPage(const TFrm_SysConfig& dialog) {
  return SysConfigChild<TSysConfigAboutPage>(dialog);
}
inline TSysConfigSponsorPage& SponsorPage(const TFrm_SysConfig& dialog) {
  return SysConfigChild<TSysConfigSponsorPage>(dialog);
}
// The side bar of pages, the stack of pages and the version line at the bottom.
inline QListWidget* PageTabs(const TFrm_SysConfig& dialog) {
  return &SysConfigChild<QListWidget>(dialog, QStringLiteral("tabPages"));
}
inline QStackedWidget* PageControl(const TFrm_SysConfig& dialog) {
  return &SysConfigChild<QStackedWidget>(dialog, QStringLiteral("scGPPageControl1"));
}
inline QLabel* VersionLabel(const TFrm_SysConfig& dialog) {
  return &SysConfigChild<QLabel>(dialog, QStringLiteral("lblVersion"));
}
