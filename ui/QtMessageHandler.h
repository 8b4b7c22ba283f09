// The message operations of TRTCore shown with the program's own dialogs.
//
// One message box object serves the whole run. A message requested while that box is open
// (for example from a timer while the user reads an earlier message) gets a second box of
// its own, stacked in front, which is destroyed when it closes: no message is lost, the
// open box keeps its text and buttons, and the caller gets its own answer.
#pragma once
#include <memory>

#include "rt/RTCore.h"

class TFrm_UserMsg;

class TQtMessageHandler : public IRTMessageHandler {
 public:
  TQtMessageHandler();
  ~TQtMessageHandler() override;

  bool ShowMsg(const std::string& msg, TRT_MessageBox_Type aType) override;
  void ShowOKFormTips(const std::string& sTips) override;

  // The shared box (created on the first message); nullptr before.
  TFrm_UserMsg* SharedBox() const { return FBox.get(); }
  // How many boxes are open right now (the shared one and nested ones).
  int OpenBoxes() const { return FOpen; }

  // Creates the handler for this run and installs it into TRTCore.
  static TQtMessageHandler& Install();

 private:
  std::unique_ptr<TFrm_UserMsg> FBox;
  bool FBoxBusy = false;
  int FOpen = 0;
};
