/*
 * Runs the probe as a background job and brings its date and error text back in one value, turning
 * an exception into an answer with date 0.
 */
#include "model/DayProbeRunner.h"

#include <exception>

#include "rt/RTLog.h"

TDayProbeRunner::TDayProbeRunner(TProbe probe, TPost post)
    : FProbe(std::move(probe)), FWorker(std::move(post), "the quote date probe") {}

bool TDayProbeRunner::Start(TMarket market, TDone done) {
  if (Busy()) return false;
  struct TAnswer {
    int Ymd = 0;
    std::string Error;
  };
  FWorker.Run(
      [probe = &FProbe, market] {
        TAnswer answer;
        try {
          answer.Ymd = (*probe)(market, answer.Error);
        } catch (const std::exception& e) {
          // The sources catch their own errors; this keeps a fault in the answer.
          RTLogCaughtError("the quote date probe");
          // Replaces any text the probe had put into Error before it threw.
          answer = {0, e.what()};
        } catch (...) {
          RTLogCaughtError("the quote date probe");
          answer = {0, "未知错误"};
        }
        return answer;
      },
      [market, done = std::move(done)](const TAnswer& answer) {
        if (done) done(market, answer.Ymd, answer.Error);
      });
  return true;
}
