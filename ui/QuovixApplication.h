// The application object. Every exception that escapes an event handler is caught where Qt
// delivers the event and shown in the error box; the program then goes on with the next
// event. Its windows carry the program's icon.
#pragma once
#include <QApplication>

class TQuovixApplication : public QApplication {
  Q_OBJECT
 public:
  TQuovixApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // Number of exceptions caught so far.
  int CaughtErrors() const { return FCaught; }

 private:
  int FCaught = 0;
  int FReporting = 0;
};
