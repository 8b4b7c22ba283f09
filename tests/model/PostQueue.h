// The owner's thread of the runners' tests: what a runner posts from its worker waits in a
// queue until the test runs it on its own thread.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// The owner's thread: tasks posted by the worker wait here until the test runs them.
class TPostQueue {
 public:
  void Post(std::function<void()> task) {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FTasks.push_back(std::move(task));
    }
    FCond.notify_all();
  }
  // Waits for the next task and runs it on the calling thread.
  void RunNext() {
    std::unique_lock<std::mutex> lock(FLock);
    ASSERT_TRUE(FCond.wait_for(lock, std::chrono::seconds(10), [this] { return !FTasks.empty(); }));
    auto task = std::move(FTasks.front());
    FTasks.pop_front();
    lock.unlock();
    task();
  }
  size_t Pending() {
    std::lock_guard<std::mutex> lock(FLock);
    return FTasks.size();
  }
  void Drop() {
    std::lock_guard<std::mutex> lock(FLock);
    FTasks.clear();
  }

 private:
  std::mutex FLock;
  std::condition_variable FCond;
  std::deque<std::function<void()>> FTasks;
};
