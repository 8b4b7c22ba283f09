#include "ui/QtMessageHandler.h"

#include <QApplication>

#include "ui/OKTips.h"
#include "ui/UserMsg.h"

TQtMessageHandler::TQtMessageHandler() = default;

TQtMessageHandler::~TQtMessageHandler() = default;

bool TQtMessageHandler::ShowMsg(const std::string& msg, TRT_MessageBox_Type aType) {
  const QString text = QString::fromUtf8(msg.data(), static_cast<qsizetype>(msg.size()));
  if (FBoxBusy) {
    // Nested request: a box of its own in front of the open one.
    TFrm_UserMsg nested;
    nested.initializa(QString(), text, aType);
    ++FOpen;
    int result = nested.exec();
    --FOpen;
    return result == QDialog::Accepted;
  }
  if (FBox == nullptr) FBox = std::make_unique<TFrm_UserMsg>();
  FBox->initializa(QString(), text, aType);
  FBoxBusy = true;
  ++FOpen;
  int result = FBox->exec();
  --FOpen;
  FBoxBusy = false;
  return result == QDialog::Accepted;
}

void TQtMessageHandler::ShowOKFormTips(const std::string& sTips) {
  TFrm_OKTips::ShowOKTips(QString::fromStdString(sTips));
}

TQtMessageHandler& TQtMessageHandler::Install() {
  // Lives until the process ends, on purpose not destroyed: its box is a dialog, which must
  // not be destroyed after the application object; the program ends without destructors.
  static TQtMessageHandler* handler = new TQtMessageHandler();
  TRTCore::SetMessageHandler(handler);
  return *handler;
}
