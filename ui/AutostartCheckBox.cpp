#include "ui/AutostartCheckBox.h"

#include <QCoreApplication>
#include <string>

#include "platform/Autostart.h"
#include "rt/RTCore.h"

TAutostartCheckBox::TAutostartCheckBox(QWidget* parent)
    : QCheckBox(QStringLiteral("开机自动启动"), parent) {
  setToolTip(QString::fromStdString("登录桌面时启动 Quovix（" + AutostartEntryPath() + "）"));
  Reload();
  // Only the user's clicks change the file; Reload sets the box without writing.
  connect(this, &QCheckBox::clicked, this, &TAutostartCheckBox::Apply);
}

void TAutostartCheckBox::Reload() {
  setChecked(AutostartEnabled());
}

void TAutostartCheckBox::showEvent(QShowEvent* event) {
  Reload();
  QCheckBox::showEvent(event);
}

void TAutostartCheckBox::Apply(bool enabled) {
  std::string error;
  const std::string program = QCoreApplication::applicationFilePath().toStdString();
  if (!SetAutostartEnabled(enabled, program, error)) TRTCore::ShowMsgError(error);
  Reload();
}
