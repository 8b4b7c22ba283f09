#include "rt/BackgroundWorker.h"

#include "rt/RTLog.h"

TBackgroundWorker::TBackgroundWorker(TPostToOwner post, std::string what)
    : FPost(std::move(post)), FWhat(std::move(what)), FAlive(std::make_shared<bool>(true)) {}

TBackgroundWorker::~TBackgroundWorker() {
  *FAlive = false;
  {
    std::lock_guard<std::mutex> guard(FLock);
    FStop = true;
    FWaiting = {};
  }
  FWake.notify_all();
  if (FThread.joinable()) FThread.join();
}

void TBackgroundWorker::Queue(TTask task, TFailed failed) {
  ++FAwaited;
  {
    std::lock_guard<std::mutex> guard(FLock);
    // A job that still waits is not wanted any more: this one takes its place.
    if (FWaiting.Task) --FAwaited;
    FWaiting = {++FLastId, std::move(task), std::move(failed)};
    if (!FThread.joinable()) FThread = std::thread([this] { Loop(); });
  }
  FWake.notify_all();
}

void TBackgroundWorker::Cancel() {
  FCancelledUpTo = FLastId;
  FAwaited = 0;
  std::lock_guard<std::mutex> guard(FLock);
  FWaiting = {};
}

void TBackgroundWorker::Deliver(uint64_t id, const std::function<void()>& answer) {
  if (id <= FCancelledUpTo) return;
  --FAwaited;
  answer();
}

void TBackgroundWorker::Loop() {
  for (;;) {
    TJobSlot job;
    {
      std::unique_lock<std::mutex> guard(FLock);
      FWake.wait(guard, [this] { return FStop || FWaiting.Task; });
      if (FStop) return;
      job = std::exchange(FWaiting, {});
    }
    std::function<void()> answer;
    try {
      answer = job.Task();
    } catch (...) {
      RTLogCaughtError(FWhat);
      // The owner still hears of the job: it is no longer awaited, and failed says why.
      answer = [failed = std::move(job.Failed), why = RTCaughtErrorMessage()] {
        if (failed) failed(why);
      };
    }
    job.Task = nullptr;  // what the job held goes here, on the worker
    try {
      // Read on the owner's thread only, where the worker also goes away.
      FPost([this, alive = FAlive, id = job.Id, answer = std::move(answer)] {
        if (*alive) Deliver(id, answer);
      });
    } catch (...) {
      RTLogCaughtError("handing the answer of " + FWhat + " back");
    }
  }
}
