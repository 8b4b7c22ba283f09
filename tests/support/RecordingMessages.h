// A message handler for tests: every message the program would show in its message box is
// recorded instead, and a question (MES_SELECT) is answered with Answer. Tips
// (ShowOKFormTips) are recorded too, as hints, when RecordTips is set. Safe from any thread.
#pragma once
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "rt/RTCore.h"

class TRecordingMessages : public IRTMessageHandler {
 public:
  bool ShowMsg(const std::string& msg, TRT_MessageBox_Type aType) override {
    std::lock_guard<std::mutex> lock(FMutex);
    Shown.emplace_back(msg, aType);
    return Answer;
  }
  void ShowOKFormTips(const std::string& sTips) override {
    if (RecordTips) ShowMsg(sTips, MES_HINT);
  }

  std::vector<std::pair<std::string, TRT_MessageBox_Type>> Shown;
  bool Answer = true;       // what a question is answered
  bool RecordTips = false;  // whether tips are recorded

 private:
  std::mutex FMutex;
};
