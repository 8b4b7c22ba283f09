#include "ui/QuovixApplication.h"

#include <cstdio>
#include <exception>

#include "rt/RTCore.h"
#include "ui/DM_Image.h"

TQuovixApplication::TQuovixApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Every window's icon, and the picture of a notification's balloon on Windows.
  setWindowIcon(ProgramIcon());
}

bool TQuovixApplication::notify(QObject* receiver, QEvent* event) {
  std::string message;
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "未知错误";
  }
  ++FCaught;
  // The error box runs its own event loop; an error raised while it reports one is only
  // written to standard error instead of stacking boxes without end.
  if (FReporting > 2) {
    std::fprintf(stderr, "quovix: %s\n", message.c_str());
    return false;
  }
  ++FReporting;
  try {
    TRTCore::ShowMsgError(message);
  } catch (...) {
    std::fprintf(stderr, "quovix: %s\n", message.c_str());
  }
  --FReporting;
  return false;
}
