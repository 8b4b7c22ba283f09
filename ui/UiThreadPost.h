// Hands tasks from worker threads to the thread of a Qt object (the user-interface thread).
// Shared between the object and its workers: once the object closes it, later tasks are
// dropped, and tasks still queued are dropped with the object itself (Qt removes the posted
// events of a destroyed receiver), so a worker that finishes after its window is gone never
// touches it.
#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

class TUiThreadPost {
 public:
  explicit TUiThreadPost(QObject* receiver) : FReceiver(receiver) {}

  // Any thread: queues task to run on the receiver's thread, unless closed.
  void Post(std::function<void()> task);
  // The receiver's thread, before the receiver goes: later tasks are dropped.
  void Close();

  // A post function for the Qt-free runners, holding this object alive.
  static std::function<void(std::function<void()>)> Poster(std::shared_ptr<TUiThreadPost> post);

 private:
  std::mutex FLock;
  QObject* FReceiver;
};
