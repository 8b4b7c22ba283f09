// Runs jobs off the owner's thread (the user-interface thread) on one long-lived worker thread,
// and hands each answer back to the owner's thread through post (ui/UiThreadPost.h makes one
// for a Qt object). The thread starts with the first job and serves every later one; the owner
// keeps the worker for as long as it wants answers.
//
//   TBackgroundWorker worker(post, "the quote refresh");
//   worker.Run([list] { return Fetch(*list); },                  // on the worker
//              [this](TResult r) { Show(r); });                    // on the owner's thread
//
// One job runs at a time and one more may wait: a job asked for while another waits replaces
// it (the replaced one never runs, its done is never called). Cancel drops the waiting job and
// the answer of the running one, so Cancel then Run makes the latest request the only one
// answered. An answer is handed over only while the worker exists and was not cancelled after
// its job was asked for; an answer that arrives later is dropped without touching the owner.
// A job that raises is logged ("quovix: <what> failed: <message>") and its failed handler, if
// any, gets the message on the owner's thread instead of done.
//
// Destroying the worker drops the waiting job and joins the thread: it waits for the running
// job to end (the job must end by itself, e.g. by its transfer's time-outs). Everything a job
// touches must therefore outlive the worker, or be held by the job itself.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

// Hands a task to the owner's thread; called from a worker thread. A task it cannot deliver
// (the owner is gone) is simply destroyed.
using TPostToOwner = std::function<void(std::function<void()>)>;

class TBackgroundWorker {
 public:
  using TFailed = std::function<void(const std::string& error)>;

  // what names the jobs in the log of one that raised ("the quote refresh").
  TBackgroundWorker(TPostToOwner post, std::string what);
  ~TBackgroundWorker();
  TBackgroundWorker(const TBackgroundWorker&) = delete;
  TBackgroundWorker& operator=(const TBackgroundWorker&) = delete;

  // Owner's thread: runs job() on the worker, then done(result) on the owner's thread (or
  // failed(message) when job raised). done and failed must be copyable.
  template <class TJob, class TDone>
  void Run(TJob job, TDone done, const TFailed& failed = nullptr) {
    using TResult = std::invoke_result_t<TJob&>;
    Queue(
        [job = std::move(job), done = std::move(done)]() mutable -> std::function<void()> {
          if constexpr (std::is_void_v<TResult>) {
            job();
            return [done] { done(); };
          } else {
            // Shared, so that the owner's part stays copyable for a result that is not.
            auto result = std::make_shared<TResult>(job());
            return [done, result] { done(std::move(*result)); };
          }
        },
        failed);
  }
  // Owner's thread: the waiting job is dropped and the running one's answer will be.
  void Cancel();
  // Owner's thread: whether an answer is awaited (a job asked for, neither answered nor
  // cancelled nor replaced).
  bool Busy() const { return FAwaited != 0; }

 private:
  // Runs on the worker; returns the part that runs on the owner's thread.
  using TTask = std::function<std::function<void()>()>;
  struct TJobSlot {
    uint64_t Id = 0;
    TTask Task;
    TFailed Failed;
  };
  void Queue(TTask task, TFailed failed);
  void Loop();
  // Runs on the owner's thread: the answer of job id, unless it is no longer wanted.
  void Deliver(uint64_t id, const std::function<void()>& answer);

  TPostToOwner FPost;
  std::string FWhat;
  // Owner's thread only (the posted answers read them there, after the alive check).
  uint64_t FLastId = 0;         // the number of the last job asked for
  uint64_t FCancelledUpTo = 0;  // answers of jobs up to this number are dropped
  int FAwaited = 0;
  std::shared_ptr<bool> FAlive;  // false once the worker is gone: late answers are dropped

  std::mutex FLock;  // guards the slot and FStop
  std::condition_variable FWake;
  TJobSlot FWaiting;  // Task empty: no job waits
  bool FStop = false;
  std::thread FThread;  // started with the first job
};
