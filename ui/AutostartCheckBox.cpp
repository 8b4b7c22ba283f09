#include "ui/AutostartCheckBox.h"

#include <QCoreApplication>
#include <string>

#include "platform/Autostart.h"
#include "rt/RTCore.h"

namespace {
std::string Program() {
  return QCoreApplication::applicationFilePath().toStdString();
}
}  // namespace

TAutostartCheckBox::TAutostartCheckBox(QWidget* parent)
    : QCheckBox(QStringLiteral("开机自动启动"), parent) {
  Reload();
  // Only the user's clicks change the file; Reload sets the box without writing.
  connect(this, &QCheckBox::clicked, this, &TAutostartCheckBox::Apply);
}

void TAutostartCheckBox::Reload() {
  const TAutostartState state = AutostartState(Program());
  setChecked(state == TAutostartState::On);
  // Another program's file where the entry belongs is shown as such, never as ours.
  setToolTip(QString::fromStdString(state == TAutostartState::Foreign
                                        ? "“" + AutostartEntryPath() +
                                              "”是其他程序的自启动项，Quovix 不会改动它"
                                        : "登录桌面时启动 Quovix（" + AutostartEntryPath() + "）"));
}

void TAutostartCheckBox::showEvent(QShowEvent* event) {
  Reload();
  QCheckBox::showEvent(event);
}

void TAutostartCheckBox::Apply(bool enabled) {
  std::string error;
  if (!SetAutostartEnabled(enabled, Program(), error)) TRTCore::ShowMsgError(error);
  Reload();
}
