#include "model/DayProbeRunner.h"

#include <exception>

TDayProbeRunner::TDayProbeRunner(TProbe probe, TPost post)
    : FProbe(std::move(probe)), FPost(std::move(post)), FAlive(std::make_shared<bool>(true)) {}

TDayProbeRunner::~TDayProbeRunner() {
  *FAlive = false;
  if (FWorker.joinable()) FWorker.join();
}

bool TDayProbeRunner::Start(TMarket market, TDone done) {
  if (FBusy) return false;
  // The previous worker posted its answer as its last step: it has ended or is ending.
  if (FWorker.joinable()) FWorker.join();
  FBusy = true;
  FWorker = std::thread([this, market, alive = FAlive, done = std::move(done)]() mutable {
    std::string error;
    int ymd = 0;
    try {
      ymd = FProbe(market, error);
    } catch (const std::exception& e) {
      // The sources catch their own errors; this keeps a fault from ending the program.
      ymd = 0;
      error = e.what();
    } catch (...) {
      ymd = 0;
      error = "未知错误";
    }
    FPost([this, alive, market, ymd, error, done = std::move(done)] {
      if (!*alive) return;
      FBusy = false;
      if (done) done(market, ymd, error);
    });
  });
  return true;
}
