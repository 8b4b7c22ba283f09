// The worker that runs jobs off the owner's thread: answers on the owner's thread from one
// long-lived thread, a waiting job replaced by a newer one, Cancel, a worker destroyed mid-job,
// and jobs that raise.
#include "rt/BackgroundWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/model/PostQueue.h"

namespace {

// A job that waits until the test opens it.
class TGate {
 public:
  void Open() { FOpen = true; }
  void Wait() {
    while (!FOpen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

 private:
  std::atomic<bool> FOpen{false};
};

void WaitFor(const std::atomic<int>& n, int value) {
  while (n < value) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class BackgroundWorkerTest : public ::testing::Test {
 protected:
  TPostToOwner Poster() {
    return [this](std::function<void()> t) { Queue.Post(std::move(t)); };
  }
  TPostQueue Queue;
  std::vector<std::string> Answers;  // the owner's thread only
};

TEST_F(BackgroundWorkerTest, AnswersComeOnTheOwnersThreadFromOneThreadForEveryJob) {
  TBackgroundWorker worker(Poster(), "the test job");
  const std::thread::id owner = std::this_thread::get_id();
  std::vector<std::thread::id> ranOn;  // written by the worker, read after its answer
  for (int i = 0; i < 3; ++i) {
    worker.Run(
        [&ranOn, i] {
          ranOn.push_back(std::this_thread::get_id());
          return std::to_string(i);
        },
        [this, owner](std::string got) {
          EXPECT_EQ(std::this_thread::get_id(), owner);
          Answers.push_back(std::move(got));
        });
    EXPECT_TRUE(worker.Busy());
    while (Queue.Pending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(Answers.size(), static_cast<size_t>(i));  // nothing before the owner runs it
    Queue.RunNext();
    EXPECT_FALSE(worker.Busy());
  }
  EXPECT_EQ(Answers, (std::vector<std::string>{"0", "1", "2"}));
  ASSERT_EQ(ranOn.size(), 3u);
  EXPECT_NE(ranOn[0], owner);
  // No thread per job: the first job's thread serves the later ones.
  EXPECT_EQ(ranOn[1], ranOn[0]);
  EXPECT_EQ(ranOn[2], ranOn[0]);
}

// One job waits at most: a newer one takes its place, and Cancel drops the running job's
// answer too, so Cancel then Run answers only the latest request.
TEST_F(BackgroundWorkerTest, TheLatestRequestWins) {
  struct TCase {
    const char* Name;
    bool CancelFirst;  // before the third job
    std::vector<std::string> Answered;
  };
  for (const TCase& c :
       {TCase{"queued", false, {"first", "third"}}, TCase{"cancel, then run", true, {"third"}}}) {
    SCOPED_TRACE(c.Name);
    Answers.clear();
    TBackgroundWorker worker(Poster(), "the test job");
    TGate gate;
    std::atomic<int> started{0};
    auto job = [&](const char* name) {
      return [&, name] {
        ++started;
        gate.Wait();
        return std::string(name);
      };
    };
    auto note = [this](std::string got) { Answers.push_back(std::move(got)); };
    worker.Run(job("first"), note);
    WaitFor(started, 1);
    worker.Run(job("second"), note);  // waits behind the first
    if (c.CancelFirst) worker.Cancel();
    worker.Run(job("third"), note);  // replaces the second
    EXPECT_TRUE(worker.Busy());
    gate.Open();
    WaitFor(started, 2);
    while (Queue.Pending() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Queue.RunNext();
    Queue.RunNext();
    EXPECT_EQ(started, 2);  // the replaced job never ran
    EXPECT_EQ(Answers, c.Answered);
    EXPECT_FALSE(worker.Busy());
  }
}

// The owner goes while a job runs: the destructor drops the waiting job and waits for the
// running one; its answer, run late or dropped by the post, never touches the freed worker
// or owner (the address sanitizer run watches that).
TEST_F(BackgroundWorkerTest, DestroyingTheWorkerWaitsForTheRunningJobAndDropsItsAnswer) {
  for (bool runLateAnswer : {true, false}) {
    SCOPED_TRACE(runLateAnswer ? "late answer run" : "late answer dropped");
    auto owner = std::make_unique<std::vector<std::string>>();
    auto worker = std::make_unique<TBackgroundWorker>(Poster(), "the test job");
    TGate gate;
    std::atomic<int> started{0};
    std::atomic<bool> ended{false};
    worker->Run(
        [&] {
          ++started;
          gate.Wait();
          ended = true;
          return 1;
        },
        [list = owner.get()](int) { list->push_back("answered after the end"); });
    WaitFor(started, 1);
    worker->Run([&] { return ++started; }, [](int) { ADD_FAILURE() << "the waiting job ran"; });
    std::thread opener([&gate] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      gate.Open();
    });
    worker.reset();
    EXPECT_TRUE(ended);  // joined: nothing of the job runs from here on
    opener.join();
    EXPECT_EQ(started, 1);
    owner.reset();
    ASSERT_EQ(Queue.Pending(), 1u);
    if (runLateAnswer)
      Queue.RunNext();
    else
      Queue.Drop();
  }
}

TEST_F(BackgroundWorkerTest, AWorkerWithoutJobsStartsNoThreadAndEndsAtOnce) {
  TBackgroundWorker worker(Poster(), "the test job");
  EXPECT_FALSE(worker.Busy());
  worker.Cancel();
  EXPECT_FALSE(worker.Busy());
}

// A job that raises is logged with its message, its failed handler hears why on the owner's
// thread, and the worker goes on with the next job.
TEST_F(BackgroundWorkerTest, AJobThatRaisesIsLoggedAndReported) {
  struct TCase {
    const char* Name;
    std::function<int()> Job;
    bool WithFailed;
    std::string Logged, Reported;
  };
  const TCase cases[] = {
      {"std::exception", []() -> int { throw std::runtime_error("boom"); }, true,
       "quovix: the test job failed: boom\n", "boom"},
      {"something else", []() -> int { throw 7; }, true,
       "quovix: the test job failed: unknown error\n", "unknown error"},
      {"no failed handler", []() -> int { throw std::runtime_error("boom"); }, false,
       "quovix: the test job failed: boom\n", ""},
  };
  TBackgroundWorker worker(Poster(), "the test job");
  const std::thread::id owner = std::this_thread::get_id();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Answers.clear();
    testing::internal::CaptureStderr();
    TBackgroundWorker::TFailed failed;
    if (c.WithFailed)
      failed = [this, owner](const std::string& why) {
        EXPECT_EQ(std::this_thread::get_id(), owner);
        Answers.push_back("failed: " + why);
      };
    worker.Run(
        c.Job, [this](int) { Answers.push_back("done"); }, failed);
    Queue.RunNext();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.Logged);
    EXPECT_FALSE(worker.Busy());
    EXPECT_EQ(Answers, c.WithFailed ? std::vector<std::string>{"failed: " + c.Reported}
                                    : std::vector<std::string>{});
  }
  worker.Run([] {}, [this] { Answers.push_back("next"); });
  Queue.RunNext();
  EXPECT_EQ(Answers.back(), "next");
}

}  // namespace
